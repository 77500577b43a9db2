// ctest-label: regional
// The unload flow without the window: random sequences of unloads (drawn by
// RapidCheck, a fixed seed in the test command, many more in a deep run)
// into the store through its own save (the logger's clock set forward and
// back, samples and pictures of a stored time replaced by new values or
// fetched again with the values stored, sensors new and dropped, pictures
// only, SMS records, Clear Local Data between unloads, the automatic export
// off), export failures (export or picture folder missing, a full disk), an
// export view open or not, in several zones. At the end every sample and
// picture stored with the export on is in exactly one export file, also
// after a clock set back and after a failed export left samples owed among
// those an earlier export had written. Every text shown is judged against
// the files and the store after the act: every message that names a file
// names one that holds what the unload brought and what was owed, nothing
// else; every number said is what the files or the store hold; every
// "nothing new" holds no new sample or picture. The files are read back by
// the test's own reader.
#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <ostream>
#include <sstream>
#include <string>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "AutoExportDue.h"
#include "LimitedChild.h"
#include "SiteName.h"
#include "ExportRun.h"
#include "ExportDataset.h"
#include "DataViewWidgets.h"
#include "LocalDataClear.h"
#include "Property.h"
#include "Prompter.h"
#include "Registry.h"
#include "StoreTime.h"
#include "StaleReplaceFiles.h"
#include "TIniFile.h"
#include "TProfileWriteLock.h"
#include "TLoggerProfile.h"
#include "TSampleStore.h"
#include "TStoreFile.h"
#include "TUnloadFlow.h"
#include "TestSupport.h"
#include "TwoProcesses.h"
#include "TfrExportData.h"
#include "UnloadActions.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <ctime>
#include <utime.h>

#include <sys/resource.h>

namespace unload_flow_test {

namespace {

constexpr int kK9FX = 13; // logger times (UTC), camera series 127
constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kHour = 60 * kMinute;

qint64 Utc(int y, int mo, int d, int h, int mi = 0)
{
    return StoreTime::FromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC));
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The values of a CSV export file: every cell after the time, empty cells
// ("") left out. The test's values are small whole numbers, written alike
// in every locale; the time cell holds no comma in any of them.
std::optional<std::vector<int>> CsvValues(const QString& path)
{
    const QString text = QString::fromLatin1(ReadFile(path));
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (lines.isEmpty() || !lines.first().startsWith(QStringLiteral("Date/Time")))
        return std::nullopt;
    std::vector<int> values;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char(','));
        for (qsizetype c = 1; c < cells.size(); ++c) {
            if (cells[c] == QStringLiteral("\"\""))
                continue;
            bool ok = false;
            const int v = cells[c].toInt(&ok);
            if (!ok)
                return std::nullopt;
            values.push_back(v);
        }
    }
    return values;
}

// The export formats the sequences draw among (the ExportType setting), each
// with a reader of the values a file of it holds: the samples, whatever
// the rows, the channels or the separators. The test's values are small
// whole numbers; a missing value is no entry in these formats.
struct TExportFormat {
    const char* Name;
    int ExportType;
};
const TExportFormat kFormats[] = {{"CSV", 2}, {"XML", 1}, {"ZRXP", 6}, {"semicolon", 7}};

std::optional<int> WholeNumber(const QString& cell)
{
    bool ok = false;
    double v = cell.trimmed().toDouble(&ok);
    if (!ok)
        v = QLocale().toDouble(cell.trimmed(), &ok);
    if (!ok || v != std::floor(v))
        return std::nullopt;
    return int(v);
}

std::optional<std::vector<int>> ExportValues(const QString& path, int exportType)
{
    if (exportType == 2)
        return CsvValues(path);
    const QString text = QString::fromUtf8(ReadFile(path));
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    std::vector<int> values;
    const auto take = [&values](const QString& cell) {
        const std::optional<int> v = WholeNumber(cell);
        if (v)
            values.push_back(*v);
        return v.has_value();
    };
    if (exportType == 1) {
        const QRegularExpression value(QStringLiteral("<V>([^<]*)</V>"));
        for (auto it = value.globalMatch(text); it.hasNext();)
            if (!take(it.next().captured(1)))
                return std::nullopt;
        return values;
    }
    if (exportType == 6) {
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList cells = line.split(QLatin1Char(' '));
            if (cells.size() != 2 || !take(cells[1]))
                return std::nullopt;
        }
        return values;
    }
    // Semicolons: the rows after the line that names the columns.
    bool rows = false;
    for (const QString& line : lines) {
        if (!rows) {
            rows = line.startsWith(QStringLiteral("dd/mm/yyyy"));
            continue;
        }
        const QStringList cells = line.split(QLatin1Char(';'));
        for (qsizetype c = 1; c < cells.size(); ++c)
            if (!cells[c].isEmpty() && !take(cells[c]))
                return std::nullopt;
    }
    if (!rows)
        return std::nullopt;
    return values;
}

struct TStoredSample {
    int Id;
    qint64 Time;
};

// One unload of a sequence, as drawn: every choice a small number, so that
// a failure shrinks to few unloads of few samples, and a shrunk one is kept
// as a row of its own (ShrunkSequencesStayMended).
struct TStepDraw {
    int Clock = 99;          // below 15: set back by Hours; below 25: set forward by Hours; else as it runs
    int Hours = 1;           // 1..72
    int AddSensor = 0;       // a sensor (1..6) the logger starts logging; 0: none
    int DropSensor = -1;     // the index of a sensor it stops logging (while more than one logs); -1: none
    int Rows = 1;            // sample rows the logger gives (0..6)
    int Pictures = 0;        // camera pictures (0..2)
    int Sms = 0;             // SMS records (series 121, which makes no export column), 0..2
    int Failure = 0;         // 0 none, 1 export folder missing, 2 picture folder missing, 3 disk full
    bool View = false;       // an export view open meanwhile
    bool Clear = false;      // Clear Local Data before the unload
    bool ExportOff = false;  // the automatic export off for this unload
    int Kind = 0;            // 0 Unload, 1 a manual range, 2 Unload All (what the window says differs)
    int Again = 0;           // the seed of the choices at times stored already: new value, same one, skipped
    int Back = 0;            // 1..3: the logger's clock set back a little, onto the times of the unload
                             // before (its first row, and ten or twenty minutes later), which an export
                             // may still owe; 0: none
    bool Cut = false;        // the link is lost once the records came: what came is stored, nothing exported
    bool Other = false;      // another run on the profile exports between this unload and its export
};

std::ostream& operator<<(std::ostream& os, const TStepDraw& d)
{
    return os << "{" << d.Clock << ", " << d.Hours << ", " << d.AddSensor << ", " << d.DropSensor << ", " << d.Rows
              << ", " << d.Pictures << ", " << d.Sms << ", " << d.Failure << ", " << d.View << ", " << d.Clear << ", "
              << d.ExportOff << ", " << d.Kind << ", " << d.Again << ", " << d.Back << ", " << d.Cut << ", " << d.Other
              << "}";
}

// A failed judgement of a sequence: collected, not fatal, so that the
// property hands RapidCheck every one of them to shrink by.
class TChecks {
public:
    // Where the words of a judgement that held go.
    std::ostream& Check(bool held, const char* what, int line)
    {
        if (!held)
            return Add(what, line);
        FHeld.str(std::string());
        return FHeld;
    }
    std::ostream& Add(const char* what, int line)
    {
        FFailed.emplace_back();
        FFailed.back() << "line " << line << ", step " << Step << ": " << what << ": ";
        return FFailed.back();
    }
    [[nodiscard]] std::string Report() const
    {
        std::string all;
        for (const std::ostringstream& f : FFailed)
            all += f.str() + "\n";
        return all;
    }
    int Step = 0;

private:
    std::deque<std::ostringstream> FFailed;
    std::ostringstream FHeld;
};

#define FLOW_CHECK(cond) FChecks.Check(bool(cond), #cond, __LINE__)

// The number an "also wrote" message gives (of those whose reason begins
// so); 0 when none is said.
int AlsoWrote(const QStringList& messages, const QString& reason = QString())
{
    const QRegularExpression also(QStringLiteral("^The export also wrote (\\d+) samples that this unload did not bring: ") +
                                  QRegularExpression::escape(reason));
    int count = 0;
    for (const QString& m : messages)
        if (const QRegularExpressionMatch match = also.match(m); match.hasMatch())
            count += match.captured(1).toInt();
    return count;
}

// One sequence: a profile, its store, an export and a picture folder.
class TSequence {
public:
    TSequence(const QString& root, const QTimeZone& zone, qint64 start, int exportType = 2)
        : FRoot(root), FZone(zone), FClock(start), FLastStart(start), FExportType(exportType)
    {
        FBase = FRoot + QStringLiteral("/base/");
        FExports = FRoot + QStringLiteral("/exports/");
        FPictures = FRoot + QStringLiteral("/pictures/");
        QDir().mkpath(FBase + QStringLiteral("PROP0001"));
        QDir().mkpath(FExports);
        QDir().mkpath(FPictures);
        FProfile.SetBaseFolder(FBase);
        FProfile.Name = QStringLiteral("Weir");
        FProfile.SerialNo = QStringLiteral("PROP0001");
        FProfile.Type = kK9FX;
        FLOW_CHECK(FProfile.SaveProfile());
        WriteRegString(QStringLiteral("ExportFolder"), FExports);
        WriteRegString(QStringLiteral("ImageFolder"), FPictures);
        WriteRegInt(QStringLiteral("ExportType"), FExportType);
        WriteRegInt(QStringLiteral("ExportFileName"), 0);
        FSensors = {1, 2};
    }

