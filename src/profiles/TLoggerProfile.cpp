#include "TLoggerProfile.h"

#include "ConnectionEntry.h"
#include "FormatText.h"
#include "NameKey.h"
#include "texts/Loggerprofilestrings.h"
#include "Texts.h"
#include "ProfileNames.h"
#include "SettingRange.h"
#include "TIniFile.h"
#include "TProfileCatalogue.h"
#include "TProfileWriteLock.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct TModelBlock {
    int Type;
    std::unique_ptr<QByteArray> TLoggerProfile::*Image;
    int Size;
    int Channels;
};

constexpr TModelBlock kModelBlocks[] = {
    {TLoggerType::K6, &TLoggerProfile::K6Image, 1280, 6},
    {TLoggerType::K4, &TLoggerProfile::K4Image, 768, 4},
    {TLoggerType::K9X, &TLoggerProfile::K9XImage, 10000, 20},
    {TLoggerType::Brellow, &TLoggerProfile::BrellowImage, 1280, 4},
    {TLoggerType::K4FX, &TLoggerProfile::K4FXImage, 812, 6},
    {TLoggerType::K9FX, &TLoggerProfile::K9FXImage, 11400, 20},
    {TLoggerType::BrellowFX, &TLoggerProfile::BrellowFXImage, 1616, 6},
    {TLoggerType::QuendalFX, &TLoggerProfile::QuendalFXImage, 812, 10},
    {TLoggerType::BrellowGT, &TLoggerProfile::BrellowGTImage, 260, 0},
    {TLoggerType::BrellowGT4G, &TLoggerProfile::BrellowGTImage, 260, 0},
    {TLoggerType::K8, &TLoggerProfile::K8Image, 15636, 50},
    {TLoggerType::Pindrel, &TLoggerProfile::K8Image, 15636, 50},
};
constexpr int kLookupTableSize = 2560;

const TModelBlock* FindModel(int type)
{
    for (const TModelBlock& m : kModelBlocks)
        if (m.Type == type)
            return &m;
    return nullptr;
}

enum class TFormatWidth { Int16, Int8, UInt8 };

// Where a model's image keeps the format value of each channel.
struct TFormatSource {
    int Type;
    int Count;  // channels 0..Count-1 are read from the image
    int Offset; // of channel 0
    int Stride;
    TFormatWidth Width;
};

constexpr TFormatSource kFormatSources[] = {
    {TLoggerType::K4FX, 6, 122, 72, TFormatWidth::Int16},
    {TLoggerType::K9FX, 20, 2686, 200, TFormatWidth::Int16},
    {TLoggerType::BrellowFX, 6, 368, 80, TFormatWidth::Int16},
    {TLoggerType::QuendalFX, 10, 73, 40, TFormatWidth::Int8},
    {TLoggerType::K8, 50, 4576, 108, TFormatWidth::UInt8},
    {TLoggerType::Pindrel, 50, 4576, 108, TFormatWidth::UInt8},
};

// Rows after the channels that show the logger's own readings.
struct TFixedFormat {
    int Type;
    int Index;
    const char* Format;
};

constexpr TFixedFormat kFixedFormats[] = {
    {TLoggerType::K4FX, 6, "00.00"},      {TLoggerType::K4FX, 7, "00.00"},      {TLoggerType::K4FX, 8, "00.0"},
    {TLoggerType::BrellowFX, 6, "00.00"}, {TLoggerType::BrellowFX, 7, "00."}, {TLoggerType::BrellowFX, 8, "00.0"},
};

QString FormatFromValue(int v)
{
    const int decimals = v < 0 ? 0 : v % 16;
    const int digits = v >= 16 ? v / 16 : 0;
    const QString text = QString(digits, QLatin1Char('0')) + QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return text == QLatin1String(".") ? QString() : text;
}

// Stored date-times: a number of days, or a date (and time) as text.
double ParseStoredDateTime(const QString& text)
{
    bool ok = false;
    const double days = text.toDouble(&ok);
    if (ok)
        return days;
    static const char* const formats[] = {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd",
                                          "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy H:mm:ss",  "dd/MM/yyyy",
                                          "d/M/yyyy H:mm:ss",    "d/M/yyyy"};
    for (const char* format : formats) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
        if (dt.isValid()) {
            const QDate epoch(1899, 12, 30);
            return double(epoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        }
    }
    return 0;
}

const QString kLogger = QStringLiteral("Logger");
const QString kCommsAddrUnconfirmed = QStringLiteral("CommsAddrUnconfirmed");
const QString kConfigUnconfirmed = QStringLiteral("ConfigUnconfirmed");
const QString kGTSwitchedTo = QStringLiteral("GTSwitchedTo");
const QString kGTSwitchedFrom = QStringLiteral("GTSwitchedFrom");
const QString kConnection = QStringLiteral("Connection");
const QString kStatistics = QStringLiteral("Statistics");

bool IsCommsModuleModel(int type)
{
    return type == TLoggerType::K9FX || type == TLoggerType::BrellowFX;
}

} // namespace

TLoggerProfile::TLoggerProfile() : CalibrationBlock(kCalibrationBlockSize, '\0') {}

TLoggerProfile::TLoggerProfile(const QString& baseFolder) : TLoggerProfile()
{
    FBaseFolder = baseFolder;
}

TLoggerProfile::~TLoggerProfile() = default;

