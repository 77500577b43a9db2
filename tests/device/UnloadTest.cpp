// ctest-label: regional
// ctest-regional-skip: UnloadData.
// ctest-regional-skip: FetchPointers.
// The unload writes its CSV copy with the locale the rig gives it (C) and
// stamps records in the zone the run has (TZ, which the German and US reruns
// leave as it is); the unload's code reads no other regional setting (no
// default or system locale, no C library number or time formats): the
// suite's German and US reruns would only repeat these tests.
#include "DeviceRig.h"

#include "NoPermissionOverride.h"

#include "StoreTime.h"
#include "TProfileWriteLock.h"
#include "TSampleStore.h"
#include "TSimModels.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <set>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace unload_test {

// Readable failures: time and value of a stored sample.
void PrintTo(const TSampleRecord& r, std::ostream* os)
{
    *os << "{" << r.Time << ", " << r.Value << "}";
}

namespace {

// True when a folder made read-only still takes a file (run as root, or on
// a file system without permissions): a test of a write refused has nothing
// to show then.
bool StillTakesFiles(const QString& folder, const TNoPermissionOverride& asAnyUser)
{
    QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
    if (asAnyUser.Active() && !probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    (void)probe.remove();
    return true;
}

constexpr int kIds = 3;

// The samples of records [from, to) of the device, by data id, as the store
// must hold them.
std::map<int, std::vector<TSampleRecord>> Expected(const TDeviceRig& rig, size_t from, size_t to)
{
    std::map<int, std::vector<TSampleRecord>> out;
    for (size_t i = from; i < to; ++i) {
        const TLoggedRecord& r = rig.Sim.Device.Records[i];
        const double factor = TSampleStore::ScaleFactor(rig.Profile, r.DataId);
        out[r.DataId].push_back({StoreTime::FromDateTime(r.Time()), double(r.Value) * factor});
    }
    return out;
}

std::map<int, std::vector<TSampleRecord>> Stored(const TDeviceRig& rig)
{
    std::map<int, std::vector<TSampleRecord>> out;
    const TSampleStore store(rig.Profile);
    const auto& records = rig.Sim.Device.Records;
    if (records.empty())
        return out;
    const qint64 from = StoreTime::FromDateTime(records.front().Time());
    const qint64 to = StoreTime::FromDateTime(records.back().Time()) + 1;
    for (int id = 1; id <= kIds; ++id) {
        const TStoreFile::TSamples s = store.ReadSampleRange(id, from, to);
        if (!s.Records.empty())
            out[id] = s.Records;
    }
    return out;
}

std::vector<TImageRecord> StoredImages(const TDeviceRig& rig)
{
    std::set<int> months;
    for (const TSimImage& img : rig.Sim.Device.Images) {
        TLoggedRecord when;
        when.Seconds = img.Seconds;
        months.insert(StoreTime::MonthKey(StoreTime::FromDateTime(when.Time())));
    }
    std::vector<TImageRecord> out;
    const TSampleStore store(rig.Profile);
    for (const int m : months) {
        const TStoreFile::TImages images = store.ReadImages(m);
        out.insert(out.end(), images.Records.begin(), images.Records.end());
    }
    return out;
}

std::pair<int, int> SavedPointers(const TDeviceRig& rig)
{
    TLoggerProfile saved(rig.Profile.BaseFolder());
    saved.Name = rig.Profile.Name;
    EXPECT_TRUE(saved.LoadUnloadPointers());
    return {saved.SOD, saved.EOD};
}

void Prepare(TDeviceRig& rig, int type, int records)
{
    LoadSimRecords(rig.Sim.Device, records, kIds);
    ASSERT_TRUE(rig.Connect(false));
    rig.Profile.SetLoggerType(type);
    ASSERT_TRUE(rig.Profile.SaveProfile());
}

// The line comes back and the program connects again.
bool Reconnect(TDeviceRig& rig)
{
    rig.Sim.Logger.Faults.DropAfter = -1;
    rig.Comms.Disconnect();
    QString reason;
    const bool connected = rig.Comms.Connect(false, reason);
    EXPECT_TRUE(connected) << reason.toStdString();
    return connected;
}

// The unload also writes its CSV copy, into folder.
void WriteCsvInto(TDeviceRig& rig, const QTemporaryDir& folder)
{
    ASSERT_TRUE(folder.isValid());
    rig.Comms.UnloadOptions.WriteCSV = true;
    rig.Comms.UnloadOptions.CSVFolder = folder.path();
}

// The instants of the expected rows, by data id.
std::map<int, std::vector<qint64>> Instants(const std::map<int, std::vector<TSampleRecord>>& rows)
{
    std::map<int, std::vector<qint64>> instants;
    for (const auto& [id, records] : rows)
        for (const TSampleRecord& r : records)
            instants[id].push_back(r.Time);
    return instants;
}

TEST(UnloadData, StoresAKnownSetWithItsImagesAndMovesThePointers)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    LoadSimImages(rig.Sim.Device, 3);
    Prepare(rig, 13, 230);

    int count = 0;
    QDateTime first;
    QDateTime last;
    // What the unload stored, as it reports it for the automatic export:
    // every sample by its data id, the pictures under the camera's.
    std::map<int, std::vector<qint64>> brought;
    ASSERT_EQ(rig.Comms.UnloadData(count, first, last, false, &brought), TResultCode::Done);
    EXPECT_EQ(count, 230);
    std::map<int, std::vector<qint64>> expected = Instants(Expected(rig, 0, 230));
    for (const TSimImage& image : rig.Sim.Device.Images) {
        TLoggedRecord at;
        at.Seconds = image.Seconds;
        expected[TSampleStore::CameraDataId(13)].push_back(StoreTime::FromDateTime(at.Time()));
    }
    EXPECT_EQ(brought, expected);
    EXPECT_EQ(first, rig.Sim.Device.Records.front().Time());
    // The last picture, taken after the last sample, ends the period.
    TLoggedRecord lastPicture;
    lastPicture.Seconds = rig.Sim.Device.Images.back().Seconds;
    ASSERT_GT(lastPicture.Seconds, rig.Sim.Device.Records.back().Seconds);
    EXPECT_EQ(last, lastPicture.Time());
    EXPECT_EQ(Stored(rig), Expected(rig, 0, 230));
    const std::vector<TImageRecord> images = StoredImages(rig);
    ASSERT_EQ(images.size(), 3u);
    for (size_t i = 0; i < images.size(); ++i)
        EXPECT_EQ(images[i].Jpeg, rig.Sim.Device.Images[i].Jpeg);
    EXPECT_EQ(rig.Profile.SOD, 230);
    EXPECT_EQ(rig.Profile.EOD, 230);
    EXPECT_EQ(SavedPointers(rig), std::make_pair(230, 230));

    // Twenty more records: only those come, the images are not fetched again.
    LoadSimRecords(rig.Sim.Device, 20, kIds);
    const int imageFetchesBefore = rig.Sim.Logger.Counters.ByFunction[14];
    ASSERT_EQ(rig.Comms.UnloadData(count, first, last, false, &brought), TResultCode::Done);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(brought, Instants(Expected(rig, 230, 250))) << "only the twenty, no picture";
    EXPECT_EQ(Stored(rig), Expected(rig, 0, 250));
    EXPECT_EQ(rig.Sim.Logger.Counters.ByFunction[14], imageFetchesBefore);
    EXPECT_EQ(StoredImages(rig).size(), 3u);
    EXPECT_EQ(rig.Notifies, 0);
}

TEST(UnloadData, PointersDecideWhatComes)
{
    struct TCase {
        const char* Name;
        int Type;
        int SOD;
        int EOD;
        bool Manual;
        bool LoggerSOD;
        quint32 DeviceStart;
        size_t From; // records expected [From, To)
        size_t To;
        int NewSOD;
    };
    const TCase cases[] = {
        {"automatic from the start", 11, 0, 0, false, false, 0, 0, 230, 230},
        {"automatic continues", 11, 200, 200, false, false, 0, 200, 230, 230},
        {"manual window", 11, 50, 120, true, false, 0, 50, 120, 120},
        {"manual end past the device's", 11, 200, 1000, true, false, 0, 200, 230, 230},
        {"device cleared since", 11, 500, 500, false, false, 0, 0, 230, 230},
        {"overwritten records skipped", 11, 10, 10, false, false, 60, 60, 230, 230},
        {"K4 FX starts at the device's start", 12, 150, 150, false, true, 100, 100, 230, 230},
        {"other models ignore LoggerSOD", 15, 150, 150, false, true, 100, 150, 230, 230},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::TcpClient);
        rig.Sim.Device.StartPointer = c.DeviceStart;
        Prepare(rig, c.Type, 230);
        rig.Profile.SOD = c.SOD;
        rig.Profile.EOD = c.EOD;
        // An automatic unload starts from the pointers the profile file holds.
        ASSERT_TRUE(rig.Profile.SaveUnloadPointers());
        rig.Comms.UnloadOptions.LoggerSOD = c.LoggerSOD;
        int count = 0;
        QDateTime first;
        QDateTime last;
        ASSERT_EQ(rig.Comms.UnloadData(count, first, last, c.Manual), TResultCode::Done);
        EXPECT_EQ(count, int(c.To - c.From));
        EXPECT_EQ(Stored(rig), Expected(rig, c.From, c.To));
        EXPECT_EQ(rig.Profile.SOD, c.NewSOD);
        EXPECT_EQ(rig.Profile.EOD, 230);
    }
}

