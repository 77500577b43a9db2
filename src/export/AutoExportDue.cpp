/*
 * Keeps a profile's note of what the automatic export still owes, in the Logger section of the
 * profile file: periods for samples and pictures, single instants by data id, files still pending,
 * and a list of files lately exported. Reading takes over what it can and reports the rest through
 * Damaged. WriteExportDue and UpdateExportDue change the file under the folder's write lock and in
 * one update, the latter merging in what other runs noted meanwhile. Instants are held as sorted
 * lists without duplicates, which the set operations rely on, and are stored as runs of equal
 * steps. TExportWriter holds one locked byte of a shared file, by which AtWork tells whether an
 * export is still running.
 */
#include "AutoExportDue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iterator>

#include "StoreTime.h"
#include "TIniFile.h"
#include "TLoggerProfile.h"
#include "TProfileWriteLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kLogger = QStringLiteral("Logger");
const QString kSamplesFrom = QStringLiteral("ExportDueFrom");
const QString kSamplesTo = QStringLiteral("ExportDueTo");
const QString kPicturesFrom = QStringLiteral("ExportPicturesDueFrom");
const QString kPicturesTo = QStringLiteral("ExportPicturesDueTo");
const QString kInstants = QStringLiteral("ExportDueInstants");
// A prefix, not a whole key: pending file 3 uses ExportDuePending3, ExportDuePending3Instants and,
// if it has a writer, ExportDuePending3Writer. PutExportDue deletes by this prefix, so a new key
// that begins with it would be deleted too.
const QString kPending = QStringLiteral("ExportDuePending");
// Also the suffix for the lists of the ExportedFile keys.
const QString kPendingInstants = QStringLiteral("Instants");
const QString kPendingWriter = QStringLiteral("Writer");
const QString kDamaged = QStringLiteral("ExportDueDamaged");
const QString kExportedFile = QStringLiteral("ExportedFile");

// The profile file, when the profile has one.
QString ProfileFile(const TLoggerProfile& profile)
{
    // An empty path tells the callers that there is nowhere to keep a note: readers then return an
    // empty result and writers false.
    if (profile.ProfileKey().isEmpty())
        return {};
    const QString path = profile.ProfileFilePath();
    return QFileInfo(path).isFile() ? path : QString();
}

// The range is half open: the start of the first month belongs to it, the end of the last month
// does not.
bool StoreCanHold(qint64 time)
{
    return time >= StoreTime::MonthStart(StoreTime::kFirstMonthKey)
           && time < StoreTime::MonthEnd(StoreTime::kLastMonthKey);
}

// A missing key reads as empty text, which is no number, so missing, malformed and out of range
// all give nullopt. ReadExportDue tells them apart by looking at the raw text.
std::optional<qint64> StoredInstant(const TIniFile& ini, const QString& key)
{
    bool number = false;
    const qint64 time = ini.ReadString(kLogger, key, QString()).toLongLong(&number);
    if (!number || !StoreCanHold(time))
        return std::nullopt;
    return time;
}

std::optional<TExportPeriod> ReadPeriod(const TIniFile& ini, const QString& fromKey, const QString& toKey,
                                        bool openEndAllowed)
{
    const std::optional<qint64> from = StoredInstant(ini, fromKey);
    if (!from)
        return std::nullopt;
    // Only a missing or empty end counts as open, and only where the caller allows it. A start
    // with the end "abc" gives no period at all.
    std::optional<qint64> to = StoredInstant(ini, toKey);
    if (!to && openEndAllowed && ini.ReadString(kLogger, toKey, QString()).isEmpty())
        to = kDueOpenEnd;
    // Equal ends are valid and mean a period of one instant.
    if (!to || *to < *from)
        return std::nullopt;
    return TExportPeriod{*from, *to};
}

void RemoveKey(TIniFile& ini, const QString& key)
{
    if (ini.ValueExists(kLogger, key))
        ini.DeleteKey(kLogger, key);
}

