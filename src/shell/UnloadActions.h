#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>
#include <utility>

#include "ConfigHelpers.h" // UtcToLocal
#include "TUnloadFlow.h"

// Decisions of the main window's unload, pointer and clock commands, kept
// apart from the window so that they can be checked without a device.

enum class TUnloadKind { Automatic, Manual, All };

// Whether the sample times of the final message are converted from the
// device's UTC to local time for this model: as the export converts them
// for its file name and rows, whichever command unloaded. The automatic
// export gets the unloaded instants as stored and shows them itself.
[[nodiscard]] bool ConvertMessageTimes(TUnloadKind kind, int loggerType);

// "Unload successful (N samples unloaded). " and, with samples, "Samples
// range from <first> to <last>." with the times in dateFormat (converted
// first when convert is set); without samples the count alone, with no
// blank after it.
[[nodiscard]] QString UnloadMessage(int count, const QDateTime& first, const QDateTime& last, bool convert,
                                    int timeOption, const QTimeZone& zone, const QString& dateFormat);
// What follows an unload: the automatic export off, or on with nothing to
// write, or on with something owed to it.
enum class TExportAfter { Off, NothingDue, Due };
// A range whose records the store held already, with the same values: how
// many the logger gave, over which period, and how to export them again;
// the automatic export is named only when it is on. pictures new camera
// pictures the unload stored (from picturesFirst to picturesLast) are said
// too, and then nothing is said to be new.
[[nodiscard]] QString AlreadyStoredMessage(int count, const QDateTime& first, const QDateTime& last, bool convert,
                                           int timeOption, const QTimeZone& zone, const QString& dateFormat,
                                           TExportAfter after, int pictures = 0, const QDateTime& picturesFirst = {},
                                           const QDateTime& picturesLast = {});
// "The unload stored N new camera pictures, from <first> to <last>."
[[nodiscard]] QString NewPicturesMessage(int count, const QDateTime& first, const QDateTime& last, bool convert,
                                         int timeOption, const QTimeZone& zone, const QString& dateFormat);

// What the window tells of an unload that is done, read from what it
// stored: its samples (Count), the records the logger gave that the store
// held already (Fetched), and the camera pictures it stored (Count leaves
// them out): no "nothing new" while a new picture was stored, and the
// automatic export named only when it is on (autoExport).
[[nodiscard]] QString UnloadedMessage(const TUnloadFlow::TUnloaded& u, TUnloadKind kind, int loggerType,
                                      bool autoExport, int timeOption, const QTimeZone& zone,
                                      const QString& dateFormat);

// The end pointer of Unload All Data: the capacity minus one when the device
// reported it, else the model's fixed memory end (K6 by its image word at
// byte 1234, Brellow). Empty for a model whose memory end is unknown, which
// would otherwise unload nothing and still report success.
[[nodiscard]] std::optional<int> UnloadAllEndPointer(quint32 capacity, int loggerType, const QByteArray* k6Image);

// The two entries of the manual unload prompt as SOD and EOD: both whole,
// non-negative decimal numbers, else nothing.
[[nodiscard]] std::optional<std::pair<int, int>> ParseManualPointers(const QString& sod, const QString& eod);

// Why a manual range names no records the logger could have, naming the
// field to mend: a start past the end, or a pointer past the logger's record
// capacity (a pointer stands before the record it names, so the capacity
// itself is the end of a full memory; 0: not reported, no bound). Empty when
// the range can be asked for.
[[nodiscard]] QString ManualPointersRefusal(int sod, int eod, quint32 capacity);

// The zone as the clock command sees it at a moment: offsets in minutes as
// "UTC = local + bias" (Berlin: Bias -60, DaylightBias -60), names, and
// whether daylight time is in force.
struct TZoneInfo {
    int Bias = 0;
    int DaylightBias = 0;
    QString StandardName;
    QString DaylightName;
    bool DaylightInForce = false;
};
[[nodiscard]] TZoneInfo ZoneInfoAt(const QTimeZone& zone, const QDateTime& nowUtc);

// Minutes added to the PC's local clock when the device clock is set: models
// 12 to 19 keep UTC; other models keep local time, and while daylight time is
// in force ask (the question text given) whether to keep standard time.
[[nodiscard]] int SyncClockOffset(int loggerType, const TZoneInfo& zone,
                                  const std::function<bool(const QString& question)>& ask);