    // One unload and what follows it; the last one runs clean, with the
    // export on, so that nothing stays owed.
    void Step(const TStepDraw& d, bool last)
    {
        ++FChecks.Step;
        std::mt19937 random(quint32(d.Again));
        std::uniform_int_distribution<int> percent(0, 99);
        if (d.Clock < 15)
            FClock -= std::clamp(d.Hours, 1, 72) * kHour;
        else if (d.Clock < 25)
            FClock += std::clamp(d.Hours, 1, 72) * kHour;
        if (d.Back > 0 && !last)
            FClock = std::min(FClock, FLastStart + (std::clamp(d.Back, 1, 3) - 1) * 10 * kMinute);
        FLastStart = FClock;
        if (d.AddSensor >= 1 && d.AddSensor <= 6)
            FSensors.insert(d.AddSensor);
        if (d.DropSensor >= 0 && FSensors.size() > 1)
            FSensors.erase(std::next(FSensors.begin(), d.DropSensor % int(FSensors.size())));
        const bool exportOn = last || !d.ExportOff;
        const int failure = last || !exportOn ? 0 : d.Failure;
        // A lost link: the step ends broken off, what came stored.
        const bool cut = d.Cut && !last;
        // Another run exports what is owed between the unload and this
        // export (with no failure of its own).
        const bool other = d.Other && !last && !cut && exportOn && failure == 0;
        if (d.Clear && !last) {
            // Clear Local Data: the store is emptied; what an export still
            // owes of it is in no file.
            const TClearResult cleared = ClearAllLocalData(FProfile);
            FLOW_CHECK(cleared.Ok()) << qPrintable(cleared.Failed.join(QLatin1Char('\n')));
            FStored.clear();
            FPictureAt.clear();
            FUnexported.clear();
            FUnexportedPictures.clear();
        }

        // The unload: what the logger gives, stored by the store's own save.
        std::vector<TSample> samples;
        std::vector<TCameraImage> images;
        // What the store must report it changed, by data id, the camera's
        // 127 for the pictures: every instant new to it or logged again
        // with another value, none given again with the value it holds.
        std::map<int, std::vector<qint64>> expected;
        std::set<int> given; // the values of what the logger gave
        const auto log = [&](int id, qint64 t) {
            if (FNextValue >= 999)
                return;
            if (const auto old = FStored.find({id, t}); old != FStored.end()) {
                // A time stored already (a logger whose clock was set back):
                // a new value, the same record given again, or skipped.
                const int choice = percent(random);
                if (choice < 30)
                    return;
                if (choice < 60) {
                    samples.push_back({id, t, double(old->second)});
                    given.insert(old->second);
                    return;
                }
                FUnexported.erase(old->second);
            }
            const int value = FNextValue++;
            FStored[{id, t}] = value;
            if (exportOn && id != kSms)
                FUnexported.insert(value);
            if (exportOn && id != kSms)
                FOwedAble.insert(value);
            samples.push_back({id, t, double(value)});
            given.insert(value);
            expected[id].push_back(t);
        };
        const int rows = last ? 1 : std::clamp(d.Rows, 0, 6);
        for (int r = 0; r < rows; ++r)
            for (const int id : FSensors)
                log(id, FClock + r * 10 * kMinute);
        for (int r = 0; r < std::clamp(d.Sms, 0, 2) && !last; ++r)
            log(kSms, FClock + r * 10 * kMinute + 3 * kMinute);
        const int camera = TSampleStore::CameraDataId(kK9FX);
        const int pictures = last ? 0 : std::clamp(d.Pictures, 0, 2);
        for (int p = 0; p < pictures; ++p) {
            const qint64 t = FClock + p * 10 * kMinute + 5 * kMinute;
            if (const auto old = FPictureAt.find(t); old != FPictureAt.end()) {
                const int choice = percent(random);
                if (choice < 30)
                    continue;
                if (choice < 60) {
                    images.push_back({t, old->second});
                    continue;
                }
                FUnexportedPictures.erase(old->second);
            }
            QByteArray jpeg = "PICTURE " + QByteArray::number(FNextPicture++) + " ";
            jpeg += QByteArray(std::uniform_int_distribution<int>(200, 6000)(random), 'p');
            FPictureAt[t] = jpeg;
            FEverStoredPictures.insert(jpeg);
            if (exportOn) {
                FUnexportedPictures.insert(jpeg);
                FOwedAblePictures.insert(jpeg);
            }
            images.push_back({t, jpeg});
            expected[camera].push_back(t);
        }
        for (auto& [id, times] : expected)
            std::sort(times.begin(), times.end());
        FClock += std::max({rows, pictures, 1}) * 10 * kMinute + 10 * kMinute;
        TScriptedPrompter storePrompter;
        const TSampleStore store(FProfile);
        const TSampleStore::TSaveResult savedSamples = store.SaveSamples(samples, {}, storePrompter);
        FLOW_CHECK(savedSamples.Ok()) << qPrintable(savedSamples.Errors.join(QLatin1Char('\n')));
        const TSampleStore::TSaveResult savedImages = store.SaveImages(images);
        FLOW_CHECK(savedImages.Ok()) << qPrintable(savedImages.Errors.join(QLatin1Char('\n')));
        // What this unload brings, as the store reports it.
        std::map<int, std::vector<qint64>> brought = savedSamples.Stored;
        for (const auto& [id, times] : savedImages.Stored)
            brought[id] = times;
        FLOW_CHECK(brought == expected) << "the store's save reports every changed instant, and only those";
        int count = 0;
        int picturesBrought = 0;
        std::optional<qint64> first;
        std::optional<qint64> lastTime;
        for (const auto& [id, times] : brought) {
            if (times.empty())
                continue;
            (id != camera ? count : picturesBrought) += int(times.size());
            first = first ? std::min(*first, times.front()) : times.front();
            lastTime = lastTime ? std::max(*lastTime, times.back()) : times.back();
        }
        // What the logger gave, as the unload reports it.
        TUnloadFlow::TStoredInstants fetched;
        std::optional<qint64> fetchedFirst;
        std::optional<qint64> fetchedLast;
        for (const TSample& s : samples) {
            fetched[s.Id].push_back(s.Time);
            fetchedFirst = fetchedFirst ? std::min(*fetchedFirst, s.Time) : s.Time;
            fetchedLast = fetchedLast ? std::max(*fetchedLast, s.Time) : s.Time;
        }
        for (auto& [id, times] : fetched) {
            std::sort(times.begin(), times.end());
            times.erase(std::unique(times.begin(), times.end()), times.end());
        }

        // The export, with the failure of this step in place while it runs.
        const QString exportsAway = FRoot + QStringLiteral("/exports-away");
        const QString picturesAway = FRoot + QStringLiteral("/pictures-away");
        if (failure == 1)
            FLOW_CHECK(QDir().rename(FExports, exportsAway));
        if (failure == 2)
            FLOW_CHECK(QDir().rename(FPictures, picturesAway));
        std::optional<TSmallFilesOnlyAbove> full;

        // An export view open meanwhile, its list built before the unload,
        // as the window would show it.
        std::unique_ptr<TfrExportData> view;
        TScriptedPrompter user;
        if (!last && d.View) {
            view = std::make_unique<TfrExportData>(nullptr);
            view->LoggerProfile = &FProfile;
            view->Prompter = &user;
            view->Zone = FZone;
            view->AfterCreate();
            view->Initialise();
        }

        // What is owed before this export (only a failure or a clear
        // leaves any).
        const TExportDue owed = ReadExportDue(FProfile);
        FLOW_CHECK(!owed.Samples && !owed.Pictures) << "owed as instants, never as a period";
        const QStringList picturesBefore = QDir(FPictures).entryList(QDir::Files);

        // What earlier unloads of this window that broke off stored and the
        // profile still owes: the window keeps it so.
        const auto keepOwed = [this] {
            TUnloadFlow::TStoredInstants gone = FBrokenOff;
            RemoveInstants(gone, ReadExportDue(FProfile).Instants);
            RemoveInstants(FBrokenOff, gone);
        };
        keepOwed();
        const TUnloadFlow::TStoredInstants brokenOffBefore = FBrokenOff;
        TUnloadFlow flow(FProfile, {exportOn, 0, FZone, [] { return Utc(2026, 12, 1, 12); }});
        flow.BrokenOffEarlier = FBrokenOff;
        QStringList messages;
        QStringList otherMessages;
        flow.OnMessage = [&](const QString& text, TDialogType) { messages << text; };
        // What the window says of the unload, and the disk that fills once
        // the unload is noted, while the export runs.
        const TUnloadKind kind = last ? TUnloadKind::Automatic : TUnloadKind(std::clamp(d.Kind, 0, 2));
        QString unloadedText;
        flow.OnUnloaded = [&](const TUnloadFlow::TUnloaded& u) {
            if (u.Result == TResultCode::Done)
                unloadedText =
                    UnloadedMessage(u, kind, kK9FX, exportOn, 0, FZone, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (other) {
                TUnloadFlow second(FProfile, {true, 0, FZone, [] { return Utc(2026, 12, 1, 13); }});
                second.OnMessage = [&](const QString& text, TDialogType) { otherMessages << text; };
                FLOW_CHECK(second.Export().Ok) << qPrintable(otherMessages.join(QLatin1Char('\n')));
            }
            if (failure == 3)
                full.emplace(QFileInfo(FProfile.ProfileFilePath()).size() + 512);
        };
        const TUnloadFlow::TOutcome outcome = flow.Run([&](const TUnloadFlow::TOwedNote& note) {
            TUnloadFlow::TUnloaded u;
            if (cut) {
                // Broken off: what came is noted ahead and stays owed.
                u.Result = TResultCode::NoReply;
                if (note) {
                    TExportDue due = ReadExportDue(FProfile);
                    AddInstants(due.Instants, brought);
                    FLOW_CHECK(WriteExportDue(FProfile, due));
                }
            }
            u.Count = count;
            u.Stored = brought;
            if (first) {
                u.First = StoreTime::ToDateTime(*first);
                u.Last = StoreTime::ToDateTime(*lastTime);
            }
            u.Fetched = int(samples.size());
            if (fetchedFirst) {
                u.FetchedFirst = StoreTime::ToDateTime(*fetchedFirst);
                u.FetchedLast = StoreTime::ToDateTime(*fetchedLast);
            }
            u.FetchedInstants = fetched;
            return u;
        });
        full.reset();
        if (cut && exportOn)
            AddInstants(FBrokenOff, brought);
        RemoveInstants(FBrokenOff, outcome.Exported.Handled);
        keepOwed();
        if (view && outcome.Exported.SamplesPeriod) {
            // The view shows the period the flow exported.
            view->ShowExportedPeriod(outcome.Exported.SamplesPeriod->Start, outcome.Exported.SamplesPeriod->End);
            const auto same = [](qint64 t) { return t; };
            FLOW_CHECK(EditInstant(view->findChild<QDateTimeEdit*>(QStringLiteral("dtpStart")), same) ==
                       outcome.Exported.SamplesPeriod->Start);
            FLOW_CHECK(EditInstant(view->findChild<QDateTimeEdit*>(QStringLiteral("dtpEnd")), same) ==
                       outcome.Exported.SamplesPeriod->End);
            FLOW_CHECK(user.Calls().empty()) << "the view asked nothing";
            ++FViewsShown;
        }
        if (view)
            view->Clear();
        if (failure == 1)
            FLOW_CHECK(QDir().rename(exportsAway, FExports));
        if (failure == 2)
            FLOW_CHECK(QDir().rename(picturesAway, FPictures));
        ++FSteps;
        FClears += d.Clear && !last ? 1 : 0;
        FCuts += cut ? 1 : 0;
        FOthers += other ? 1 : 0;
        FBacks += d.Back > 0 && !last ? 1 : 0;
        FOff += exportOn ? 0 : 1;

        // What the window says of the unload: every number is what the
        // store took, and "nothing new" holds no new sample or picture.
        const QString& said = unloadedText;
        const auto number = [&said](const char* pattern) -> std::optional<int> {
            const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(pattern)).match(said);
            return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
        };
        if (const auto n = number("Unload successful \\((\\d+) samples unloaded\\)"))
            FLOW_CHECK(*n == count) << qPrintable(said);
        if (const auto n = number("The logger gave (\\d+) samples"))
            FLOW_CHECK(*n == int(samples.size()) && count == 0) << qPrintable(said);
        if (const auto n = number("The unload stored (\\d+) new camera pictures?,"))
            FLOW_CHECK(*n == picturesBrought) << qPrintable(said);
        else
            FLOW_CHECK(picturesBrought == 0 || count > 0 || cut) << "new pictures untold: " << qPrintable(said);
        if (said.contains(QStringLiteral("nothing new")))
            FLOW_CHECK(count == 0 && picturesBrought == 0) << qPrintable(said);
        if (said.contains(QStringLiteral("No new samples")))
            FLOW_CHECK(count == 0) << qPrintable(said);
        FLOW_CHECK(said.contains(QStringLiteral("automatic export")) <= exportOn) << qPrintable(said);
        FUnloadTexts += said.isEmpty() ? 0 : 1;

        // Each message that names a file names one that holds what the
        // unload brought and what was owed: every such stored sample,
        // nothing else, whatever else the period holds; and the number an
        // "also wrote" gives is what it holds that the logger did not give
        // this unload.
        const TUnloadFlow::TExported& e = outcome.Exported;
        int alsoWrote = 0;
        int alsoWroteCut = 0;
        const auto keyOf = [this](int value) -> std::optional<std::pair<int, qint64>> {
            for (const auto& [key, v] : FStored)
                if (v == value)
                    return key;
            return std::nullopt;
        };
        const auto broughtAt = [&](int id, qint64 t) {
            const auto it = brought.find(id);
            return it != brought.end() && std::binary_search(it->second.begin(), it->second.end(), t);
        };
        for (const QString& m : otherMessages + messages) {
            const QString prefix = QStringLiteral("Sample Export Complete: ");
            if (!m.startsWith(prefix))
                continue;
            const QString file = QDir::fromNativeSeparators(m.mid(prefix.size()));
            const bool ours = messages.contains(m);
            FLOW_CHECK(!ours || file == e.DataFile);
            FLOW_CHECK(!ours || e.SamplesPeriod.has_value());
            const std::optional<std::vector<int>> values = ExportValues(file, FExportType);
            FLOW_CHECK(values.has_value()) << file.toStdString();
            if (!values)
                continue;
            std::multiset<int> held;
            for (const auto& [key, value] : FStored)
                if (key.first != kSms &&
                    (HoldsInstant(owed.Instants, key.first, key.second) || broughtAt(key.first, key.second))) {
                    held.insert(value);
                    ++FFilesHolding[value];
                }
            FLOW_CHECK(std::multiset<int>(values->begin(), values->end()) == held) << file.toStdString();
            for (const int v : *values) {
                FUnexported.erase(v);
                if (!ours || given.count(v))
                    continue;
                ++alsoWrote;
                const auto key = keyOf(v);
                alsoWroteCut += key && HoldsInstant(brokenOffBefore, key->first, key->second) ? 1 : 0;
            }
            ++FFiles;
        }
        // Every number an "also wrote" gives is what the file holds that the
        // logger did not give this unload: an earlier unload of this window
        // that broke off stored them, or another run (or a failed export).
        FLOW_CHECK(AlsoWrote(messages) == alsoWrote) << qPrintable(messages.join(QLatin1Char('\n')));
        FLOW_CHECK(AlsoWrote(messages, QStringLiteral("an earlier unload in this window")) == alsoWroteCut)
            << qPrintable(messages.join(QLatin1Char('\n')));
        FLOW_CHECK(AlsoWrote(messages, QStringLiteral("another run of Vantelo")) == alsoWrote - alsoWroteCut)
            << qPrintable(messages.join(QLatin1Char('\n')));
        FAlsoWrote += alsoWrote > 0 ? 1 : 0;
        FAlsoWroteCut += alsoWroteCut > 0 ? 1 : 0;
        // What another run exported meanwhile is told as its, as many as
        // its files hold of this unload's samples and pictures; nothing
        // when none ran.
        int meanwhile = 0;
        int picturesMeanwhile = 0;
        const QRegularExpression samplesMeanwhile(
            QStringLiteral("^(\\d+) of the samples this unload stored were exported meanwhile"));
        const QRegularExpression picturesMeanwhileText(
            QStringLiteral("^(\\d+) of the camera pictures this unload stored were exported meanwhile"));
        for (const QString& m : messages) {
            if (const QRegularExpressionMatch match = samplesMeanwhile.match(m); match.hasMatch())
                meanwhile += match.captured(1).toInt();
            else if (const QRegularExpressionMatch pm = picturesMeanwhileText.match(m); pm.hasMatch())
                picturesMeanwhile += pm.captured(1).toInt();
            else
                FLOW_CHECK(!m.contains(QStringLiteral("exported meanwhile"))) << qPrintable(m);
        }
        int broughtSamples = 0;
        for (const auto& [id, times] : brought)
            broughtSamples += id != camera && id != kSms ? int(times.size()) : 0;
        FLOW_CHECK(meanwhile == (other ? broughtSamples : 0)) << qPrintable(messages.join(QLatin1Char('\n')));
        FLOW_CHECK(picturesMeanwhile == (other ? picturesBrought : 0))
            << qPrintable(messages.join(QLatin1Char('\n')));
        FMeanwhile += meanwhile + picturesMeanwhile > 0 ? 1 : 0;
        // A picture export told wrote a picture.
        const QStringList picturesAfter = QDir(FPictures).entryList(QDir::Files);
        if (messages.contains(QStringLiteral("Image Export Complete")))
            FLOW_CHECK(picturesAfter.size() > picturesBefore.size());
        // A failure is told; without one nothing is left owed.
        const bool exported = first.has_value();
        if (!exportOn)
            FLOW_CHECK(!e.Ran) << "the export is off";
        if (!exported && owed.Empty())
            FLOW_CHECK(!e.Ran) << "an unload that brought nothing, with nothing owed, exports nothing";
        if (failure == 0 && exported && exportOn && !cut) {
            FLOW_CHECK(e.Ok) << messages.join(QLatin1Char('\n')).toStdString();
            FLOW_CHECK(FUnexported.empty()) << "samples left unwritten after a clean export";
        }
        if (!e.Ok)
            FLOW_CHECK(!messages.isEmpty());
        for (const QString& name : picturesAfter) {
            const QByteArray bytes = ReadFile(FPictures + name);
            if (FUnexportedPictures.erase(bytes))
                continue;
            // A file holds a stored picture, whole.
            FLOW_CHECK(FEverStoredPictures.count(bytes)) << name.toStdString();
        }
        if (failure == 0 && exported && exportOn && !cut)
            FLOW_CHECK(FUnexportedPictures.empty()) << "pictures left unwritten after a clean export";
        if (last)
            FLOW_CHECK(ReadExportDue(FProfile).Empty());
    }

