#pragma once

#include "TFactoryDatabase.h"
#include "ManufacturingTypes.h"
#include "TfrContentFrame.h"

#include <QDate>

#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDeviceKeepAlive;

// The sale record of one device in the manufacturing database (content id
// 31): customer, date sold, comment and the modems of its two daughter
// boards, with its QC result. The device is the serial number in the box,
// taken from the open profile when there is one. Writes MiscData only.
class TfrmCustomerData final : public TfrContentFrame {
    Q_OBJECT
public:
    static constexpr int kContentId = 31;
    static constexpr int kSerialMax = 15; // characters of a serial number

    explicit TfrmCustomerData(QWidget* owner);
    ~TfrmCustomerData() override;
    Q_DISABLE_COPY_MOVE(TfrmCustomerData)

    void Initialise() override;

    // "Get Customer Data": the device's QC result and sale record.
    void btnDatabaseClick();
    // "Update": stores what the user changed in the shown record of the
    // device in the box; nothing when nothing was changed.
    void btnUpdateClick();
    void tmrKeepAliveTimer();

    TFactoryDatabase Database;

private:
    // What the record's fields show: Update stores only the fields that
    // differ from what they showed when the record was put on screen.
    struct TFields {
        QString Customer;
        QDate Sold;
        QString Comment;
        QString IMEI_A;
        QString ModemTypeA;
        QString IMEI_B;
        QString ModemTypeB;
    };
    [[nodiscard]] TFields FieldsNow() const;
    // Shows the open profile's device's record when the view opens, or
    // leaves the fields empty when the database holds none.
    void ShowProfileRecord();
    // The serial number in the box; nullopt (after the message) when too long.
    [[nodiscard]] std::optional<QString> SerialFromBox();
    // ManufactureDetails.ID of the serial number; nullopt after the message.
    [[nodiscard]] std::optional<int> FindManufactureRecord(const QString& serial);
    [[nodiscard]] bool LoadQcStatus(const QString& serial);
    [[nodiscard]] bool LoadMiscData(const QString& serial, int manuDetailsId);
    [[nodiscard]] bool UpdateMiscData(const QString& serial, int manuDetailsId);
    void LoadCustomerList();
    // Empties every field of the record and shows serial's device: only the
    // open profile's own device gets its boards and modem IMEI from the
    // profile.
    void ClearRecord(const QString& serial);
    [[nodiscard]] bool IsProfileDevice(const QString& serial) const;
    void Say(const QString& text, bool error);

    QLabel* lblSerialNum;
    QLineEdit* edtSerialNo;
    QPushButton* btnDatabase;
    QGroupBox* gbxCustomerDetails;
    QComboBox* cboCustomer;
    QDateEdit* dtpSold;
    QPlainTextEdit* memComment;
    QGroupBox* gbxDaughterA;
    QLineEdit* edtIMEI_A;
    QLineEdit* edtModTypeA;
    QGroupBox* gbxDaughterB;
    QLineEdit* edtIMEI_B;
    QLineEdit* edtModTypeB;
    QLabel* lblQC;
    QPushButton* btnUpdate;
    std::unique_ptr<TDeviceKeepAlive> FKeepAlive;

    QString FProfileSerial; // the open profile's device, whose board types are known
    QString FShownSerial;   // the device whose record the fields show; empty: nobody's
    bool FRecordLoaded = false; // its record was read (nobody's: the fields are empty)
    TFields FShownFields;       // what the fields showed when the record was put on screen
    std::optional<TMiscDataRow> FStoredRecord; // the sale record as read, when there is one
    bool FQuiet = false; // opening: a device the database does not hold is no message
    int FDBaType = 0;
    int FDBbType = 0;
};
