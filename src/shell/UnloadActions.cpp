/*
 * Turns the result of an unload, the pointers typed for one and the PC's time zone into message
 * texts, pointer values and a clock offset. UnloadedMessage builds the final text: it settles the
 * time conversion, gathers the stored pictures and hands over to the smaller message functions,
 * which convert and format times alike. For a manual range, ParseManualPointers belongs before
 * ManualPointersRefusal, which relies on non-negative numbers. ZoneInfoAt likewise fills the
 * record from which SyncClockOffset takes its minutes. The functions share no state; all they need
 * comes in as arguments.
 */
#include "UnloadActions.h"

#include "ExportDataset.h"
#include "FormatText.h"
#include "StoreTime.h"
#include "TSampleStore.h"
#include "texts/Mainstrings.h"

#include <algorithm>
#include <limits>

bool ConvertMessageTimes(TUnloadKind /*kind*/, int loggerType)
{
    // The message shows the times the export's file name and rows show,
    // whichever command unloaded: PC time for the models that keep UTC.
    return IsLoggerTimeModel(loggerType);
}

QString UnloadMessage(int count, const QDateTime& first, const QDateTime& last, bool convert, int timeOption,
                      const QTimeZone& zone, const QString& dateFormat)
{
    QString text = FormatText(Tr(Mainstrings::UnloadSuccess), {QString::number(count)});
    // (The text ends in a blank before the range it leads to.)
    if (count <= 0)
        return text.trimmed();
    // The return above comes first, so without samples the two times are neither converted nor
    // formatted and may be null.
    const QDateTime a = convert ? UtcToLocal(first, timeOption, zone) : first;
    const QDateTime b = convert ? UtcToLocal(last, timeOption, zone) : last;
    text += FormatText(Tr(Mainstrings::UnloadDates), {a.toString(dateFormat), b.toString(dateFormat)});
    return text;
}

QString AlreadyStoredMessage(int count, const QDateTime& first, const QDateTime& last, bool convert, int timeOption,
                             const QTimeZone& zone, const QString& dateFormat, TExportAfter after, int pictures,
                             const QDateTime& picturesFirst, const QDateTime& picturesLast)
{
    const QDateTime a = convert ? UtcToLocal(first, timeOption, zone) : first;
    const QDateTime b = convert ? UtcToLocal(last, timeOption, zone) : last;
    const QStringList fields{QString::number(count), a.toString(dateFormat), b.toString(dateFormat)};
    if (pictures > 0) {
        // Something new was stored: the pictures, and no word of "nothing new".
        QString text = FormatText(Tr(Mainstrings::UnloadAlreadyStoredSamples), fields) + QLatin1Char(' ') +
                       NewPicturesMessage(pictures, picturesFirst, picturesLast, convert, timeOption, zone, dateFormat);
        // Only an export that is due adds this sentence. With the export off or nothing due, the
        // text ends with the pictures.
        if (after == TExportAfter::Due)
            text += QLatin1Char(' ') + Tr(Mainstrings::AutoExportWritesPictures);
        return text;
    }
    // Without pictures the state of the automatic export alone picks the text, and all three texts
    // are filled from the same count and period.
    const TText& text = after == TExportAfter::Off          ? Mainstrings::UnloadAlreadyStoredNoExport
                        : after == TExportAfter::Due        ? Mainstrings::UnloadAlreadyStoredExportDue
                                                            : Mainstrings::UnloadAlreadyStored;
    return FormatText(Tr(text), fields);
}

QString NewPicturesMessage(int count, const QDateTime& first, const QDateTime& last, bool convert, int timeOption,
                           const QTimeZone& zone, const QString& dateFormat)
{
    const QDateTime a = convert ? UtcToLocal(first, timeOption, zone) : first;
    const QDateTime b = convert ? UtcToLocal(last, timeOption, zone) : last;
    // One picture has one time, so the singular text takes the first time and leaves the last
    // unused.
    if (count == 1)
        return FormatText(Tr(Mainstrings::UnloadNewPicture), {QString::number(count), a.toString(dateFormat)});
    return FormatText(Tr(Mainstrings::UnloadNewPictures),
                      {QString::number(count), a.toString(dateFormat), b.toString(dateFormat)});
}