// A K4 FX that keeps logging while it is unloaded is followed to its new end.
TEST(UnloadData, K4FXFollowsADeviceStillLogging)
{
    TDeviceRig rig(12, TSimTransport::TcpClient);
    Prepare(rig, 12, 120);
    rig.Comms.UnloadOptions.LoggerSOD = true;
    bool logged = false;
    rig.Comms.OnStatus = [&](TLoggerCommunication&, const QString& text, bool, bool, bool) {
        if (!logged && text.startsWith(QStringLiteral("Unloading Data (100 of"))) {
            logged = true;
            LoadSimRecords(rig.Sim.Device, 40, kIds);
        }
    };
    int count = 0;
    QDateTime first;
    QDateTime last;
    ASSERT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::Done);
    EXPECT_TRUE(logged);
    EXPECT_EQ(count, 160);
    EXPECT_EQ(Stored(rig), Expected(rig, 0, 160));
    EXPECT_EQ(rig.Profile.SOD, 160);
}

// The link drops half way: what arrived is kept, the pointers stay, and the
// next unload completes the set without a duplicate or a gap.
TEST(UnloadData, ADroppedLinkKeepsThePointersAndTheNextUnloadCompletes)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    LoadSimImages(rig.Sim.Device, 2);
    Prepare(rig, 13, 230);
    rig.Profile.SOD = 0;
    rig.Profile.EOD = 0;
    ASSERT_TRUE(rig.Profile.SaveUnloadPointers());
    // Clock, pointers and two blocks of records are answered; the third block
    // finds the line gone.
    rig.Sim.Logger.Faults.DropAfter = rig.Sim.Logger.Counters.Requests + 4;

    int count = -1;
    QDateTime first;
    QDateTime last;
    const TResultCode r = rig.Comms.UnloadData(count, first, last, false);
    EXPECT_NE(r, TResultCode::Done);
    EXPECT_NE(r, TResultCode::Cancelled);
    EXPECT_EQ(count, 0);
    EXPECT_GE(rig.Notifies, 1);
    EXPECT_EQ(rig.Profile.SOD, 0);
    EXPECT_EQ(rig.Profile.EOD, 0);
    EXPECT_EQ(SavedPointers(rig), std::make_pair(0, 0));
    EXPECT_EQ(Stored(rig), Expected(rig, 0, 100));
    EXPECT_TRUE(StoredImages(rig).empty());

    ASSERT_TRUE(Reconnect(rig));
    ASSERT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::Done);
    // The hundred kept by the broken-off unload come again but are not new.
    EXPECT_EQ(count, 130);
    EXPECT_EQ(Stored(rig), Expected(rig, 0, 230));
    EXPECT_EQ(StoredImages(rig).size(), 2u);
    EXPECT_EQ(SavedPointers(rig), std::make_pair(230, 230));
}