void TLoggerProfile::SetLoggerType(int type)
{
    Type = type;
    const TModelBlock* model = FindModel(type);
    if (!model)
        return;
    std::unique_ptr<QByteArray>& image = this->*(model->Image);
    if (!image)
        image = std::make_unique<QByteArray>(model->Size, '\0');
    if (type == TLoggerType::K9X && !LookupTable)
        LookupTable = std::make_unique<QByteArray>(kLookupTableSize, '\0');
    ChannelCount = model->Channels;
}

QByteArray* TLoggerProfile::ModelImage()
{
    const TModelBlock* model = FindModel(Type);
    return model ? (this->*(model->Image)).get() : nullptr;
}

const QByteArray* TLoggerProfile::ModelImage() const
{
    const TModelBlock* model = FindModel(Type);
    return model ? (this->*(model->Image)).get() : nullptr;
}

QString TLoggerProfile::GetSensorFormat(int index) const
{
    if (index < 0)
        return QStringLiteral("00.00");
    for (const TFixedFormat& f : kFixedFormats)
        if (f.Type == Type && f.Index == index)
            return QString::fromLatin1(f.Format);
    const QString fallback = QStringLiteral("00.000");
    for (const TFormatSource& s : kFormatSources) {
        if (s.Type != Type)
            continue;
        const QByteArray* image = ModelImage();
        if (index >= s.Count || !image)
            return fallback;
        const qsizetype at = qsizetype(s.Offset) + qsizetype(s.Stride) * index;
        const auto* bytes = reinterpret_cast<const uint8_t*>(image->constData());
        switch (s.Width) {
        case TFormatWidth::Int16:
            if (at + 1 >= image->size())
                return fallback;
            return FormatFromValue(int16_t(uint16_t(bytes[at] | (bytes[at + 1] << 8))));
        case TFormatWidth::Int8:
            if (at >= image->size())
                return fallback;
            return FormatFromValue(int8_t(bytes[at]));
        case TFormatWidth::UInt8:
            if (at >= image->size())
                return fallback;
            return FormatFromValue(bytes[at]);
        }
    }
    return fallback;
}

namespace {

// Whether the profile name, filed by its name under base and naming serial
// in its file, stays filed so beside another profile that went under serial
// first (a filing under the number was refused, or left by the repair pass,
// for that folder was in the way): the number's folder is then the other
// profile's, and nothing of this one goes there.
bool FiledByNameBesideAnother(const QString& base, const QString& name, const QString& serial)
{
    if (!IsValidProfileName(name) || SameNameKey(name, serial) || !ProfileFolderExists(base, name))
        return false;
    const auto fileOf = [&base](const QString& key) {
        return QDir(QDir(base).filePath(key)).filePath(key + QStringLiteral(".ini"));
    };
    if (!QFileInfo::exists(fileOf(name))
        || !SameNameKey(TIniFile(fileOf(name)).ReadString(QStringLiteral("Logger"), QStringLiteral("SerialNo"), QString()),
                        serial))
        return false;
    const QString other = TIniFile(fileOf(serial)).ReadString(QStringLiteral("Logger"), QStringLiteral("Name"), QString());
    return !other.isEmpty() && !SameNameKey(other, name);
}

} // namespace

QString TLoggerProfile::ProfileKey() const
{
    if (FBaseFolder.isEmpty())
        return QString();
    if (!SerialNo.isEmpty() && ProfileFolderExists(FBaseFolder, SerialNo)
        && !FiledByNameBesideAnother(FBaseFolder, Name, SerialNo))
        return SerialNo;
    return IsValidProfileName(Name) ? Name : QString();
}

QString KeptFolderFilingText(const QString& baseFolder, const QString& name, const QString& key)
{
    if (baseFolder.isEmpty() || key.isEmpty() || KeptFolderName(key).isEmpty())
        return QString();
    // Only where that folder holds the profile file the earlier version
    // wrote there: an empty Logs says nothing of the profile.
    const QString folder = QDir(baseFolder).filePath(key);
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink() || !QFileInfo(QDir(folder).filePath(key + QStringLiteral(".ini"))).isFile())
        return QString();
    return FormatText(Tr(Loggerprofilestrings::FiledInKeptFolder),
                      {name.isEmpty() ? key : name, key, QDir::toNativeSeparators(folder), key + QStringLiteral(".ini")});
}

QString TLoggerProfile::KeptFolderFiling() const
{
    return KeptFolderFilingText(FBaseFolder, Name, SerialNo);
}

QString TLoggerProfile::ProfileFolder() const
{
    const QString key = ProfileKey();
    return key.isEmpty() ? QString() : QDir(FBaseFolder).filePath(key);
}

QString TLoggerProfile::ProfileFilePath() const
{
    const QString key = ProfileKey();
    return key.isEmpty() ? QString() : QDir(QDir(FBaseFolder).filePath(key)).filePath(key + QStringLiteral(".ini"));
}

