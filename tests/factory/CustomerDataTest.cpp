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
#include <QRegularExpression>
#include <QSqlRecord>
#include <QTest>
#include <QTimeZone>

#include <utility>
#include <vector>

namespace customer_data_test {

namespace {
// A fixed UTC instant, so that stored times do not depend on when or in which zone the tests run.
const QDateTime kNow(QDate(2026, 3, 14), QTime(10, 30), Qt::UTC);
// Fifteen digits, so it fills bytes 224 to 238 of the 256-byte calibration block in OpenProfile.
const QString kImei = QStringLiteral("356938035643809");

// Drives the customer view through its named widgets against a database that holds devices made by
// AddDevice. A test fills the database, sets up Profile when the view should have an open device,
// calls Show or ShowFrame, then presses buttons and compares the messages in Prompter and the
// stored rows. As the view reads the profile and the record while it opens, both must be ready
// before Show.
class CustomerDataTest : public TDbFixture {
protected:
    // A manufactured device with an empty sale record and a LoggerDetails row.
    int AddDevice(const QString& serial, bool qcPassed = false)
    {
        // The id returned for this row is the ManuDetailsID that the tests use to find the
        // device's MiscData record. On a failed save the method returns 0 after reporting it,
        // because an ASSERT cannot leave a function that returns a value.
        TManufactureDetailsRow row;
        row.SerialNum = serial;
        row.Model = QStringLiteral("TamrixK8");
        const auto saved = Db->SaveManufactureDetails(row);
        EXPECT_TRUE(saved.Ok()) << saved.Error().toStdString();
        // The view treats a device without this row as unknown, even when its manufacture and sale
        // records exist; GetCustomerDataShowsTheRecordAndQcResult deletes it to show that.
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
        // The low digit D is board A's code 13, the next digit 0 is board B's code, and 0x0C00
        // enables both. A test that needs other flags must set them after this call and before
        // Show.
        Profile.LogFlags = 0x0C0D;
        Profile.CalibrationBlock = QByteArray(256, '\0');
        // The replaced length equals the inserted length, so the block stays 256 bytes long.
        Profile.CalibrationBlock.replace(224, kImei.size(), kImei.toLatin1());
    }

    void ShowFrame(bool withProfile = true) { Show(Frame, withProfile); }
    void Show(TfrmCustomerData& frame, bool withProfile, const QTimeZone& zone = QTimeZone::utc())
    {
        // Everything the view depends on is set before Initialise, which already loads the
        // customers and the profile's record and may show messages. The view keeps plain pointers
        // to Prompter and Profile, so both must outlive it.
        frame.WindowPrompter = &Prompter;
        frame.WindowZone = zone;
        frame.LoggerProfile = withProfile ? &Profile : nullptr;
        frame.Database.UseSettings(Settings);
        frame.Initialise();
    }

    template <class T>
    T* Find(const char* name)
    {
        // Looks in the shared Frame; tests that build a new view for each case use the overload
        // that takes the frame.
        return Find<T>(Frame, name);
    }
    template <class T>
    static T* Find(TfrmCustomerData& frame, const char* name)
    {
        // findChild searches by object name and gives null when no child has that name and type.
        // The callers use the result directly, so a widget renamed in the form must be renamed in
        // the tests as well.
        return frame.findChild<T*>(QString::fromLatin1(name));
    }

