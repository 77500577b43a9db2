#pragma once

#include "ImageCodec.h"
#include "ImageField.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QWidget;
class TPrompter;

// A field whose control holds a value the image cannot take.
struct TBindError {
    QString Name;       // the control's objectName
    QString Path;       // the field, e.g. "Sensor2/spnLogRate"
    TFieldResult Result = TFieldResult::Ok;
};

// Fills an editor's controls from a configuration image and writes them
// back, driven by the model's field table: each field is shown by the child
// of the root whose objectName is the field's name. Fields without such a
// control are left alone. Controls by kind:
//   QLineEdit       texts (limited to the field's characters, which are its
//                   bytes), numbers in the given locale (scaled integers,
//                   floats, decimal floats; typed under the numeric key
//                   rules), IPv4 addresses; secrets masked
//   QSpinBox        integers, limited to the field's range
//   QDoubleSpinBox  scaled integers and floats
//   QComboBox       lists: entries carry their stored codes as item data
//                   (filled from the table when the box is empty)
//   QCheckBox       flags and single bits
//   QTimeEdit       hhmm and seconds-of-day times
//   QLabel          shown only, never written
// Records shown one instance at a time (a sensor's pages) follow the
// instance chosen with SetRecordInstance.
//
// Only controls whose value the user changed are written back, so an
// unedited image comes back byte for byte. Fields that are shown only,
// stamps, derived and written-zero fields are never written; of two fields
// that share their bytes, only an enabled control writes.
class TImageBinder final {
public:
    // workingCopy is the editor's image; it must outlive the binder.
    TImageBinder(const TImageLayout& layout, QWidget* root, QByteArray& workingCopy,
                 const QLocale& locale = QLocale(), TPrompter* prompter = nullptr);
    // Cuts its connections to the controls, which outlive it when an editor
    // makes a new binder (Discard, a reopened profile).
    ~TImageBinder();
    TImageBinder(const TImageBinder&) = delete;
    TImageBinder& operator=(const TImageBinder&) = delete;

    // Fills every bound control from the working copy. An hhmm value that
    // is no time shows 00:00 and, with a prompter, a warning naming the field.
    void Fill();
    // Checks every changed control and, when all hold values the image can
    // take, writes them into the working copy. With any error nothing is
    // written and the errors are returned, in table order.
    [[nodiscard]] QList<TBindError> Read();

    // The instance of a top-level record ("Sensor") that its controls show,
    // 0-based. Writes back the instance shown so far first; when that fails
    // the instance stays and the errors are returned.
    [[nodiscard]] QList<TBindError> SetRecordInstance(const QString& recordName, int instance);
    [[nodiscard]] int RecordInstance(const QString& recordName) const { return FInstances.value(recordName, 0); }

    // Names of the fields that found a control (for tests and the editors' checks).
    [[nodiscard]] QStringList BoundNames() const;
    [[nodiscard]] QWidget* Control(const QString& name) const;

    // Called when the user changes a bound control (not while filling).
    std::function<void(const QString& name)> OnChanged;

private:
    struct TBinding {
        TFieldAt Field;
        QString Record;      // top-level record name, empty for plain fields
        int Instance = -1;   // its instance
        QPointer<QWidget> Control;
    };

    void Prepare(TBinding& binding);
    [[nodiscard]] bool Shown(const TBinding& binding) const;
    void FillOne(TBinding& binding);
    [[nodiscard]] QVariant ControlValue(const QWidget* control) const;
    [[nodiscard]] TFieldResult ValueFromControl(const TBinding& binding, TFieldValue& value) const;
    void Connect(QWidget* control, const QString& name);

    const TImageLayout& FLayout;
    QByteArray& FImage;
    QLocale FLocale;
    TPrompter* FPrompter;
    std::vector<TBinding> FBindings;
    QHash<QString, int> FInstances;
    QHash<const QWidget*, QVariant> FFilled; // what Fill put into each control
    bool FFilling = false;
    QList<QMetaObject::Connection> FConnections;
};
