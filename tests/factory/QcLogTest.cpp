// ctest-label: regional
// ctest-regional-skip: PostgreSQL
#include "DbFixture.h"
#include "Prompter.h"
#include "TQcLogFilter.h"
#include "TQcLogModel.h"
#include "TestSupport.h"
#include "TfrQCLog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

namespace qc_log_test {

namespace {
// One fixed instant in UTC keeps expected date cells constant. In a model set to UTC it shows as
// 14/03/2026, whatever the clock or zone of the machine running the test.
const QDateTime kNow(QDate(2026, 3, 14), QTime(10, 30), Qt::UTC);

// Tests write devices through the fixture's Db, then either call Load and read Model and Filter
// directly, or open a TfrQCLog on the same Settings and read its table. The ASSERT macros inside
// the void helpers only return from the helper, so after a failed step the test body still runs
// on.
class QcLogTest : public TDbFixture {
protected:
    // A device with a calibration block, passed by staff when not empty.
    void AddDevice(const QString& serial, int type, const QString& staff = {})
    {
        // Every device gets a 256-byte block, so it counts as stored. A number that was taken but
        // has no block is shown differently by the view.
        ASSERT_TRUE(Db->SaveLoggerDetails(serial, type, QByteArray(256, '\1'), kNow).Ok());
        if (!staff.isEmpty()) {
            const auto passed = Db->SetQcComplete(serial, staff, kNow);
            // Both checks are needed: Ok tells that the call ran, and Value must also be true for
            // the pass to count.
            ASSERT_TRUE(passed.Ok() && passed.Value()) << passed.Error().toStdString();
        }
    }

    // Devices passed at the given times (none for an invalid time).
    void AddPassedDevices(const std::vector<std::pair<const char*, QDateTime>>& devices)
    {
        // Unlike AddDevice, this helper takes a separate pass time per device, which the sorting
        // tests need. The save time stays kNow, so rows differ only in serial and pass date.
        for (const auto& [serial, passed] : devices) {
            ASSERT_TRUE(Db->SaveLoggerDetails(QString::fromLatin1(serial), 17, QByteArray(256, '\1'), kNow).Ok());
            if (passed.isValid())
                ASSERT_TRUE(Db->SetQcComplete(QString::fromLatin1(serial), QStringLiteral("Ann (a)"), passed).Ok());
        }
    }

    void Load()
    {
        // The rows keep the order of the query, which the tests expect to be descending by serial
        // in plain character order: bx-0200, K8-0002, K8-0001, BX-100%, because 'b' ranks above
        // 'K' and 'K' above 'B'. An order that ignores case would put bx-0200 last.
        auto rows = Db->QcAuditRows();
        ASSERT_TRUE(rows.Ok()) << rows.Error().toStdString();
        // The zone decides which calendar day a stored instant is shown as, so it is passed in
        // rather than taken from the machine.
        Model.SetRows(std::move(rows.Value()), QTimeZone::utc());
        Filter.setSourceModel(&Model);
    }

    // Reads through Filter, not Model, so the result reflects both the rows let through and their
    // current sort order.
    QStringList ShownSerials() const
    {
        QStringList serials;
        for (int r = 0; r < Filter.rowCount(); ++r)
            serials << Filter.data(Filter.index(r, TQcLogModel::SerialNum)).toString();
        return serials;
    }