namespace {

struct TProfileFile {
    QString Key;
    QString Path;
};

// The profile file; without one, lastError says why. Every load and save
// starts here, so lastError is cleared first.
std::optional<TProfileFile> OpenProfileFile(const TLoggerProfile& profile, QString& lastError)
{
    lastError.clear();
    const QString key = profile.ProfileKey();
    // A profile filed in one of the data folder's own folders is not read
    // from a folder of its name that holds nothing of it.
    if (const QString kept = profile.KeptFolderFiling();
        !kept.isEmpty() && (key.isEmpty() || !QFileInfo::exists(profile.ProfileFilePath()))) {
        lastError = kept;
        return std::nullopt;
    }
    if (key.isEmpty()) {
        lastError = profile.BaseFolder().isEmpty()
                        ? QStringLiteral("No data folder is set for the profile")
                        : QStringLiteral("\"%1\" cannot be used as a profile folder name").arg(profile.Name);
        return std::nullopt;
    }
    return TProfileFile{key, profile.ProfileFilePath()};
}

// Every save reads the profile file and replaces it whole; another run on
// the profile (an unattended unload moving the pointers or noting what the
// export owes) replacing it in between would lose its change, so the
// writers of the folder take turns. A folder not made yet holds no file to
// lose. False, with the reason in lastError, when the turn did not come.
bool TakeTurn(const QString& path, std::optional<TProfileWriteLock>& lock, QString& lastError)
{
    const QString folder = QFileInfo(path).path();
    if (!QFileInfo(folder).isDir())
        return true;
    lock.emplace(folder);
    if (lock->Held())
        return true;
    lastError = lock->Error();
    return false;
}

} // namespace