// Another run (a window on the same profile) holds the store's lock past the
// bound: the unload fails, naming the folder, stores nothing and leaves the
// pointers, so the next unload, once that run has been killed and its lock
// is free, brings every record.
TEST(UnloadData, AStoreHeldByAnotherRunKeepsThePointersAndTheNextUnloadCompletes)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    Prepare(rig, 13, 150);
    rig.Profile.SOD = 0;
    rig.Profile.EOD = 0;
    ASSERT_TRUE(rig.Profile.SaveUnloadPointers());
    const QString folder = QFileInfo(TSampleStore(rig.Profile).DataFolder()).path();
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const TProfileWriteLock lock(folder);
        if (!lock.Held() || write(held[1], "x", 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    char byte = 0;
    ASSERT_EQ(read(held[0], &byte, 1), 1) << "the other run did not get the lock";
    TProfileWriteLock::SetWait(std::chrono::milliseconds(0));
    const std::shared_ptr<void> restore(nullptr,
                                        [](void*) { TProfileWriteLock::SetWait(TProfileWriteLock::kDefaultWait); });

    int count = -1;
    QDateTime first;
    QDateTime last;
    EXPECT_NE(rig.Comms.UnloadData(count, first, last, false), TResultCode::Done);
    EXPECT_TRUE(rig.Prompter.Messages().join('\n').contains(QDir::toNativeSeparators(folder)))
        << rig.Prompter.Messages().join('\n').toStdString();
    EXPECT_EQ(rig.Profile.SOD, 0);
    EXPECT_EQ(rig.Profile.EOD, 0);
    EXPECT_EQ(SavedPointers(rig), std::make_pair(0, 0));
    EXPECT_TRUE(Stored(rig).empty());

    kill(other, SIGKILL);
    int status = 0;
    waitpid(other, &status, 0);
    close(held[0]);
    close(held[1]);
    ASSERT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::Done);
    EXPECT_EQ(count, 150);
    EXPECT_EQ(Stored(rig), Expected(rig, 0, 150));
    EXPECT_EQ(SavedPointers(rig), std::make_pair(150, 150));
}

