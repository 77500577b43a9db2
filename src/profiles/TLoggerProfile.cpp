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
#include <QFileInfo>

#include <optional>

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

QString TLoggerProfile::ProfileKey() const
{
    if (FBaseFolder.isEmpty())
        return QString();
    if (!SerialNo.isEmpty() && ProfileFolderExists(FBaseFolder, SerialNo))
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

bool TLoggerProfile::SaveProfile()
{
    const std::optional<TProfileFile> file = OpenProfileFile(*this, FLastError);
    if (!file)
        return false;
    std::optional<TProfileWriteLock> lock;
    if (!TakeTurn(file->Path, lock, FLastError))
        return false;
    // One replace of the file for the whole save: the connection is never
    // missing from it, whenever the program is stopped.
    TIniFile ini(file->Path);
    ini.BeginUpdate();
    ini.WriteString(kLogger, QStringLiteral("Name"), Name);
    ini.WriteString(kLogger, QStringLiteral("Description"), Description);
    ini.WriteString(kLogger, QStringLiteral("SerialNo"), SerialNo);
    ini.WriteInteger(kLogger, QStringLiteral("CommsAddr"), CommsAddr);
    ini.WriteInteger(kLogger, QStringLiteral("Type"), Type);
    ini.WriteInteger(kLogger, QStringLiteral("LogFlags"), LogFlags);
    ini.WriteInteger(kLogger, QStringLiteral("CommsModule"), uint8_t(CalibrationBlock[kCommsModuleOffset]));

    ini.EraseSection(kConnection);
    ini.WriteInteger(kConnection, QStringLiteral("Type"), Connection.Type);
    switch (Connection.Type) {
    case TConnectionType::RS232:
        ini.WriteInteger(kConnection, QStringLiteral("COMPort"), Connection.COMPort);
        ini.WriteInteger(kConnection, QStringLiteral("BaudRate"), Connection.BaudRate);
        break;
    case TConnectionType::TCPServer:
        ini.WriteInteger(kConnection, QStringLiteral("TCPServerAddr"), Connection.TCPServerAddr);
        [[fallthrough]];
    case TConnectionType::TCPClient:
    case TConnectionType::UDP:
        ini.WriteString(kConnection, QStringLiteral("IPAddress"), Connection.IPAddress);
        ini.WriteInteger(kConnection, QStringLiteral("Port"), Connection.Port);
        break;
    default:
        break;
    }
    ini.WriteInteger(kConnection, QStringLiteral("Retries"), Connection.Retries);
    ini.WriteInteger(kConnection, QStringLiteral("RetryTime"), Connection.RetryTime);
    ini.WriteBool(kConnection, QStringLiteral("SlowConnection"), Connection.SlowConnection);
    if (!ini.EndUpdate()) {
        // The catalogue is not touched for a profile whose file was not written.
        FLastError = ini.LastError();
        return false;
    }

    // The list is changed under its own lock (see TProfileCatalogue), read
    // afresh once it is held.
    const TProfileListLock listLock(FBaseFolder);
    if (!listLock.Held()) {
        FLastError = listLock.Error();
        return false;
    }
    TIniFile catalogue(QDir(FBaseFolder).filePath(QStringLiteral("ProfileList.ini")));
    catalogue.BeginUpdate();
    catalogue.WriteString(QStringLiteral("Profiles"), file->Key, QString());
    if (file->Key == Name)
        catalogue.WriteString(file->Key, QStringLiteral("SerialNo"), SerialNo);
    else
        catalogue.WriteString(file->Key, QStringLiteral("Name"), Name);
    // Every kind of connection is named in the list, the TCP server and
    // Wi-Fi included; an unknown type keeps what the list held.
    if (const QString connection = ConnectionTypeText(Connection.Type); !connection.isEmpty())
        catalogue.WriteString(file->Key, QStringLiteral("Connection"), connection);
    // A key the list cannot hold lists nothing: the group is not ended, so
    // no part of the entry is stored.
    if (catalogue.Failed() || !catalogue.EndUpdate()) {
        FLastError = catalogue.LastError();
        return false;
    }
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
    ini.WriteString(kLogger, QStringLiteral("Name"), Name);
    ini.WriteString(kLogger, QStringLiteral("SerialNo"), SerialNo);
    ini.WriteString(kLogger, QStringLiteral("IMEI"), IMEI);
    ini.WriteString(kLogger, QStringLiteral("IMSI"), IMSI);
    ini.WriteInteger(kLogger, QStringLiteral("CommsAddr"), CommsAddr);
    if (CommsAddrUnconfirmed)
        ini.WriteInteger(kLogger, kCommsAddrUnconfirmed, *CommsAddrUnconfirmed);
    else
        (void)ini.DeleteKey(kLogger, kCommsAddrUnconfirmed);
    ini.WriteInteger(kLogger, QStringLiteral("Type"), Type);
    ini.WriteInteger(kLogger, QStringLiteral("LogFlags"), LogFlags);
    if (IsCommsModuleModel(Type))
        ini.WriteInteger(kLogger, QStringLiteral("CommsModule"), uint8_t(CalibrationBlock[kCommsModuleOffset]));
    const bool saved = ini.EndUpdate();
    FLastError = ini.LastError();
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
        FLastError = QStringLiteral("The profile file %1 is missing").arg(file->Path);
        return false;
    }
    if (!info.isFile() || !info.isReadable()) {
        Name.clear();
        FLastError = QStringLiteral("The profile file %1 cannot be read").arg(file->Path);
        return false;
    }
    const TIniFile ini(file->Path);
    Name = ini.ReadString(kLogger, QStringLiteral("Name"), QString());
    if (Name.isEmpty()) {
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
    SetLoggerType(ini.ReadInteger(kLogger, QStringLiteral("Type"), 0));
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
    return true;
}