namespace {

enum : unsigned { kProfileSave = 1, kIdentitySave = 2 };

QString Number(int value)
{
    return QString::number(value);
}

// A key of the profile file that a save of the profile writes, how this
// object holds it and whether it takes another's value of it.
struct TManagedKey {
    const QString* Section;
    const char* Key;
    unsigned Saves;
    const char* Shown; // for the user
    // The text this object stores for the key now; none: not stored.
    std::optional<QString> (*Held)(const TLoggerProfile& profile);
    // Takes the value the file holds; null where the object keeps its own
    // (who the logger is, as this object knows it).
    void (*Adopt)(TLoggerProfile& profile, const TIniFile& ini, const QString& where);
};

bool HoldsAddress(int type)
{
    return type == TConnectionType::TCPServer || type == TConnectionType::TCPClient || type == TConnectionType::UDP;
}

const TManagedKey kManagedKeys[] = {
    {&kLogger, "Name", kProfileSave | kIdentitySave, "the name",
     [](const TLoggerProfile& p) -> std::optional<QString> { return p.Name; }, nullptr},
    {&kLogger, "Description", kProfileSave, "the description",
     [](const TLoggerProfile& p) -> std::optional<QString> { return p.Description; },
     [](TLoggerProfile& p, const TIniFile& ini, const QString&) {
         p.Description = ini.ReadString(kLogger, QStringLiteral("Description"), QString());
     }},
    {&kLogger, "SerialNo", kProfileSave | kIdentitySave, "the serial number",
     [](const TLoggerProfile& p) -> std::optional<QString> { return p.SerialNo; }, nullptr},
    {&kLogger, "IMEI", kIdentitySave, "the IMEI",
     [](const TLoggerProfile& p) -> std::optional<QString> { return p.IMEI; }, nullptr},
    {&kLogger, "IMSI", kIdentitySave, "the IMSI",
     [](const TLoggerProfile& p) -> std::optional<QString> { return p.IMSI; }, nullptr},
    {&kLogger, "CommsAddr", kProfileSave | kIdentitySave, "the comms address",
     [](const TLoggerProfile& p) -> std::optional<QString> { return Number(p.CommsAddr); },
     [](TLoggerProfile& p, const TIniFile& ini, const QString& where) {
         const int value = ini.ReadInteger(kLogger, QStringLiteral("CommsAddr"), -3);
         p.CommsAddr = value == -3 ? -3
                                   : CheckedSetting(where + kLogger + QStringLiteral("] CommsAddr"), value,
                                                    kMinCommsAddr, kMaxCommsAddr, -3);
     }},
    {&kLogger, "CommsAddrUnconfirmed", kIdentitySave, "the unconfirmed comms address",
     [](const TLoggerProfile& p) -> std::optional<QString> {
         return p.CommsAddrUnconfirmed ? std::optional<QString>(Number(*p.CommsAddrUnconfirmed)) : std::nullopt;
     },
     nullptr},
    {&kLogger, "ConfigUnconfirmed", kIdentitySave, "the unconfirmed configuration",
     [](const TLoggerProfile& p) -> std::optional<QString> {
         return p.ConfigUnconfirmed ? std::optional<QString>(QStringLiteral("1")) : std::nullopt;
     },
     nullptr},
    {&kLogger, "Type", kProfileSave | kIdentitySave, "the logger type",
     [](const TLoggerProfile& p) -> std::optional<QString> { return Number(p.Type); }, nullptr},
    {&kLogger, "LogFlags", kProfileSave | kIdentitySave, "the log flags",
     [](const TLoggerProfile& p) -> std::optional<QString> { return Number(p.LogFlags); }, nullptr},
    {&kLogger, "CommsModule", kProfileSave | kIdentitySave, "the comms module",
     [](const TLoggerProfile& p) -> std::optional<QString> {
         return Number(uint8_t(p.CalibrationBlock[TLoggerProfile::kCommsModuleOffset]));
     },
     nullptr},
    {&kConnection, "Type", kProfileSave, "the connection type",
     [](const TLoggerProfile& p) -> std::optional<QString> { return Number(p.Connection.Type); },
     [](TLoggerProfile& p, const TIniFile& ini, const QString&) {
         p.Connection.Type = ini.ReadInteger(kConnection, QStringLiteral("Type"), 0);
     }},
    {&kConnection, "COMPort", kProfileSave, "the COM port",
     [](const TLoggerProfile& p) -> std::optional<QString> {
         return p.Connection.Type == TConnectionType::RS232 ? std::optional<QString>(Number(p.Connection.COMPort))
                                                            : std::nullopt;
     },
     [](TLoggerProfile& p, const TIniFile& ini, const QString&) {
         p.Connection.COMPort = ini.ReadInteger(kConnection, QStringLiteral("COMPort"), 1);
     }},
    {&kConnection, "BaudRate", kProfileSave, "the baud rate",
     [](const TLoggerProfile& p) -> std::optional<QString> {
         return p.Connection.Type == TConnectionType::RS232 ? std::optional<QString>(Number(p.Connection.BaudRate))
                                                            : std::nullopt;
     },
     [](TLoggerProfile& p, const TIniFile& ini, const QString&) {
         p.Connection.BaudRate = ini.ReadInteger(kConnection, QStringLiteral("BaudRate"), 19200);
     }},
    {&kConnection, "TCPServerAddr", kProfileSave, "the TCP server address",
     [](const TLoggerProfile& p) -> std::optional<QString> {
         return p.Connection.Type == TConnectionType::TCPServer
                    ? std::optional<QString>(Number(p.Connection.TCPServerAddr))
                    : std::nullopt;
     },
     [](TLoggerProfile& p, const TIniFile& ini, const QString&) {
         p.Connection.TCPServerAddr = ini.ReadInteger(kConnection, QStringLiteral("TCPServerAddr"), 0);
     }},
    {&kConnection, "IPAddress", kProfileSave, "the IP address",
     [](const TLoggerProfile& p) -> std::optional<QString> {
         return HoldsAddress(p.Connection.Type) ? std::optional<QString>(p.Connection.IPAddress) : std::nullopt;
     },
     [](TLoggerProfile& p, const TIniFile& ini, const QString&) {
         p.Connection.IPAddress = ini.ReadString(kConnection, QStringLiteral("IPAddress"), QStringLiteral("0.0.0.0"));
     }},
    {&kConnection, "Port", kProfileSave, "the port",
     [](const TLoggerProfile& p) -> std::optional<QString> {
         return HoldsAddress(p.Connection.Type) ? std::optional<QString>(Number(p.Connection.Port)) : std::nullopt;
     },
     [](TLoggerProfile& p, const TIniFile& ini, const QString&) {
         p.Connection.Port = ini.ReadInteger(kConnection, QStringLiteral("Port"), 0);
     }},
    {&kConnection, "Retries", kProfileSave, "Max Retries",
     [](const TLoggerProfile& p) -> std::optional<QString> { return Number(p.Connection.Retries); },
     [](TLoggerProfile& p, const TIniFile& ini, const QString& where) {
         p.Connection.Retries = CheckedSetting(where + kConnection + QStringLiteral("] Retries"),
                                               ini.ReadInteger(kConnection, QStringLiteral("Retries"), 3),
                                               kMinRetries, kMaxRetries, 3);
     }},
    {&kConnection, "RetryTime", kProfileSave, "the retry time",
     [](const TLoggerProfile& p) -> std::optional<QString> { return Number(p.Connection.RetryTime); },
     [](TLoggerProfile& p, const TIniFile& ini, const QString& where) {
         p.Connection.RetryTime = CheckedSetting(where + kConnection + QStringLiteral("] RetryTime"),
                                                 ini.ReadInteger(kConnection, QStringLiteral("RetryTime"), 3),
                                                 kMinRetryTime, kMaxRetryTime, 3);
     }},
    {&kConnection, "SlowConnection", kProfileSave, "the slow-connection switch",
     [](const TLoggerProfile& p) -> std::optional<QString> {
         return p.Connection.SlowConnection ? QStringLiteral("1") : QStringLiteral("0");
     },
     [](TLoggerProfile& p, const TIniFile& ini, const QString&) {
         p.Connection.SlowConnection = ini.ReadBool(kConnection, QStringLiteral("SlowConnection"), false);
     }},
};

QString KeyId(const TManagedKey& key)
{
    return *key.Section + QLatin1Char('/') + QLatin1String(key.Key);
}

std::optional<QString> FileText(const TIniFile& ini, const TManagedKey& key)
{
    const QString name = QLatin1String(key.Key);
    if (!ini.ValueExists(*key.Section, name))
        return std::nullopt;
    return ini.ReadString(*key.Section, name, QString());
}

using TKnown = std::map<QString, TLoggerProfile::TKnownKey>;

// Whether the file is the one this object knew: the same logger's, or
// the same name's. A profile that took another's file (a new profile
// meeting its logger's stored one) knows nothing of that file.
bool KnowsFile(const TKnown& known, const TIniFile& ini)
{
    const auto knownText = [&](const char* key) {
        const auto it = known.find(kLogger + QLatin1Char('/') + QLatin1String(key));
        return it == known.end() ? QString() : it->second.File.value_or(QString());
    };
    const QString serial = ini.ReadString(kLogger, QStringLiteral("SerialNo"), QString());
    const QString name = ini.ReadString(kLogger, QStringLiteral("Name"), QString());
    return (!serial.isEmpty() && SameNameKey(serial, knownText("SerialNo")))
           || (!name.isEmpty() && SameNameKey(name, knownText("Name")));
}

QString ChangedElsewhereText(const TLoggerProfile& profile, const TManagedKey& key, const std::optional<QString>& now,
                             const std::optional<QString>& storedHere)
{
    const auto shown = [](const std::optional<QString>& text) {
        return text ? QStringLiteral("\"%1\"").arg(*text) : QStringLiteral("nothing");
    };
    return QStringLiteral("Another window or run stored the profile \"%1\" after this window did: %2 is now %3 "
                          "there, not %4 as this window stored it.")
        .arg(profile.Name, QLatin1String(key.Shown), shown(now), shown(storedHere));
}

// The keys of a save: those this object changed since it knew the file go
// into ini (open for one update); the others stay as the file holds them,
// and what another changed of them this object takes once the file is
// stored (Adopt). Known is what the object will know once it is.
struct TMerge {
    TKnown Known;
    std::vector<const TManagedKey*> Adopt;
    std::vector<const TManagedKey*> Unchanged; // keys of the save this object did not change
    QStringList Told;
};

TMerge MergeInto(const TLoggerProfile& profile, const TKnown& known, TIniFile& ini, unsigned save)
{
    TMerge merge;
    merge.Known = known;
    const bool knowsFile = !known.empty() && KnowsFile(known, ini);
    // What each key of the save ends as: this object's value where it
    // changed it, else the file's.
    struct TOutcome {
        const TManagedKey* Key;
        std::optional<QString> Value;
        bool Written;
    };
    std::vector<TOutcome> outcomes;
    bool connectionWritten = false;
    for (const TManagedKey& key : kManagedKeys) {
        if (!(key.Saves & save))
            continue;
        if (save == kIdentitySave && key.Section == &kLogger && QLatin1String(key.Key) == QLatin1String("CommsModule")
            && !IsCommsModuleModel(profile.Type))
            continue;
        const QString id = KeyId(key);
        const std::optional<QString> held = key.Held(profile);
        const std::optional<QString> inFile = FileText(ini, key);
        const auto it = known.find(id);
        // Changed here: since the file was read, or read here its own way
        // (a value out of range, a name of the past, a key the file did not
        // hold), which the save stores as this object holds it while the
        // file still holds what was read; what another stored there since
        // is that one's change, not to be undone by a value this object
        // never changed.
        const bool changedHere = !knowsFile || it == known.end() || held != it->second.Held
                                 || (it->second.OwnWay && inFile == it->second.File);
        // Who the logger is, as this object knows it, fills a key the file
        // lost; nobody stored its absence.
        const bool filled = !changedHere && !key.Adopt && held && !inFile;
        if (changedHere || filled) {
            merge.Known[id] = TLoggerProfile::TKnownKey{held, held, changedHere ? true : it->second.StoredHere};
            outcomes.push_back({&key, held, held != inFile});
            connectionWritten = connectionWritten || (key.Section == &kConnection && held != inFile);
            continue;
        }
        outcomes.push_back({&key, inFile, false});
        merge.Unchanged.push_back(&key);
        if (inFile == it->second.File)
            continue;
        // Changed elsewhere, not here: it stays so.
        if (it->second.StoredHere)
            merge.Told << ChangedElsewhereText(profile, key, inFile, it->second.File);
        TLoggerProfile::TKnownKey& now = merge.Known[id];
        now.File = inFile;
        now.StoredHere = false;
        now.OwnWay = false;
        if (key.Adopt)
            merge.Adopt.push_back(&key);
    }
    // The connection's keys stand in one order, whatever kind of connection
    // wrote them last; the section is written anew only when this save
    // changes one of them.
    // Keys of the section this program does not know (a later version's,
    // or one added by hand) stay, after the known ones.
    std::vector<std::pair<QString, QString>> foreign;
    if (connectionWritten) {
        for (const auto& [name, value] : ini.ReadSectionValues(kConnection)) {
            const bool known =
                std::any_of(std::begin(kManagedKeys), std::end(kManagedKeys), [&name = name](const TManagedKey& key) {
                    return key.Section == &kConnection && name.compare(QLatin1String(key.Key), Qt::CaseInsensitive) == 0;
                });
            if (!known)
                foreign.emplace_back(name, value);
        }
        (void)ini.EraseSection(kConnection);
    }
    for (const TOutcome& o : outcomes) {
        const QString name = QLatin1String(o.Key->Key);
        if (o.Key->Section == &kConnection) {
            if (connectionWritten && o.Value)
                ini.WriteString(kConnection, name, *o.Value);
            continue;
        }
        if (!o.Written)
            continue;
        if (o.Value)
            ini.WriteString(*o.Key->Section, name, *o.Value);
        else
            (void)ini.DeleteKey(*o.Key->Section, name);
    }
    for (const auto& [name, value] : foreign)
        ini.WriteString(kConnection, name, value);
    return merge;
}

// Takes what the merge found changed elsewhere, and knows the file as stored.
void TakeMerge(TLoggerProfile& profile, TMerge& merge, const TIniFile& ini, TKnown& known, QStringList& told)
{
    const QString where = ini.FileName() + QStringLiteral(" [");
    for (const TManagedKey* key : merge.Adopt)
        key->Adopt(profile, ini, where);
    // What the object holds of the keys it did not change, once it has taken
    // the file's values (a connection type taken brings its own keys).
    if (!merge.Adopt.empty())
        for (const TManagedKey* key : merge.Unchanged) {
            TLoggerProfile::TKnownKey& now = merge.Known[KeyId(*key)];
            now.Held = key->Held(profile);
            // A value taken from the file its own way (one out of range)
            // is this object's to store, as at a load.
            if (key->Adopt)
                now.OwnWay = now.File != now.Held;
        }
    known = std::move(merge.Known);
    told << merge.Told;
}

// The file's bytes before a save, to put back should the save not be
// stored whole.
struct TFileBefore {
    bool Existed = false;
    bool Read = false;
    QByteArray Bytes;
};

TFileBefore ReadBefore(const QString& path)
{
    TFileBefore before;
    QFile file(path);
    before.Existed = file.exists();
    if (before.Existed && file.open(QIODevice::ReadOnly)) {
        before.Bytes = file.readAll();
        before.Read = file.error() == QFileDevice::NoError;
    }
    return before;
}

bool PutBack(const QString& path, const TFileBefore& before)
{
    if (!before.Existed)
        return QFile::remove(path) || !QFileInfo::exists(path);
    if (!before.Read)
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(before.Bytes) == before.Bytes.size() && file.commit();
}

} // namespace