    // Every column of every sale record, in ManuDetailsID order: what an
    // Update may not change unless asked.
    QStringList SaleRecords()
    {
        QStringList rows;
        // Borrows the fixture's own open connection by name; false keeps Qt from opening it as a
        // side effect of the lookup.
        QSqlQuery q(QSqlDatabase::database(Db->ConnectionName(), false));
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM MiscData ORDER BY ManuDetailsID")));
        while (q.next()) {
            QStringList cells;
            const QSqlRecord record = q.record();
            // Lower-case names and the sort below make the text independent of how an engine
            // spells or orders its columns. NULL is written as a word so that it differs from an
            // empty text, a difference that comparing QString values does not show.
            for (int i = 0; i < record.count(); ++i)
                cells << record.fieldName(i).toLower() + u'=' + (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
            cells.sort();
            rows << cells.join(u' ');
        }
        return rows;
    }

    TMiscDataRow Stored(int id)
    {
        const auto row = Db->FindMiscData(id);
        EXPECT_TRUE(row.Ok() && row.Value());
        // A missing row is reported as a failure and an empty row is returned, so the checks that
        // follow still run instead of reading an absent value.
        return row.Ok() && row.Value() ? *row.Value() : TMiscDataRow{};
    }

    // Members are destroyed in reverse order, so Frame goes before the Prompter and Profile it
    // points to. Keep Frame last.
    TLoggerProfile Profile;
    TScriptedPrompter Prompter;
    TfrmCustomerData Frame{nullptr};
};

TEST_P(CustomerDataTest, UpdateReportsSuccessOnlyWhenARowChanged)
{
    const int known = AddDevice(QStringLiteral("K8-0001"));
    AddDevice(QStringLiteral("K8-0002"));
    // Leaves K8-0002 manufactured but without a sale record, which separates "no customer record"
    // from "does not exist" in the cases below.
    Sql(QStringLiteral("DELETE FROM MiscData WHERE ManuDetailsID <> ?"), {known});

    // Each case presses Update for one serial number and expects exactly one message. The long
    // serial has 7 + 5 + 4 = 16 characters, one more than the limit.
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
        // A new view for each case, so that no text or loaded record carries over. Without a
        // profile and without Get Customer Data no record is shown, and Update goes by the typed
        // serial number alone.
        TfrmCustomerData frame(nullptr);
        Show(frame, false);
        // Cleared after the view has opened, so that only messages from the Update press are
        // counted.
        Prompter.Clear();
        Find<QLineEdit>(frame, "edtSerialNo")->setText(c.Serial);
        Find<QComboBox>(frame, "cboCustomer")->setEditText(QStringLiteral("Acme"));
        frame.btnUpdateClick();
        EXPECT_EQ(Prompter.Messages(), QStringList{c.Message});
    }
    EXPECT_EQ(Stored(known).Customer, QStringLiteral("Acme"));
    // Only K8-0001 still has a row; a count of 2 would mean that Update had inserted one for
    // K8-0002 instead of reporting it.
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
    // isHidden tells the box's own state. isVisible would also require every parent to be on
    // screen, so it could not tell the two boxes apart in a view that is not shown.
    EXPECT_FALSE(Find<QGroupBox>("gbxDaughterA")->isHidden());
    EXPECT_TRUE(Find<QGroupBox>("gbxDaughterB")->isHidden());
    EXPECT_EQ(Find<QLineEdit>("edtIMEI_B")->text(), kImei) << "the profile fills both boxes";

    Frame.btnDatabaseClick();
    EXPECT_EQ(Find<QLabel>("lblQC")->text(), QStringLiteral("YES"));
    Find<QLineEdit>("edtModTypeA")->setText(QStringLiteral("LE910"));
    // Text put into the hidden box on purpose: the empty DBbModemType expected below proves that
    // hidden boards are skipped, not merely that their fields were blank.
    Find<QLineEdit>("edtModTypeB")->setText(QStringLiteral("hidden"));
    Find<QComboBox>("cboCustomer")->setEditText(QStringLiteral("Water Co"));
    // The apostrophe would end a quoted SQL text early if the comment were pasted into the
    // statement instead of bound to it.
    Find<QPlainTextEdit>("memComment")->setPlainText(QStringLiteral("it's sold"));
    Frame.btnUpdateClick();
    EXPECT_EQ(Prompter.Messages().last(), QStringLiteral("Successfully Updated Customer: Water Co"));

    const TMiscDataRow row = Stored(id);
    EXPECT_EQ(row.IMEI_A, kImei);
    // Qt counts a null and an empty QString as equal, so this check accepts either in the column.
    EXPECT_EQ(row.IMEI_B, QString()) << "a hidden board is not written";
    EXPECT_EQ(row.DBaModemType, QStringLiteral("LE910"));
    EXPECT_EQ(row.DBbModemType, QString());
    // Code 13 in the low digit of 0x0C0D gives type 3, and code 0 gives B type 0. The types come
    // from the log flags, so B's is written although its box is hidden.
    EXPECT_EQ(row.DBaType, 3);
    EXPECT_EQ(row.DBbType, 0);
    EXPECT_FALSE(row.DateSold.isValid()) << "a record without a sale date keeps it empty";
    EXPECT_EQ(row.Customer, QStringLiteral("Water Co"));
    EXPECT_EQ(row.Comment, QStringLiteral("it's sold"));

