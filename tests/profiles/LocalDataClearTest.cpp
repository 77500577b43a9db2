// ctest-label: regional
#include "LocalDataClear.h"

#include "ProfileTree.h"
#include "Prompter.h"
#include "StoreTime.h"
#include "TLoggerProfile.h"
#include "TSampleStore.h"
#include "TStoreFile.h"
#include "TestSupport.h"
#include "TfrmClearLocalData.h"
#include "texts/Miscellaneousstrings.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace local_data_clear_test {

namespace {

// Reads the date and time as UTC, so the stored rows do not depend on the time zone of the
// machine.
qint64 At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return StoreTime::FromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC));
}

// Keeps the order of the records, so a comparison shows which rows are left and in what order.
std::vector<qint64> Times(const std::vector<TSampleRecord>& records)
{
    std::vector<qint64> times;
    for (const auto& r : records)
        times.push_back(r.Time);
    return times;
}

// Gives each test its own temporary base folder, a profile in it and helpers that write and read
// month files through the store's own paths. The tests then compare the rows and files left after
// a clear.
class LocalDataClearTest : public ::testing::Test {
protected:
    // Name and serial number differ, so a path built from the wrong one ends in another folder:
    // the data belongs under 1234, not under River.
    void SetUp() override
    {
        FProfile.SetBaseFolder(FDir.path() + "/");
        FProfile.Name = "River";
        FProfile.SerialNo = "1234";
    }
    // The month is the year times 100 plus the month, as in 202312. The path is worked out from
    // FProfile on each call, so it moves when a test changes the serial number.
    QString File(int month, int id) const { return TSampleStore(FProfile).MonthFilePath(month, id); }
    // The sample value is only a filler taken from the time. A failed ASSERT leaves this helper
    // but not the test that called it.
    void PutSamples(int month, int id, const std::vector<qint64>& times) const
    {
        std::vector<TSampleRecord> records;
        for (const qint64 t : times)
            records.push_back({t, double(t % 1000)});
        QDir().mkpath(QFileInfo(File(month, id)).absolutePath());
        ASSERT_TRUE(TStoreFile::WriteSamples(File(month, id), records, 0).Ok());
    }
    // Six bytes with the JPEG start mark in front, not a whole picture: the tests look at times
    // and row counts only.
    void PutImages(int month, int id, const std::vector<qint64>& times) const
    {
        std::vector<TImageRecord> records;
        for (const qint64 t : times)
            records.push_back({t, QByteArray("\xFF\xD8jpeg", 6)});
        QDir().mkpath(QFileInfo(File(month, id)).absolutePath());
        ASSERT_TRUE(TStoreFile::WriteImages(File(month, id), records, 0).Ok());
    }
    // Gives the single value -1 if the file cannot be read, so a missing or damaged file is not
    // mistaken for one without rows.
    std::vector<qint64> Samples(int month, int id) const
    {
        const auto read = TStoreFile::ReadSamples(File(month, id));
        return read.Status.Ok() ? Times(read.Records) : std::vector<qint64>{-1};
    }

    QTemporaryDir FDir;
    TLoggerProfile FProfile;
};

// The range runs from 31 December 12:00 to 2 January 06:00, so the clear has to go through two
// month files. Rows equal to either bound go as well, and a file left without rows is deleted, not
// kept empty.
TEST_F(LocalDataClearTest, RangeClearsBothEndsInclusiveAcrossTheYear)
{
    const qint64 decBefore = At(2023, 12, 30, 23, 59, 59);
    const qint64 start = At(2023, 12, 31, 12);
    const qint64 decIn = At(2023, 12, 31, 18);
    const qint64 janIn = At(2024, 1, 1, 0, 0, 0);
    const qint64 end = At(2024, 1, 2, 6);
    // One unit past the end, the nearest row that must stay.
    const qint64 janAfter = end + 1;
    PutSamples(202312, 1, {decBefore, start, decIn});
    PutSamples(202401, 1, {janIn, end, janAfter});
    PutSamples(202401, 126, {janIn});
    PutSamples(202312, 0, {start, decIn}); // every row in range: the file goes

    const TClearResult result = ClearLocalDataRange(FProfile, start, end);

    EXPECT_EQ(result.Code, TClearCode::Done);
    // Channel 1 loses two rows in each month, channel 126 loses one and channel 0 two: 4 + 1 + 2 =
    // 7.
    EXPECT_EQ(result.RowsRemoved, 7);
    EXPECT_EQ(Samples(202312, 1), (std::vector<qint64>{decBefore}));
    EXPECT_EQ(Samples(202401, 1), (std::vector<qint64>{janAfter}));
    EXPECT_FALSE(QFile::exists(File(202401, 126)));
    EXPECT_FALSE(QFile::exists(File(202312, 0)));
    EXPECT_EQ(result.FilesRemoved, 2);
    EXPECT_EQ(result.FilesRewritten, 2);
}