    // Every sample and picture stored with the export on in exactly one
    // export file, every other in one at most; no SMS record in any.
    void CheckEnd()
    {
        std::map<int, int> filesOf;
        FLOW_CHECK(QDir(FExports).entryList(QDir::Files).size() == FFiles) << "only the files the messages named";
        for (const QString& name : QDir(FExports).entryList(QDir::Files)) {
            const std::optional<std::vector<int>> values = ExportValues(FExports + name, FExportType);
            FLOW_CHECK(values.has_value()) << name.toStdString();
            if (values)
                for (const int v : std::set<int>(values->begin(), values->end()))
                    ++filesOf[v];
        }
        for (const auto& [key, value] : FStored) {
            FLOW_CHECK(filesOf[value] == FFilesHolding[value]) << "sample " << value;
            if (key.first == kSms)
                FLOW_CHECK(filesOf[value] == 0) << "SMS record " << value;
            else if (FOwedAble.count(value))
                FLOW_CHECK(filesOf[value] == 1) << "sample " << value;
            else
                FLOW_CHECK(filesOf[value] <= 1) << "sample " << value;
        }
        std::map<QByteArray, int> pictureFiles;
        for (const QString& name : QDir(FPictures).entryList(QDir::Files))
            ++pictureFiles[ReadFile(FPictures + name)];
        for (const auto& [jpeg, n] : pictureFiles)
            FLOW_CHECK(n == 1) << "a picture in " << n << " files";
        for (const auto& [t, jpeg] : FPictureAt)
            if (FOwedAblePictures.count(jpeg))
                FLOW_CHECK(pictureFiles[jpeg] == 1) << "picture at " << t;
    }

    [[nodiscard]] std::string Failures() const { return FChecks.Report(); }
    int Steps() const { return FSteps; }
    int Files() const { return FFiles; }
    int Clears() const { return FClears; }
    int Off() const { return FOff; }
    int AlsoWroteTold() const { return FAlsoWrote; }
    int AlsoWroteCutTold() const { return FAlsoWroteCut; }
    int MeanwhileTold() const { return FMeanwhile; }
    int Cuts() const { return FCuts; }
    int Others() const { return FOthers; }
    int Backs() const { return FBacks; }

private:
    static constexpr int kSms = 121;

    // A full disk that still takes the profile file: files of the process
    // may grow to the given size only.
    class TSmallFilesOnlyAbove {
    public:
        explicit TSmallFilesOnlyAbove(qint64 bytes)
        {
            FHad = getrlimit(RLIMIT_FSIZE, &FOld) == 0;
            FHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = FOld;
            limit.rlim_cur = rlim_t(bytes);
            FSet = FHad && setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        ~TSmallFilesOnlyAbove()
        {
            if (FSet)
                (void)setrlimit(RLIMIT_FSIZE, &FOld);
            std::signal(SIGXFSZ, FHandler);
        }
        TSmallFilesOnlyAbove(const TSmallFilesOnlyAbove&) = delete;
        TSmallFilesOnlyAbove& operator=(const TSmallFilesOnlyAbove&) = delete;

    private:
        rlimit FOld{};
        bool FHad = false;
        bool FSet = false;
        void (*FHandler)(int) = SIG_DFL;
    };