// A long unload whose records are sorted into the store while they arrive
// breaks off after thousands of them: the pointers on disk stay where the
// last whole unload left them, the store holds every record that came, and
// the next unload goes on from the pointers to the end, its CSV copy
// following the device's order without a gap or a repeat.
TEST(UnloadData, ALongUnloadBrokenOffResumesFromThePointersOnDisk)
{
    TDeviceRig rig(11, TSimTransport::TcpClient);
    Prepare(rig, 11, 3000);
    QTemporaryDir csvFolder;
    WriteCsvInto(rig, csvFolder);
    int count = 0;
    QDateTime first;
    QDateTime last;
    ASSERT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::Done);
    ASSERT_EQ(SavedPointers(rig), std::make_pair(3000, 3000));

    LoadSimRecords(rig.Sim.Device, 6000, kIds);
    // Clock, pointers and 100 blocks of 50 records are answered; the next
    // block finds the line gone.
    rig.Sim.Logger.Faults.DropAfter = rig.Sim.Logger.Counters.Requests + 102;
    EXPECT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::NoReply);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(rig.Profile.SOD, 3000);
    EXPECT_EQ(SavedPointers(rig), std::make_pair(3000, 3000));
    EXPECT_EQ(Stored(rig), Expected(rig, 0, 8000));

    ASSERT_TRUE(Reconnect(rig));
    ASSERT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::Done);
    // What the broken-off unload kept comes again but is not new.
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(first, rig.Sim.Device.Records[8000].Time());
    EXPECT_EQ(last, rig.Sim.Device.Records.back().Time());
    EXPECT_EQ(Stored(rig), Expected(rig, 0, 9000));
    EXPECT_EQ(SavedPointers(rig), std::make_pair(9000, 9000));

    QStringList expectedLines;
    for (const TLoggedRecord& r : rig.Sim.Device.Records)
        expectedLines << TSampleStore::CsvLine(r.DataId, StoreTime::FromDateTime(r.Time()),
                                               double(r.Value) * TSampleStore::ScaleFactor(rig.Profile, r.DataId),
                                               rig.Comms.UnloadOptions.Locale)
                             .chopped(2);
    QStringList lines;
    for (const QFileInfo& f : QDir(csvFolder.path()).entryInfoList(QDir::Files, QDir::Name))
        lines += QString::fromLatin1(ReadAll(f.filePath())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, expectedLines);
}

// The link drops while the camera images come: nothing has gone into the
// CSV copy yet, so the repeat writes every record to it exactly once.
TEST(UnloadData, ADropDuringTheImagesLeavesTheCsvCopyWhole)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    LoadSimImages(rig.Sim.Device, 2);
    Prepare(rig, 13, 230);
    QTemporaryDir csvFolder;
    WriteCsvInto(rig, csvFolder);
    // Clock, pointers, five blocks of records and the image list are
    // answered; the first image block finds the line gone.
    rig.Sim.Logger.Faults.DropAfter = rig.Sim.Logger.Counters.Requests + 8;

    int count = -1;
    QDateTime first;
    QDateTime last;
    EXPECT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::NoReply);
    EXPECT_EQ(SavedPointers(rig), std::make_pair(0, 0));
    EXPECT_EQ(Stored(rig), Expected(rig, 0, 230));

    ASSERT_TRUE(Reconnect(rig));
    ASSERT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::Done);
    EXPECT_EQ(StoredImages(rig).size(), 2u);
    EXPECT_EQ(SavedPointers(rig), std::make_pair(230, 230));

    QStringList lines;
    for (const QFileInfo& f : QDir(csvFolder.path()).entryInfoList(QDir::Files))
        lines += QString::fromLatin1(ReadAll(f.filePath())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 230);
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), 230);
}

