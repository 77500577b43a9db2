#pragma once

#include <QByteArray>
#include <QDialog>

#include "RirCatalogCodes.h"

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TPrompter;

// "RIR Catalog Codes": edits the MIS catalogue codes of the K8 sensors in
// use, in the editor's working image. A cell shows the stored code, or the
// default for an empty one marked as held ("0003 (stored: <empty>)"), as
// is a stored code it cannot show byte for byte. Save checks the codes the
// user changed (a letter the logger cannot hold, a code stored alike with
// another) and writes those only; Cancel leaves the image untouched.
class TfrmRIRCatalogCodes final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmRIRCatalogCodes)

public:
    // image and prompter must outlive the dialog.
    TfrmRIRCatalogCodes(QByteArray& image, TPrompter& prompter, QWidget* parent = nullptr);

    void FormShow();
    void btnSaveClick();

private:
    void CellChanged(QTableWidgetItem* item);
    [[nodiscard]] QList<TRirRow> Rows() const;

    QByteArray& FImage;
    TPrompter& FPrompter;
    QList<TRirRow> FRows;
    QTableWidget* grdSensorsMISCodes;
    QPushButton* btnSave;
    QPushButton* btnCancel;
};