    TChecks FChecks;
    QString FRoot;
    QString FBase;
    QString FExports;
    QString FPictures;
    QTimeZone FZone;
    qint64 FClock;
    qint64 FLastStart; // where the rows of the unload before began
    int FExportType;   // the format the export writes
    TLoggerProfile FProfile;
    std::set<int> FSensors;
    std::map<std::pair<int, qint64>, int> FStored; // (id, time) -> value
    std::map<qint64, QByteArray> FPictureAt;
    std::set<int> FUnexported;
    std::set<int> FOwedAble; // values stored while the export was on
    std::set<QByteArray> FUnexportedPictures;
    std::set<QByteArray> FOwedAblePictures; // stored while the export was on
    std::set<QByteArray> FEverStoredPictures;
    std::map<int, int> FFilesHolding; // value -> written files whose period held it
    int FNextValue = 1;
    int FNextPicture = 1;
    int FSteps = 0;
    int FFiles = 0;
    int FViewsShown = 0;
    int FClears = 0;
    int FOff = 0;
    int FAlsoWrote = 0;
    int FUnloadTexts = 0;
    int FAlsoWroteCut = 0;
    int FMeanwhile = 0;
    int FCuts = 0;
    int FOthers = 0;
    int FBacks = 0;
    // What unloads that broke off stored and the profile still owes, as
    // the window keeps it.
    TUnloadFlow::TStoredInstants FBrokenOff;
};

// Starts a day before the changes of daylight-saving time: Berlin's in
// March and October 2026, Lord Howe's half hour in April and October.
struct TStart {
    const char* Zone;
    qint64 Start;
};
const TStart kStarts[] = {
    {"UTC", Utc(2026, 1, 10, 8)},
    {"Europe/Berlin", Utc(2026, 3, 28, 12)},
    {"Europe/Berlin", Utc(2026, 10, 24, 12)},
    {"Australia/Lord_Howe", Utc(2026, 4, 4, 2)},
    {"Australia/Lord_Howe", Utc(2026, 10, 3, 2)},
};

struct TSequenceTally {
    int Sequences = 0;
    int Steps = 0;
    int Files = 0;
    int Clears = 0;
    int Off = 0;
    int AlsoWrote = 0;
    int AlsoWroteCut = 0;
    int Meanwhile = 0;
    int Cuts = 0;
    int Others = 0;
    int Backs = 0;
    std::map<std::string, int> Formats; // sequences by the format they exported
};

// Runs the unloads drawn, then a clean one; what failed, empty when nothing.
std::string RunSequence(int start, const std::vector<TStepDraw>& steps, TSequenceTally* tally = nullptr,
                        int format = 0)
{
    const TExportFormat& f = kFormats[std::clamp(format, 0, int(std::size(kFormats)) - 1)];
    const TStart& s = kStarts[std::clamp(start, 0, int(std::size(kStarts)) - 1)];
    const QTimeZone zone(s.Zone);
    if (!zone.isValid())
        return std::string("no zone ") + s.Zone;
    QTemporaryDir dir;
    if (!dir.isValid())
        return "no temporary folder";
    std::string failed;
    {
        TSequence sequence(dir.path(), zone, s.Start, f.ExportType);
        for (const TStepDraw& d : steps)
            sequence.Step(d, false);
        sequence.Step(TStepDraw{}, true);
        sequence.CheckEnd();
        failed = sequence.Failures();
        if (tally) {
            ++tally->Sequences;
            tally->Steps += sequence.Steps();
            tally->Files += sequence.Files();
            tally->Clears += sequence.Clears();
            tally->Off += sequence.Off();
            tally->AlsoWrote += sequence.AlsoWroteTold();
            tally->AlsoWroteCut += sequence.AlsoWroteCutTold();
            tally->Meanwhile += sequence.MeanwhileTold();
            tally->Cuts += sequence.Cuts();
            tally->Others += sequence.Others();
            tally->Backs += sequence.Backs();
            ++tally->Formats[f.Name];
        }
    }
    WriteRegString(QStringLiteral("ExportFolder"), QString());
    WriteRegString(QStringLiteral("ImageFolder"), QString());
    WriteRegInt(QStringLiteral("ExportType"), 0);
    return failed;
}

rc::Gen<TStepDraw> StepDraws()
{
    // Every choice at any size: a drawn number otherwise grows with the
    // case's size, and the small sizes would draw none of the rare ones.
    const auto in = [](int from, int to) { return rc::gen::resize(100, rc::gen::inRange(from, to)); };
    return rc::gen::apply(
        [](int clock, int hours, int add, int drop, int rows, int pictures, int sms, int failure, int flags, int kind,
           int again) {
            TStepDraw d;
            d.Clock = clock;
            d.Hours = hours;
            d.AddSensor = add < 80 ? 0 : 1 + add % 6;
            d.DropSensor = drop < 85 ? -1 : drop % 6;
            d.Rows = rows;
            d.Pictures = pictures;
            d.Sms = sms < 80 ? 0 : 1 + sms % 2;
            d.Failure = failure < 75 ? 0 : 1 + failure % 3;
            d.View = flags % 10 < 3;
            d.Clear = flags / 10 % 10 < 1;
            d.ExportOff = flags / 100 % 10 < 2;
            d.Cut = flags / 1000 % 10 < 2;
            d.Other = flags / 10000 % 10 < 2;
            d.Back = flags / 100000 % 10 < 3 ? 1 + hours % 3 : 0;
            d.Kind = kind;
            d.Again = again;
            return d;
        },
        in(0, 100), in(1, 73), in(0, 100), in(0, 100), in(0, 7), in(0, 3), in(0, 100), in(0, 100), in(0, 1000000),
        in(0, 3), in(0, 1000));
}

} // namespace

// Random sequences of unloads, as RapidCheck draws them, each judged
// against the files and the store after it: what the window says of the
// unload, every message of the export, and at the end where every sample
// and picture went.
TEST(UnloadFlowProperty, EveryStoredSampleAndPictureReachesTheExportFolder)
{
    vantelo_property::PropertyRun run;
    // Some seconds in the test command.
    run.Cases = 40;
    run.DeepCases = 600;
    run.MaxSize = 10;
    TSequenceTally tally;
    vantelo_property::CheckProperty(run, [&] {
        const int start = *rc::gen::inRange(0, int(std::size(kStarts)));
        const std::vector<TStepDraw> steps = *rc::gen::container<std::vector<TStepDraw>>(StepDraws());
        const int format = *rc::gen::resize(100, rc::gen::inRange(0, int(std::size(kFormats))));
        const std::string failed = RunSequence(start, steps, &tally, format);
        if (!failed.empty())
            RC_FAIL(failed);
    });
    std::printf("[ property ] %d sequences, %d unloads (%d after Clear Local Data, %d with the export off, %d cut by a "
                "lost link, %d with another run exporting meanwhile, %d after the clock was set back a little), %d "
                "data files written, %d \"also wrote\" messages judged (%d of an earlier unload in this window), %d "
                "\"exported meanwhile\"\n",
                tally.Sequences, tally.Steps, tally.Clears, tally.Off, tally.Cuts, tally.Others, tally.Backs, tally.Files,
                tally.AlsoWrote, tally.AlsoWroteCut, tally.Meanwhile);
    for (const auto& [name, n] : tally.Formats)
        std::printf("[ property ] %d sequences exported %s\n", n, name.c_str());
}

// The sequences the property found broken, shrunk, each kept as a row.
TEST(UnloadFlowProperty, ShrunkSequencesStayMended)
{
    const struct {
        const char* Name;
        int Start;
        std::vector<TStepDraw> Steps;
    } rows[] = {
        // An export whose folder was gone left six samples owed; the store
        // was cleared and two were logged: the next export's file holds the
        // two, and no "also wrote" is said of the six no file holds.
        {"owed samples cleared before the next export", 0,
         {{99, 1, 0, -1, 3, 0, 0, 1, false, false, false, 0, 0}, {99, 1, 0, -1, 1, 0, 0, 0, false, true, false, 0, 0}}},
        // SMS records owed by a failed export make no column: the next
        // export's count leaves them out.
        {"SMS records owed by a failed export", 0,
         {{99, 1, 0, -1, 2, 0, 2, 1, false, false, false, 0, 0}, {99, 1, 0, -1, 1, 0, 0, 0, false, false, false, 0, 0}}},
        // A range with the export off that stores a picture alone.
        {"a picture alone with the export off", 1, {{99, 1, 0, -1, 0, 1, 0, 0, false, false, true, 1, 0}}},
        // An unload cut by a lost link stored two samples, owed; the logger's
        // clock set back onto them gives one of them again with its value:
        // the export writes both, and the "also wrote" of the cut unload
        // counts the one the logger did not give again.
        {"the logger gives again what a cut unload stored", 0,
         {{99, 1, 0, -1, 1, 0, 0, 0, false, false, false, 0, 0, 0, true, false},
          {99, 1, 0, -1, 1, 0, 0, 0, false, false, false, 0, 0, 1, false, false}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        EXPECT_EQ(RunSequence(r.Start, r.Steps), "");
    }
}

// A profile file of an earlier version owes the samples from a start on:
// the next automatic export writes them up to the last stored one with its
// own, once, and the file owes nothing afterwards.
TEST(UnloadFlow, AnEarlierVersionsOwedStartIsExportedToTheEndOfTheStore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path() + QStringLiteral("/base/");
    const QString exports = dir.path() + QStringLiteral("/exports/");
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("PROP0001")));
    ASSERT_TRUE(QDir().mkpath(exports));
    TLoggerProfile profile;
    profile.SetBaseFolder(base);
    profile.Name = QStringLiteral("Weir");
    profile.SerialNo = QStringLiteral("PROP0001");
    profile.Type = kK9FX;
    ASSERT_TRUE(profile.SaveProfile());
    const TSampleStore store(profile);
    ASSERT_TRUE(QDir().mkpath(store.DataFolder()));
    // Stored: 1 and 2 exported long ago, 3 to 5 owed (the earlier version
    // noted 3's instant), 6 the new unload's, laid before them by a clock
    // set back.
    const std::vector<TSampleRecord> records{{Utc(2026, 1, 1, 1), 1}, {Utc(2026, 1, 1, 2), 2},
                                             {Utc(2026, 1, 3, 1), 3}, {Utc(2026, 1, 3, 2), 4},
                                             {Utc(2026, 2, 3, 3), 5}, {Utc(2026, 1, 2, 12), 6}};
    std::map<int, std::vector<TSampleRecord>> months;
    for (const TSampleRecord& r : records)
        months[StoreTime::MonthKey(r.Time)].push_back(r);
    for (auto& [month, part] : months) {
        TStoreFile::SortUnique(part);
        ASSERT_TRUE(TStoreFile::WriteSamples(store.MonthFilePath(month, 1), part, 0).Ok());
    }
    ASSERT_TRUE(TIniFile(profile.ProfileFilePath())
                    .WriteString(QStringLiteral("Logger"), QStringLiteral("ExportDueFrom"),
                                 QString::number(Utc(2026, 1, 3, 1))));
    WriteRegString(QStringLiteral("ExportFolder"), exports);
    WriteRegInt(QStringLiteral("ExportType"), 2); // CSV

    TUnloadFlow flow(profile, {true, 0, QTimeZone("Europe/Berlin"), [] { return Utc(2026, 3, 1, 12); }});
    QStringList messages;
    flow.OnMessage = [&](const QString& text, TDialogType) { messages << text; };
    const TUnloadFlow::TOutcome outcome = flow.Run([] {
        TUnloadFlow::TUnloaded u;
        u.Count = 1;
        u.First = u.Last = StoreTime::ToDateTime(Utc(2026, 1, 2, 12));
        return u;
    });
    WriteRegString(QStringLiteral("ExportFolder"), QString());
    WriteRegInt(QStringLiteral("ExportType"), 0);
    ASSERT_TRUE(outcome.Exported.Ok) << messages.join(QLatin1Char('\n')).toStdString();
    const QStringList files = QDir(exports).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Sample Export Complete: ") + exports + files.first()});
    const std::optional<std::vector<int>> values = CsvValues(exports + files.first());
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (std::vector<int>{6, 3, 4, 5}));
    EXPECT_TRUE(ReadExportDue(profile).Empty());
    EXPECT_TRUE(TIniFile(profile.ProfileFilePath()).ReadString("Logger", "ExportDueFrom", "").isEmpty());
}