// A device whose replies do not continue where the last one ended would
// leave a gap or push the pointers past its records: nothing is taken.
TEST(UnloadData, RepliesThatSkipOrOverlapRecordsAreRefused)
{
    for (const int skew : {7, -1}) {
        SCOPED_TRACE(skew);
        TDeviceRig rig(11, TSimTransport::TcpClient);
        Prepare(rig, 11, 230);
        rig.Profile.SOD = 20;
        rig.Profile.EOD = 20;
        ASSERT_TRUE(rig.Profile.SaveUnloadPointers());
        rig.Sim.Logger.Faults.UnloadNextSkew = skew;
        int count = -1;
        QDateTime first;
        QDateTime last;
        EXPECT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::NoReply);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(rig.Notifies, 1);
        EXPECT_EQ(SavedPointers(rig), std::make_pair(20, 20));
        EXPECT_TRUE(Stored(rig).empty());
    }
}

// A Brellow GT keeps its clock in the cellular module: the unload asks the
// module for it, and the CSV copy is named after that time.
TEST(UnloadData, BrellowGTTakesTheStampFromTheModuleClock)
{
    struct TCase {
        int Type;
        const char* Stamp; // the CSV file name starts with it
    };
    const TCase cases[] = {
        {16, "2026-03-04 05-06-07 "},
        {19, "2026-03-04 03-06-07 "}, // the 4G module's zone (+08 quarter hours) comes off
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        TDeviceRig rig(c.Type, TSimTransport::Serial);
        rig.Modem.Answers.insert("at+cclk?", "+CCLK: \"26/03/04,05:06:07+08\"");
        Prepare(rig, c.Type, 12);
        QTemporaryDir csvFolder;
        WriteCsvInto(rig, csvFolder);

        int count = 0;
        QDateTime first;
        QDateTime last;
        ASSERT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::Done);
        EXPECT_EQ(count, 12);
        EXPECT_EQ(std::count(rig.Modem.Commands.begin(), rig.Modem.Commands.end(), QByteArray("at+cclk?")), 1);
        const QStringList files = QDir(csvFolder.path()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files.first().startsWith(QLatin1String(c.Stamp))) << files.first().toStdString();
    }
}

// A Brellow GT's module that refuses to tell its clock ("ERROR") or does
// not answer fails the unload before any record is asked for: the
// refusal or the silence is the command's end, naming the clock read, and
// the pointers stay.
TEST(UnloadData, BrellowGTModuleThatWillNotTellItsClockFailsTheUnload)
{
    struct TCase {
        const char* Name;
        int Type;
        bool Refuses;
        TCommandOutcome Outcome;
    };
    const TCase cases[] = {
        {"GT module refuses", 16, true, TCommandOutcome::Refused},
        {"4G module refuses", 19, true, TCommandOutcome::Refused},
        {"GT module silent to the clock", 16, false, TCommandOutcome::Silent},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(c.Type, TSimTransport::Serial);
        Prepare(rig, c.Type, 12);
        rig.Profile.SOD = 3;
        rig.Profile.EOD = 3;
        ASSERT_TRUE(rig.Profile.SaveUnloadPointers());
        if (c.Refuses)
            rig.Modem.ErrorToPrefixes = {QByteArray("at+cclk")};
        else
            rig.Modem.SilentTo = {QByteArray("at+cclk?")};
        const int unloads = rig.Sim.Logger.Counters.ByFunction[12];
        int count = -1;
        QDateTime first;
        QDateTime last;
        EXPECT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::NoReply);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(rig.Comms.CommandEnd().Outcome, c.Outcome) << OutcomeName(rig.Comms.CommandEnd().Outcome);
        EXPECT_EQ(rig.Comms.CommandEnd().Request.toStdString(), "reading the logger's clock");
        EXPECT_EQ(rig.Sim.Logger.Counters.ByFunction[12], unloads) << "no record was asked for";
        EXPECT_TRUE(Stored(rig).empty());
        EXPECT_EQ(SavedPointers(rig), std::make_pair(3, 3));
    }
}