QString UnloadedMessage(const TUnloadFlow::TUnloaded& u, TUnloadKind kind, int loggerType, bool autoExport,
                        int timeOption, const QTimeZone& zone, const QString& dateFormat)
{
    // An automatic unload that found nothing continues from the last one: it
    // says so plainly. Records the store held already, with the same values,
    // brought no new sample either: no "0 samples unloaded" success, but
    // their period and how to export them again; and, when the automatic
    // export that follows still has something to write (a picture, or what
    // an earlier export owes), not that it has nothing.
    const bool convert = ConvertMessageTimes(kind, loggerType);
    // An id of -1 stands for a model without camera data; pictures then stays 0 and its two times
    // stay null.
    const int camera = TSampleStore::CameraDataId(loggerType);
    int pictures = 0;
    QDateTime picturesFirst;
    QDateTime picturesLast;
    if (camera != -1 && u.Stored) {
        // The list must be found and hold something before its ends are read, as front and back of
        // an empty list are undefined. It is taken to be in time order: its front gives the first
        // picture's time, its back the last.
        if (const auto it = u.Stored->find(camera); it != u.Stored->end() && !it->second.empty()) {
            pictures = int(it->second.size());
            picturesFirst = StoreTime::ToDateTime(it->second.front());
            picturesLast = StoreTime::ToDateTime(it->second.back());
        }
    }
    // ExportDue matters only while the automatic export is on; with it off the result is Off, even
    // if something is owed.
    const TExportAfter after = !autoExport    ? TExportAfter::Off
                               : u.ExportDue  ? TExportAfter::Due
                                              : TExportAfter::NothingDue;
    // Count 0 with Fetched 40 means that 40 records came and none was new, so the text tells of
    // those 40 and their period. With both at 0 the code goes on below.
    if (u.Count == 0 && u.Fetched > 0) {
        QString text = AlreadyStoredMessage(u.Fetched, u.FetchedFirst, u.FetchedLast, convert, timeOption, zone,
                                            dateFormat, after, pictures, picturesFirst, picturesLast);
        if (kind == TUnloadKind::Automatic)
            text = Tr(Mainstrings::NoNewSamples) + QLatin1Char(' ') + text;
        return text;
    }
    // With a count of 0, a manual or full unload still gets the success text, with its 0 and no
    // dates; only the automatic one gets the plain sentence.
    QString text = u.Count == 0 && kind == TUnloadKind::Automatic
                       ? Tr(Mainstrings::NoNewSamples)
                       : UnloadMessage(u.Count, u.First, u.Last, convert, timeOption, zone, dateFormat);
    // Pictures are named here only when no sample was stored. Beside new samples the text leaves
    // them out.
    if (u.Count == 0 && pictures > 0)
        text += QLatin1Char(' ') +
                NewPicturesMessage(pictures, picturesFirst, picturesLast, convert, timeOption, zone, dateFormat);
    return text;
}

// A capacity of 0 counts as not reported. Testing for it first also keeps capacity - 1 from
// wrapping round to 4294967295. A reported 1048576 gives 1048575.
std::optional<int> UnloadAllEndPointer(quint32 capacity, int loggerType, const QByteArray* k6Image)
{
    // Pointers are signed 32-bit: a reported capacity beyond them is cut.
    if (capacity != 0)
        return static_cast<int>(std::min<quint32>(capacity - 1, quint32(std::numeric_limits<int>::max())));
    if (loggerType == 5) {
        constexpr int kSizeWord = 1234;
        // Both bytes of the word, 1234 and 1235, must lie in the image, hence at least 1236 bytes.
        // Joining them with OR tests the word for non-zero whatever its byte order. A missing or
        // short image, or a zero word, leads to the larger end.
        const bool small = k6Image && k6Image->size() >= kSizeWord + 2 &&
                           (static_cast<quint8>(k6Image->at(kSizeWord)) | static_cast<quint8>(k6Image->at(kSizeWord + 1))) != 0;
        return small ? 0x3FFFF : 0xFFFFF;
    }
    if (loggerType == 11)
        return 0x3FFF;
    return std::nullopt;
}