// A note of what is owed that is no period (a hand edit, a torn file) owes
// nothing known: the user is told that something may be missing, the
// unload's own samples are exported once, and the note is gone afterwards.
TEST(UnloadFlow, ADamagedOwedNoteIsToldAndRemoved)
{
    const struct {
        const char* Label;
        const char* From;
        const char* To;
    } cases[] = {
        {"garbage", "yesterday", "today"},
        {"an end before the start", "3", "2"},
        {"numbers no time can be", "99999999999999999999", "99999999999999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString base = dir.path() + QStringLiteral("/base/");
        const QString exports = dir.path() + QStringLiteral("/exports/");
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("PROP0001")));
        ASSERT_TRUE(QDir().mkpath(exports));
        TLoggerProfile profile;
        profile.SetBaseFolder(base);
        profile.Name = QStringLiteral("Weir");
        profile.SerialNo = QStringLiteral("PROP0001");
        profile.Type = kK9FX;
        ASSERT_TRUE(profile.SaveProfile());
        const TSampleStore store(profile);
        ASSERT_TRUE(QDir().mkpath(store.DataFolder()));
        const qint64 t = Utc(2026, 1, 2, 12);
        ASSERT_TRUE(TStoreFile::WriteSamples(store.MonthFilePath(StoreTime::MonthKey(t), 1), {{t, 7}}, 0).Ok());
        TIniFile ini(profile.ProfileFilePath());
        ASSERT_TRUE(ini.WriteString(QStringLiteral("Logger"), QStringLiteral("ExportDueFrom"), c.From));
        ASSERT_TRUE(ini.WriteString(QStringLiteral("Logger"), QStringLiteral("ExportDueTo"), c.To));
        WriteRegString(QStringLiteral("ExportFolder"), exports);
        WriteRegInt(QStringLiteral("ExportType"), 2); // CSV

        TUnloadFlow flow(profile, {true, 0, QTimeZone("UTC"), [] { return Utc(2026, 3, 1, 12); }});
        QStringList messages;
        flow.OnMessage = [&](const QString& text, TDialogType) { messages << text; };
        const TUnloadFlow::TOutcome outcome = flow.Run([t] {
            TUnloadFlow::TUnloaded u;
            u.Count = 1;
            u.First = u.Last = StoreTime::ToDateTime(t);
            u.Stored = TUnloadFlow::TStoredInstants{{1, {t}}};
            return u;
        });
        WriteRegString(QStringLiteral("ExportFolder"), QString());
        WriteRegInt(QStringLiteral("ExportType"), 0);
        EXPECT_TRUE(outcome.Exported.Ok);
        const QStringList files = QDir(exports).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("unreadable"))) << messages[0].toStdString();
        EXPECT_EQ(messages[1], QStringLiteral("Sample Export Complete: ") + exports + files.first());
        EXPECT_EQ(CsvValues(exports + files.first()), std::optional(std::vector<int>{7}));
        const TIniFile after(profile.ProfileFilePath());
        EXPECT_FALSE(after.ValueExists(QStringLiteral("Logger"), QStringLiteral("ExportDueFrom")));
        EXPECT_FALSE(after.ValueExists(QStringLiteral("Logger"), QStringLiteral("ExportDueTo")));
        EXPECT_FALSE(ReadExportDue(profile).Damaged);
    }
}

namespace {

// A K9 FX profile with samples 1 to n of channel 1 stored, ten minutes apart
// from 1 January 2026, and an export folder; CSV exports by the serial
// number.
struct TStoredProfile {
    explicit TStoredProfile(const QString& root, int n, const QString& serial = QStringLiteral("PROP0001"))
    {
        Base = root + QStringLiteral("/base/");
        Exports = root + QStringLiteral("/exports/");
        QDir().mkpath(Base + serial);
        QDir().mkpath(Exports);
        Profile.SetBaseFolder(Base);
        Profile.Name = QStringLiteral("Weir");
        Profile.SerialNo = serial;
        Profile.Type = kK9FX;
        EXPECT_TRUE(Profile.SaveProfile());
        const TSampleStore store(Profile);
        QDir().mkpath(store.DataFolder());
        std::vector<TSampleRecord> records;
        for (int i = 1; i <= n; ++i) {
            records.push_back({Time(i), double(i)});
            Instants[1].push_back(Time(i));
        }
        EXPECT_TRUE(TStoreFile::WriteSamples(store.MonthFilePath(202601, 1), records, 0).Ok());
        WriteRegString(QStringLiteral("ExportFolder"), Exports);
        WriteRegInt(QStringLiteral("ExportType"), 2); // CSV
        WriteRegInt(QStringLiteral("ExportFileName"), 0);
    }
    ~TStoredProfile()
    {
        WriteRegString(QStringLiteral("ExportFolder"), QString());
        WriteRegInt(QStringLiteral("ExportType"), 0);
    }
    static qint64 Time(int i) { return Utc(2026, 1, 1, 0) + i * 10 * kMinute; }
    // An unload that brought samples 1 to 4 and stored those instants.
    static TUnloadFlow::TUnloaded FirstFour(const TUnloadFlow::TStoredInstants& stored)
    {
        TUnloadFlow::TUnloaded u;
        u.Count = 4;
        u.First = StoreTime::ToDateTime(Time(1));
        u.Last = StoreTime::ToDateTime(Time(4));
        u.Stored = stored;
        return u;
    }
    // A run whose unload brought nothing new.
    TUnloadFlow::TOutcome RunEmpty(QStringList& messages)
    {
        TUnloadFlow flow(Profile, {true, 0, QTimeZone("Europe/Berlin"), [] { return Utc(2026, 3, 1, 12); }});
        flow.OnMessage = [&](const QString& text, TDialogType) { messages << text; };
        return flow.Run([] { return TUnloadFlow::TUnloaded{}; });
    }
    // Every value across the export folder's files (those of this profile's
    // serial number when another profile exports there too).
    std::multiset<int> Exported() const
    {
        std::multiset<int> values;
        for (const QString& name : QDir(Exports).entryList({Profile.SerialNo + QStringLiteral(" *")}, QDir::Files)) {
            const std::optional<std::vector<int>> v = CsvValues(Exports + name);
            EXPECT_TRUE(v) << name.toStdString();
            if (v)
                values.insert(v->begin(), v->end());
        }
        return values;
    }
    QString Base;
    QString Exports;
    TLoggerProfile Profile;
    TUnloadFlow::TStoredInstants Instants;
};

} // namespace

// An export file written and noted, but the run was stopped before it was
// settled: one still beside its place is removed and its samples exported
// afresh; one in its place under its unplaced name as well is settled, and
// none of its samples is written again; one that is gone (removed by anyone
// but its writer) is no proof that it was placed: its samples are exported
// afresh.
TEST(UnloadFlow, AFileNotedButNotInPlaceIsWrittenOnceAfterwards)
{
    const struct {
        const char* Label;
        bool Placed;   // the file reached its place
        bool Unplaced; // and its unplaced name is still there
    } cases[] = {
        {"stopped before the move", false, true},
        {"stopped with the file under both names", true, true},
        {"its unplaced file removed by another", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TStoredProfile p(dir.path(), 4);
        const QString place = p.Exports + QStringLiteral("PROP0001 2026-01-01 01-40-00.csv");
        const QString unplaced = place + QStringLiteral(".writing.00c0ffee");
        const QByteArray content = "Date/Time,Ch1\r\n01.01.2026 01:10:00,1\r\n01.01.2026 01:20:00,2\r\n"
                                   "01.01.2026 01:30:00,3\r\n01.01.2026 01:40:00,4\r\n";
        if (c.Placed)
            ASSERT_TRUE(WriteAll(place, content));
        if (c.Placed && c.Unplaced)
            ASSERT_EQ(::link(QFile::encodeName(place).constData(), QFile::encodeName(unplaced).constData()), 0);
        else if (c.Unplaced)
            ASSERT_TRUE(WriteAll(unplaced, content));
        TExportDue due;
        due.Pending = {{unplaced, p.Instants}};
        ASSERT_TRUE(WriteExportDue(p.Profile, due));

        QStringList messages;
        const TUnloadFlow::TOutcome outcome = p.RunEmpty(messages);
        EXPECT_TRUE(outcome.Exported.Ok) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(unplaced));
        EXPECT_EQ(p.Exported(), (std::multiset<int>{1, 2, 3, 4}));
        EXPECT_EQ(QDir(p.Exports).entryList(QDir::Files).size(), 1);
        EXPECT_TRUE(ReadExportDue(p.Profile).Empty());
        EXPECT_EQ(messages.filter(QStringLiteral("Sample Export Complete")).size(), c.Placed ? 0 : 1);
    }
}