    // The second Update starts from the record as just stored and changes the date alone. The date
    // is compared in UTC because the view runs in the UTC zone here.
    Find<QDateEdit>("dtpSold")->setDate(QDate(2026, 2, 1));
    Frame.btnUpdateClick();
    EXPECT_EQ(Stored(id).DateSold.toUTC().date(), QDate(2026, 2, 1));
}

TEST_P(CustomerDataTest, AnotherDeviceKeepsItsBoardTypes)
{
    AddDevice(QStringLiteral("K8-0001"));
    const int other = AddDevice(QStringLiteral("K8-0002"));
    // Types 2 and 1 differ from the 3 and 0 that the open profile would give, so a write from the
    // wrong device would show in both columns.
    Sql(QStringLiteral("UPDATE MiscData SET DBaType = 2, DBbType = 1 WHERE ManuDetailsID = ?"), {other});
    OpenProfile(QStringLiteral("K8-0001"));
    ShowFrame();
    // The profile still belongs to K8-0001 while the box names K8-0002; its board types may be
    // used only when the two name the same device.
    Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("K8-0002"));
    Frame.btnDatabaseClick();
    Frame.btnUpdateClick();
    const TMiscDataRow row = Stored(other);
    EXPECT_EQ(row.DBaType, 2);
    EXPECT_EQ(row.DBbType, 1);
}

// The box naming the open profile's K8-0001 in other letters' case names
// that device: Update stores the fields the view opened with and the boards
// the device tells, and Get Customer Data shows its boards.
TEST_P(CustomerDataTest, TheProfilesDeviceInOtherLettersCaseIsThatDevice)
{
    const int id = AddDevice(QStringLiteral("K8-0001"));
    OpenProfile(QStringLiteral("K8-0001"));
    ShowFrame();
    auto* box = Find<QLineEdit>("edtSerialNo");
    // The view opened with K8-0001 in the box, and typed keys are added to the text already there.
    // Key events also make the line edit emit textEdited, which setText does not.
    box->clear();
    QTest::keyClicks(box, QStringLiteral("k8-0001"));
    Find<QComboBox>("cboCustomer")->setEditText(QStringLiteral("Water Co"));
    Prompter.Clear();
    // Pressed without Get Customer Data: the fields already show this device's record from
    // opening. A comparison that minded letter case would refuse it as another device or leave out
    // the profile's board data.
    Find<QPushButton>("btnUpdate")->click();
    EXPECT_EQ(Prompter.Messages(), QStringList{QStringLiteral("Successfully Updated Customer: Water Co")});
    const TMiscDataRow row = Stored(id);
    EXPECT_EQ(row.Customer, QStringLiteral("Water Co"));
    EXPECT_EQ(row.DBaType, 3) << "the device's own board type";
    EXPECT_EQ(row.IMEI_A, kImei);

    Find<QPushButton>("btnDatabase")->click();
    EXPECT_FALSE(Find<QGroupBox>("gbxDaughterA")->isHidden());
    EXPECT_EQ(Find<QLineEdit>("edtIMEI_A")->text(), kImei);
}

TEST_P(CustomerDataTest, GetCustomerDataShowsTheRecordAndQcResult)
{
    const int id = AddDevice(QStringLiteral("K8-0003"));
    AddDevice(QStringLiteral("K8-0004"));
    // Only board B gets data, so without a profile the view must decide from the record which
    // boxes to show: B visible, A hidden.
    Sql(QStringLiteral("UPDATE MiscData SET Customer = 'Acme', Comment = 'x', IMEI_B = '111' WHERE ManuDetailsID = ?"),
        {id});
    ShowFrame(false);
    // Two devices exist but only one has a customer, so the count also shows that an empty
    // customer adds no entry.
    EXPECT_EQ(Find<QComboBox>("cboCustomer")->count(), 1) << "the known customers";

    Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("K8-0003"));
    Frame.btnDatabaseClick();
    EXPECT_TRUE(Prompter.Messages().isEmpty());
    EXPECT_EQ(Find<QLabel>("lblQC")->text(), QStringLiteral("NO"));
    EXPECT_EQ(Find<QComboBox>("cboCustomer")->currentText(), QStringLiteral("Acme"));
    EXPECT_EQ(Find<QLineEdit>("edtIMEI_B")->text(), QStringLiteral("111"));
    EXPECT_FALSE(Find<QGroupBox>("gbxDaughterB")->isHidden());
    EXPECT_TRUE(Find<QGroupBox>("gbxDaughterA")->isHidden());
    // This date stands for an absent one and is displayed as "Not recorded"; it must not be taken
    // for a real sale date.
    EXPECT_EQ(Find<QDateEdit>("dtpSold")->date(), QDate(1899, 12, 30)) << "no sale date";