std::optional<std::pair<int, int>> ParseManualPointers(const QString& sod, const QString& eod)
{
    bool okA = false;
    bool okB = false;
    const QString a = sod.trimmed();
    const QString b = eod.trimmed();
    // toInt fails on empty text, on letters and on values past a 32-bit int such as 2147483648. It
    // then returns 0, which is also a valid pointer, so the flags have to be checked as well as
    // the numbers.
    const int first = a.toInt(&okA, 10);
    const int second = b.toInt(&okB, 10);
    // toInt accepts a leading plus sign, so that is refused by looking at the text: " 5 " passes
    // after trimming, "+5" does not.
    if (!okA || !okB || first < 0 || second < 0 || a.startsWith(QLatin1Char('+')) || b.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return std::make_pair(first, second);
}

QString ManualPointersRefusal(int sod, int eod, quint32 capacity)
{
    const QString start = QString::number(sod);
    const QString end = QString::number(eod);
    const QString memory = QString::number(capacity);
    // The casts need non-negative pointers, as -1 would turn into 4294967295. The start is held
    // against the capacity before the order is checked: with capacity 500, a range from 900 to 100
    // is refused for its start, not for running backwards.
    if (capacity > 0 && quint32(sod) > capacity)
        return FormatText(Tr(Mainstrings::ManualStartOutside), {start, memory, memory});
    if (sod > eod)
        return FormatText(Tr(Mainstrings::ManualStartPastEnd), {start, end});
    // The start is in order by now, so only the end can be at fault. With capacity 500, a range
    // from 100 to 500 passes and one from 100 to 501 is refused.
    if (capacity > 0 && quint32(eod) > capacity)
        return FormatText(Tr(Mainstrings::ManualEndOutside), {end, memory, memory});
    return {};
}

TZoneInfo ZoneInfoAt(const QTimeZone& zone, const QDateTime& nowUtc)
{
    TZoneInfo info;
    // An invalid zone gives the default record: no bias, no names and no daylight time in force.
    if (!zone.isValid())
        return info;
    const int standard = zone.standardTimeOffset(nowUtc);
    // Qt gives seconds to add to UTC, while Bias is minutes to add to local time, so the sign
    // turns: 3600 becomes -60.
    info.Bias = -standard / 60;
    info.DaylightInForce = zone.isDaylightTime(nowUtc);
    // The daylight saving of the zone's year, also while standard time runs.
    int daylight = zone.daylightTimeOffset(nowUtc);
    // An offset of 0 may only mean that it is winter. Noon on the 15th of each month is tried
    // until one has an offset: for Berlin asked in January, the first three months give 0 and
    // April gives 3600.
    if (daylight == 0 && zone.hasDaylightTime()) {
        const QDate d = nowUtc.date();
        for (int month = 1; month <= 12 && daylight == 0; ++month)
            daylight = zone.daylightTimeOffset(QDateTime(QDate(d.year(), month, 15), QTime(12, 0), Qt::UTC));
    }
    info.DaylightBias = -daylight / 60;
    info.StandardName = zone.displayName(QTimeZone::StandardTime, QTimeZone::LongName);
    info.DaylightName = zone.displayName(QTimeZone::DaylightTime, QTimeZone::LongName);
    return info;
}

int SyncClockOffset(int loggerType, const TZoneInfo& zone, const std::function<bool(const QString& question)>& ask)
{
    // In a Berlin summer this is -60 + -60 = -120, which takes 14:00 local time to 12:00 UTC. No
    // question is asked for these models.
    if (loggerType >= 12 && loggerType <= 19)
        return zone.DaylightInForce ? zone.Bias + zone.DaylightBias : zone.Bias;
    if (!zone.DaylightInForce)
        return 0;
    const QString question = FormatText(Tr(Mainstrings::SyncClockOffset), {zone.DaylightName, zone.StandardName});
    // Yes gives the daylight bias, so with -60 a PC time of 14:00 becomes 13:00 standard time. No,
    // or an empty ask, gives 0 and leaves local time as it is.
    return ask && ask(question) ? zone.DaylightBias : 0;
}