void TLoggerProfile::ForgetStoredFile()
{
    FKnown.clear();
}

void TLoggerProfile::KnowFileOf(const TLoggerProfile& stored)
{
    FKnown = stored.FKnown;
}

QStringList TLoggerProfile::TakeChangedElsewhere()
{
    return std::exchange(FChangedElsewhere, {});
}

bool TLoggerProfile::SaveProfile()
{
    return SaveProfile({});
}

bool TLoggerProfile::SaveProfile(const std::function<QString()>& refuse)
{
    const std::optional<TProfileFile> file = OpenProfileFile(*this, FLastError);
    if (!file)
        return false;
    std::optional<TProfileWriteLock> lock;
    if (!TakeTurn(file->Path, lock, FLastError))
        return false;
    // The list is changed under its own lock (see TProfileCatalogue), read
    // afresh once it is held. Both locks are held before anything is
    // written: a wait for either that is stopped or runs out stores nothing.
    const TProfileListLock listLock(FBaseFolder);
    if (!listLock.Held()) {
        FLastError = listLock.Error()
                     + QStringLiteral(". Nothing of the profile was stored: %1 is as it was")
                           .arg(QDir::toNativeSeparators(file->Path));
        return false;
    }
    // What may have changed while the save waited is asked now.
    if (const QString refused = refuse ? refuse() : QString(); !refused.isEmpty()) {
        FLastError = refused;
        return false;
    }
    const TFileBefore before = ReadBefore(file->Path);
    // One replace of the file for the whole save: the connection is never
    // missing from it, whenever the program is stopped.
    TIniFile ini(file->Path);
    ini.BeginUpdate();
    TMerge merge = MergeInto(*this, FKnown, ini, kProfileSave);
    if (!ini.EndUpdate()) {
        // The catalogue is not touched for a profile whose file was not written.
        FLastError = ini.LastError();
        return false;
    }

    TIniFile catalogue(QDir(FBaseFolder).filePath(QStringLiteral("ProfileList.ini")));
    catalogue.BeginUpdate();
    catalogue.WriteString(QStringLiteral("Profiles"), file->Key, QString());
    // The list names the profile as the file now holds it: a name or serial
    // number another window or run stored, which this one did not change,
    // stays in the file, and so in the list.
    if (file->Key == Name)
        catalogue.WriteString(file->Key, QStringLiteral("SerialNo"),
                              ini.ReadString(kLogger, QStringLiteral("SerialNo"), SerialNo));
    else
        catalogue.WriteString(file->Key, QStringLiteral("Name"), ini.ReadString(kLogger, QStringLiteral("Name"), Name));
    // Every kind of connection is named in the list, the TCP server and
    // Wi-Fi included; an unknown type keeps what the list held. The list
    // names the connection the file now holds: where another window or run
    // changed it and this one did not, that one's.
    const int storedType = ini.ReadInteger(kConnection, QStringLiteral("Type"), Connection.Type);
    if (const QString connection = ConnectionTypeText(storedType); !connection.isEmpty())
        catalogue.WriteString(file->Key, QStringLiteral("Connection"), connection);
    // A key the list cannot hold lists nothing: the group is not ended, so
    // no part of the entry is stored.
    if (catalogue.Failed() || !catalogue.EndUpdate()) {
        // The profile file goes back to what it held, so that the save is
        // stored whole or not at all; where that fails too, it says so.
        const QString shown = QDir::toNativeSeparators(file->Path);
        FLastError = catalogue.LastError()
                     + (PutBack(file->Path, before)
                            ? QStringLiteral(". Nothing of the profile was stored: %1 is as it was").arg(shown)
                            : QStringLiteral(". %1 holds the new settings, but the profile list does not list them")
                                  .arg(shown));
        return false;
    }
    TakeMerge(*this, merge, ini, FKnown, FChangedElsewhere);
    return true;
}