// The counterpart of ReadPeriod: an open end is stored by leaving the end key out. No period
// removes both keys, because a leftover one would be read as damage or, for the samples, as an
// open period.
void PutPeriod(TIniFile& ini, const QString& fromKey, const QString& toKey, const std::optional<TExportPeriod>& p)
{
    if (!p) {
        RemoveKey(ini, fromKey);
        RemoveKey(ini, toKey);
        return;
    }
    ini.WriteString(kLogger, fromKey, QString::number(p->Start));
    if (p->End == kDueOpenEnd)
        RemoveKey(ini, toKey);
    else
        ini.WriteString(kLogger, toKey, QString::number(p->End));
}

// The numbers n of the keys ExportDuePending<n>.
std::vector<int> PendingNumbers(const TIniFile& ini)
{
    // The anchors keep the Instants and Writer keys out, and six digits always fit an int.
    static const QRegularExpression kKey(QStringLiteral("^ExportDuePending(\\d{1,6})$"),
                                         QRegularExpression::CaseInsensitiveOption);
    std::vector<int> numbers;
    for (const QString& key : ini.ReadSection(kLogger))
        if (const QRegularExpressionMatch m = kKey.match(key); m.hasMatch())
            numbers.push_back(m.captured(1).toInt());
    // Sorted as numbers, so file 10 follows file 2 and the pending files keep the order in which
    // they were written.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

TExportDue ReadExportDue(const TLoggerProfile& profile)
{
    const QString path = ProfileFile(profile);
    if (path.isEmpty())
        return {};
    return ReadExportDue(TIniFile(path));
}

// Unreadable parts do not stop the reading: they are left out and Damaged is set, so the caller
// gets what is sound and knows that something is missing.
TExportDue ReadExportDue(const TIniFile& ini)
{
    // Only the samples were ever owed by a file that kept a start alone.
    TExportDue due;
    due.Samples = ReadPeriod(ini, kSamplesFrom, kSamplesTo, true);
    due.Pictures = ReadPeriod(ini, kPicturesFrom, kPicturesTo, false);
    // True when either key has text, which separates a period that was noted but cannot be read
    // from one that was never noted.
    const auto noted = [&ini](const QString& from, const QString& to) {
        return !ini.ReadString(kLogger, from, QString()).isEmpty() || !ini.ReadString(kLogger, to, QString()).isEmpty();
    };
    due.Damaged = (!due.Samples && noted(kSamplesFrom, kSamplesTo))
                  || (!due.Pictures && noted(kPicturesFrom, kPicturesTo));
    // The mark outlives the text that caused it: NoteOwedInstants sets it before replacing an
    // unreadable list.
    if (!ini.ReadString(kLogger, kDamaged, QString()).isEmpty())
        due.Damaged = true;
    // One bound for the whole note: a damaged file that repeats a long run
    // under many names holds no more than one list may.
    qint64 room = kMostOwedInstants;
    if (const QString text = ini.ReadString(kLogger, kInstants, QString()); !text.isEmpty()) {
        if (std::optional<TOwedInstants> instants = ParseInstants(text, room))
            due.Instants = std::move(*instants);
        else
            due.Damaged = true;
    }
    // The list of a pending file whose name is missing.
    static const QRegularExpression kListKey(QStringLiteral("^ExportDuePending(\\d{1,6})Instants$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const std::vector<int> numbers = PendingNumbers(ini);
    // ExportDuePending3Instants without ExportDuePending3 means that the name of a file still owed
    // was lost.
    for (const QString& key : ini.ReadSection(kLogger))
        if (const QRegularExpressionMatch m = kListKey.match(key);
            m.hasMatch() && std::find(numbers.begin(), numbers.end(), m.captured(1).toInt()) == numbers.end())
            due.Damaged = true;
    for (const int n : numbers) {
        const QString key = kPending + QString::number(n);
        TPendingExport pending;
        pending.File = ini.ReadString(kLogger, key, QString());
        // A missing list parses as an empty one, so a pending file without instants is kept. Each
        // list that parses lowers room for the ones after it.
        const std::optional<TOwedInstants> instants =
            ParseInstants(ini.ReadString(kLogger, key + kPendingInstants, QString()), room);
        if (pending.File.isEmpty() || !instants) {
            due.Damaged = true;
            continue;
        }
        pending.Instants = *instants;
        // A number that is none names no export at work.
        pending.Writer = ini.ReadString(kLogger, key + kPendingWriter, QString()).toULongLong(nullptr, 16);
        due.Pending.push_back(std::move(pending));
    }
    return due;
}

namespace {

// Reads the numbered slots in order, oldest first. A slot without a name or with an unreadable
// list is passed over without a damage mark, and each list has the full bound to itself.
std::vector<TExportedFile> ExportedFilesOf(const TIniFile& ini)
{
    std::vector<TExportedFile> files;
    for (int n = 1; n <= kExportedFilesKept; ++n) {
        const QString key = kExportedFile + QString::number(n);
        TExportedFile file;
        file.File = ini.ReadString(kLogger, key, QString());
        const std::optional<TOwedInstants> instants =
            ParseInstants(ini.ReadString(kLogger, key + kPendingInstants, QString()));
        if (file.File.isEmpty() || !instants)
            continue;
        file.Instants = *instants;
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace

std::vector<TExportedFile> ReadExportedFiles(const TLoggerProfile& profile)
{
    const QString path = ProfileFile(profile);
    if (path.isEmpty())
        return {};
    return ExportedFilesOf(TIniFile(path));
}

// Appends the new files and keeps the newest kExportedFilesKept. If that limit were 5, four files
// held and three new ones would make seven, and the two oldest would go. Names are not compared,
// so a file exported twice takes two slots. The lock and the update of the file are up to the
// caller.
void NoteExportedFiles(TIniFile& ini, const std::vector<TExportedFile>& files)
{
    if (files.empty())
        return;
    std::vector<TExportedFile> kept = ExportedFilesOf(ini);
    kept.insert(kept.end(), files.begin(), files.end());
    if (kept.size() > size_t(kExportedFilesKept))
        kept.erase(kept.begin(), kept.end() - kExportedFilesKept);
    // Every slot is gone through because dropping old files or skipping unreadable ones shifts the
    // rest; slots past the end are cleared.
    for (int n = 1; n <= kExportedFilesKept; ++n) {
        const QString key = kExportedFile + QString::number(n);
        if (size_t(n) <= kept.size()) {
            ini.WriteString(kLogger, key, kept[size_t(n - 1)].File);
            ini.WriteString(kLogger, key + kPendingInstants, InstantsText(kept[size_t(n - 1)].Instants));
        } else {
            RemoveKey(ini, key);
            RemoveKey(ini, key + kPendingInstants);
        }
    }
}

// Adds to the list already in the file and leaves the periods and pending files alone. Like
// PutExportDue it takes no lock of its own.
void NoteOwedInstants(TIniFile& ini, const TOwedInstants& instants)
{
    std::optional<TOwedInstants> owed = ParseInstants(ini.ReadString(kLogger, kInstants, QString()));
    if (!owed) {
        // The write below may replace the unreadable text and with it the only trace of the loss,
        // so the mark is set first.
        ini.WriteString(kLogger, kDamaged, QStringLiteral("1"));
        owed.emplace();
    }
    AddInstants(*owed, instants);
    if (!owed->empty())
        ini.WriteString(kLogger, kInstants, InstantsText(*owed));
}

// Replaces the whole note but leaves the ExportedFile keys alone. It clears the damage mark and
// does not look at due.Damaged, so a caller that wants the mark kept must write it afterwards, as
// UpdateExportDue does.
void PutExportDue(TIniFile& ini, const TExportDue& due)
{
    RemoveKey(ini, kDamaged);
    PutPeriod(ini, kSamplesFrom, kSamplesTo, due.Samples);
    PutPeriod(ini, kPicturesFrom, kPicturesTo, due.Pictures);
    if (due.Instants.empty())
        RemoveKey(ini, kInstants);
    else
        ini.WriteString(kLogger, kInstants, InstantsText(due.Instants));
    // The old entries go first: the new list is numbered from 1 and may be shorter, and a leftover
    // would be read as one more pending file.
    for (const int n : PendingNumbers(ini)) {
        RemoveKey(ini, kPending + QString::number(n));
        RemoveKey(ini, kPending + QString::number(n) + kPendingInstants);
    }
    // Also the instants' key of a pending file whose name was lost.
    for (const QString& key : ini.ReadSection(kLogger))
        if (key.startsWith(kPending, Qt::CaseInsensitive))
            RemoveKey(ini, key);
    // Numbering starts afresh, so files read as 2 and 5 are stored as 1 and 2.
    int n = 0;
    for (const TPendingExport& pending : due.Pending) {
        ++n;
        ini.WriteString(kLogger, kPending + QString::number(n), pending.File);
        ini.WriteString(kLogger, kPending + QString::number(n) + kPendingInstants, InstantsText(pending.Instants));
        // Without the key the writer reads back as 0, which stands for no writer. The base of 16
        // must match the one in ReadExportDue.
        if (pending.Writer != 0)
            ini.WriteString(kLogger, kPending + QString::number(n) + kPendingWriter,
                            QString::number(pending.Writer, 16));
    }
}

// Stores due as it is, so anything noted by another run since the caller read the file is lost;
// UpdateExportDue keeps it. False means no profile file, no lock or a failed save.
bool WriteExportDue(const TLoggerProfile& profile, const TExportDue& due)
{
    const QString path = ProfileFile(profile);
    if (path.isEmpty())
        return false;
    // The profile file is read and replaced whole: writers take turns.
    const TProfileWriteLock lock(QFileInfo(path).path());
    if (!lock.Held())
        return false;
    // Opened only once the lock is held, so that the rewrite builds on what the previous writer
    // saved.
    TIniFile ini(path);
    // One replace of the file: the record is never left half written.
    ini.BeginUpdate();
    PutExportDue(ini, due);
    return ini.EndUpdate();
}

// Merges three states: before is what the caller read, after is what it wants to leave, and now is
// what the file holds. What differs between before and now came from another run and is carried
// into the result.
bool UpdateExportDue(const TLoggerProfile& profile, const TExportDue& before, const TExportDue& after)
{
    const QString path = ProfileFile(profile);
    if (path.isEmpty())
        return false;
    // Another run noting meanwhile (between the read and the replace below)
    // would lose its note: the profile folder's writers take turns.
    const TProfileWriteLock lock(QFileInfo(path).path());
    if (!lock.Held())
        return false;
    TIniFile ini(path);
    // The note as it is now, in the same replace that writes it: another run
    // on the profile folder may have noted more since before was read.
    ini.BeginUpdate();
    const TExportDue now = ReadExportDue(ini);
    TExportDue merged = after;
    // With 10 and 20 in before, 20 in after and 10, 20 and 30 in now, only 30 is new. The result
    // is 20 and 30, and the settled 10 does not come back.
    TOwedInstants noted = now.Instants;
    RemoveInstants(noted, before.Instants);
    AddInstants(merged.Instants, noted);
    // Files are compared by name alone. One that before already listed follows after, so a file
    // the caller has finished stays gone.
    for (const TPendingExport& pending : now.Pending)
        if (std::none_of(before.Pending.begin(), before.Pending.end(),
                         [&pending](const TPendingExport& p) { return p.File == pending.File; }))
            merged.Pending.push_back(pending);
    const auto same = [](const std::optional<TExportPeriod>& a, const std::optional<TExportPeriod>& b) {
        return a.has_value() == b.has_value() && (!a || (a->Start == b->Start && a->End == b->End));
    };
    // A period that another run changed wins as a whole over the caller's; the two are not joined.
    if (!same(now.Samples, before.Samples))
        merged.Samples = now.Samples;
    if (!same(now.Pictures, before.Pictures))
        merged.Pictures = now.Pictures;
    PutExportDue(ini, merged);
    // Must follow PutExportDue, which removes the mark. Damage already in before is known to the
    // caller and is not marked again.
    if (now.Damaged && !before.Damaged)
        ini.WriteString(kLogger, kDamaged, QStringLiteral("1"));
    return ini.EndUpdate();
}

QString TExportWriter::LockFilePath(const QString& profileFolder)
{
    return QDir(profileFolder).filePath(QString::fromLatin1(kFileName));
}

namespace {

// The byte of the lock file an export holds: one of its own among 2^62.
flock ExportByte(quint64 id, short type)
{
    // Zeroed because locks of an open file description require l_pid to be 0.
    flock byte{};
    byte.l_type = type;
    byte.l_whence = SEEK_SET;
    // The lock may lie far beyond the end of the file, which need not grow for it. The highest
    // number, 2^62, still fits a signed 64-bit offset.
    byte.l_start = off_t(id);
    byte.l_len = 1;
    return byte;
}

} // namespace

// Ends in one of two states: a locked byte with FHandle and FId set, or a text in FError.
TExportWriter::TExportWriter(const QString& profileFolder)
{
    const QString path = LockFilePath(profileFolder);
    // O_CLOEXEC matters for the lock: a started program that inherited the handle would keep the
    // byte locked after this export had ended. O_NOFOLLOW makes the open fail on a symbolic link.
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0) {
        FError = QStringLiteral("The export lock file %1 cannot be opened (%2), so the automatic export wrote nothing")
                     .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Locks of an open file description: another export of this process
    // holds its own, and a test from any other handle sees them.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The shift leaves 0 to 2^62 - 1 and adding 1 makes it 1 to 2^62, so 0 stays free for no
        // writer.
        const quint64 id = (QRandomGenerator::system()->generate64() >> 2) + 1;
        const flock byte = ExportByte(id, F_WRLCK);
        // Does not wait: if the byte is held by someone else, the next round tries another number.
        if (::fcntl(handle, F_OFD_SETLK, &byte) == 0) {
            FHandle = handle;
            FId = id;
            return;
        }
        // These errors mean a byte already taken or an interrupted call, which another try may
        // cure; others would only repeat.
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            break;
    }
    FError = QStringLiteral("The export lock file %1 cannot be locked (%2), so the automatic export wrote nothing")
                 .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
    ::close(handle);
}

// The system closes the handle of a crashed process as well, so a dead export does not go on
// looking as if it were at work.
TExportWriter::~TExportWriter()
{
    // Closing the handle lets the byte go.
    if (FHandle >= 0)
        ::close(FHandle);
}

// When it cannot find out, it answers true, so an export that may still be running is not taken
// for finished.
bool TExportWriter::AtWork(const QString& profileFolder, quint64 id)
{
    if (id == 0)
        return false;
    const int handle =
        ::open(QFile::encodeName(LockFilePath(profileFolder)).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (handle < 0)
        return errno != ENOENT; // no lock file: no export ever held a byte of it
    // Only asks whether a write lock could be placed and sets none. The system changes l_type to
    // F_UNLCK if the byte is free and otherwise describes the lock in the way.
    flock byte = ExportByte(id, F_WRLCK);
    const bool told = ::fcntl(handle, F_OFD_GETLK, &byte) == 0;
    ::close(handle);
    return !told || byte.l_type != F_UNLCK;
}

// Both lists must be sorted; an instant found in both is kept once.
void AddInstants(TOwedInstants& into, const TOwedInstants& more)
{
    for (const auto& [id, times] : more) {
        std::vector<qint64>& have = into[id];
        std::vector<qint64> merged;
        merged.reserve(have.size() + times.size());
        std::set_union(have.begin(), have.end(), times.begin(), times.end(), std::back_inserter(merged));
        have = std::move(merged);
        // An id with an empty list must not remain, since callers take an empty map to mean that
        // nothing is owed.
        if (have.empty())
            into.erase(id);
    }
}

// Taking 20 and 40 from 10, 20 and 30 leaves 10 and 30; instants and ids that are not held are
// ignored. An id left without instants is erased, as in AddInstants.
void RemoveInstants(TOwedInstants& from, const TOwedInstants& gone)
{
    for (const auto& [id, times] : gone) {
        const auto it = from.find(id);
        if (it == from.end())
            continue;
        std::vector<qint64> left;
        std::set_difference(it->second.begin(), it->second.end(), times.begin(), times.end(), std::back_inserter(left));
        if (left.empty())
            from.erase(it);
        else
            it->second = std::move(left);
    }
}

// The binary search gives a right answer only on a sorted list.
bool HoldsInstant(const TOwedInstants& instants, int dataId, qint64 time)
{
    const auto it = instants.find(dataId);
    return it != instants.end() && std::binary_search(it->second.begin(), it->second.end(), time);
}

// Relies on the sorting: front and back are the earliest and latest instant of an id. Without
// instants there is no span.
std::optional<TExportPeriod> InstantsSpan(const TOwedInstants& instants)
{
    std::optional<TExportPeriod> span;
    for (const auto& [id, times] : instants)
        if (!times.empty())
            span = SpanOf(span, TExportPeriod{times.front(), times.back()});
    return span;
}

// Writes id:first for a single instant and id:first+step*count for a run. For id 7 with 1000,
// 1600, 2200 and 2500, the step of 600 holds for three instants and then breaks, which gives
// 7:1000+600*3;7:2500. The times must rise strictly, because ParseInstants refuses a repeated step
// of 0.
QString InstantsText(const TOwedInstants& instants)
{
    QStringList runs;
    for (const auto& [id, times] : instants) {
        const QString prefix = QString::number(id) + QLatin1Char(':');
        for (size_t i = 0; i < times.size();) {
            // The longest run of equal steps from here.
            size_t count = 1;
            qint64 step = 0;
            if (i + 1 < times.size()) {
                step = times[i + 1] - times[i];
                count = 2;
                while (i + count < times.size() && times[i + count] - times[i + count - 1] == step)
                    ++count;
            }
            if (count == 1)
                runs << prefix + QString::number(times[i]);
            else
                runs << prefix + QString::number(times[i]) + QLatin1Char('+') + QString::number(step) + QLatin1Char('*')
                            + QString::number(count);
            // The next run starts behind the last instant taken, so no instant is written twice.
            i += count;
        }
    }
    return runs.join(QLatin1Char(';'));
}

std::optional<TOwedInstants> ParseInstants(const QString& text)
{
    qint64 room = kMostOwedInstants;
    return ParseInstants(text, room);
}

// All or nothing: one bad run makes the whole text invalid. Room is lowered only on success, so a
// failed list costs the following ones nothing.
std::optional<TOwedInstants> ParseInstants(const QString& text, qint64& room)
{
    // Nine digits always fit the id and the count, but nineteen can exceed 64 bits, which is why
    // each conversion is checked as well.
    static const QRegularExpression kRun(QStringLiteral("^(-?\\d{1,9}):(-?\\d{1,19})(?:\\+(\\d{1,19})\\*(\\d{1,9}))?$"));
    TOwedInstants instants;
    qint64 total = 0;
    // Empty text is a valid empty list, not an error. An empty run between or after semicolons,
    // however, fails the pattern.
    if (text.trimmed().isEmpty())
        return instants;
    for (const QString& run : text.split(QLatin1Char(';'))) {
        const QRegularExpressionMatch m = kRun.match(run.trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        bool ok = true;
        const int id = m.captured(1).toInt(&ok);
        bool okFirst = true;
        const qint64 first = m.captured(2).toLongLong(&okFirst);
        qint64 step = 0;
        qint64 count = 1;
        bool okStep = true;
        bool okCount = true;
        // Step and count belong to one optional group, so finding the step means the count is
        // there too.
        if (m.hasCaptured(3)) {
            step = m.captured(3).toLongLong(&okStep);
            count = m.captured(4).toLongLong(&okCount);
        }
        if (!ok || !okFirst || !okStep || !okCount || count < 1 || (count > 1 && step <= 0) || !StoreCanHold(first))
            return std::nullopt;
        // Checked before the run is expanded: a text as short as 7:1000+600*999999999 would
        // otherwise fill memory with nearly a billion instants.
        total += count;
        if (total > room)
            return std::nullopt;
        // The last instant of the run must be one the store can hold.
        if (count > 1 && (step > (StoreTime::MonthEnd(StoreTime::kLastMonthKey) - first) / (count - 1)
                          || !StoreCanHold(first + step * (count - 1))))
            return std::nullopt;
        // The end of the run is already known to fit. The check above divides the time left by
        // count - 1 instead of multiplying first, so a huge step cannot overflow: with 1000 left
        // and a count of 5, the step may be at most 250.
        std::vector<qint64>& times = instants[id];
        for (qint64 k = 0; k < count; ++k)
            times.push_back(first + step * k);
    }
    // Runs may come in any order and overlap, so the sorted form without duplicates is restored
    // here.
    for (auto& [id, times] : instants) {
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
    }
    // Counts the instants as written, so repeated ones use up room too.
    room -= total;
    return instants;
}

// A missing period changes nothing, which lets InstantsSpan start from none. A gap is covered as
// well: 10 to 20 and 50 to 60 give 10 to 60.
std::optional<TExportPeriod> SpanOf(const std::optional<TExportPeriod>& a, const std::optional<TExportPeriod>& b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return TExportPeriod{std::min(a->Start, b->Start), std::max(a->End, b->End)};
}