// A logger clock that lost its reading cannot name the CSV copy: the
// computer's time stands in (the logger answered; only its clock holds no
// time).
TEST(UnloadData, ClockWithoutAReadingLeavesTheStampToTheComputer)
{
    struct TCase {
        const char* Name;
        std::array<quint16, 7> Words; // registers 61-67
    };
    const TCase cases[] = {
        {"erased", {0, 0, 0, 0, 0, 0, 0}},
        // Once read as midnight of 9 July.
        {"hour 25 on a good date", {2026, 7, 9, 25, 0, 0, 0}},
        {"every bit set", {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(11, TSimTransport::TcpClient);
        Prepare(rig, 11, 12);
        rig.Sim.Device.BrokenClockWords = c.Words;
        QTemporaryDir csvFolder;
        WriteCsvInto(rig, csvFolder);
        const QString computerDay = rig.Clock.NowUtc().toLocalTime().toString(QStringLiteral("yyyy-MM-dd "));

        int count = 0;
        QDateTime first;
        QDateTime last;
        ASSERT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::Done);
        EXPECT_EQ(count, 12);
        const QStringList files = QDir(csvFolder.path()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files.first().startsWith(computerDay)) << files.first().toStdString();
    }
}

TEST(UnloadData, AbortLeavesThePointersWithoutNotifying)
{
    TDeviceRig rig(11, TSimTransport::TcpClient);
    Prepare(rig, 11, 230);
    rig.AbortOnText = QStringLiteral("Unloading Data (100 of");
    int count = -1;
    QDateTime first;
    QDateTime last;
    EXPECT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::Cancelled);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(rig.Profile.SOD, 0);
    EXPECT_EQ(rig.Notifies, 0);
}

// A logger that refuses any one request of an unload: the outcome follows
// the logger's own log. Refusing the clock read, the pointers or a block of
// records is a failure (the refusal is the logger's answer, and the unload
// is no success without it), the device's end names the request refused,
// and the pointers stay for the next unload, in memory and on disk.
TEST(UnloadData, ALoggerThatRefusesARequestEndsTheUnloadByWhatItRefused)
{
    constexpr int kRecords = 120;
    int requests = 0;
    {
        TDeviceRig rig(11, TSimTransport::TcpClient);
        Prepare(rig, 11, kRecords);
        const int before = rig.Sim.Logger.Counters.Requests;
        int count = 0;
        QDateTime first;
        QDateTime last;
        ASSERT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::Done);
        requests = rig.Sim.Logger.Counters.Requests - before;
    }
    ASSERT_GE(requests, 4) << "the clock, the pointers and more than one block of records";
    for (int n = 1; n <= requests; ++n) {
        SCOPED_TRACE(n);
        TDeviceRig rig(11, TSimTransport::TcpClient);
        Prepare(rig, 11, kRecords);
        rig.Profile.SOD = 0;
        rig.Profile.EOD = 0;
        ASSERT_TRUE(rig.Profile.SaveUnloadPointers());
        rig.Sim.Logger.RequestLog.clear();
        rig.Sim.Logger.Faults.LoseCountFrom = rig.Sim.Logger.Counters.Requests;
        rig.Sim.Logger.Faults.NakRequest = n;
        int count = 0;
        QDateTime first;
        QDateTime last;
        const TResultCode r = rig.Comms.UnloadData(count, first, last, false);
        ASSERT_EQ(rig.Sim.Logger.Counters.Refused, 1);
        ASSERT_GE(int(rig.Sim.Logger.RequestLog.size()), n);
        const TPmFrame& refused = rig.Sim.Logger.RequestLog[size_t(n - 1)];
        EXPECT_EQ(r, TResultCode::NoReply) << "function " << int(refused.Function);
        EXPECT_EQ(rig.Notifies, 1);
        EXPECT_EQ(SavedPointers(rig), std::make_pair(0, 0));
        EXPECT_EQ(rig.Profile.SOD, 0);
        EXPECT_EQ(rig.Profile.EOD, 0);
        EXPECT_EQ(count, 0);
        // The device's end: refused, naming the request.
        EXPECT_EQ(rig.Comms.CommandEnd().Outcome, TCommandOutcome::Refused);
        const char* request = n == 1 ? "reading the logger's clock"
                              : n == 2 ? "reading the logger's data pointers"
                                       : "reading the logged records";
        EXPECT_EQ(rig.Comms.CommandEnd().Request.toStdString(), request);
    }
}