bool TLoggerProfile::SaveIdentity()
{
    const std::optional<TProfileFile> file = OpenProfileFile(*this, FLastError);
    if (!file)
        return false;
    std::optional<TProfileWriteLock> lock;
    if (!TakeTurn(file->Path, lock, FLastError))
        return false;
    TIniFile ini(file->Path);
    ini.BeginUpdate();
    TMerge merge = MergeInto(*this, FKnown, ini, kIdentitySave);
    const bool saved = ini.EndUpdate();
    FLastError = ini.LastError();
    if (saved)
        TakeMerge(*this, merge, ini, FKnown, FChangedElsewhere);
    return saved;
}

bool TLoggerProfile::SaveUnloadPointers()
{
    const std::optional<TProfileFile> file = OpenProfileFile(*this, FLastError);
    if (!file)
        return false;
    // Both pointers in one replace: a file never holds a new start of data
    // with an old end.
    std::optional<TProfileWriteLock> lock;
    if (!TakeTurn(file->Path, lock, FLastError))
        return false;
    TIniFile ini(file->Path);
    ini.BeginUpdate();
    ini.WriteInteger(kLogger, QStringLiteral("SOD"), SOD);
    ini.WriteInteger(kLogger, QStringLiteral("EOD"), EOD);
    const bool saved = ini.EndUpdate();
    FLastError = ini.LastError();
    return saved;
}

