#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>

class TLoggerProfile;

// Removing a profile's unloaded samples and camera images from the local
// store, either all of them or the rows of a time range. The folder is the
// store's own (TSampleStore's rule) for a profile with a serial number; a
// profile without one clears nothing, so a clear can never fall back on a
// folder that a name shares with another profile or with the root. It never
// touches the device.

enum class TClearCode {
    Done,
    NoSerialNumber, // the profile has no serial number: nothing cleared
    NoStoreFolder,  // the serial number gives no usable folder name: nothing cleared
    OutsideBase,   // the folder is a link or resolves outside the data root: nothing cleared
    Failed,        // some files or folders could not be changed; Failed lists them
};

struct TClearResult {
    TClearCode Code = TClearCode::Done;
    int RowsRemoved = 0;
    int FilesRewritten = 0;
    int FilesRemoved = 0;
    QStringList Failed; // what was left as it was, with the reason
    [[nodiscard]] bool Ok() const { return Code == TClearCode::Done; }
};

// The profile's store folder (<base>/<serial number>/Data) once it is known to lie
// inside the data root, or empty with the reason in *code.
[[nodiscard]] QString ClearableDataFolder(const TLoggerProfile& profile, TClearCode* code = nullptr);

// Deletes the store folder with everything in it and makes it again, empty.
// A failure to make it again is not an error (the next unload makes it).
[[nodiscard]] TClearResult ClearAllLocalData(const TLoggerProfile& profile);

// Deletes every row with start <= time <= end (store milliseconds, both ends
// included) from the monthly files of data ids 0 to 126, month by month from
// the start's month to the end's; a file left without rows is deleted. Ids
// 127 and above and negative ids (the camera series of the K9 and K8
// families) are never visited. A file that cannot be read or written is left
// as it was and listed; the other files are still cleared.
[[nodiscard]] TClearResult ClearLocalDataRange(const TLoggerProfile& profile, qint64 start, qint64 end);

// What went out of a profile's store: a clear (all of it, or the rows of a
// range), or the profile's folder removed or renamed with its store. Told
// to whoever keeps a record of what the store held (the window keeps what
// its broken-off unloads stored), which then no longer holds for it.
struct TStoreGone {
    QString DataFolder;          // the store's folder
    qint64 Start = 0;            // the instants gone, both ends included
    qint64 End = 0;
    int FirstId = 0;             // the data ids gone
    int LastId = 0;
    [[nodiscard]] bool Holds(int dataId, qint64 time) const
    {
        return dataId >= FirstId && dataId <= LastId && time >= Start && time <= End;
    }
    // Everything of the store at folder.
    [[nodiscard]] static TStoreGone All(const QString& dataFolder);
};
using TStoreGoneWatcher = std::function<void(const TStoreGone& gone)>;
// Watchers of this process, told in the thread that cleared (the user
// interface's); the number to stop watching with.
[[nodiscard]] int WatchStoreGone(TStoreGoneWatcher watcher);
void StopWatchingStoreGone(int watch);
void TellStoreGone(const TStoreGone& gone);

// The FX models (logger types 12 to 15) log in UTC, so a range typed in local
// time is shifted before it is compared with their stored times.
[[nodiscard]] bool StoresDeviceUtcTimes(int loggerType);

// The local date-time fields shifted to UTC by the time option: 0 unchanged,
// 1 by the zone's standard offset, 2 by its standard or daylight offset. The
// offset is the one in force at the converted time. The result is UTC-tagged.
[[nodiscard]] QDateTime LocalToDeviceTime(int timeOption, const QDateTime& local, const QTimeZone& zone);

// A date-time as the confirmation question shows it: short date, a blank and
// the long time without zone name; the time left out at exactly midnight.
[[nodiscard]] QString DefaultDateTimeText(const QDateTime& dateTime, const QLocale& locale);
