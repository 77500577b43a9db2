// ctest-label: regional
#include "DbFixture.h"
#include "Prompter.h"
#include "TLoggerProfile.h"
#include "TfrCalibrationDBK8.h"
#include "TfrQCLog.h"
#include "TfrServiceLog.h"
#include "TfrmCustomerData.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <memory>

namespace record_view_opening_test {

namespace {
// Compares full dumps of the listed tables to show that opening a view and pressing its buttons
// leaves the database as it was. SetUp seeds two devices, the test takes one dump, then builds a
// new frame for every pairing of device and view and takes another dump after each. The frames use
// the fixture's settings and the dumps its connection, so both look at the same database.
const QDateTime kNow(QDate(2026, 3, 14), QTime(10, 30), Qt::UTC);
const QString kImei = QStringLiteral("356938035643809");

// The tables a record view could write.
const char* const kTables[] = {"LoggerDetails",      "ManufactureDetails", "MiscData",       "CalibrationHistory",
                               "CalibrationValues", "ServiceLogs",        "ValidationPairs"};

// A record view as the window makes it: the frame, and the buttons a user
// may press first, in order.
struct TView {
    const char* Name;
    // A function rather than a frame, because every device needs a new frame and the database
    // settings are known only once the fixture is set up.
    std::function<std::unique_ptr<TfrContentFrame>(const TManufacturingDbSettings&)> Make;
    QStringList Buttons;
};

template <class T>
std::unique_ptr<TfrContentFrame> Make(const TManufacturingDbSettings& settings)
{
    auto frame = std::make_unique<T>(nullptr);
    frame->Database.UseSettings(settings);
    return frame;
}

// Each record view opened on a device with a stored record, and on one the
// database does not hold, then its buttons pressed at once: the database's
// rows are the same afterwards. Another device's sale record, listed first,
// is what an opening view must never take for the device's.
class RecordViewOpeningTest : public TDbFixture {
protected:
    void SetUp() override
    {
        TDbFixture::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it must
        // be looked at here before Db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        SeedDevice(QStringLiteral("K8-0000"), QStringLiteral("Acme"), QStringLiteral("theirs"));
        SeedDevice(QStringLiteral("K8-0001"), QStringLiteral("Water Co"), QStringLiteral("ours"));
    }

    // Puts one row in each of the seven tables. The id from SaveManufactureDetails ties the sale,
    // calibration and service rows to the device, and the ids of the history and the log tie the
    // value and the pair to those, so each parent must be saved before its children.
    void SeedDevice(const QString& serial, const QString& customer, const QString& comment)
    {
        ASSERT_TRUE(Db->SaveLoggerDetails(serial, 17, QByteArray(256, '\1'), kNow).Ok());
        ASSERT_TRUE(Db->SetQcComplete(serial, QStringLiteral("Ann Lee (alee)"), kNow).Ok());
        TManufactureDetailsRow made;
        made.SerialNum = serial;
        made.Model = QStringLiteral("TamrixK8");
        const auto saved = Db->SaveManufactureDetails(made);
        ASSERT_TRUE(saved.Ok()) << saved.Error().toStdString();
        const int id = saved.Value().Id;
        TMiscDataUpdate sale;
        sale.ManuDetailsID = id;
        sale.Customer = customer;
        sale.Comment = comment;
        sale.DateSold = kNow.addDays(-30);
        sale.DBaType = 3;
        ASSERT_TRUE(Db->UpdateMiscData(sale).Ok());
        const auto sent = Db->AddCalibrationHistory(id, kNow);
        ASSERT_TRUE(sent.Ok());
        ASSERT_TRUE(Db->AddCalibrationValue({1012, 1.0, 120, id, sent.Value()}).Ok());
        const auto log = Db->AddServiceLog(1015, kNow, id);
        ASSERT_TRUE(log.Ok());
        ASSERT_TRUE(Db->AddValidationPair({0, std::nullopt, 0.01, log.Value(), std::nullopt, false}).Ok());
        ASSERT_TRUE(Db->UpdateServiceLog(log.Value(), QStringLiteral("1 Validation pairs"), false).Ok());
    }

    // Every row of every table, each column named, in a fixed order.
    QStringList AllRows()
    {
        QStringList rows;
        QSqlQuery q(QSqlDatabase::database(Db->ConnectionName(), false));
        for (const char* table : kTables) {
            // EXPECT, since a fatal assertion cannot be used in a function that returns a value.
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)))) << table;
            QStringList lines;
            while (q.next()) {
                const QSqlRecord record = q.record();
                QStringList cells;
                // Null is written out as NULL because toString would turn it into empty text and
                // hide a change between the two.
                for (int i = 0; i < record.count(); ++i)
                    cells << record.fieldName(i).toLower() + u'='
                                 + (record.isNull(i) ? QStringLiteral("NULL") : record.value(i).toString());
                cells.sort();
                lines << QLatin1String(table) + u' ' + cells.join(u' ');
            }
            // The query has no ORDER BY, so rows may come in any order; sorting keeps an unchanged
            // table from looking different.
            lines.sort();
            rows << lines;
        }
        return rows;
    }
};

TEST_P(RecordViewOpeningTest, OpeningARecordViewAndPressingItsButtonsAtOnceWritesNothing)
{
    const TView views[] = {
        {"customer data", &Make<TfrmCustomerData>, {"btnUpdate", "btnDatabase", "btnUpdate"}},
        {"service log", &Make<TfrServiceLog>, {"btnDatabase", "btnLogger"}},
        {"K8 calibration database", &Make<TfrCalibrationDBK8>, {"btnGetCalibration"}},
        {"QC log", &Make<TfrQCLog>, {}},
    };
    const struct {
        const char* Name;
        QString Serial;
    } devices[] = {
        {"a device with a stored record", QStringLiteral("K8-0001")},
        {"a device the database does not hold", QStringLiteral("K8-0404")},
    };
    const QStringList before = AllRows();
    // Two devices with a row in each of seven tables. Without this check an empty dump would equal
    // every later empty dump and the test would prove nothing.
    ASSERT_EQ(before.size(), 2 * 7);
    for (const auto& device : devices) {
        for (const TView& view : views) {
            SCOPED_TRACE(std::string(device.Name) + ", " + view.Name);
            TLoggerProfile profile;
            profile.SerialNo = device.Serial;
            profile.Type = 17;
            profile.LogFlags = 0x0C0D; // board A fitted: its IMEI is in the profile
            profile.CalibrationBlock = QByteArray(256, '\0');
            // The 15 digits overwrite bytes 224 to 238, and the block stays 256 bytes long.
            profile.CalibrationBlock.replace(224, kImei.size(), kImei.toLatin1());
            TScriptedPrompter prompter;
            // Created after the profile and the prompter it will point to, so it is destroyed
            // before them.
            std::unique_ptr<TfrContentFrame> frame = view.Make(Settings);
            frame->LoggerProfile = &profile;
            frame->WindowPrompter = &prompter;
            frame->WindowZone = QTimeZone::utc();
            frame->Initialise();
            for (const QString& name : view.Buttons) {
                auto* button = frame->findChild<QPushButton*>(name);
                ASSERT_NE(button, nullptr) << name.toStdString();
                QTest::mouseClick(button, Qt::LeftButton);
            }
            EXPECT_EQ(AllRows(), before);
        }
    }
}

VANTELO_BOTH_ENGINES(RecordViewOpeningTest);

} // namespace

} // namespace record_view_opening_test