QStringList TLoggerProfile::GTSwitchLeftovers() const
{
    return GTSwitchedFrom.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

bool TLoggerProfile::SaveGTSwitch()
{
    FGTSwitchUnsaved = true;
    const std::optional<TProfileFile> file = OpenProfileFile(*this, FLastError);
    if (!file)
        return false;
    std::optional<TProfileWriteLock> lock;
    if (!TakeTurn(file->Path, lock, FLastError))
        return false;
    TIniFile ini(file->Path);
    ini.BeginUpdate();
    if (GTSwitchedFrom.isEmpty()) {
        (void)ini.DeleteKey(kLogger, kGTSwitchedTo);
        (void)ini.DeleteKey(kLogger, kGTSwitchedFrom);
    } else {
        ini.WriteString(kLogger, kGTSwitchedTo, GTSwitchedTo);
        ini.WriteString(kLogger, kGTSwitchedFrom, GTSwitchedFrom);
    }
    const bool saved = ini.EndUpdate();
    FLastError = ini.LastError();
    FGTSwitchUnsaved = !saved;
    return saved;
}

bool TLoggerProfile::LoadGTSwitch()
{
    // A mark the file did not take is this copy's to keep (it is stored
    // with the next change of it).
    if (FGTSwitchUnsaved)
        return true;
    const std::optional<TProfileFile> file = OpenProfileFile(*this, FLastError);
    if (!file)
        return false;
    // A profile not stored yet has no file to hold a mark: its copy's is
    // the only one.
    const QFileInfo info(file->Path);
    if (!info.exists())
        return true;
    if (!info.isFile() || !info.isReadable()) {
        FLastError = QStringLiteral("The profile file %1 cannot be read").arg(file->Path);
        return false;
    }
    const TIniFile ini(file->Path);
    GTSwitchedFrom = ini.ReadString(kLogger, kGTSwitchedFrom, QString());
    GTSwitchedTo = GTSwitchedFrom.isEmpty() ? QString() : ini.ReadString(kLogger, kGTSwitchedTo, QString());
    return true;
}

bool TLoggerProfile::LoadUnloadPointers()
{
    const std::optional<TProfileFile> file = OpenProfileFile(*this, FLastError);
    if (!file)
        return false;
    const TIniFile ini(file->Path);
    SOD = ini.ReadInteger(kLogger, QStringLiteral("SOD"), 0);
    EOD = ini.ReadInteger(kLogger, QStringLiteral("EOD"), 0);
    return true;
}

bool TLoggerProfile::LoadProfile()
{
    const std::optional<TProfileFile> file = OpenProfileFile(*this, FLastError);
    if (!file)
        return false;
    // A file that is missing or unreadable reads as one without a name, but
    // the caller learns which it was.
    const QFileInfo info(file->Path);
    if (!info.exists()) {
        Name.clear();
        FKnown.clear();
        FLastError = QStringLiteral("The profile file %1 is missing").arg(file->Path);
        return false;
    }
    if (!info.isFile() || !info.isReadable()) {
        Name.clear();
        FKnown.clear();
        FLastError = QStringLiteral("The profile file %1 cannot be read").arg(file->Path);
        return false;
    }
    const TIniFile ini(file->Path);
    Name = ini.ReadString(kLogger, QStringLiteral("Name"), QString());
    if (Name.isEmpty()) {
        FKnown.clear();
        FLastError = QStringLiteral("%1 holds no profile name").arg(file->Path);
        return false;
    }
    Description = ini.ReadString(kLogger, QStringLiteral("Description"), QString());
    SerialNo = ini.ReadString(kLogger, QStringLiteral("SerialNo"), QString());
    // A profile made by a connection without a name is filed under its
    // logger's serial number and goes by that number; files written before
    // that rule kept the working profile's name, which nobody ever saw.
    if (IsWorkingProfileName(Name) && !SerialNo.isEmpty() && SameNameKey(file->Key, SerialNo))
        Name = SerialNo;
    IMEI = ini.ReadString(kLogger, QStringLiteral("IMEI"), QString());
    IMSI = ini.ReadString(kLogger, QStringLiteral("IMSI"), QString());
    // An address outside what the connection dialog takes would make every
    // request fail before it is sent, which reads as a silent logger: it
    // gives way to "none" (-3), and the log says so.
    const int commsAddr = ini.ReadInteger(kLogger, QStringLiteral("CommsAddr"), -3);
    CommsAddr = commsAddr == -3 ? -3
                                : CheckedSetting(file->Path + QStringLiteral(" [") + kLogger + QStringLiteral("] CommsAddr"),
                                                 commsAddr, kMinCommsAddr, kMaxCommsAddr, -3);
    const int unconfirmed = ini.ReadInteger(kLogger, kCommsAddrUnconfirmed, -3);
    CommsAddrUnconfirmed.reset();
    if (unconfirmed != -3 && CommsAddr >= 0)
        CommsAddrUnconfirmed = CheckedSetting(file->Path + QStringLiteral(" [") + kLogger + QStringLiteral("] ") +
                                                  kCommsAddrUnconfirmed,
                                              unconfirmed, kMinCommsAddr, kMaxCommsAddr, CommsAddr);
    if (CommsAddrUnconfirmed == CommsAddr)
        CommsAddrUnconfirmed.reset();
    ConfigUnconfirmed = ini.ReadInteger(kLogger, kConfigUnconfirmed, 0) == 1;
    SetLoggerType(ini.ReadInteger(kLogger, QStringLiteral("Type"), 0));
    // Only compared with the names the module gives: a mark of another form
    // matches none.
    GTSwitchedFrom = ini.ReadString(kLogger, kGTSwitchedFrom, QString());
    GTSwitchedTo = GTSwitchedFrom.isEmpty() ? QString() : ini.ReadString(kLogger, kGTSwitchedTo, QString());
    SOD = ini.ReadInteger(kLogger, QStringLiteral("SOD"), 0);
    EOD = ini.ReadInteger(kLogger, QStringLiteral("EOD"), 0);
    LogFlags = int16_t(uint16_t(ini.ReadInteger(kLogger, QStringLiteral("LogFlags"), 0) & 0xFFFF));
    if (IsCommsModuleModel(Type))
        CalibrationBlock[kCommsModuleOffset] = char(ini.ReadInteger(kLogger, QStringLiteral("CommsModule"), 0) & 0xFF);

    Connection.Type = ini.ReadInteger(kConnection, QStringLiteral("Type"), 0);
    switch (Connection.Type) {
    case TConnectionType::TCPClient:
    case TConnectionType::UDP:
    case TConnectionType::TCPServer:
    case TConnectionType::WiFi:
        Connection.IPAddress = ini.ReadString(kConnection, QStringLiteral("IPAddress"), QStringLiteral("0.0.0.0"));
        Connection.Port = ini.ReadInteger(kConnection, QStringLiteral("Port"), 0);
        Connection.TCPServerAddr = ini.ReadInteger(kConnection, QStringLiteral("TCPServerAddr"), 0);
        break;
    case TConnectionType::RS232:
        Connection.COMPort = ini.ReadInteger(kConnection, QStringLiteral("COMPort"), 1);
        Connection.BaudRate = ini.ReadInteger(kConnection, QStringLiteral("BaudRate"), 19200);
        break;
    default:
        break;
    }
    // A damaged file must not make a connection wait for ever: the retries and
    // the reply time stay within what the connection dialog allows.
    const QString where = ProfileFilePath() + QStringLiteral(" [") + kConnection + QStringLiteral("] ");
    Connection.Retries = CheckedSetting(where + QStringLiteral("Retries"),
                                        ini.ReadInteger(kConnection, QStringLiteral("Retries"), 3), kMinRetries,
                                        kMaxRetries, 3);
    Connection.RetryTime = CheckedSetting(where + QStringLiteral("RetryTime"),
                                          ini.ReadInteger(kConnection, QStringLiteral("RetryTime"), 3),
                                          kMinRetryTime, kMaxRetryTime, 3);
    Connection.SlowConnection = ini.ReadBool(kConnection, QStringLiteral("SlowConnection"), false);

    if (ini.SectionExists(kStatistics)) {
        const auto date = [&ini](const char* key) {
            return ParseStoredDateTime(ini.ReadString(kStatistics, QString::fromLatin1(key), QString()));
        };
        const auto number = [&ini](const char* key) { return ini.ReadInteger(kStatistics, QString::fromLatin1(key), 0); };
        Statistics.LastCommsTime = date("LastCommsTime");
        Statistics.LastDataTime = date("LastDataTime");
        Statistics.TotalPackets = number("TotalPackets");
        Statistics.TotalFails = number("TotalFails");
        Statistics.BytesSent = number("BytesSent");
        Statistics.BytesRecieved = number("BytesRecieved");
        Statistics.Connections = number("Connections");
        Statistics.LastResetTime = date("LastResetTime");
    }
    // What the file holds now is what the next save compares with; a value
    // this object had stored that another has replaced since is told.
    TKnown known;
    for (const TManagedKey& key : kManagedKeys) {
        TKnownKey now{FileText(ini, key), key.Held(*this), false};
        now.OwnWay = now.File != now.Held;
        if (const auto it = FKnown.find(KeyId(key)); it != FKnown.end() && it->second.StoredHere
                                                     && now.File != it->second.File)
            FChangedElsewhere << ChangedElsewhereText(*this, key, now.File, it->second.File);
        known[KeyId(key)] = now;
    }
    FKnown = std::move(known);
    return true;
}
