#pragma once

#include <QLocale>
#include <QObject>

class QLineEdit;

// Applies the editors' numeric key rules (NumericKeyFilter) to a line edit:
// refused keys never reach it, and a paste is carried out by the rules
// rather than by the edit. Owned by the edit it is installed on.
class TNumericEditFilter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TNumericEditFilter)

public:
    // locale reads pasted numbers.
    static TNumericEditFilter* Install(QLineEdit* edit, bool allowPoint, const QLocale& locale = QLocale());
    // A text the edit takes besides numbers: the one it showed for a held
    // value no number typed gives ("nan", "-inf"), so that the user can
    // type it back; each key that keeps the edit's text a beginning of it
    // (in any case) goes in as its letter. Empty: none. On the filter the
    // edit has, if any.
    static void Offer(QLineEdit* edit, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TNumericEditFilter(QLineEdit* edit, bool allowPoint, const QLocale& locale);
    QLineEdit* FEdit;
    bool FAllowPoint;
    QLocale FLocale;
    QString FOffer;
};