// The range clear goes by id, whatever the logger type: the camera file with id 63 lies within 0
// to 126 and is cleared, while ids 127 and -376 lie outside and keep their rows.
TEST_F(LocalDataClearTest, RangeVisitsOnlyIdsZeroTo126)
{
    const qint64 t = At(2024, 3, 10, 8);
    struct TCase {
        const char* Label;
        int LoggerType;
        int Id;
        bool Images;
        bool Cleared;
    } cases[] = {
        {"K6 camera file (id 63) is cleared by time", TLoggerType::K6, 63, true, true},
        {"K9 camera id 127 is never visited", TLoggerType::K9FX, 127, true, false},
        {"K8 camera id -376 is never visited", TLoggerType::K8, -376, true, false},
        {"channel 126 is the last id visited", TLoggerType::K4, 126, false, true},
        {"id 127 of samples is not visited", TLoggerType::K4, 127, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        FProfile.Type = c.LoggerType;
        if (c.Images)
            PutImages(202403, c.Id, {t, t + 60000});
        else
            PutSamples(202403, c.Id, {t, t + 60000});
        // Start and end are the same moment, so only the first of the two rows can match. A file
        // that is not visited is no error: the code is Done either way.
        const TClearResult result = ClearLocalDataRange(FProfile, t, t);
        EXPECT_EQ(result.Code, TClearCode::Done);
        EXPECT_EQ(result.RowsRemoved, c.Cleared ? 1 : 0);
        const auto images = TStoreFile::ReadImages(File(202403, c.Id));
        const auto samples = TStoreFile::ReadSamples(File(202403, c.Id));
        // Both readers were run on the one file; only the result for the kind that was written
        // counts.
        EXPECT_EQ(c.Images ? images.Records.size() : samples.Records.size(), c.Cleared ? 1u : 2u);
        // Id 127 comes twice in the table, first with images and then with samples, so each case
        // removes its file for the next one.
        QFile::remove(File(202403, c.Id));
    }
}

// Reversed bounds count as an empty range and not as a failure. Both rows lie between the two
// dates, so a clear that swapped the bounds would remove them.
TEST_F(LocalDataClearTest, StartAfterEndRemovesNothing)
{
    PutSamples(202402, 2, {At(2024, 2, 5), At(2024, 2, 20)});
    const TClearResult result = ClearLocalDataRange(FProfile, At(2024, 2, 21), At(2024, 2, 4));
    EXPECT_EQ(result.Code, TClearCode::Done);
    EXPECT_EQ(result.RowsRemoved, 0);
    EXPECT_EQ(Samples(202402, 2).size(), 2u);
}

// One unreadable file does not stop the clear. The result is Failed although channel 1 was
// cleared, so a caller must not take Failed to mean that nothing was removed.
TEST_F(LocalDataClearTest, DamagedFileIsLeftAndListedOthersStillCleared)
{
    PutSamples(202405, 1, {At(2024, 5, 1)});
    QDir().mkpath(QFileInfo(File(202405, 2)).absolutePath());
    ASSERT_TRUE(WriteAll(File(202405, 2), "not a store file"));
    const TClearResult result = ClearLocalDataRange(FProfile, At(2024, 5, 1), At(2024, 5, 31));
    EXPECT_EQ(result.Code, TClearCode::Failed);
    ASSERT_EQ(result.Failed.size(), 1);
    // The entry begins with the path; the test leaves open what follows it.
    EXPECT_TRUE(result.Failed.front().startsWith(File(202405, 2)));
    EXPECT_EQ(ReadAll(File(202405, 2)), "not a store file");
    EXPECT_FALSE(QFile::exists(File(202405, 1)));
}

// Unlike the range clear, this one empties the folder whatever the ids and contents: id -376 goes
// too, and the files need not be readable as store files. The Data folder itself stays, empty.
TEST_F(LocalDataClearTest, ClearAllEmptiesOnlyTheProfilesStore)
{
    const QString base = FDir.path();
    MakeTree(base, {{"1234/1234.ini", "profile"},
                    {"1234/Data/202401_1.dat", "x"},
                    {"1234/Data/202401_-376.dat", "y"},
                    {"Data/202401_1.dat", "root data"},
                    {"River/Data/202401_1.dat", "another profile"}});
    const TClearResult result = ClearAllLocalData(FProfile);
    EXPECT_EQ(result.Code, TClearCode::Done);
    // The lock the clear took its turn on stays beside the store.
    EXPECT_EQ(Describe(ReadTree(base)), Describe({{"1234/1234.ini", "profile"},
                                                  {"1234/Data/", {}},
                                                  {"1234/Writes.lock", {}},
                                                  {"Data/202401_1.dat", "root data"},
                                                  {"River/Data/202401_1.dat", "another profile"}}));
}

// Both clears must follow the same rule. Only a usable serial number leads to a folder; the name
// is no substitute, even where a folder River with data exists. A refusal must leave the whole
// tree unchanged.
TEST_F(LocalDataClearTest, FolderRuleFollowsTheStoreAndNeverReachesTheRoot)
{
    struct TCase {
        const char* Label;
        QString SerialNo;
        QString Name;
        TClearCode Code;
        QString Cleared; // folder emptied, relative to the base
    } cases[] = {
        {"serial number keyed", "1234", "River", TClearCode::Done, "1234/Data"},
        {"empty serial number clears nothing, not even the name's folder", "", "River",
         TClearCode::NoSerialNumber, ""},
        {"no serial number and no name: nothing", "", "", TClearCode::NoSerialNumber, ""},
        {"dot dot serial refused", "..", "River", TClearCode::NoStoreFolder, ""},
        {"dot serial refused", ".", "River", TClearCode::NoStoreFolder, ""},
        {"separator in serial refused", "a/b", "River", TClearCode::NoStoreFolder, ""},
        {"profile folder linked to the root refused", "loop", "", TClearCode::OutsideBase, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        const QString base = dir.path();
        // The folder a/b exists with data, so that case is refused for its separator and not for
        // want of a folder.
        MakeTree(base, {{"Data/202401_1.dat", "root"},
                        {"1234/Data/202401_1.dat", "serial"},
                        {"River/Data/202401_1.dat", "name"},
                        {"a/b/Data/202401_1.dat", "nested"}});
        // The link leads back to the base, so loop/Data is really the root's own Data folder. The
        // name loop looks harmless; the refusal has to come from where the link ends.
        ASSERT_TRUE(QFile::link(base, base + "/loop"));
        TLoggerProfile profile(base + "/");
        profile.SerialNo = c.SerialNo;
        profile.Name = c.Name;
        // Taken after the link is made and before either clear, as the state a refusal has to
        // preserve.
        const TTree before = ReadTree(base);

        const TClearResult all = ClearAllLocalData(profile);
        EXPECT_EQ(all.Code, c.Code);
        // In the first case the folder is already empty by now, and the range clear must still
        // report Done.
        const TClearResult range = ClearLocalDataRange(profile, At(2024, 1, 1), At(2024, 1, 31));
        EXPECT_EQ(range.Code, c.Code);

        TTree expected = before;
        if (!c.Cleared.isEmpty()) {
            expected.erase(c.Cleared + "/202401_1.dat");
            expected[c.Cleared + "/"] = {};
            // For 1234/Data this gives 1234/Writes.lock. A refused clear must not leave even a
            // lock behind.
            expected[QFileInfo(c.Cleared).path() + "/Writes.lock"] = {};
        }
        EXPECT_EQ(Describe(ReadTree(base)), Describe(expected));
    }
}

// Berlin is one hour ahead of UTC in winter and two in summer. Option 1 takes off the standard
// hour at either date, option 2 the offset in force on that date, so 12:00 in July becomes 11:00
// or 10:00 UTC. Option 0 keeps the reading and takes it as UTC.
TEST(LocalDataClearTimeTest, FXRangesAreShiftedByTheOffsetAtTheirDate)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    const QDateTime winter(QDate(2024, 1, 15), QTime(12, 0));
    const QDateTime summer(QDate(2024, 7, 15), QTime(12, 0));
    struct TCase {
        const char* Label;
        int TimeOption;
        QDateTime Local;
        QDateTime Utc;
    } cases[] = {
        {"UTC option: unchanged", 0, summer, QDateTime(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC)},
        {"standard time in winter", 1, winter, QDateTime(QDate(2024, 1, 15), QTime(11, 0), Qt::UTC)},
        {"standard time in summer too", 1, summer, QDateTime(QDate(2024, 7, 15), QTime(11, 0), Qt::UTC)},
        {"daylight time in summer", 2, summer, QDateTime(QDate(2024, 7, 15), QTime(10, 0), Qt::UTC)},
        {"no daylight time in winter", 2, winter, QDateTime(QDate(2024, 1, 15), QTime(11, 0), Qt::UTC)},
        {"shift crosses midnight into the year before", 1, QDateTime(QDate(2024, 1, 1), QTime(0, 30)),
         QDateTime(QDate(2023, 12, 31), QTime(23, 30), Qt::UTC)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(LocalToDeviceTime(c.TimeOption, c.Local, berlin), c.Utc);
    }
    // Of the types 0 to 19 only 12 to 15 may answer yes, both ends included.
    for (int type = 0; type <= 19; ++type)
        EXPECT_EQ(StoresDeviceUtcTimes(type), type >= 12 && type <= 15) << type;
}

// A time of 00:00 is dropped and the date stands alone; other times are shown down to the second.
// The fixed C locale keeps the expected text the same on each machine.
TEST(LocalDataClearTimeTest, ConfirmationTextLeavesOutMidnight)
{
    const QLocale c(QLocale::C);
    EXPECT_EQ(DefaultDateTimeText(QDateTime(QDate(2024, 1, 2), QTime(0, 0)), c),
              c.toString(QDate(2024, 1, 2), QLocale::ShortFormat));
    const QString withTime = DefaultDateTimeText(QDateTime(QDate(2024, 1, 2), QTime(13, 4, 5)), c);
    EXPECT_TRUE(withTime.endsWith("13:04:05")) << withTime.toStdString();
}

// The dialog: asks first, clears, reports, closes with OK; a No leaves the
// store and the dialog as they were.
class TfrmClearLocalDataTest : public LocalDataClearTest {
protected:
    // The dialog only gets a pointer to the fixture's profile, so it sees later changes to
    // FProfile.
    void Show(TfrmClearLocalData& dialog)
    {
        dialog.Profile = &FProfile;
        dialog.show();
    }
    // The edits are found by object name; after a rename findChild returns null and this call
    // would crash.
    void SetRange(TfrmClearLocalData& dialog, const QDateTime& start, const QDateTime& end)
    {
        dialog.findChild<QDateTimeEdit*>("dtpStart")->setDateTime(start);
        dialog.findChild<QDateTimeEdit*>("dtpEnd")->setDateTime(end);
    }
    TTempSettings FSettings;
    // Hands out the queued answers and records the messages. An answer has to be queued before the
    // click that asks for it.
    TScriptedPrompter FPrompter;
};

TEST_F(TfrmClearLocalDataTest, RangeClearConfirmsAndReports)
{
    const QDateTime start(QDate(2024, 2, 1), QTime(10, 0));
    const QDateTime end(QDate(2024, 2, 1), QTime(11, 0));
    // The row one second before the start must stay; the other two lie exactly on the bounds and
    // must go.
    PutSamples(202402, 3, {At(2024, 2, 1, 9, 59, 59), At(2024, 2, 1, 10), At(2024, 2, 1, 11)});
    TfrmClearLocalData dialog(nullptr, FPrompter);
    Show(dialog);
    EXPECT_TRUE(dialog.findChild<QDateTimeEdit*>("dtpStart")->isEnabled());
    SetRange(dialog, start, end);

    FPrompter.QueueResult(TModalResult::No);
    dialog.btnOkClick();
    EXPECT_EQ(Samples(202402, 3).size(), 3u);
    EXPECT_TRUE(dialog.isVisible());

    FPrompter.QueueResult(TModalResult::Yes);
    dialog.btnOkClick();
    EXPECT_EQ(Samples(202402, 3), (std::vector<qint64>{At(2024, 2, 1, 9, 59, 59)}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QStringList messages = FPrompter.Messages();
    // One question for each click and the report after the Yes make three. The ASSERT also keeps
    // the indexing below within the list.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].contains(DefaultDateTimeText(start, QLocale())));
    EXPECT_EQ(messages[2], Tr(Miscellaneousstrings::ClearedData));
}

// The typed 12:00 is shifted to 10:00 UTC before the clear, so the first row goes and the one at
// 12:00 UTC stays. Without the shift it would be the other way round.
TEST_F(TfrmClearLocalDataTest, FXRangeIsShiftedButShownAsTyped)
{
    FProfile.Type = TLoggerType::K9FX;
    const QDateTime start(QDate(2024, 7, 1), QTime(12, 0));
    // Rows logged in UTC: 10:00 UTC is 12:00 in Berlin in July.
    PutSamples(202407, 1, {At(2024, 7, 1, 10), At(2024, 7, 1, 12)});
    TfrmClearLocalData dialog(nullptr, FPrompter);
    dialog.TimeOption = 2;
    // A fixed zone keeps the result independent of the machine's own.
    dialog.Zone = QTimeZone("Europe/Berlin");
    Show(dialog);
    SetRange(dialog, start, start);
    FPrompter.QueueResult(TModalResult::Yes);
    dialog.btnOkClick();
    EXPECT_EQ(Samples(202407, 1), (std::vector<qint64>{At(2024, 7, 1, 12)}));
    EXPECT_TRUE(FPrompter.Messages().front().contains(DefaultDateTimeText(start, QLocale())));
}

TEST_F(TfrmClearLocalDataTest, ClearAllAndUnusableFolder)
{
    PutSamples(202401, 1, {At(2024, 1, 1)});
    TfrmClearLocalData dialog(nullptr, FPrompter);
    Show(dialog);
    dialog.findChild<QCheckBox*>("cbxClearAllData")->click();
    EXPECT_FALSE(dialog.findChild<QDateTimeEdit*>("dtpEnd")->isEnabled());
    FPrompter.QueueResult(TModalResult::Yes);
    dialog.btnOkClick();
    EXPECT_FALSE(QFile::exists(File(202401, 1)));
    // Only the content goes; the data folder remains.
    EXPECT_TRUE(QFileInfo(TSampleStore(FProfile).DataFolder()).isDir());
    EXPECT_EQ(FPrompter.Messages().size(), 2);

}

// The folder is checked before the question, for both kinds of clear, so the user is not asked to
// confirm something that cannot be done.
TEST_F(TfrmClearLocalDataTest, UnusableFolderIsSaidAtOnceAndNothingIsAsked)
{
    struct TCase {
        const char* Label;
        QString SerialNo;
        const TText& Message;
    } cases[] = {
        {"no serial number: the name's folder is not cleared either", "", Miscellaneousstrings::NoSerialNumberToClear},
        {"serial number that is no folder name", "..", Miscellaneousstrings::NoLocalDataFolder},
    };
    // Data stored under the name, as an unload without a serial number would.
    FProfile.SerialNo.clear();
    PutSamples(202401, 1, {At(2024, 1, 1)});
    // Kept in a variable because File would give another path once the loop changes the serial
    // number.
    const QString nameFile = File(202401, 1);
    for (const bool clearAll : {true, false}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Label);
            // The prompter is shared by the rounds, and the check below compares its whole list of
            // messages.
            FPrompter.Clear();
            FProfile.SerialNo = c.SerialNo;
            TfrmClearLocalData dialog(nullptr, FPrompter);
            Show(dialog);
            if (clearAll)
                dialog.findChild<QCheckBox*>("cbxClearAllData")->click();
            // The range covers the stored row of 1 January, so the file survives only because the
            // clear was refused.
            SetRange(dialog, QDateTime(QDate(2023, 12, 1), QTime(0, 0)), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
            // With a Yes waiting, a question asked by mistake would be confirmed and not stop the
            // clear by itself.
            FPrompter.QueueResult(TModalResult::Yes);
            dialog.btnOkClick();
            // Exactly one message, the reason: neither a question before it nor a report after it.
            EXPECT_EQ(FPrompter.Messages(), QStringList{Tr(c.Message)});
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(QFile::exists(nameFile));
        }
    }
}

} // namespace

} // namespace local_data_clear_test
