// ctest-label: regional
#include "DaughterBoards.h"
#include "DbFixture.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "TfrmCustomerData.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace customer_data_test {

namespace {
const QDateTime kNow(QDate(2026, 3, 14), QTime(10, 30), Qt::UTC);
const QString kImei = QStringLiteral("356938035643809");

class CustomerDataTest : public TDbFixture {
protected:
    // A manufactured device with an empty sale record and a LoggerDetails row.
    int AddDevice(const QString& serial, bool qcPassed = false)
    {
        TManufactureDetailsRow row;
        row.SerialNum = serial;
        row.Model = QStringLiteral("TamrixK8");
        const auto saved = Db->SaveManufactureDetails(row);
        EXPECT_TRUE(saved.Ok()) << saved.Error().toStdString();
        EXPECT_TRUE(Db->SaveLoggerDetails(serial, 17, QByteArray(256, '\1'), kNow).Ok());
        if (qcPassed)
            EXPECT_TRUE(Db->SetQcComplete(serial, QStringLiteral("Ann Lee (alee)"), kNow).Ok());
        return saved.Ok() ? saved.Value().Id : 0;
    }

    // The profile of a device whose log flags name board A (code 13: type
    // 3) and enable board B with code 0; its IMEI sits at byte 224 of the
    // calibration block.
    void OpenProfile(const QString& serial)
    {
        Profile.SerialNo = serial;
        Profile.LogFlags = 0x0C0D;
        Profile.CalibrationBlock = QByteArray(256, '\0');
        Profile.CalibrationBlock.replace(224, kImei.size(), kImei.toLatin1());
    }

    void ShowFrame(bool withProfile = true)
    {
        Frame.WindowPrompter = &Prompter;
        Frame.WindowZone = QTimeZone::utc();
        Frame.LoggerProfile = withProfile ? &Profile : nullptr;
        Frame.Database.UseSettings(Settings);
        Frame.Initialise();
    }

    template <class T>
    T* Find(const char* name)
    {
        return Frame.findChild<T*>(QString::fromLatin1(name));
    }

    TMiscDataRow Stored(int id)
    {
        const auto row = Db->FindMiscData(id);
        EXPECT_TRUE(row.Ok() && row.Value());
        return row.Ok() && row.Value() ? *row.Value() : TMiscDataRow{};
    }

