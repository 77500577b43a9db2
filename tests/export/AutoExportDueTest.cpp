#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AutoExportDue.h"
#include "ExportFixture.h"
#include "StagedUnloadPointers.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"
#include "TestSupport.h"
#include "TwoProcesses.h"

namespace auto_export_due_test {

namespace {

// A saved profile whose file the test then writes by hand, as an earlier
// version or a damaged file left it.
class AutoExportDueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(FDir.path() + "/4711"));
        FProfile.SetBaseFolder(FDir.path() + "/");
        FProfile.Name = "Weir";
        FProfile.SerialNo = "4711";
        ASSERT_TRUE(FProfile.SaveProfile());
    }
    TIniFile File() const { return TIniFile(FProfile.ProfileFilePath()); }

    QTemporaryDir FDir;
    TLoggerProfile FProfile;
};

} // namespace

TEST_F(AutoExportDueTest, ReadsEarlierFilesAndRefusesWhatIsNoPeriod)
{
    const qint64 jan = At(2026, 1, 1);
    const qint64 feb = At(2026, 2, 1);
    const QString j = QString::number(jan);
    const QString f = QString::number(feb);
    struct TCase {
        const char* Label;
        std::vector<std::pair<const char*, QString>> Keys;
        std::optional<TExportPeriod> Samples;
        std::optional<TExportPeriod> Pictures;
        bool Damaged; // a note is there, but is no period
    } const cases[] = {
        {"nothing owed", {}, std::nullopt, std::nullopt, false},
        {"an earlier version's start alone: to the end of the store", {{"ExportDueFrom", j}},
         TExportPeriod{jan, kDueOpenEnd}, std::nullopt, false},
        {"a period", {{"ExportDueFrom", j}, {"ExportDueTo", f}}, TExportPeriod{jan, feb}, std::nullopt, false},
        {"pictures apart", {{"ExportPicturesDueFrom", j}, {"ExportPicturesDueTo", f}}, std::nullopt,
         TExportPeriod{jan, feb}, false},
        {"a picture start alone is no period", {{"ExportPicturesDueFrom", j}}, std::nullopt, std::nullopt, true},
        {"an end before the start", {{"ExportDueFrom", f}, {"ExportDueTo", j}}, std::nullopt, std::nullopt, true},
        {"an end that is no number", {{"ExportDueFrom", j}, {"ExportDueTo", "soon"}}, std::nullopt, std::nullopt,
         true},
        {"a start outside the store's years", {{"ExportDueFrom", "-99999999999999999"}}, std::nullopt, std::nullopt,
         true},
        {"a number too large for any time", {{"ExportDueFrom", j}, {"ExportDueTo", "99999999999999999999999"}},
         std::nullopt, std::nullopt, true},
        {"an end alone", {{"ExportDueTo", f}}, std::nullopt, std::nullopt, true},
        {"samples owed, the pictures' note garbage", {{"ExportDueFrom", j}, {"ExportDueTo", f},
                                                       {"ExportPicturesDueFrom", "x"}},
         TExportPeriod{jan, feb}, std::nullopt, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TIniFile ini = File();
        for (const char* key : {"ExportDueFrom", "ExportDueTo", "ExportPicturesDueFrom", "ExportPicturesDueTo"})
            ini.DeleteKey("Logger", key);
        for (const auto& [key, value] : c.Keys)
            ASSERT_TRUE(ini.WriteString("Logger", key, value));
        const TExportDue due = ReadExportDue(FProfile);
        EXPECT_EQ(due.Damaged, c.Damaged);
        ASSERT_EQ(due.Samples.has_value(), c.Samples.has_value());
        if (c.Samples) {
            EXPECT_EQ(due.Samples->Start, c.Samples->Start);
            EXPECT_EQ(due.Samples->End, c.Samples->End);
        }
        ASSERT_EQ(due.Pictures.has_value(), c.Pictures.has_value());
        if (c.Pictures) {
            EXPECT_EQ(due.Pictures->Start, c.Pictures->Start);
            EXPECT_EQ(due.Pictures->End, c.Pictures->End);
        }
    }
}

TEST_F(AutoExportDueTest, WrittenAndSettledInThePlaceOfTheProfilesOwnKeys)
{
    const TExportDue owed{TExportPeriod{At(2026, 1, 1), At(2026, 1, 2)}, TExportPeriod{At(2026, 1, 3), At(2026, 1, 4)}};
    ASSERT_TRUE(WriteExportDue(FProfile, owed));
    const TExportDue read = ReadExportDue(FProfile);
    ASSERT_TRUE(read.Samples && read.Pictures);
    EXPECT_EQ(read.Samples->End, At(2026, 1, 2));
    EXPECT_EQ(read.Pictures->Start, At(2026, 1, 3));

    // Settling the samples leaves the pictures owed; settling both leaves
    // the profile's own keys as they were.
    ASSERT_TRUE(WriteExportDue(FProfile, TExportDue{std::nullopt, owed.Pictures}));
    EXPECT_FALSE(ReadExportDue(FProfile).Samples);
    EXPECT_TRUE(ReadExportDue(FProfile).Pictures);
    ASSERT_TRUE(WriteExportDue(FProfile, TExportDue{}));
    EXPECT_TRUE(ReadExportDue(FProfile).Empty());
    EXPECT_EQ(File().ReadSection("Logger").filter("Due").size(), 0);
    TLoggerProfile loaded;
    loaded.SetBaseFolder(FDir.path() + "/");
    loaded.SerialNo = "4711";
    ASSERT_TRUE(loaded.LoadProfile());
    EXPECT_EQ(loaded.Name, "Weir");

    // No profile file: nothing owed can be noted, and it says so.
    TLoggerProfile unsaved;
    unsaved.SetBaseFolder(FDir.path() + "/");
    unsaved.Name = "Nowhere";
    EXPECT_FALSE(WriteExportDue(unsaved, owed));
    EXPECT_TRUE(ReadExportDue(unsaved).Empty());
}

TEST(AutoExportDueSpan, HoldsBothWhateverTheirOrder)
{
    const TExportPeriod later{At(2026, 1, 2), At(2026, 1, 3)};
    const TExportPeriod earlier{At(2026, 1, 1), At(2026, 1, 1, 12)};
    for (const auto& [a, b] : {std::pair{later, earlier}, std::pair{earlier, later}}) {
        const std::optional<TExportPeriod> span = SpanOf(a, b);
        ASSERT_TRUE(span);
        EXPECT_EQ(span->Start, earlier.Start);
        EXPECT_EQ(span->End, later.End);
    }
    EXPECT_EQ(SpanOf(std::nullopt, later)->Start, later.Start);
    EXPECT_EQ(SpanOf(earlier, std::nullopt)->End, earlier.End);
    EXPECT_FALSE(SpanOf(std::nullopt, std::nullopt));
}

// What is owed is kept as the instants themselves, so that a clock set
// back, which lays new samples between those already exported, never makes
// a period that covers exported ones: every list reads back exactly, a
// logger's even spacing kept short.
TEST_F(AutoExportDueTest, InstantsReadBackExactly)
{
    const qint64 t0 = At(2026, 10, 25, 0);
    constexpr qint64 kTen = 10 * 60 * 1000;
    std::vector<qint64> even;
    for (int i = 0; i < 300; ++i)
        even.push_back(t0 + i * kTen);
    // A clock set back by 25 minutes: the new samples lie between the old.
    std::vector<qint64> interleaved = even;
    for (int i = 0; i < 20; ++i)
        interleaved.push_back(t0 + 5 * 60 * 1000 + i * kTen);
    std::sort(interleaved.begin(), interleaved.end());
    const struct {
        const char* Label;
        TOwedInstants Instants;
    } cases[] = {
        {"one instant", {{1, {t0}}}},
        {"an evenly spaced unload", {{1, even}}},
        {"interleaved by a clock set back", {{1, interleaved}, {2, {t0 - 1, t0, t0 + 7}}}},
        {"the camera's negative id and the first and last times the store holds",
         {{-376, {At(1, 1, 1), At(9999, 12, 31, 23, 59, 59, 999)}}, {0, {t0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TExportDue due;
        due.Instants = c.Instants;
        due.Pending = {{FDir.path() + "/exports/a b.csv.writing.0123abcd", {{1, {t0, t0 + kTen}}}}};
        ASSERT_TRUE(WriteExportDue(FProfile, due));
        const TExportDue read = ReadExportDue(FProfile);
        EXPECT_FALSE(read.Damaged);
        EXPECT_EQ(read.Instants, c.Instants);
        ASSERT_EQ(read.Pending.size(), 1u);
        EXPECT_EQ(read.Pending[0].File, due.Pending[0].File);
        EXPECT_EQ(read.Pending[0].Instants, due.Pending[0].Instants);
    }
    EXPECT_LT(InstantsText({{1, even}}).size(), 40) << "an even unload is one run";

    // Settled, nothing of the note stays.
    ASSERT_TRUE(WriteExportDue(FProfile, TExportDue{}));
    EXPECT_TRUE(ReadExportDue(FProfile).Empty());
    EXPECT_EQ(File().ReadSection("Logger").filter("Due").size(), 0);
}

TEST_F(AutoExportDueTest, AListThatIsNoListIsDamaged)
{
    const qint64 t0 = At(2026, 1, 1);
    const QString t = QString::number(t0);
    const QString cases[] = {
        "soon", "1:" + t + "+0*3", "1:" + t + "+600000*0", "1:" + t + "+-5*2", "1:-99999999999999999",
        "1:" + t + "+99999999999999*99999", "1:" + t + ";;2:" + t, ":" + t, "1:" + t + "+600000*99999999",
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(ParseInstants(text)) << "taken as a list";
        TIniFile ini = File();
        ASSERT_TRUE(ini.WriteString("Logger", "ExportDueInstants", text));
        EXPECT_TRUE(ReadExportDue(FProfile).Damaged);
        // An unload notes what it stored over it: its own instants, and the
        // damage stays told.
        TIniFile update = File();
        update.BeginUpdate();
        NoteOwedInstants(update, {{1, {t0}}});
        ASSERT_TRUE(update.EndUpdate());
        const TExportDue due = ReadExportDue(FProfile);
        EXPECT_TRUE(due.Damaged);
        EXPECT_EQ(due.Instants, (TOwedInstants{{1, {t0}}}));
        ASSERT_TRUE(WriteExportDue(FProfile, TExportDue{}));
        EXPECT_FALSE(ReadExportDue(FProfile).Damaged);
    }
    // A pending file without a name, or with a list that is none.
    TIniFile ini = File();
    ASSERT_TRUE(ini.WriteString("Logger", "ExportDuePending1Instants", "1:" + t));
    EXPECT_TRUE(ReadExportDue(FProfile).Damaged);
    ASSERT_TRUE(ini.WriteString("Logger", "ExportDuePending1", "/x.csv.writing.0123abcd"));
    EXPECT_FALSE(ReadExportDue(FProfile).Damaged);
    ASSERT_TRUE(ini.WriteString("Logger", "ExportDuePending1Instants", "garbage"));
    EXPECT_TRUE(ReadExportDue(FProfile).Damaged);
}

// No damaged note makes the program hold more instants than any unload
// brings: the bound is on the whole note, not on each of its lists, so
// copies of one long run under many pending names are damage too.
TEST_F(AutoExportDueTest, AHugeNoteIsDamageWhateverListsItIsSpreadOver)
{
    const QString run = "1:" + QString::number(At(2026, 1, 1)) + "+1000*4000000";
    TIniFile ini = File();
    ASSERT_TRUE(ini.WriteString("Logger", "ExportDueInstants", run));
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(ini.WriteString("Logger", QString("ExportDuePending%1").arg(n),
                                    FDir.path() + QString("/x%1.csv.writing.0123abcd").arg(n)));
        ASSERT_TRUE(ini.WriteString("Logger", QString("ExportDuePending%1Instants").arg(n), run));
    }
    const TExportDue due = ReadExportDue(FProfile);
    EXPECT_TRUE(due.Damaged);
    size_t held = 0;
    for (const auto& [id, times] : due.Instants)
        held += times.size();
    for (const TPendingExport& pending : due.Pending)
        for (const auto& [id, times] : pending.Instants)
            held += times.size();
    EXPECT_LE(held, 10'000'000u);
}

// The record of the export files last put in their places keeps the
// latest eight, oldest first, passes by an entry it cannot read, and leaves
// what is owed as it is.
TEST_F(AutoExportDueTest, TheExportedFilesRecordKeepsTheLatestEight)
{
    const auto file = [](int n) {
        return TExportedFile{QStringLiteral("/exports/4711 %1.csv").arg(n), {{1, {qint64(n) * 1000, qint64(n) * 2000}}}};
    };
    EXPECT_TRUE(ReadExportedFiles(FProfile).empty());
    {
        TIniFile ini = File();
        ini.BeginUpdate();
        NoteOwedInstants(ini, {{2, {5000}}});
        NoteExportedFiles(ini, {file(1), file(2), file(3)});
        ASSERT_TRUE(ini.EndUpdate());
    }
    std::vector<TExportedFile> read = ReadExportedFiles(FProfile);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].File, file(1).File);
    EXPECT_EQ(read[2].Instants, file(3).Instants);
    for (int n = 4; n <= 10; ++n) {
        TIniFile ini = File();
        ini.BeginUpdate();
        NoteExportedFiles(ini, {file(n)});
        ASSERT_TRUE(ini.EndUpdate());
    }
    read = ReadExportedFiles(FProfile);
    ASSERT_EQ(read.size(), size_t(kExportedFilesKept));
    EXPECT_EQ(read.front().File, file(3).File);
    EXPECT_EQ(read.back().File, file(10).File);
    EXPECT_EQ(ReadExportDue(FProfile).Instants, (TOwedInstants{{2, {5000}}}));
    EXPECT_FALSE(ReadExportDue(FProfile).Damaged);

    ASSERT_TRUE(File().WriteString(QStringLiteral("Logger"), QStringLiteral("ExportedFile2Instants"), QStringLiteral("garbage")));
    read = ReadExportedFiles(FProfile);
    ASSERT_EQ(read.size(), size_t(kExportedFilesKept) - 1);
    EXPECT_EQ(read[1].File, file(5).File);
    EXPECT_FALSE(ReadExportDue(FProfile).Damaged) << "the record is no part of what is owed";
}

} // namespace auto_export_due_test

namespace auto_export_due_test {

// Two runs on one profile at once, round after round: one notes what its
// unload owes in the replace that moves the pointers, the other (a window)
// notes through the export's update and saves the profile. Every instant
// either side noted stays owed, and the pointers are the last ones
// committed. Without the writers taking turns, a replace made from a
// reading just before the other side's loses that side's note.
TEST_F(AutoExportDueTest, TwoProcessesNotingAtOnceKeepEveryNote)
{
    constexpr int kRounds = 40;
    const qint64 base = At(2026, 3, 1);
    const auto instant = [base](int side, int round) { return base + qint64(round * 2 + side) * 60'000; };
    const auto otherCommits = [&] {
        for (int round = 0; round < kRounds; ++round) {
            TStagedUnloadPointers staged(FProfile, round, round + 1);
            QString error;
            if (!staged.Commit(error, [&](TIniFile& ini) { NoteOwedInstants(ini, {{1, {instant(1, round)}}}); }))
                return false;
        }
        return true;
    };
    const auto windowNotes = [&] {
        for (int round = 0; round < kRounds; ++round) {
            const TExportDue before = ReadExportDue(FProfile);
            TExportDue after = before;
            AddInstants(after.Instants, {{2, {instant(0, round)}}});
            EXPECT_TRUE(UpdateExportDue(FProfile, before, after));
            EXPECT_TRUE(FProfile.SaveProfile()) << FProfile.LastError().toStdString();
        }
    };
    int otherExit = -1;
    ASSERT_NO_FATAL_FAILURE(RunBesideAnotherProcess(otherCommits, windowNotes, otherExit));
    EXPECT_EQ(otherExit, 0) << "the other process's commits failed";

    const TExportDue owed = ReadExportDue(FProfile);
    EXPECT_FALSE(owed.Damaged);
    for (const int side : {0, 1}) {
        int missing = 0;
        for (int round = 0; round < kRounds; ++round)
            missing += HoldsInstant(owed.Instants, side == 0 ? 2 : 1, instant(side, round)) ? 0 : 1;
        EXPECT_EQ(missing, 0) << "side " << side << " lost notes";
    }
    TLoggerProfile back(FDir.path() + "/");
    back.Name = "Weir";
    back.SerialNo = "4711";
    ASSERT_TRUE(back.LoadUnloadPointers());
    EXPECT_EQ(back.SOD, kRounds - 1);
    EXPECT_EQ(back.EOD, kRounds);
}

} // namespace auto_export_due_test