// Owed samples of a series the export catalogue does not name are still
// written (under the series' number), never settled unwritten: a file is
// settled without being written only when none of its samples is stored.
TEST(UnloadFlow, OwedSamplesOfASeriesNoCatalogueNamesAreWritten)
{
    const struct {
        const char* Label;
        int Type;
        int DataId;
    } cases[] = {
        {"a profile whose model is not known", 0, 1},
        {"a data id no channel of the model has", kK9FX, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TStoredProfile p(dir.path(), 4);
        p.Profile.Type = c.Type;
        ASSERT_TRUE(p.Profile.SaveProfile());
        const TSampleStore store(p.Profile);
        std::vector<TSampleRecord> records;
        TOwedInstants owed;
        for (int i = 1; i <= 4; ++i) {
            records.push_back({TStoredProfile::Time(i), double(10 + i)});
            owed[c.DataId].push_back(TStoredProfile::Time(i));
        }
        ASSERT_TRUE(QFile::remove(store.MonthFilePath(202601, 1)));
        ASSERT_TRUE(TStoreFile::WriteSamples(store.MonthFilePath(202601, c.DataId), records, 0).Ok());
        TExportDue due;
        due.Instants = owed;
        ASSERT_TRUE(WriteExportDue(p.Profile, due));

        QStringList messages;
        const TUnloadFlow::TOutcome outcome = p.RunEmpty(messages);
        EXPECT_TRUE(outcome.Exported.Ok) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(p.Exported(), (std::multiset<int>{11, 12, 13, 14})) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(ReadExportDue(p.Profile).Empty());
    }
}

// An earlier version's note owed the samples from a start to the end of the
// store. Files the store never wrote in its folder change nothing of that;
// a month that cannot be read keeps the note whole (it is told, and nothing
// is said complete) until it can be read again.
TEST(UnloadFlow, AnEarlierVersionsOpenNoteIsNeverShortened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TStoredProfile p(dir.path(), 4);
    const TSampleStore store(p.Profile);
    for (const char* stray : {".directory", "desktop.ini", "Thumbs.db"})
        ASSERT_TRUE(WriteAll(QDir(store.DataFolder()).filePath(QString::fromLatin1(stray)), "[stray]\r\n"));
    // A later month, damaged.
    const QString damaged = store.MonthFilePath(202602, 1);
    ASSERT_TRUE(WriteAll(damaged, "not a month file"));
    ASSERT_TRUE(TIniFile(p.Profile.ProfileFilePath())
                    .WriteString(QStringLiteral("Logger"), QStringLiteral("ExportDueFrom"),
                                 QString::number(TStoredProfile::Time(2))));
    QStringList messages;
    TUnloadFlow::TOutcome outcome = p.RunEmpty(messages);
    EXPECT_FALSE(outcome.Exported.Ok);
    EXPECT_TRUE(messages.filter(QStringLiteral("Sample Export Complete")).isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(messages.filter(QStringLiteral("202602_1.dat")).isEmpty()) << messages.join('\n').toStdString();
    const TExportDue kept = ReadExportDue(p.Profile);
    ASSERT_TRUE(kept.Samples);
    EXPECT_EQ(kept.Samples->Start, TStoredProfile::Time(2));
    EXPECT_EQ(kept.Samples->End, kDueOpenEnd);

    // Mended: February's samples too, from the start noted to the end.
    ASSERT_TRUE(QFile::remove(damaged));
    ASSERT_TRUE(TStoreFile::WriteSamples(damaged, {{Utc(2026, 2, 3, 4), 5}}, 0).Ok());
    messages.clear();
    outcome = p.RunEmpty(messages);
    EXPECT_TRUE(outcome.Exported.Ok) << messages.join('\n').toStdString();
    EXPECT_EQ(p.Exported(), (std::multiset<int>{2, 3, 4, 5}));
    EXPECT_TRUE(ReadExportDue(p.Profile).Empty());
}

// The export folder out of reach (none set, a file where a folder of its
// path should be, gone): the run says so and says nothing complete, leaves
// no file behind, and what the unload stored stays owed; once the folder is
// back the next run writes each of those samples once.
TEST(UnloadFlow, AnExportFolderOutOfReachKeepsWhatIsOwedAndSaysSo)
{
    const struct {
        const char* Label;
        const char* Folder; // under the test's folder; empty: none set
    } cases[] = {
        {"no export folder set", ""},
        {"a file in the folder's path", "blocked/exports/"},
        {"a folder that is gone", "gone/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TStoredProfile p(dir.path(), 4);
        ASSERT_TRUE(WriteAll(dir.path() + QStringLiteral("/blocked"), "a file"));
        const QString folder = *c.Folder ? dir.path() + QLatin1Char('/') + QString::fromLatin1(c.Folder) : QString();
        WriteRegString(QStringLiteral("ExportFolder"), folder);
        TUnloadFlow flow(p.Profile, {true, 0, QTimeZone("Europe/Berlin"), [] { return Utc(2026, 3, 1, 12); }});
        QStringList messages;
        flow.OnMessage = [&](const QString& text, TDialogType) { messages << text; };
        const TUnloadFlow::TStoredInstants brought = p.Instants;
        const TUnloadFlow::TOutcome outcome = flow.Run([&brought] { return TStoredProfile::FirstFour(brought); });
        EXPECT_FALSE(outcome.Exported.Ok);
        EXPECT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.filter(QStringLiteral("Complete")).isEmpty()) << messages.join('\n').toStdString();
        EXPECT_EQ(ReadExportDue(p.Profile).Instants, p.Instants);
        EXPECT_TRUE(p.Exported().empty());
        if (!folder.isEmpty())
            EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

        WriteRegString(QStringLiteral("ExportFolder"), p.Exports);
        messages.clear();
        EXPECT_TRUE(p.RunEmpty(messages).Exported.Ok) << messages.join('\n').toStdString();
        EXPECT_EQ(p.Exported(), (std::multiset<int>{1, 2, 3, 4}));
        EXPECT_EQ(QDir(p.Exports).entryList(QDir::Files | QDir::Hidden).size(), 1);
        EXPECT_TRUE(ReadExportDue(p.Profile).Empty());
    }
}

// Another run of the program on the same profile folder (a second station,
// or the unattended run beside the open window) notes what its unload
// stored while this run's export is writing its file: that stays owed, and
// the next export writes it; nothing this run wrote is written again.
// A run whose unload noted its samples owed, and whose export finds that
// another run on the profile exported them meanwhile (a scheduled run beside
// a window), says so and names the file that holds them, or, when no file
// is noted, the export folder; samples the other run left owed, or this
// run's export wrote, are not told as the other's.
TEST(UnloadFlow, SamplesAnotherRunExportedAreToldWithTheirFile)
{
    const struct {
        const char* Label;
        int OtherTakes;        // of samples 1 to 4, how many the other run's note holds when it exports
        bool FileNoted;        // the other run's export file is in the profile file's record
        const char* Told;      // what this run says of them; empty: nothing
        // The record names an earlier file that held the same instants with
        // the values they replaced (a logger whose clock was set back logged
        // them again): only the file holding them now is named.
        bool EarlierFileNoted = false;
    } cases[] = {
        {"all four exported by the other run", 4, true, "4 of the samples this unload stored were exported meanwhile"},
        {"two exported by the other run", 2, true, "2 of the samples this unload stored were exported meanwhile"},
        {"its file not noted", 4, false, "4 of the samples this unload stored were exported meanwhile"},
        {"none: this run exports its own", 0, true, ""},
        {"an earlier file held their replaced values", 4, true,
         "4 of the samples this unload stored were exported meanwhile", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TStoredProfile p(dir.path(), 4);
        const TUnloadFlow::TStoredInstants mine = p.Instants;
        TUnloadFlow flow(p.Profile, {true, 0, QTimeZone("Europe/Berlin"), [] { return Utc(2026, 3, 1, 12); }});
        QStringList messages;
        flow.OnMessage = [&](const QString& text, TDialogType) { messages << text; };
        QStringList otherSaid;
        flow.OnUnloaded = [&](const TUnloadFlow::TUnloaded&) {
            if (c.OtherTakes == 0)
                return;
            // The other run exports what is owed before this one's export;
            // it takes the samples its own note holds, the rest stays owed.
            TExportDue due = ReadExportDue(p.Profile);
            const TOwedInstants left{{1, std::vector<qint64>(mine.at(1).begin() + c.OtherTakes, mine.at(1).end())}};
            RemoveInstants(due.Instants, left);
            ASSERT_TRUE(WriteExportDue(p.Profile, due));
            if (c.EarlierFileNoted) {
                TIniFile ini(p.Profile.ProfileFilePath());
                ini.BeginUpdate();
                NoteExportedFiles(ini, {{p.Exports + QStringLiteral("earlier.csv"), mine}});
                ASSERT_TRUE(ini.EndUpdate());
            }
            EXPECT_TRUE(p.RunEmpty(otherSaid).Exported.Ok) << otherSaid.join('\n').toStdString();
            TExportDue after = ReadExportDue(p.Profile);
            AddInstants(after.Instants, left);
            ASSERT_TRUE(WriteExportDue(p.Profile, after));
            if (!c.FileNoted) {
                TIniFile ini(p.Profile.ProfileFilePath());
                for (const QString& key : ini.ReadSection(QStringLiteral("Logger")))
                    if (key.startsWith(QStringLiteral("ExportedFile")))
                        ini.DeleteKey(QStringLiteral("Logger"), key);
            }
        };
        const TUnloadFlow::TOutcome outcome = flow.Run([&mine] { return TStoredProfile::FirstFour(mine); });
        EXPECT_TRUE(outcome.Exported.Ok) << messages.join('\n').toStdString();
        EXPECT_EQ(p.Exported(), (std::multiset<int>{1, 2, 3, 4})) << "each sample once";
        const QStringList otherFiles = otherSaid.filter(QStringLiteral("Sample Export Complete: "));
        const QStringList told = messages.filter(QStringLiteral("exported meanwhile"));
        if (QString::fromLatin1(c.Told).isEmpty()) {
            EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(told.size(), 1) << messages.join('\n').toStdString();
        EXPECT_TRUE(told.first().startsWith(QString::fromLatin1(c.Told))) << told.first().toStdString();
        ASSERT_EQ(otherFiles.size(), 1);
        const QString file = otherFiles.first().mid(QStringLiteral("Sample Export Complete: ").size());
        if (c.FileNoted)
            EXPECT_TRUE(told.first().endsWith(QStringLiteral("They are in:\r\n") + file)) << told.first().toStdString();
        else
            EXPECT_TRUE(told.first().endsWith(QStringLiteral("into the export folder ")
                                              + QDir::toNativeSeparators(p.Exports) + QLatin1Char('.')))
                << told.first().toStdString();
        // This run's own file holds only what the other left.
        const bool ownFile = std::any_of(messages.begin(), messages.end(), [](const QString& m) {
            return m.startsWith(QStringLiteral("Sample Export Complete: "));
        });
        EXPECT_EQ(ownFile, c.OtherTakes < 4);
    }
}

// Of what this run's unload stored, another run on the profile exported
// everything meanwhile: the message counts the samples the other run's file
// holds (the SMS records make no column and are in no file), and the camera
// pictures the other run put in the picture folder are told with that folder,
// also those it saved under a numbered name (" (2)") as their own names were
// taken (a link there whose file is gone).
TEST(UnloadFlow, WhatAnotherRunExportedIsCountedAsItsFilesHoldIt)
{
    const struct {
        const char* Label;
        int Sms;      // SMS records this unload stored beside the four samples
        int Pictures; // camera pictures this unload stored
        bool NamesTaken = false; // the pictures' own names were taken before the other run wrote them
    } cases[] = {
        {"two SMS records among them", 2, 0},
        {"a camera picture among them", 0, 1},
        {"SMS records and pictures", 2, 2},
        {"pictures under numbered names", 0, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TStoredProfile p(dir.path(), 4);
        const QString pictures = dir.path() + QStringLiteral("/pictures/");
        ASSERT_TRUE(QDir().mkpath(pictures));
        WriteRegString(QStringLiteral("ImageFolder"), pictures);
        TUnloadFlow::TStoredInstants mine = p.Instants;
        const TSampleStore store(p.Profile);
        if (c.Sms > 0) {
            std::vector<TSampleRecord> sms;
            for (int i = 0; i < c.Sms; ++i) {
                sms.push_back({TStoredProfile::Time(i + 1) + kMinute, 1});
                mine[121].push_back(TStoredProfile::Time(i + 1) + kMinute);
            }
            ASSERT_TRUE(TStoreFile::WriteSamples(store.MonthFilePath(202601, 121), sms, 0).Ok());
        }
        std::vector<TCameraImage> images;
        for (int i = 0; i < c.Pictures; ++i) {
            images.push_back({TStoredProfile::Time(i + 1) + 2 * kMinute, "JPEG " + QByteArray::number(i)});
            mine[127].push_back(images.back().Time);
        }
        if (!images.empty())
            ASSERT_TRUE(store.SaveImages(images).Ok());
        TUnloadFlow flow(p.Profile, {true, 0, QTimeZone("Europe/Berlin"), [] { return Utc(2026, 3, 1, 12); }});
        QStringList messages;
        flow.OnMessage = [&](const QString& text, TDialogType) { messages << text; };
        QStringList otherSaid;
        flow.OnUnloaded = [&](const TUnloadFlow::TUnloaded&) {
            if (c.NamesTaken) {
                const TExportTimeBase base{IsLoggerTimeModel(kK9FX), 0, QTimeZone("Europe/Berlin")};
                for (const TCameraImage& image : images)
                    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/gone.jpg"),
                                            pictures + PictureFileName(base.ToPc(image.Time), GetSiteName(p.Profile))));
            }
            EXPECT_TRUE(p.RunEmpty(otherSaid).Exported.Ok) << otherSaid.join('\n').toStdString();
            if (c.NamesTaken)
                EXPECT_EQ(QDir(pictures).entryList({QStringLiteral("* (2).jpg")}, QDir::Files).size(), c.Pictures);
        };
        const TUnloadFlow::TOutcome outcome = flow.Run([&mine] { return TStoredProfile::FirstFour(mine); });
        WriteRegString(QStringLiteral("ImageFolder"), QString());
        EXPECT_TRUE(outcome.Exported.Ok) << messages.join('\n').toStdString();
        EXPECT_EQ(p.Exported(), (std::multiset<int>{1, 2, 3, 4})) << "the four samples, once, in the other's file";
        const QStringList otherFiles = otherSaid.filter(QStringLiteral("Sample Export Complete: "));
        ASSERT_EQ(otherFiles.size(), 1) << otherSaid.join('\n').toStdString();
        const QString file = otherFiles.first().mid(QStringLiteral("Sample Export Complete: ").size());
        const QStringList samples = messages.filter(QStringLiteral("of the samples this unload stored"));
        ASSERT_EQ(samples.size(), 1) << messages.join('\n').toStdString();
        EXPECT_TRUE(samples.first().startsWith(QStringLiteral("4 of the samples this unload stored were exported "
                                                              "meanwhile")))
            << samples.first().toStdString();
        EXPECT_TRUE(samples.first().endsWith(QStringLiteral("They are in:\r\n") + file)) << samples.first().toStdString();
        EXPECT_EQ(QDir(pictures).entryList(QDir::Files).size(), c.Pictures);
        const QStringList told = messages.filter(QStringLiteral("camera pictures this unload stored"));
        if (c.Pictures == 0) {
            EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(told.size(), 1) << messages.join('\n').toStdString();
        EXPECT_EQ(told.first(), QStringLiteral("%1 of the camera pictures this unload stored were exported meanwhile by "
                                               "another run of Vantelo on this profile (another window, or a scheduled "
                                               "run), into the picture folder %2.")
                                    .arg(c.Pictures)
                                    .arg(QDir::toNativeSeparators(pictures)));
    }
}

TEST(UnloadFlow, WhatAnotherRunNotesWhileThisOneExportsStaysOwed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TStoredProfile p(dir.path(), 6);
    const TUnloadFlow::TStoredInstants mine{{1, std::vector<qint64>(p.Instants[1].begin(), p.Instants[1].begin() + 4)}};
    const TOwedInstants theirs{{1, std::vector<qint64>(p.Instants[1].begin() + 4, p.Instants[1].end())}};
    TUnloadFlow flow(p.Profile, {true, 0, QTimeZone("Europe/Berlin"), [] { return Utc(2026, 3, 1, 12); }});
    QStringList messages;
    flow.OnMessage = [&](const QString& text, TDialogType) { messages << text; };
    bool noted = false;
    flow.OnStatus = [&](const QString&) {
        if (std::exchange(noted, true))
            return;
        // The other run's unload: its pointers and what it owes, in one
        // replace of the profile file.
        TIniFile other(p.Profile.ProfileFilePath());
        other.BeginUpdate();
        NoteOwedInstants(other, theirs);
        ASSERT_TRUE(other.EndUpdate());
    };
    const TUnloadFlow::TOutcome outcome = flow.Run([&mine] { return TStoredProfile::FirstFour(mine); });
    ASSERT_TRUE(noted);
    EXPECT_TRUE(outcome.Exported.Ok) << messages.join('\n').toStdString();
    EXPECT_EQ(p.Exported(), (std::multiset<int>{1, 2, 3, 4}));
    EXPECT_EQ(ReadExportDue(p.Profile).Instants, theirs);

    messages.clear();
    EXPECT_TRUE(p.RunEmpty(messages).Exported.Ok) << messages.join('\n').toStdString();
    EXPECT_EQ(p.Exported(), (std::multiset<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(ReadExportDue(p.Profile).Empty());
}

namespace {

// The names left beside their places in folder.
QStringList Unplaced(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.writing.*")}, QDir::Files | QDir::Hidden);
}

// Notes instants as owed, as an unload does: under the profile's write lock,
// in one replace of its file.
void NoteOwed(const TLoggerProfile& profile, const TOwedInstants& instants)
{
    const TProfileWriteLock lock(QFileInfo(profile.ProfileFilePath()).path());
    ASSERT_TRUE(lock.Held());
    TIniFile ini(profile.ProfileFilePath());
    ini.BeginUpdate();
    NoteOwedInstants(ini, instants);
    ASSERT_TRUE(ini.EndUpdate());
}

} // namespace

// Two profiles export into one folder. The first one's run was stopped after
// it noted its file and before it put it in its place; minutes later the
// second profile's run exports there. The first profile's file is its own
// to settle: the second leaves it, and the first one's next run writes each
// of its samples once.
TEST(UnloadFlow, AnotherProfilesExportLeavesAFileThisProfileNoted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TStoredProfile b(dir.path() + QStringLiteral("/b"), 3, QStringLiteral("PROP0002"));
    TStoredProfile a(dir.path() + QStringLiteral("/a"), 4);
    b.Exports = a.Exports;
    const QString place = a.Exports + QStringLiteral("PROP0001 2026-01-01 01-40-00.csv");
    const QString unplaced = place + QStringLiteral(".writing.00c0ffee");
    ASSERT_TRUE(WriteAll(unplaced, "Date/Time,Ch1\r\n01.01.2026 01:10:00,1\r\n01.01.2026 01:20:00,2\r\n"));
    TExportDue due;
    due.Pending = {{unplaced, a.Instants}};
    ASSERT_TRUE(WriteExportDue(a.Profile, due));
    // Written two minutes ago.
    const utimbuf old{::time(nullptr) - 120, ::time(nullptr) - 120};
    ASSERT_EQ(::utime(QFile::encodeName(unplaced).constData(), &old), 0);

    QStringList messages;
    NoteOwed(b.Profile, b.Instants);
    ASSERT_TRUE(b.RunEmpty(messages).Exported.Ok) << messages.join('\n').toStdString();
    EXPECT_EQ(b.Exported(), (std::multiset<int>{1, 2, 3}));
    EXPECT_EQ(Unplaced(a.Exports), QStringList{QFileInfo(unplaced).fileName()}) << "the other profile's file is left";

    messages.clear();
    ASSERT_TRUE(a.RunEmpty(messages).Exported.Ok) << messages.join('\n').toStdString();
    EXPECT_EQ(a.Exported(), (std::multiset<int>{1, 2, 3, 4})) << messages.join('\n').toStdString();
    EXPECT_EQ(b.Exported(), (std::multiset<int>{1, 2, 3}));
    EXPECT_EQ(QDir(a.Exports).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_TRUE(ReadExportDue(a.Profile).Empty());
    EXPECT_TRUE(ReadExportDue(b.Profile).Empty());
}

// Two processes export one profile at once: the second process's export
// runs while the first has put its data file in place and is still putting
// its pictures there. Neither removes nor takes the other's files: the
// first says nothing failed, and every sample and picture is in exactly one
// file.
TEST(UnloadFlow, TwoProcessesExportingOneProfileLeaveEachOthersFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TStoredProfile p(dir.path(), 6);
    const QString pictures = dir.path() + QStringLiteral("/pictures/");
    ASSERT_TRUE(QDir().mkpath(pictures));
    WriteRegString(QStringLiteral("ImageFolder"), pictures);
    const int camera = TSampleStore::CameraDataId(kK9FX);
    const auto picture = [](int n) { return QByteArray("\xFF\xD8picture ") + QByteArray::number(n) + "\xFF\xD9"; };
    std::vector<TImageRecord> images;
    for (int n = 1; n <= 3; ++n)
        images.push_back({TStoredProfile::Time(n) + 5 * kMinute, picture(n)});
    ASSERT_TRUE(TStoreFile::WriteImages(TSampleStore(p.Profile).MonthFilePath(202601, camera), images, 0).Ok());
    const auto instants = [&](int fromSample, int toSample, int fromPicture, int toPicture) {
        TOwedInstants owed;
        for (int i = fromSample; i <= toSample; ++i)
            owed[1].push_back(TStoredProfile::Time(i));
        for (int n = fromPicture; n <= toPicture; ++n)
            owed[camera].push_back(images[size_t(n - 1)].Time);
        return owed;
    };
    // The first process's unload stored samples 1 to 4 and two pictures.
    NoteOwed(p.Profile, instants(1, 4, 1, 2));

    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const auto first = [&] {
        ::close(ready[0]);
        ::close(go[1]);
        TUnloadFlow flow(p.Profile, {true, 0, QTimeZone("UTC"), [] { return Utc(2026, 3, 1, 12); }});
        QStringList said;
        bool waited = false;
        flow.OnMessage = [&](const QString& text, TDialogType) {
            said << text;
            // Its data file is in its place; its pictures are not yet.
            if (text.startsWith(QStringLiteral("Sample Export Complete")) && !std::exchange(waited, true)) {
                char byte = 'x';
                if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1)
                    _exit(4);
            }
        };
        const TUnloadFlow::TExported e = flow.Export();
        if (!said.filter(QStringLiteral("Could not export")).isEmpty())
            std::fprintf(stderr, "the first process: %s\n", qPrintable(said.join(QLatin1Char('\n'))));
        return waited && e.Ok && e.PicturesWritten == 2 && said.filter(QStringLiteral("Could not export")).isEmpty();
    };
    QStringList messages;
    TUnloadFlow::TExported second;
    const auto mine = [&] {
        ::close(ready[1]);
        ::close(go[0]);
        char byte = 0;
        const bool waiting = ::read(ready[0], &byte, 1) == 1;
        EXPECT_TRUE(waiting) << "the first process never reached its pictures";
        if (waiting) {
            // The second process's unload stored samples 5 and 6 and a picture.
            NoteOwed(p.Profile, instants(5, 6, 3, 3));
            TUnloadFlow flow(p.Profile, {true, 0, QTimeZone("UTC"), [] { return Utc(2026, 3, 1, 12); }});
            flow.OnMessage = [&](const QString& text, TDialogType) { messages << text; };
            second = flow.Export();
        }
        (void)!::write(go[1], "x", 1);
        ::close(go[1]);
        ::close(ready[0]);
    };
    int firstExit = -1;
    RunBesideAnotherProcess(first, mine, firstExit);
    WriteRegString(QStringLiteral("ImageFolder"), QString());
    EXPECT_EQ(firstExit, 0) << "the first process said an export failed, or did not write all it took";
    EXPECT_TRUE(second.Ok) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.filter(QStringLiteral("Could not export")).isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(messages.filter(QStringLiteral("still writing")).isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(p.Exported(), (std::multiset<int>{1, 2, 3, 4, 5, 6}));
    QList<QByteArray> written;
    for (const QString& name : QDir(pictures).entryList(QDir::Files | QDir::Hidden))
        written << ReadFile(pictures + name);
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (QList<QByteArray>{picture(1), picture(2), picture(3)}));
    EXPECT_EQ(QDir(p.Exports).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_EQ(Unplaced(p.Exports), QStringList());
    EXPECT_TRUE(ReadExportDue(p.Profile).Empty());
    std::printf("[ two writers ] 2 processes on one profile: %zu samples and %lld pictures, %lld data files and %lld "
                "picture files, none removed by the other\n",
                p.Exported().size(), qlonglong(written.size()),
                qlonglong(QDir(p.Exports).entryList(QDir::Files).size()), qlonglong(written.size()));
}

// A run killed while the workbook or text writer fills its own file beside
// the export's noted one (the file-size limit's signal, as a full quota
// gives) leaves that writer's file: the next export of the profile takes it
// away with the noted name, writes each sample once, and leaves a file of
// the same form that no note of this profile names.
TEST(UnloadFlow, AKilledExportLeavesNothingBesideItsPlaceAfterTheNextExport)
{
    struct TCase {
        const char* Name;
        int ExportType;
        const char* Extension;
        bool LeavesAFile; // the text writer's unnamed file goes with its process
    };
    const TCase cases[] = {{"workbook", 0, "xlsx", true}, {"comma-separated text", 2, "csv", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TStoredProfile p(dir.path(), 600);
        WriteRegInt(QStringLiteral("ExportType"), c.ExportType);
        NoteOwed(p.Profile, p.Instants);
        // Another program's file that only looks like a writer's: not this
        // profile's to remove.
        const QString foreign = p.Exports + QStringLiteral("Other logger.%1.writing.0badf00d.%1.12345678.tmp")
                                                .arg(QLatin1String(c.Extension));
        ASSERT_TRUE(WriteAll(foreign, "not ours"));

        const TLimitedChild killed = RunUnderFileSizeLimit(8 * 1024, [&] {
            std::signal(SIGXFSZ, SIG_DFL); // killed by it, as a shell's ulimit -f does
            QStringList messages;
            (void)p.RunEmpty(messages);
            return 0;
        });
        ASSERT_TRUE(killed.Started);
        ASSERT_FALSE(killed.Exited) << killed.ErrorOutput.constData();
        ASSERT_EQ(killed.Signal, SIGXFSZ);
        const QStringList left = Unplaced(p.Exports);
        ASSERT_EQ(left.size(), c.LeavesAFile ? 2 : 1) << qPrintable(left.join('\n'));
        ASSERT_EQ(ReadExportDue(p.Profile).Pending.size(), 1u);

        QStringList messages;
        ASSERT_TRUE(p.RunEmpty(messages).Exported.Ok) << messages.join('\n').toStdString();
        EXPECT_EQ(Unplaced(p.Exports).join('\n').toStdString(), QFileInfo(foreign).fileName().toStdString())
            << messages.join('\n').toStdString();
        const QStringList placed =
            QDir(p.Exports).entryList({QStringLiteral("PROP0001 2026*.") + QLatin1String(c.Extension)}, QDir::Files);
        EXPECT_EQ(placed.size(), 1) << qPrintable(placed.join('\n'));
        if (c.ExportType == 2)
            EXPECT_EQ(p.Exported().size(), 600u) << "each sample once";
        EXPECT_TRUE(ReadExportDue(p.Profile).Empty());
    }
}

// Where the file system gives no unnamed files, the text writer's save
// writes under a name of its own beside the file; for a name holding a run of
// six or more X letters (a profile named so) that name is the file's own with
// the run's letters changed, not one with a suffix. A run killed while it
// wrote leaves it; the next export takes it away with the noted name. And
// what an older build's writers left without a note goes too once nobody
// writes it: not while a writer holds it, not while it is fresh, never an
// unplaced file itself, and nothing of another form.
TEST(UnloadFlow, WriterFilesNoNoteNamesOrOfXRunNamesGoOnceNobodyWritesThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TStoredProfile p(dir.path(), 600);
    p.Profile.Name = QStringLiteral("WeirXXXXXXX");
    WriteRegInt(QStringLiteral("ExportFileName"), 2); // the profile name
    NoteOwed(p.Profile, p.Instants);

    // A run killed while its export writes: its note names the unplaced file.
    const TLimitedChild killed = RunUnderFileSizeLimit(8 * 1024, [&] {
        std::signal(SIGXFSZ, SIG_DFL);
        QStringList messages;
        (void)p.RunEmpty(messages);
        return 0;
    });
    ASSERT_TRUE(killed.Started);
    ASSERT_EQ(killed.Signal, SIGXFSZ) << killed.ErrorOutput.constData();
    const std::vector<TPendingExport> pending = ReadExportDue(p.Profile).Pending;
    ASSERT_EQ(pending.size(), 1u);
    const QString noted = pending.front().File;
    ASSERT_TRUE(QFileInfo(noted).fileName().startsWith(QStringLiteral("WeirXXXXXXX "))) << qPrintable(noted);

    // The writer's own file of that name, as the save makes it without
    // unnamed files, held while it is written, and the writer killed.
    const TLimitedChild writer = RunUnderFileSizeLimit(4 * 1024, [&] {
        std::signal(SIGXFSZ, SIG_DFL);
        QTemporaryFile file(noted);
        file.setAutoRemove(false);
        if (!file.open())
            return 4;
        (void)file.fileName();
        HoldReplaceFile(int(file.handle()));
        const QByteArray line(100, 'v');
        for (;;)
            if (file.write(line) < 0 || !file.flush())
                return 5;
    });
    ASSERT_TRUE(writer.Started);
    ASSERT_EQ(writer.Signal, SIGXFSZ) << writer.ExitCode;
    const QString notedName = QFileInfo(noted).fileName();
    QStringList writerFiles;
    for (const QString& name : QDir(p.Exports).entryList(QDir::Files | QDir::Hidden))
        if (name != notedName && name.size() == notedName.size() && name.endsWith(notedName.mid(4 + 7)))
            writerFiles << name;
    ASSERT_EQ(writerFiles.size(), 1) << qPrintable(QDir(p.Exports).entryList(QDir::Files).join('\n'));

    // What an older build's writers left with no note, an hour ago; one a
    // writer holds; one made just now; unplaced files, in their places as
    // well or not (another profile exporting here may have them noted:
    // kept); and files of other forms.
    const QString place = QStringLiteral("PROP0001 2025-12-01 00-00-00.csv");
    const QString old = place + QStringLiteral(".writing.1234abcd");
    const QStringList unnoted{old + QStringLiteral(".AbCdEf"),
                              QStringLiteral("PROP0001 2025-12-01 00-00-00.xlsx.writing.89abcdef.xlsx.0a1b2c3d.tmp")};
    const QString held = QStringLiteral("PROP0001 2025-12-02 00-00-00.csv.writing.feedbeef.QwErTy");
    const QString fresh = QStringLiteral("PROP0001 2025-12-03 00-00-00.csv.writing.0badc0de.AsDfGh");
    const QString only = QStringLiteral("PROP0001 2025-12-04 00-00-00.csv.writing.abcdef12");
    const QStringList others{QStringLiteral("PROP0001 2025-12-01 00-00-00.csv.writing.1234abcd.bak"),
                             QStringLiteral("PROP0001 2025-12-01 00-00-00.csv.writing.1234"),
                             QStringLiteral("notes.writing.txt")};
    const time_t hourAgo = std::time(nullptr) - 3600;
    const utimbuf times{hourAgo, hourAgo};
    for (const QString& name : unnoted + others + QStringList{held, fresh, only, old}) {
        ASSERT_TRUE(WriteAll(p.Exports + name, "left"));
        if (name != fresh)
            ASSERT_EQ(::utime(QFile::encodeName(p.Exports + name).constData(), &times), 0);
    }
    ASSERT_EQ(::link(QFile::encodeName(p.Exports + old).constData(), QFile::encodeName(p.Exports + place).constData()),
              0);
    const int holder = ::open(QFile::encodeName(p.Exports + held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    QStringList messages;
    const bool ok = p.RunEmpty(messages).Exported.Ok;
    ::close(holder);
    ASSERT_TRUE(ok) << messages.join('\n').toStdString();
    const QStringList left = QDir(p.Exports).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(left.contains(writerFiles.first())) << "the killed writer's file";
    for (const QString& name : unnoted)
        EXPECT_FALSE(left.contains(name)) << qPrintable(name);
    for (const QString& name : others + QStringList{held, fresh, only, place, old})
        EXPECT_TRUE(left.contains(name)) << qPrintable(name);
    const QStringList placed = QDir(p.Exports).entryList({QStringLiteral("WeirXXXXXXX 2026*.csv")}, QDir::Files);
    ASSERT_EQ(placed.size(), 1) << qPrintable(left.join('\n'));
    const std::optional<std::vector<int>> values = CsvValues(p.Exports + placed.first());
    ASSERT_TRUE(values);
    EXPECT_EQ(values->size(), 600u) << "each sample once";
    EXPECT_TRUE(ReadExportDue(p.Profile).Empty());
    WriteRegInt(QStringLiteral("ExportFileName"), 0);
}

} // namespace unload_flow_test