    // The manufacture and sale rows of K8-0004 remain, so the lookup has to fail on the missing
    // LoggerDetails row alone.
    Sql(QStringLiteral("DELETE FROM LoggerDetails WHERE SerialNum = 'K8-0004'"));
    Find<QLineEdit>("edtSerialNo")->setText(QStringLiteral("K8-0004"));
    Frame.btnDatabaseClick();
    EXPECT_EQ(Prompter.Messages(), QStringList{QStringLiteral("Device does not exist in the database")});
    EXPECT_EQ(Find<QComboBox>("cboCustomer")->currentText(), QString())
        << "the sale record is not loaded, and nothing of K8-0003's stays";
    EXPECT_EQ(Find<QLineEdit>("edtIMEI_B")->text(), QString());
    Prompter.Clear();
    // After a failed load the empty fields do not represent the stored record. Update is refused
    // here, since writing them could blank a sale record that still exists.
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
    // Fills every field that the view could carry over, for both boards, with values that occur
    // nowhere else in the test.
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
    // An ASSERT, because the checks after the switch prove nothing unless K8-0001's modem was
    // really on screen first.
    ASSERT_EQ(Find<QLineEdit>("edtModTypeA")->text(), QStringLiteral("HL7800"));

    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("K8-0002"));
    get->click();
    EXPECT_TRUE(Prompter.Messages().isEmpty()) << Prompter.Messages().join(u'|').toStdString();
    EXPECT_EQ(Find<QLineEdit>("edtModTypeA")->text(), QString());
    EXPECT_EQ(Find<QLineEdit>("edtIMEI_A")->text(), kImei) << "the device's own IMEI, from its profile";
    EXPECT_EQ(Find<QLineEdit>("edtModTypeB")->text(), QString());
    // The profile's code for board B is 0, so its box is hidden again although K8-0001 had shown a
    // modem there.
    EXPECT_TRUE(Find<QGroupBox>("gbxDaughterB")->isHidden());
    EXPECT_EQ(Find<QComboBox>("cboCustomer")->currentText(), QString());
    EXPECT_EQ(Find<QPlainTextEdit>("memComment")->toPlainText(), QString());
    EXPECT_EQ(Find<QDateEdit>("dtpSold")->date(), QDate(1899, 12, 30)) << "no sale date";

    // Nothing typed: Update stores nothing, of K8-0001's or of anything.
    const QStringList before = SaleRecords();
    // The IMEI box shows the profile's number while the record holds none, yet this does not count
    // as a change. Only a user's edit leads to a write, and the device's own values then go along
    // with it, as the next step shows.
    Find<QPushButton>("btnUpdate")->click();
    EXPECT_EQ(Prompter.Messages(), QStringList{QStringLiteral("Nothing was changed; nothing was updated.")});
    EXPECT_EQ(SaleRecords(), before);

    // A comment typed: the record takes it, with what the device itself
    // tells (its fitted board's IMEI and board types), and nothing of
    // K8-0001's.
    Prompter.Clear();
    QTest::keyClicks(Find<QPlainTextEdit>("memComment"), QStringLiteral("sold at the fair"));
    Find<QPushButton>("btnUpdate")->click();
    // The message ends after the colon and space because the record has no customer.
    EXPECT_EQ(Prompter.Messages(), QStringList{QStringLiteral("Successfully Updated Customer: ")});
    const TMiscDataRow row = Stored(second);
    EXPECT_EQ(row.DBaModemType, QString());
    EXPECT_EQ(row.DBbModemType, QString());
    EXPECT_EQ(row.IMEI_A, kImei);
    EXPECT_EQ(row.IMEI_B, QString());
    EXPECT_EQ(row.DBaType, 3);
    EXPECT_EQ(row.Customer, QString());
    EXPECT_EQ(row.Comment, QStringLiteral("sold at the fair"));
    EXPECT_FALSE(row.DateSold.isValid());

    // Typed, not shown: refused, and the typed device keeps its record.
    Prompter.Clear();
    // The box now names K8-0001 while the fields still belong to K8-0002. Accepting Update here
    // would write one device's sale data into the other's record.
    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("K8-0001"));
    Find<QPushButton>("btnUpdate")->click();
    EXPECT_EQ(Prompter.Messages(),
              QStringList{QStringLiteral("The fields show the record of K8-0002, not of K8-0001. Press \"Get "
                                         "Customer Data\" to show the record of K8-0001 first; nothing was updated.")});
    // Customer and IMEI_A are the fields that the view would have overwritten with an empty text
    // and with the profile's IMEI.
    EXPECT_EQ(Stored(first).Customer, QStringLiteral("Acme"));
    EXPECT_EQ(Stored(first).IMEI_A, QStringLiteral("111111111111111"));
}