    TLoggerProfile Profile;
    TScriptedPrompter Prompter;
    TfrmCustomerData Frame{nullptr};
};

TEST_P(CustomerDataTest, UpdateReportsSuccessOnlyWhenARowChanged)
{
    const int known = AddDevice(QStringLiteral("K8-0001"));
    AddDevice(QStringLiteral("K8-0002"));
    Sql(QStringLiteral("DELETE FROM MiscData WHERE ManuDetailsID <> ?"), {known});
    ShowFrame(false);

    const struct {
        const char* Name;
        QString Serial;
        QString Message;
    } cases[] = {
        {"row changed", QStringLiteral("K8-0001"), QStringLiteral("Successfully Updated Customer: Acme")},
        {"no sale record", QStringLiteral("K8-0002"),
         QStringLiteral("The device has no customer record; nothing was updated.")},
        {"unknown serial", QStringLiteral("K8-9999"), QStringLiteral("Device does not exist in the database")},
        {"serial too long", QStringLiteral("K8-0001-0000-000"),
         QStringLiteral("A serial number has at most 15 characters.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Prompter.Clear();
        Find<QLineEdit>("edtSerialNo")->setText(c.Serial);
        Find<QComboBox>("cboCustomer")->setEditText(QStringLiteral("Acme"));
        Frame.btnUpdateClick();
        EXPECT_EQ(Prompter.Messages(), QStringList{c.Message});
    }
    EXPECT_EQ(Stored(known).Customer, QStringLiteral("Acme"));
    QSqlQuery rows(QSqlDatabase::database(Db->ConnectionName(), false));
    ASSERT_TRUE(rows.exec(QStringLiteral("SELECT COUNT(*) FROM MiscData")));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 1) << "nothing is stored for a device without a record";
}

TEST_P(CustomerDataTest, UpdateWritesShownBoardsAndTheProfilesTypesAndKeepsANullDate)
{
    const int id = AddDevice(QStringLiteral("K8-0001"), true);
    OpenProfile(QStringLiteral("K8-0001"));
    ShowFrame();
    EXPECT_FALSE(Find<QGroupBox>("gbxDaughterA")->isHidden());
    EXPECT_TRUE(Find<QGroupBox>("gbxDaughterB")->isHidden());
    EXPECT_EQ(Find<QLineEdit>("edtIMEI_B")->text(), kImei) << "the profile fills both boxes";

    Frame.btnDatabaseClick();
    EXPECT_EQ(Find<QLabel>("lblQC")->text(), QStringLiteral("YES"));
    Find<QLineEdit>("edtModTypeA")->setText(QStringLiteral("LE910"));
    Find<QLineEdit>("edtModTypeB")->setText(QStringLiteral("hidden"));
    Find<QComboBox>("cboCustomer")->setEditText(QStringLiteral("Water Co"));
    Find<QPlainTextEdit>("memComment")->setPlainText(QStringLiteral("it's sold"));
    Frame.btnUpdateClick();
    EXPECT_EQ(Prompter.Messages().last(), QStringLiteral("Successfully Updated Customer: Water Co"));

    const TMiscDataRow row = Stored(id);
    EXPECT_EQ(row.IMEI_A, kImei);
    EXPECT_EQ(row.IMEI_B, QString()) << "a hidden board is not written";
    EXPECT_EQ(row.DBaModemType, QStringLiteral("LE910"));
    EXPECT_EQ(row.DBbModemType, QString());
    EXPECT_EQ(row.DBaType, 3);
    EXPECT_EQ(row.DBbType, 0);
    EXPECT_FALSE(row.DateSold.isValid()) << "a record without a sale date keeps it empty";
    EXPECT_EQ(row.Customer, QStringLiteral("Water Co"));
    EXPECT_EQ(row.Comment, QStringLiteral("it's sold"));

    Find<QDateEdit>("dtpSold")->setDate(QDate(2026, 2, 1));
    Frame.btnUpdateClick();
    EXPECT_EQ(Stored(id).DateSold.toUTC().date(), QDate(2026, 2, 1));
}

TEST_P(CustomerDataTest, AnotherDeviceKeepsItsBoardTypes)
{
    AddDevice(QStringLiteral("K8-0001"));
    const int other = AddDevice(QStringLiteral("K8-0002"));
    Sql(QStringLiteral("UPDATE MiscData SET DBaType = 2, DBbType = 1 WHERE ManuDetailsID = ?"), {other});
    OpenProfile(QStringLiteral("K8-0001"));
    ShowFrame();
    Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("K8-0002"));
    Frame.btnDatabaseClick();
    Frame.btnUpdateClick();
    const TMiscDataRow row = Stored(other);
    EXPECT_EQ(row.DBaType, 2);
    EXPECT_EQ(row.DBbType, 1);
}

TEST_P(CustomerDataTest, GetCustomerDataShowsTheRecordAndQcResult)
{
    const int id = AddDevice(QStringLiteral("K8-0003"));
    AddDevice(QStringLiteral("K8-0004"));
    Sql(QStringLiteral("UPDATE MiscData SET Customer = 'Acme', Comment = 'x', IMEI_B = '111' WHERE ManuDetailsID = ?"),
        {id});
    ShowFrame(false);
    EXPECT_EQ(Find<QComboBox>("cboCustomer")->count(), 1) << "the known customers";

    Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("K8-0003"));
    Frame.btnDatabaseClick();
    EXPECT_TRUE(Prompter.Messages().isEmpty());
    EXPECT_EQ(Find<QLabel>("lblQC")->text(), QStringLiteral("NO"));
    EXPECT_EQ(Find<QComboBox>("cboCustomer")->currentText(), QStringLiteral("Acme"));
    EXPECT_EQ(Find<QLineEdit>("edtIMEI_B")->text(), QStringLiteral("111"));
    EXPECT_FALSE(Find<QGroupBox>("gbxDaughterB")->isHidden());
    EXPECT_TRUE(Find<QGroupBox>("gbxDaughterA")->isHidden());
    EXPECT_EQ(Find<QDateEdit>("dtpSold")->date(), QDate(1899, 12, 30)) << "no sale date";

    Sql(QStringLiteral("DELETE FROM LoggerDetails WHERE SerialNum = 'K8-0004'"));
    Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("K8-0004"));
    Frame.btnDatabaseClick();
    EXPECT_EQ(Prompter.Messages(), QStringList{QStringLiteral("Device does not exist in the database")});
    EXPECT_EQ(Find<QComboBox>("cboCustomer")->currentText(), QString())
        << "the sale record is not loaded, and nothing of K8-0003's stays";
    EXPECT_EQ(Find<QLineEdit>("edtIMEI_B")->text(), QString());
    Prompter.Clear();
    Frame.btnUpdateClick();
    EXPECT_EQ(Prompter.Messages(),
              QStringList{QStringLiteral("The record of K8-0004 was not loaded; nothing was updated.")});
}