// Whatever a logger answers, a start of data past its end names nothing to
// unload: the unload fails and says so, every model, automatic, manual and
// Fetch Pointers alike. Nothing is stored and the pointers stay, in memory
// and on disk.
TEST(UnloadData, AStartPastTheEndIsAFailureToldAsSuch)
{
    struct TMode {
        const char* Name;
        int SOD;
        int EOD;
        bool Manual;
        bool Fetch;
    };
    const TMode modes[] = {
        {"automatic", 5, 5, false, false},
        {"manual", 0, 30, true, false},
        {"fetch pointers", 7, 9, false, true},
    };
    for (const int type : {5, 8, 10, 11, 12, 13, 14, 15, 17, 18}) {
        for (const TMode& m : modes) {
            SCOPED_TRACE(std::to_string(type) + " " + m.Name);
            TDeviceRig rig(type, TSimTransport::TcpClient);
            Prepare(rig, type, 40);
            // A start pointer that reads as 0x023a0000 with 40 records logged.
            rig.Sim.Device.StartPointer = 0x023a0000;
            rig.Profile.SOD = m.SOD;
            rig.Profile.EOD = m.EOD;
            ASSERT_TRUE(rig.Profile.SaveUnloadPointers());
            rig.Prompter.Clear();
            const int unloadsBefore = rig.Sim.Logger.Counters.ByFunction[12];
            int count = -1;
            QDateTime first;
            QDateTime last;
            const TResultCode r =
                m.Fetch ? rig.Comms.FetchPointers() : rig.Comms.UnloadData(count, first, last, m.Manual);
            EXPECT_NE(r, TResultCode::Done);
            if (!m.Fetch)
                EXPECT_EQ(count, 0);
            ASSERT_EQ(rig.Prompter.Messages().size(), 1);
            EXPECT_EQ(rig.Prompter.Messages().front(),
                      QStringLiteral("The logger reports its start of data (37355520) past its end of data (40), so "
                                     "nothing could be unloaded. The unload pointers of the profile were kept."));
            EXPECT_EQ(rig.Sim.Logger.Counters.ByFunction[12], unloadsBefore) << "no record was asked for";
            EXPECT_TRUE(Stored(rig).empty());
            EXPECT_EQ(SavedPointers(rig), std::make_pair(m.SOD, m.EOD));
            EXPECT_EQ(rig.Profile.SOD, m.SOD);
            EXPECT_EQ(rig.Profile.EOD, m.EOD);
        }
    }
}

// A K8 keeps its service-log size in registers 101-102 and its data
// pointers apart (106-109): a logger whose service log has grown (a bench
// calibration writes it) still unloads every record it holds, the service
// log reads its own size, and a clear ends its wait as soon as the end
// pointer reads 0.
TEST(UnloadData, AK8WithAServiceLogUnloadsEveryRecord)
{
    for (const int type : {17, 18}) {
        SCOPED_TRACE(type);
        TDeviceRig rig(type, TSimTransport::TcpClient);
        rig.Sim.Device.Databases[TSimDevice::kServiceLogAddress] = QByteArray(0x023a, 'L');
        Prepare(rig, type, 40);
        int count = 0;
        QDateTime first;
        QDateTime last;
        ASSERT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::Done);
        EXPECT_EQ(count, 40);
        EXPECT_EQ(Stored(rig), Expected(rig, 0, 40));
        EXPECT_EQ(SavedPointers(rig), std::make_pair(40, 40));

        quint16 size[2] = {};
        ASSERT_EQ(rig.Comms.ReadServiceLogSize(size), TResultCode::Done);
        EXPECT_EQ(size[0], 0x023a);
        EXPECT_EQ(size[1], 0);

        rig.Prompter.Clear();
        rig.Texts.clear();
        ASSERT_EQ(rig.Comms.ClearDevice(), TResultCode::Done);
        // The wait saw the end pointer at 0 at its first look: no dot.
        for (const QString& text : rig.Texts)
            EXPECT_FALSE(text.startsWith(QLatin1String("Erasing device ..."))) << text.toStdString();
    }
}

TEST(FetchPointers, TakesTheDevicePointersAndStoresNothing)
{
    TDeviceRig rig(5, TSimTransport::TcpClient);
    Prepare(rig, 5, 230);
    rig.Profile.SOD = 17;
    rig.Profile.EOD = 40;
    EXPECT_EQ(rig.Comms.FetchPointers(), TResultCode::Done);
    EXPECT_EQ(rig.Profile.SOD, 230);
    EXPECT_EQ(rig.Profile.EOD, 230);
    EXPECT_EQ(SavedPointers(rig), std::make_pair(230, 230));
    EXPECT_TRUE(Stored(rig).empty());
    EXPECT_EQ(rig.Sim.Logger.Counters.ByFunction[12], 0);
}