    TQcLogModel Model;
    // Declared after Model because members are destroyed in reverse order: the proxy goes before
    // the source model it points to.
    TQcLogFilter Filter;
};

TEST_P(QcLogTest, FilterMatchesSerialOrStaffAsPlainTextIgnoringCase)
{
    AddDevice(QStringLiteral("K8-0001"), 17, QStringLiteral("Mary O'Brien (mobrien)"));
    AddDevice(QStringLiteral("K8-0002"), 17, QStringLiteral("Ann Lee (alee)"));
    AddDevice(QStringLiteral("BX-100%"), 11);
    AddDevice(QStringLiteral("bx-0200"), 11);
    Load();

    // The expected lists also check that filtering keeps the row order. If "%" were a wildcard,
    // "0%" would match all four serials, as each contains a 0. A single space finds only the two
    // passed devices, since the serials have no spaces and the other two rows have no staff.
    // "ALEE" must match the stored staff text, because the staff cell shows the name without its
    // account.
    const struct {
        const char* Name;
        QString Text;
        QStringList Shown;
    } cases[] = {
        {"empty shows every row", QString(), {"bx-0200", "K8-0002", "K8-0001", "BX-100%"}},
        {"lower case finds upper-case serials", QStringLiteral("k8"), {"K8-0002", "K8-0001"}},
        {"upper case finds lower-case serials", QStringLiteral("BX-0"), {"bx-0200"}},
        {"an apostrophe is a plain character", QStringLiteral("o'b"), {"K8-0001"}},
        {"a lone apostrophe", QStringLiteral("'"), {"K8-0001"}},
        {"the account in brackets is matched", QStringLiteral("ALEE"), {"K8-0002"}},
        {"a percent sign is no wildcard", QStringLiteral("0%"), {"BX-100%"}},
        {"an underscore is no wildcard", QStringLiteral("K8_"), {}},
        {"spaces are used as typed", QStringLiteral(" "), {"K8-0002", "K8-0001"}},
        {"no match", QStringLiteral("zz"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each call replaces the previous text, so no case depends on the one before it.
        Filter.SetText(c.Text);
        EXPECT_EQ(ShownSerials(), c.Shown);
    }
}

TEST_P(QcLogTest, CellsShowModelQcPassDateAndStaffDisplayName)
{
    AddDevice(QStringLiteral("A-1"), 17, QStringLiteral("Mary O'Brien (mobrien)"));
    AddDevice(QStringLiteral("A-2"), 15);
    Load();

    ASSERT_EQ(Model.rowCount(), 2);
    // Reads the source model without the filter. With serials in descending order, A-2 is row 0
    // and A-1 is row 1.
    const auto cell = [&](int row, int column) { return Model.data(Model.index(row, column)).toString(); };
    EXPECT_EQ(cell(1, TQcLogModel::SerialNum), QStringLiteral("A-1"));
    EXPECT_EQ(cell(1, TQcLogModel::LoggerDesc), QStringLiteral("TamrixK8"));
    EXPECT_EQ(cell(1, TQcLogModel::QcCompleteTidy), QStringLiteral("Yes"));
    EXPECT_EQ(cell(1, TQcLogModel::QcCompleteDT), QStringLiteral("14/03/2026"));
    EXPECT_EQ(cell(1, TQcLogModel::QcStaffID), QStringLiteral("Mary O'Brien"));
    // Type 15 has no description and A-2 has no pass, so its cells are empty strings rather than
    // placeholders such as "No".
    EXPECT_EQ(cell(0, TQcLogModel::LoggerDesc), QString());
    EXPECT_EQ(cell(0, TQcLogModel::QcCompleteTidy), QString());
    EXPECT_EQ(cell(0, TQcLogModel::QcCompleteDT), QString());
}

TEST_P(QcLogTest, QcDateSortsAsADateNotAsItsText)
{
    // Shown as dd/MM/yyyy, 01/02/2024 sorts before 15/01/2024 as text.
    AddPassedDevices({{"D-1", QDateTime(QDate(2024, 2, 1), QTime(9, 0), Qt::UTC)},
                      {"D-2", QDateTime(QDate(2024, 1, 15), QTime(9, 0), Qt::UTC)},
                      {"D-3", QDateTime(QDate(2023, 12, 31), QTime(23, 0), Qt::UTC)},
                      {"D-4", {}}});
    Load();
    Filter.sort(TQcLogModel::QcCompleteDT, Qt::AscendingOrder);
    // Sorted as text, the ascending order would be D-4, D-1, D-2, D-3, because "01/02/2024" comes
    // before "15/01/2024" and "31/12/2023". The device without a date comes first going up and
    // last going down.
    EXPECT_EQ(ShownSerials(), (QStringList{"D-4", "D-3", "D-2", "D-1"}));
    Filter.sort(TQcLogModel::QcCompleteDT, Qt::DescendingOrder);
    EXPECT_EQ(ShownSerials(), (QStringList{"D-1", "D-2", "D-3", "D-4"}));
}

// The user's path: a click on the "QC Date" heading sorts the list by the
// date, oldest first (rows without a date before them), a second click
// newest first; in every zone the shown dates then run in order.
TEST_P(QcLogTest, ClickingTheQcDateHeadingSortsByTheDateInEveryZone)
{
    // D-3 and D-5 are 13 hours apart across New Year. In a zone one hour ahead of UTC both show as
    // 01/01/2024, yet D-3 must still come before D-5, so comparing the shown days alone is not
    // enough.
    AddPassedDevices({{"D-1", QDateTime(QDate(2024, 2, 1), QTime(9, 0), Qt::UTC)},
                      {"D-2", QDateTime(QDate(2024, 1, 15), QTime(9, 0), Qt::UTC)},
                      {"D-3", QDateTime(QDate(2023, 12, 31), QTime(23, 0), Qt::UTC)},
                      {"D-4", {}},
                      {"D-5", QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC)}});
    for (const char* zoneId : kTestZones) {
        SCOPED_TRACE(zoneId);
        // Must be in force before WindowZone reads the system zone below. It is declared before
        // the frame, so it also outlives it.
        const TScopedTimeZone zone(zoneId);
        ASSERT_TRUE(zone.Ok());
        // The frame keeps a pointer to the prompter, so the prompter is declared first and
        // destroyed last.
        TScriptedPrompter prompter;
        TfrQCLog frame(nullptr);
        frame.WindowPrompter = &prompter;
        frame.WindowZone = QTimeZone::systemTimeZone();
        frame.Database.UseSettings(Settings);
        // The click below needs real header geometry, so the frame is sized and shown first, wide
        // enough for the QC date column to be within reach.
        frame.resize(1000, 600);
        frame.show();
        frame.Initialise();
        auto* view = frame.findChild<QTableView*>(QStringLiteral("dbgQCLog"));
        ASSERT_NE(view, nullptr);
        QHeaderView* header = view->horizontalHeader();
        const auto clickHeading = [&] {
            // Aims at the middle of the section, away from the edges, where a press would resize
            // the column instead of sorting. A section starting at 300 and 120 wide gives x = 360.
            const int x = header->sectionViewportPosition(TQcLogModel::QcCompleteDT)
                          + header->sectionSize(TQcLogModel::QcCompleteDT) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        };
        const auto shown = [&] {
            QStringList serials;
            QList<QDate> dates;
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                serials << view->model()->index(r, TQcLogModel::SerialNum).data().toString();
                const QString text = view->model()->index(r, TQcLogModel::QcCompleteDT).data().toString();
                // Rows without a date are left out, so the date list is one shorter than the
                // serial list. The text is parsed back to a QDate because dd/MM/yyyy strings do
                // not compare in date order.
                if (!text.isEmpty())
                    dates << QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
            }
            return std::pair(serials, dates);
        };
        clickHeading();
        auto [ascending, upDates] = shown();
        EXPECT_EQ(ascending, (QStringList{"D-4", "D-3", "D-5", "D-2", "D-1"}));
        // Equal neighbours pass this check, which matters in zones where two devices show the same
        // day. The serial list above pins the exact order.
        EXPECT_TRUE(std::is_sorted(upDates.begin(), upDates.end()));
        clickHeading();
        auto [descending, downDates] = shown();
        EXPECT_EQ(descending, (QStringList{"D-1", "D-2", "D-5", "D-3", "D-4"}));
        // Walking backwards and finding the dates rising means that they fall, newest first, from
        // top to bottom.
        EXPECT_TRUE(std::is_sorted(downDates.rbegin(), downDates.rend()));
    }
}

// TEST_P bodies run only once the suite is instantiated. The QcLogTest cases further down are
// covered too, since their position relative to this line does not matter.
VANTELO_BOTH_ENGINES(QcLogTest);

TEST(QcLogModel, LoggerDescriptionByTypeCode)
{
    // Codes in the gaps, such as 6, 7, 9 and 15, as well as 0 and negative values, must give an
    // empty string.
    const struct {
        int Type;
        const char* Desc;
    } cases[] = {{5, "TamrixK6"},    {8, "TamrixK4"},    {10, "TamrixK9X"}, {11, "Brellow"},
                 {12, "TamrixK4FX"}, {13, "TamrixK9FX"}, {14, "Brellow FX"}, {16, "Brellow GT"},
                 {17, "TamrixK8"},   {18, "Tamrix PD"},  {19, "Brellow GT 4G"}, {0, ""},
                 {6, ""},            {7, ""},            {9, ""},           {15, ""},
                 {-1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Type);
        EXPECT_EQ(TQcLogModel::LoggerDescription(c.Type), QString::fromLatin1(c.Desc));
    }
}

TEST(QcLogModel, StaffDisplayTextIsTheTextBeforeTheFirstBracket)
{
    // The cut is made at a space followed by a bracket, not at the bracket alone: "Ann(alee)"
    // stays whole, while "A (b) (c)" is cut at the first such pair and gives "A".
    const struct {
        const char* Name;
        const char* Stored;
        const char* Shown;
    } cases[] = {
        {"display name and account", "Ann Lee (alee)", "Ann Lee"},
        {"no bracket", "alee", "alee"},
        {"bracket without a space", "Ann(alee)", "Ann(alee)"},
        {"starts with the bracket", " (alee)", ""},
        {"two brackets", "A (b) (c)", "A"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TQcLogModel::StaffDisplayText(QString::fromUtf8(c.Stored)), QString::fromUtf8(c.Shown));
    }
}

// The view on both engines.
TEST_P(QcLogTest, ViewTypedFilterNarrowsTheListAndCsvHoldsWhatIsShown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K8-0001"), 17, QByteArray(256, '\1'), kNow).Ok());
    // The comma in the name is deliberate: it forces quoting in the exported file.
    ASSERT_TRUE(Db->SetQcComplete(QStringLiteral("K8-0001"), QStringLiteral("Smith, Jo (jsmith)"), kNow).Ok());
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K4-0009"), 8, QByteArray(256, '\1'), kNow).Ok());
    TScriptedPrompter prompter;
    TfrQCLog frame(nullptr);
    frame.WindowPrompter = &prompter;
    frame.WindowZone = QTimeZone::utc();
    frame.Database.UseSettings(Settings);
    frame.Initialise();
    auto* view = frame.findChild<QTableView*>(QStringLiteral("dbgQCLog"));
    ASSERT_EQ(view->model()->rowCount(), 2);

    // Setting the text alone must narrow the list, with no Enter key or button. Upper case "SMITH"
    // matches the stored name, and K4-0009 drops out because it has no staff.
    frame.findChild<QLineEdit*>(QStringLiteral("edtFilterText"))->setText(QStringLiteral("SMITH"));
    ASSERT_EQ(view->model()->rowCount(), 1);

    const QString csv = dir.filePath(QStringLiteral("qc.csv"));
    // The answer is queued before the export is started, because the click handler asks the
    // prompter for the file name while it runs.
    prompter.QueueText(csv);
    frame.btnExportCsvClick();
    EXPECT_TRUE(prompter.Messages().isEmpty()) << prompter.Messages().join(u'|').toStdString();
    // Only the filtered row is written, with the cell texts as shown: the account is gone from the
    // name. Lines end in CR LF, and a field is quoted only when it needs to be.
    EXPECT_EQ(ReadAll(csv), QByteArray("Serial No.,Device Type,QC Complete,QC Date,QCed By\r\n"
                                       "K8-0001,TamrixK8,Yes,14/03/2026,\"Smith, Jo\"\r\n"));
}

// A station that took a number with Make Next and went away before its
// block was stored leaves a gap: the view marks it as a reservation without a
// device, apart from a stored device that has not passed QC yet.
TEST_P(QcLogTest, ViewMarksANumberTakenButNeverStoredAsAReservationWithoutADevice)
{
    QTemporaryDir dir;
    // Storing 0041 first fixes the sequence for type 13, so the next number taken is K9F-0042.
    ASSERT_TRUE(Db->SaveLoggerDetails(QStringLiteral("K9F-0041"), 13, QByteArray(256, '\1'), kNow).Ok());
    {
        // A separate connection plays the other station. The inner block closes it before the view
        // loads, so the reservation must have survived in the database.
        TManufacturingDb station(Settings);
        ASSERT_TRUE(station.Open().Ok());
        const auto took = station.TakeNextSerialNumber(13);
        ASSERT_TRUE(took.Ok()) << took.Error().toStdString();
        ASSERT_EQ(took.Value().Serial, QStringLiteral("K9F-0042"));
    } // the station closes without storing a block
    TScriptedPrompter prompter;
    TfrQCLog frame(nullptr);
    frame.WindowPrompter = &prompter;
    frame.WindowZone = QTimeZone::utc();
    frame.Database.UseSettings(Settings);
    frame.resize(800, 300);
    frame.show();
    frame.Initialise();
    auto* view = frame.findChild<QTableView*>(QStringLiteral("dbgQCLog"));
    const QAbstractItemModel* shown = view->model();
    ASSERT_EQ(shown->rowCount(), 2);
    const auto cell = [&](int row, int column) { return shown->data(shown->index(row, column)).toString(); };
    EXPECT_EQ(cell(0, TQcLogModel::SerialNum), QStringLiteral("K9F-0042"));
    // The type is known from the reservation itself, so the description appears although no device
    // was stored.
    EXPECT_EQ(cell(0, TQcLogModel::LoggerDesc), QStringLiteral("TamrixK9FX"));
    EXPECT_EQ(cell(0, TQcLogModel::QcCompleteTidy), QStringLiteral("Reserved, no device"));
    EXPECT_FALSE(shown->data(shown->index(0, TQcLogModel::QcCompleteTidy), Qt::ToolTipRole).toString().isEmpty());
    EXPECT_EQ(cell(1, TQcLogModel::SerialNum), QStringLiteral("K9F-0041"));
    EXPECT_EQ(cell(1, TQcLogModel::QcCompleteTidy), QString()) << "a stored device not yet passed";
    EXPECT_GE(view->columnWidth(TQcLogModel::QcCompleteTidy),
              view->fontMetrics().horizontalAdvance(QStringLiteral("Reserved, no device")))
        << "the mark is read whole";

    const QString csv = dir.filePath(QStringLiteral("qc.csv"));
    prompter.QueueText(csv);
    frame.btnExportCsvClick();
    // The mark contains a comma, so it is quoted. The empty date and staff fields keep their
    // separators, so both rows still have five columns.
    EXPECT_EQ(ReadAll(csv), QByteArray("Serial No.,Device Type,QC Complete,QC Date,QCed By\r\n"
                                       "K9F-0042,TamrixK9FX,\"Reserved, no device\",,\r\n"
                                       "K9F-0041,TamrixK9FX,,,\r\n"));
}

TEST(TfrQCLog, UnreachableDatabaseIsAMessage)
{
    QTemporaryDir dir;
    TManufacturingDbSettings settings;
    settings.Engine = TDbEngine::PostgreSQL;
    // The PostgreSQL client treats an absolute path as a socket directory. This one does not
    // exist, so the connection fails without touching a network, and the timeout bounds any wait
    // to about two seconds.
    settings.Host = dir.filePath(QStringLiteral("no-server"));
    settings.DatabaseName = QStringLiteral("none");
    settings.ConnectOptions = QStringLiteral("connect_timeout=2");
    TScriptedPrompter prompter;
    TfrQCLog frame(nullptr);
    frame.WindowPrompter = &prompter;
    frame.Database.UseSettings(settings);
    frame.Initialise();
    // Exactly one message is expected: the failure must be neither silent nor reported twice. The
    // table still has a model, with no rows, so the frame stays usable for the check below.
    EXPECT_EQ(prompter.Messages().size(), 1);
    EXPECT_EQ(frame.findChild<QTableView*>(QStringLiteral("dbgQCLog"))->model()->rowCount(), 0);
}
} // namespace

} // namespace qc_log_test
