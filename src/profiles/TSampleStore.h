#pragma once

#include "StoreTime.h"
#include "TStoreFile.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class TLoggerProfile;
class TPrompter;

// One row of an unload: the data id, the sample time and the raw value as
// read from the device.
struct TSample {
    int Id = 0;
    qint64 Time = 0; // StoreTime milliseconds
    double Value = 0;
};

// One camera picture of an unload.
struct TCameraImage {
    qint64 Time = 0; // StoreTime milliseconds
    QByteArray Jpeg;
};

// The local store of one profile's unloaded samples and camera images:
//   <base>/<SerialNo, or Name when it is empty>/Data/<yyyymm>_<data id>.dat
// one file per data id and calendar month, one record per time (a later
// sample of the same time replaces the stored one).
class TSampleStore {
public:
    explicit TSampleStore(const TLoggerProfile& profile);

    // The profile's Data folder; empty when the profile's folder name is not
    // a valid folder name (nothing is then read or written).
    [[nodiscard]] QString DataFolder() const { return FDataFolder; }
    [[nodiscard]] static QString MonthFileName(int monthKey, int dataId);
    // The names of the files directly in a Data folder, in ordinal order,
    // without the replacement a store write leaves beside a month file when
    // it never finished ("202410_1.dat.Ab12Cd"): it is no part of the store.
    // Every reader that lists the folder lists it here.
    [[nodiscard]] static QStringList DataFolderFiles(const QString& dataFolder);
    [[nodiscard]] QString MonthFilePath(int monthKey, int dataId) const;
    // 63 for the Tamrix K6, 127 for the K9 X and K9 FX, -376 for the K8 and
    // Pindrel, -1 for every other model.
    [[nodiscard]] static int CameraDataId(int loggerType);

    // Why samples of this profile must not be stored: they would lie where
    // no listed profile finds them (a folder name that cannot be used, the
    // working profile of a connection without a name, which the next start
    // removes, a folder no listed profile names, or one listed for another
    // logger). Empty when they can be stored. An unload asks before it
    // reads anything, so nothing is taken from the logger in vain.
    [[nodiscard]] QString StoreRefusal() const;

    // The factor a raw value of dataId is multiplied by before it is stored.
    // A divisor of 0 in the image (one never filled) gives factor 1 and sets
    // *unscaled, so no Inf or NaN is ever stored.
    [[nodiscard]] static double ScaleFactor(const TLoggerProfile& profile, int dataId, bool* unscaled = nullptr);

    struct TCsvOptions {
        bool WriteCSV = false;
        QString CSVFolder; // empty: no CSV copy
        QDateTime Stamp;   // names the CSV file: the device clock at the start of the unload
        QLocale Locale;    // date format of the CSV lines
        [[nodiscard]] bool Wanted() const { return WriteCSV && !CSVFolder.isEmpty(); }
    };

    struct TSaveResult {
        bool DataFolderMade = true; // false: nothing was written
        int FilesWritten = 0;
        int SamplesStored = 0;
        QList<int> UnscaledIds; // ids stored raw because their divisor was 0
        QStringList Errors;     // files left as they were, CSV copy not written
        // The instants whose stored record this save changed, by data id
        // (the camera id for pictures), ascending: of the files that were
        // written, the instants the store did not hold before and those it
        // held with another value or picture (a logger whose clock was set
        // back logs an instant again, and the later record wins). An instant
        // the store held with the same value (another unload of the same
        // records stored it) changed nothing and is not counted here.
        std::map<int, std::vector<qint64>> Stored;
        [[nodiscard]] bool Ok() const { return DataFolderMade && Errors.isEmpty(); }
    };

    // The rows of one save, gathered into their monthly files as they are
    // added, camera rows left out, so each file is read and replaced once
    // whatever order the rows come in. An unload adds each block of records
    // as it arrives, so no list of every row is built first and sorted out
    // afterwards. Add reads nothing of the profile but its model, so a
    // batch may be filled on another thread; the factors are the profile's
    // at the save.
    class TBatch {
    public:
        // keepOrder keeps the rows in the order given as well, which the CSV
        // copy needs.
        TBatch(const TSampleStore& store, bool keepOrder);
        void Add(const TSample& sample);

    private:
        friend class TSampleStore;
        using TFileKey = std::pair<int, int>; // data id, month key
        struct TFileWork {
            std::vector<TSampleRecord> Records; // raw values until the save scales them
            size_t Count = 0;                   // rows given for this file, before duplicates are dropped
            double Factor = 1;
            bool Unscaled = false;
            bool Stored = false;
        };
        // The rows of an unload cycle through a few ids: one slot per id
        // keeps the file its last row went to, so most rows skip the map.
        struct TRecent {
            TFileKey Key{0, 0};
            TFileWork* Work = nullptr;
        };
        int FLoggerType;
        bool FKeepOrder;
        std::map<TFileKey, TFileWork> FFiles;
        std::array<TRecent, 64> FRecent{};
        StoreTime::TMonthKeys FMonthOf;
        int FOutOfRange = 0;
        std::vector<TSample> FOrder; // every row given, when kept
    };

    // Called under the profile folder's write lock once the files are read
    // and merged and before any is replaced, with the instants whose stored
    // record changes (as Stored will hold them, if every file is written): what must
    // be noted before they are there, so that a save stopped anywhere after
    // leaves them noted. False, with the reason in error: nothing is written.
    using TBeforeWrite = std::function<bool(const std::map<int, std::vector<qint64>>& fresh, QString& error)>;

    // Merges an unload's samples into the monthly files, scaled by the
    // model's factors, camera rows left out; appends the CSV copy. A file
    // that cannot be read is not replaced, and a file that cannot be written
    // keeps its previous content; both are reported in Errors and the other
    // files are still written. When the Data folder cannot be made the
    // prompter shows the error and nothing is written.
    TSaveResult SaveSamples(const std::vector<TSample>& samples, const TCsvOptions& csv, TPrompter& prompter,
                            const TStoreFile::TCancelled& cancelled = {}, const TBeforeWrite& before = {}) const;
    // The same for rows gathered in a batch (made for this store); the CSV
    // copy needs a batch that kept the order. The batch's rows are used up.
    TSaveResult Save(TBatch& batch, const TCsvOptions& csv, TPrompter& prompter,
                     const TStoreFile::TCancelled& cancelled = {}, const TBeforeWrite& before = {}) const;
    // Merges camera images into the monthly image files of the model's camera id.
    TSaveResult SaveImages(const std::vector<TCameraImage>& images, const TStoreFile::TCancelled& cancelled = {},
                           const TBeforeWrite& before = {}) const;

    // Reading, for the views, the export and the tests.
    [[nodiscard]] TStoreFile::TSamples ReadSamples(int dataId, int monthKey) const;
    // Samples with from <= Time < to over as many monthly files as needed,
    // in time order. Ends beyond the years 1 to 9999 read as open: 0 (or
    // INT64_MIN) to INT64_MAX gives everything stored for the id.
    [[nodiscard]] TStoreFile::TSamples ReadSampleRange(int dataId, qint64 from, qint64 to) const;
    [[nodiscard]] TStoreFile::TImages ReadImages(int monthKey) const;

    // The CSV line of one stored sample: id, date-time, value with "." as
    // decimal point whatever the locale; CR LF ended.
    [[nodiscard]] static QString CsvLine(int dataId, qint64 time, double value, const QLocale& locale);

private:
    const TLoggerProfile& FProfile;
    QString FDataFolder;
};