// K8-0001 has board A with a "HL7800" modem; the open profile is K8-0002's,
// whose board A is fitted (its IMEI in the profile) and whose sale record
// holds no modem. Showing K8-0002 after K8-0001 shows nothing of K8-0001's,
// and Update writes nothing of it. An Update typed for another device than
// the one shown is refused, naming both.
TEST_P(CustomerDataTest, ADeviceShownAfterAnotherShowsAndStoresNothingOfIt)
{
    const int first = AddDevice(QStringLiteral("K8-0001"));
    const int second = AddDevice(QStringLiteral("K8-0002"));
    Sql(QStringLiteral("UPDATE MiscData SET Customer = 'Acme', Comment = 'first', IMEI_A = '111111111111111', "
                       "DBaModemType = 'HL7800', IMEI_B = '222222222222222', DBbModemType = 'EG91', DateSold = ? "
                       "WHERE ManuDetailsID = ?"),
        {Time(kNow), first});
    OpenProfile(QStringLiteral("K8-0002"));
    ShowFrame();
    auto* serial = Find<QLineEdit>("edtSerialNo");
    auto* get = Find<QPushButton>("btnDatabase");
    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("K8-0001"));
    get->click();
    ASSERT_EQ(Find<QLineEdit>("edtModTypeA")->text(), QStringLiteral("HL7800"));

    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("K8-0002"));
    get->click();
    EXPECT_TRUE(Prompter.Messages().isEmpty()) << Prompter.Messages().join(u'|').toStdString();
    EXPECT_EQ(Find<QLineEdit>("edtModTypeA")->text(), QString());
    EXPECT_EQ(Find<QLineEdit>("edtIMEI_A")->text(), kImei) << "the device's own IMEI, from its profile";
    EXPECT_EQ(Find<QLineEdit>("edtModTypeB")->text(), QString());
    EXPECT_TRUE(Find<QGroupBox>("gbxDaughterB")->isHidden());
    EXPECT_EQ(Find<QComboBox>("cboCustomer")->currentText(), QString());
    EXPECT_EQ(Find<QPlainTextEdit>("memComment")->toPlainText(), QString());
    EXPECT_EQ(Find<QDateEdit>("dtpSold")->date(), QDate(1899, 12, 30)) << "no sale date";

    Find<QPushButton>("btnUpdate")->click();
    EXPECT_EQ(Prompter.Messages(), QStringList{QStringLiteral("Successfully Updated Customer: ")});
    const TMiscDataRow row = Stored(second);
    EXPECT_EQ(row.DBaModemType, QString());
    EXPECT_EQ(row.DBbModemType, QString());
    EXPECT_EQ(row.IMEI_A, kImei);
    EXPECT_EQ(row.IMEI_B, QString());
    EXPECT_EQ(row.Customer, QString());
    EXPECT_EQ(row.Comment, QString());
    EXPECT_FALSE(row.DateSold.isValid());

    // Typed, not shown: refused, and the typed device keeps its record.
    Prompter.Clear();
    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("K8-0001"));
    Find<QPushButton>("btnUpdate")->click();
    EXPECT_EQ(Prompter.Messages(),
              QStringList{QStringLiteral("The fields show the record of K8-0002, not of K8-0001. Press \"Get "
                                         "Customer Data\" to show the record of K8-0001 first; nothing was updated.")});
    EXPECT_EQ(Stored(first).Customer, QStringLiteral("Acme"));
    EXPECT_EQ(Stored(first).IMEI_A, QStringLiteral("111111111111111"));
}

VANTELO_BOTH_ENGINES(CustomerDataTest);

TEST(DaughterBoards, TypesFromLogFlags)
{
    const struct {
        const char* Name;
        quint16 Flags;
        int A;
        int B;
    } cases[] = {
        {"A code 13, B enabled with code 0", 0x0C0D, 3, 0},
        {"codes 12 and 15", 0x0CFC, 4, 1},
        {"code 14 on B only", 0x08E0, 0, 2},
        {"code 11 is no board", 0x040B, 0, 0},
        {"codes without enable bits", 0x00FF, 0, 0},
        {"enable bits with zero codes", 0x0C00, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDaughterBoardTypes t = DaughterBoardTypes(c.Flags);
        EXPECT_EQ(t.A, c.A);
        EXPECT_EQ(t.B, c.B);
    }
}
} // namespace

} // namespace customer_data_test