// The view opens on the open profile's own sale record, with the known
// customers in the list (another device's first): it shows the device's own
// customer, comment and date sold (or empty fields when the record holds
// none), and Update pressed at once stores nothing. A changed field is the
// only one stored.
TEST_P(CustomerDataTest, TheViewOpensOnTheDevicesOwnRecordAndUpdateStoresOnlyWhatWasChanged)
{
    // Created first, so its customer is the first entry of the list. A combo box that selects its
    // first entry by itself would then show Acme for the wrong device.
    const int other = AddDevice(QStringLiteral("K8-0000"));
    const int own = AddDevice(QStringLiteral("K8-0001"), true);
    Sql(QStringLiteral("UPDATE MiscData SET Customer = 'Acme', Comment = 'theirs', DateSold = ? WHERE ManuDetailsID = ?"),
        {Time(kNow), other});
    const struct {
        const char* Name;
        bool OwnRecordFilled;
        QString Customer;
        QString Comment;
        QDate Sold;
    } cases[] = {
        {"a record with a customer", true, QStringLiteral("Water Co"), QStringLiteral("ours"), QDate(2025, 6, 1)},
        {"an empty record", false, QString(), QString(), QDate(1899, 12, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Puts the own record back for each case. DBaType and IMEI_A must be NULL again because
        // the previous case's Update filled them, and the checks on both at the end would
        // otherwise pass without a write.
        Sql(QStringLiteral("UPDATE MiscData SET Customer = ?, Comment = ?, DateSold = ?, DBaType = NULL, "
                           "IMEI_A = NULL WHERE ManuDetailsID = ?"),
            {c.OwnRecordFilled ? QVariant(c.Customer) : QVariant(),
             c.OwnRecordFilled ? QVariant(c.Comment) : QVariant(),
             c.OwnRecordFilled ? Time(QDateTime(c.Sold, QTime(0, 0), Qt::UTC)) : QVariant(), own});
        OpenProfile(QStringLiteral("K8-0001"));
        TfrmCustomerData frame(nullptr);
        Prompter.Clear();
        Show(frame, true);
        EXPECT_TRUE(Prompter.Messages().isEmpty()) << Prompter.Messages().join(u'|').toStdString();
        auto* customer = Find<QComboBox>(frame, "cboCustomer");
        EXPECT_EQ(customer->currentText(), c.Customer) << "never another device's customer";
        // findText gives -1 when the text is absent, so 0 or more means that Acme is offered
        // without being selected.
        EXPECT_GE(customer->findText(QStringLiteral("Acme")), 0) << "the known customers are offered";
        EXPECT_EQ(Find<QPlainTextEdit>(frame, "memComment")->toPlainText(), c.Comment);
        EXPECT_EQ(Find<QDateEdit>(frame, "dtpSold")->date(), c.Sold);
        EXPECT_EQ(Find<QLabel>(frame, "lblQC")->text(), QStringLiteral("YES"));

        // Compares whole rows, so a NULL turned into an empty text is noticed too, although the
        // fields would look the same.
        const QStringList before = SaleRecords();
        QTest::mouseClick(Find<QPushButton>(frame, "btnUpdate"), Qt::LeftButton);
        EXPECT_EQ(Prompter.Messages(), QStringList{QStringLiteral("Nothing was changed; nothing was updated.")});
        EXPECT_EQ(SaleRecords(), before) << "Update at once stores nothing";

        // The date changed alone is the only field of the record stored
        // (with the board types the device tells).
        Prompter.Clear();
        Find<QDateEdit>(frame, "dtpSold")->setDate(QDate(2026, 2, 1));
        QTest::mouseClick(Find<QPushButton>(frame, "btnUpdate"), Qt::LeftButton);
        EXPECT_EQ(Prompter.Messages(), QStringList{QStringLiteral("Successfully Updated Customer: ") + c.Customer});
        const TMiscDataRow row = Stored(own);
        EXPECT_EQ(row.DateSold.toUTC().date(), QDate(2026, 2, 1));
        EXPECT_EQ(row.Customer, c.Customer);
        EXPECT_EQ(row.Comment, c.Comment);
        // The record had neither a type nor an IMEI for board A; both arrive with the date because
        // the view's profile is for this same device.
        EXPECT_EQ(row.DBaType, 3);
        EXPECT_EQ(row.IMEI_A, kImei) << "the fitted board's IMEI the record lacked";
        EXPECT_EQ(Stored(other).Customer, QStringLiteral("Acme"));
        EXPECT_EQ(Stored(other).Comment, QStringLiteral("theirs"));
    }
}

// A device the database does not hold: the view opens on empty fields
// without a message, and Update says the device is unknown and stores
// nothing. Without a profile the fields are empty too.
TEST_P(CustomerDataTest, AViewOnADeviceWithoutARecordOpensEmpty)
{
    // Gives the list one known customer, so the empty customer text below shows that nothing is
    // selected by default.
    const int other = AddDevice(QStringLiteral("K8-0000"));
    Sql(QStringLiteral("UPDATE MiscData SET Customer = 'Acme' WHERE ManuDetailsID = ?"), {other});
    for (const bool withProfile : {true, false}) {
        SCOPED_TRACE(withProfile ? "profile of an unknown device" : "no profile");
        OpenProfile(QStringLiteral("K8-0404"));
        TfrmCustomerData frame(nullptr);
        Prompter.Clear();
        Show(frame, withProfile);
        EXPECT_TRUE(Prompter.Messages().isEmpty()) << Prompter.Messages().join(u'|').toStdString();
        EXPECT_EQ(Find<QComboBox>(frame, "cboCustomer")->currentText(), QString());
        EXPECT_EQ(Find<QDateEdit>(frame, "dtpSold")->date(), QDate(1899, 12, 30));
        const QStringList before = SaleRecords();
        QTest::mouseClick(Find<QPushButton>(frame, "btnUpdate"), Qt::LeftButton);
        // Only the number of messages is checked, which lets the same lines serve a view opened
        // with a serial number and one opened without a profile.
        EXPECT_EQ(Prompter.Messages().size(), 1);
        EXPECT_EQ(SaleRecords(), before);
    }
}

// A date typed into the date box as the user does: off "Not recorded" with
// the arrow key, then the year, the month and the day, each over its part.
void TypeDate(QDateEdit* box, const QDate& date)
{
    box->setFocus();
    // At its minimum the box displays "Not recorded" instead of date parts, so there is no section
    // to type over until one step up brings up a real date.
    if (box->date() == box->minimumDate())
        QTest::keyClick(box, Qt::Key_Up);
    // The day comes last, when year and month are final, so that a day such as 31 is judged
    // against the right month. 29 March 2026 is typed as 2026, 03, 29.
    const std::pair<QDateTimeEdit::Section, const char*> parts[] = {
        {QDateTimeEdit::YearSection, "yyyy"}, {QDateTimeEdit::MonthSection, "MM"}, {QDateTimeEdit::DaySection, "dd"}};
    for (const auto& [section, format] : parts) {
        // Selecting the section makes the typed digits replace it instead of being added to it.
        box->setSelectedSection(section);
        QTest::keyClicks(box, date.toString(QString::fromLatin1(format)));
    }
}

// The date sold is a calendar date: what one station types, every station
// shows, whatever zone each runs in (here across both of Berlin's changes,
// Lord Howe's half-hour changes and Kiritimati, 14 hours east of UTC, where
// 31 December 1994 was never a day), and a view opened on it and updated at
// once writes nothing.
TEST_P(CustomerDataTest, TheDateSoldIsTheDateTypedAtEveryStation)
{
    const int id = AddDevice(QStringLiteral("K8-0001"));
    // Each zone takes a turn as writer and as reader: 4 writers, 6 dates and 4 readers make 96
    // passes. Were the date kept as local midnight, 1 February 2026 typed at Kiritimati would be
    // 31 January 10:00 UTC, and a station on UTC would show the day before.
    const QTimeZone zones[] = {QTimeZone("Europe/Berlin"), QTimeZone("Australia/Lord_Howe"),
                               QTimeZone("Pacific/Kiritimati"), QTimeZone::utc()};
    // The first two are Berlin's clock changes, the next two Lord Howe's, then an ordinary day,
    // and last the day that Kiritimati skipped.
    const QDate dates[] = {QDate(2026, 3, 29),  QDate(2026, 10, 25), QDate(2026, 4, 5),
                           QDate(2026, 10, 4),  QDate(2026, 2, 1),   QDate(1994, 12, 31)};
    for (const QTimeZone& writerZone : zones) {
        for (const QDate& date : dates) {
            for (const QTimeZone& readerZone : zones) {
                SCOPED_TRACE(qPrintable(QStringLiteral("%1 typed at %2, read at %3")
                                            .arg(date.toString(Qt::ISODate), QString::fromLatin1(writerZone.id()),
                                                 QString::fromLatin1(readerZone.id()))));
                // The same record serves every pass, so its date is removed first; otherwise a
                // date left by the previous pass could hide a failed write.
                Sql(QStringLiteral("UPDATE MiscData SET DateSold = NULL WHERE ManuDetailsID = ?"), {id});
                TfrmCustomerData writer(nullptr);
                Show(writer, false, writerZone);
                Prompter.Clear();
                Find<QLineEdit>(writer, "edtSerialNo")->setText(QStringLiteral("K8-0001"));
                QTest::mouseClick(Find<QPushButton>(writer, "btnDatabase"), Qt::LeftButton);
                TypeDate(Find<QDateEdit>(writer, "dtpSold"), date);
                // Stops here if the typing itself went wrong, so that a later mismatch points to
                // storing or reading the date.
                ASSERT_EQ(Find<QDateEdit>(writer, "dtpSold")->date(), date);
                QTest::mouseClick(Find<QPushButton>(writer, "btnUpdate"), Qt::LeftButton);
                ASSERT_EQ(Prompter.Messages(), QStringList{QStringLiteral("Successfully Updated Customer: ")});

                // A separate view in the reader's zone, so the date can reach it only through the
                // database.
                TfrmCustomerData reader(nullptr);
                Show(reader, false, readerZone);
                Prompter.Clear();
                Find<QLineEdit>(reader, "edtSerialNo")->setText(QStringLiteral("K8-0001"));
                QTest::mouseClick(Find<QPushButton>(reader, "btnDatabase"), Qt::LeftButton);
                EXPECT_EQ(Find<QDateEdit>(reader, "dtpSold")->date(), date);
                const QStringList before = SaleRecords();
                // Opening the date in another zone must not make it look edited, or merely viewing
                // a record and pressing Update would shift its date.
                QTest::mouseClick(Find<QPushButton>(reader, "btnUpdate"), Qt::LeftButton);
                EXPECT_EQ(Prompter.Messages(),
                          QStringList{QStringLiteral("Nothing was changed; nothing was updated.")});
                EXPECT_EQ(SaleRecords(), before);
            }
        }
    }
}

// A record an earlier version stored holds the date sold as the instant its
// station's midnight was; that station still shows the date it typed.
TEST_P(CustomerDataTest, ADateSoldStoredAsALocalMidnightShowsItsDate)
{
    const int id = AddDevice(QStringLiteral("K8-0001"));
    for (const char* zoneName : {"Europe/Berlin", "Australia/Lord_Howe", "Pacific/Kiritimati", "America/Sao_Paulo"}) {
        SCOPED_TRACE(zoneName);
        const QTimeZone zone(zoneName);
        const QDate sold(2026, 3, 29);
        // Local midnight often falls on another UTC day: in Berlin, 29 March 00:00 is 28 March
        // 23:00 UTC, but in Sao Paulo it is 03:00 UTC on the 29th. Reading only the UTC date would
        // therefore be a day early in Berlin.
        Sql(QStringLiteral("UPDATE MiscData SET DateSold = ? WHERE ManuDetailsID = ?"),
            {Time(QDateTime(sold, QTime(0, 0), zone)), id});
        TfrmCustomerData frame(nullptr);
        Show(frame, false, zone);
        Find<QLineEdit>(frame, "edtSerialNo")->setText(QStringLiteral("K8-0001"));
        QTest::mouseClick(Find<QPushButton>(frame, "btnDatabase"), Qt::LeftButton);
        EXPECT_EQ(Find<QDateEdit>(frame, "dtpSold")->date(), sold);
    }
}

// A record without a date sold (NULL, or on SQLite an empty or unreadable
// text) shows "Not recorded"; Update at once writes nothing, and a comment
// typed alone changes the comment and nothing else of the row.
TEST_P(CustomerDataTest, ANullDateSoldIsKeptAndACommentAloneChangesOnlyTheComment)
{
    const int id = AddDevice(QStringLiteral("K8-0002"));
    Sql(QStringLiteral("UPDATE MiscData SET Customer = 'Acme', IMEI_A = '111', DBaType = 2 WHERE ManuDetailsID = ?"),
        {id});
    std::vector<std::pair<const char*, QVariant>> stored = {{"NULL", QVariant()}};
    // SQLite keeps a text in a column whatever type was declared for it, so these two values can
    // be set up there.
    if (GetParam() == TDbEngine::SQLite) {
        stored.emplace_back("empty text", QStringLiteral(""));
        stored.emplace_back("unreadable text", QStringLiteral("sold in March"));
    }
    for (const auto& [name, value] : stored) {
        SCOPED_TRACE(name);
        Sql(QStringLiteral("UPDATE MiscData SET DateSold = ?, Comment = NULL WHERE ManuDetailsID = ?"), {value, id});
        for (const bool withProfile : {false, true}) {
            SCOPED_TRACE(withProfile ? "the open profile's device" : "a device typed in");
            OpenProfile(QStringLiteral("K8-0002"));
            // Must follow OpenProfile, which sets flags with a fitted board. With those, Update
            // would add board type 3 and the profile's IMEI, and the row would differ in more than
            // its comment.
            Profile.LogFlags = 0x0000; // no boards fitted: the device tells nothing of its own
            TfrmCustomerData frame(nullptr);
            Show(frame, withProfile, QTimeZone("Europe/Berlin"));
            Prompter.Clear();
            Find<QLineEdit>(frame, "edtSerialNo")->setText(QStringLiteral("K8-0002"));
            QTest::mouseClick(Find<QPushButton>(frame, "btnDatabase"), Qt::LeftButton);
            EXPECT_EQ(Find<QDateEdit>(frame, "dtpSold")->text(), QStringLiteral("Not recorded"));
            const QStringList before = SaleRecords();
            QTest::mouseClick(Find<QPushButton>(frame, "btnUpdate"), Qt::LeftButton);
            EXPECT_EQ(Prompter.Messages(), QStringList{QStringLiteral("Nothing was changed; nothing was updated.")});
            EXPECT_EQ(SaleRecords(), before);

            Prompter.Clear();
            auto* comment = Find<QPlainTextEdit>(frame, "memComment");
            comment->clear();
            QTest::keyClicks(comment, QStringLiteral("returned once"));
            QTest::mouseClick(Find<QPushButton>(frame, "btnUpdate"), Qt::LeftButton);
            EXPECT_EQ(Prompter.Messages(), QStringList{QStringLiteral("Successfully Updated Customer: Acme")});
            // The expected row is the earlier one with only its comment cell exchanged, so a
            // change in any other column fails the comparison. The size is asserted before the
            // first element is used.
            QStringList expected = before;
            ASSERT_EQ(expected.size(), 1);
            // The pattern stops at the first blank, so it covers a whole cell only while the
            // comment is one word, here NULL.
            expected[0].replace(QRegularExpression(QStringLiteral("comment=\\S*")),
                                QStringLiteral("comment=returned once"));
            const QStringList after = SaleRecords();
            ASSERT_EQ(after.size(), 1);
            EXPECT_EQ(after, expected);
            EXPECT_FALSE(Stored(id).DateSold.isValid());
            // Needed for the second pass: with "returned once" still stored, the pattern would
            // replace only "returned" and the expected text would become "returned once once".
            Sql(QStringLiteral("UPDATE MiscData SET Comment = NULL WHERE ManuDetailsID = ?"), {id});
        }
    }
}

// TEST_P bodies run only for a suite that has been instantiated with parameters. The parameter is
// the database engine, which GetParam() reads above.
VANTELO_BOTH_ENGINES(CustomerDataTest);

// Needs no database, so it is a plain TEST. The lowest hex digit is A's code, enabled by 0x0400,
// and the next digit is B's, enabled by 0x0800. Codes 12 to 15 give types 4 to 1, that is 16 minus
// the code; the other codes tried here give 0.
TEST(DaughterBoards, TypesFromLogFlags)
{
    // For 0x0CFC both boards are enabled: A has code C = 12, giving 4, and B has code F = 15,
    // giving 1. For 0x08E0 only B is enabled, and E = 14 gives 2. In 0x00FF both codes are valid
    // but no enable bit is set, so both types are 0.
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