// Pointers forgotten take the logger's own: a profile file that cannot take
// them fails Fetch Pointers and the automatic unload alike, told once with
// the file's reason, and the profile keeps the pointers it had, in memory as
// on disk (no Done with pointers only the window holds).
TEST(FetchPointers, AProfileFileThatCannotTakeThePointersKeepsThemAndIsTold)
{
    struct TMode {
        const char* Name;
        int SOD;
        int EOD;
        bool Fetch;
    };
    const TMode modes[] = {
        {"fetch pointers", 17, 40, true},
        {"automatic unload, pointers forgotten", -1, -1, false},
    };
    for (const TMode& m : modes) {
        SCOPED_TRACE(m.Name);
        TDeviceRig rig(5, TSimTransport::TcpClient);
        Prepare(rig, 5, 230);
        rig.Profile.SOD = m.SOD;
        rig.Profile.EOD = m.EOD;
        ASSERT_TRUE(rig.Profile.SaveUnloadPointers());
        rig.Prompter.Clear();
        const QString folder = QFileInfo(rig.Profile.ProfileFilePath()).path();
        const QFileDevice::Permissions was = QFile(folder).permissions();
        ASSERT_TRUE(QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        TResultCode r = TResultCode::Done;
        {
            const TNoPermissionOverride asAnyUser;
            if (StillTakesFiles(folder, asAnyUser)) {
                ASSERT_TRUE(QFile(folder).setPermissions(was));
                GTEST_SKIP() << "the folder stays writable";
            }
            int count = -1;
            QDateTime first;
            QDateTime last;
            r = m.Fetch ? rig.Comms.FetchPointers() : rig.Comms.UnloadData(count, first, last, false);
            if (!m.Fetch)
                EXPECT_EQ(count, 0);
        }
        ASSERT_TRUE(QFile(folder).setPermissions(was));
        EXPECT_NE(r, TResultCode::Done);
        EXPECT_EQ(rig.Comms.CommandEnd().Outcome, TCommandOutcome::Refused);
        ASSERT_EQ(rig.Prompter.Messages().size(), 1);
        EXPECT_FALSE(rig.Prompter.Messages().front().isEmpty());
        EXPECT_EQ(rig.Profile.SOD, m.SOD);
        EXPECT_EQ(rig.Profile.EOD, m.EOD);
        EXPECT_EQ(SavedPointers(rig), std::make_pair(m.SOD, m.EOD));
        EXPECT_TRUE(Stored(rig).empty());
        EXPECT_EQ(rig.Sim.Logger.Counters.ByFunction[12], 0);
    }
}

// An unload without the automatic export whose new pointers the profile file
// cannot take (its folder read-only, the store's own folder in it writable):
// the samples are stored, but the unload fails, told once with the file's
// reason, and the profile keeps the pointers it had, in memory as on disk;
// once the file can take them the next unload moves them to the end.
TEST(UnloadData, PointersTheProfileFileCannotTakeFailTheUnloadAndStayAsTheyWere)
{
    TDeviceRig rig(5, TSimTransport::TcpClient);
    Prepare(rig, 5, 120);
    rig.Profile.SOD = 0;
    rig.Profile.EOD = 0;
    ASSERT_TRUE(rig.Profile.SaveUnloadPointers());
    rig.Prompter.Clear();
    const QString folder = QFileInfo(rig.Profile.ProfileFilePath()).path();
    ASSERT_TRUE(QDir().mkpath(TSampleStore(rig.Profile).DataFolder()));
    const QFileDevice::Permissions was = QFile(folder).permissions();
    ASSERT_TRUE(QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    TResultCode r = TResultCode::Done;
    int count = -1;
    QDateTime first;
    QDateTime last;
    {
        const TNoPermissionOverride asAnyUser;
        if (StillTakesFiles(folder, asAnyUser)) {
            ASSERT_TRUE(QFile(folder).setPermissions(was));
            GTEST_SKIP() << "the folder stays writable";
        }
        r = rig.Comms.UnloadData(count, first, last, false);
    }
    ASSERT_TRUE(QFile(folder).setPermissions(was));
    EXPECT_NE(r, TResultCode::Done);
    EXPECT_EQ(rig.Comms.CommandEnd().Outcome, TCommandOutcome::Refused);
    ASSERT_EQ(rig.Prompter.Messages().size(), 1) << rig.Prompter.Messages().join('\n').toStdString();
    EXPECT_TRUE(rig.Prompter.Messages().front().contains(QLatin1String("unload pointers")))
        << rig.Prompter.Messages().front().toStdString();
    EXPECT_EQ(rig.Profile.SOD, 0);
    EXPECT_EQ(rig.Profile.EOD, 0);
    EXPECT_EQ(SavedPointers(rig), std::make_pair(0, 0));

    rig.Prompter.Clear();
    ASSERT_EQ(rig.Comms.UnloadData(count, first, last, false), TResultCode::Done);
    EXPECT_EQ(Stored(rig), Expected(rig, 0, 120));
    EXPECT_EQ(rig.Profile.SOD, 120);
    EXPECT_EQ(SavedPointers(rig), std::make_pair(120, 120));
    EXPECT_TRUE(rig.Prompter.Messages().isEmpty()) << rig.Prompter.Messages().join('\n').toStdString();
}

} // namespace

} // namespace unload_test
