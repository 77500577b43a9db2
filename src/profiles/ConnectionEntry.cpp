/*
 * Carries connection details between the dialog's entry, a logger profile and the quick-connect
 * values, checking them before they are stored. The two EntryFrom functions fill an entry, and
 * ApplyConnectionSettings validates a copy of it and writes to profile and quick only when no
 * field failed. An error code leads to a control's name and to a message through two separate
 * switches. Ports and the comms address travel as text and become numbers only after validation
 * has bounded them. The remaining functions serve the dialog while it is open: name messages, key
 * filtering and the Wi-Fi wait text.
 */
#include "ConnectionEntry.h"

#include "FormatText.h"
#include "IPv4Address.h"
#include "ProfileNames.h"
#include "ProfileTypes.h"
#include "TLoggerProfile.h"
#include "TQuickConnectSettings.h"
#include "texts/Connectionwizardstrings.h"
#include "texts/Loggerprofilestrings.h"

#include <algorithm>
#include <optional>

namespace {

// A plain decimal number (digits only, at most nine of them) within min..max.
std::optional<int> DecimalIn(const QString& text, int min, int max)
{
    // Nine digits reach 999999999 at most, which fits an int, so toInt below cannot overflow.
    // Leading zeros count as digits: "0080" is taken as 80.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    // toInt alone would also accept a sign or surrounding blanks, such as "+80" or " 80"; this
    // loop refuses them.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int value = text.toInt();
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

// Decides for validation, start values and saving alike whether IPAddress and TCPPort matter. The
// switch in ApplyConnectionSettings lists the same two types itself, so both places must change
// together.
bool UsesAddressAndPort(int type)
{
    return type == TConnectionType::TCPClient || type == TConnectionType::UDP;
}

} // namespace

bool IsListedConnectionType(int type)
{
    return std::find(std::begin(kConnectionTypes), std::end(kConnectionTypes), type) != std::end(kConnectionTypes);
}

QString ConnectionTypeText(int type)
{
    switch (type) {
    case TConnectionType::RS232: return Tr(Loggerprofilestrings::ConnTypeRS232);
    case TConnectionType::TCPClient: return Tr(Loggerprofilestrings::ConnTypeTCP);
    case TConnectionType::UDP: return Tr(Loggerprofilestrings::ConnTypeUDP);
    case TConnectionType::TCPServer: return Tr(Connectionwizardstrings::ConnTypeTCPServer);
    case TConnectionType::WiFi: return Tr(Connectionwizardstrings::ConnTypeWiFi);
    default: return QString();
    }
}

QString ConnectionEntryErrorControl(TConnectionEntryError error)
{
    // There is no default case, so a compiler can warn when a new error has no control. The return
    // after the switch serves values outside the enum. The names are plain strings and have to
    // match the dialog's object names, which no compiler checks.
    switch (error) {
    case TConnectionEntryError::None: return QString();
    case TConnectionEntryError::ProfileName:
    case TConnectionEntryError::ProfileNameMissing: return QStringLiteral("edtProfileName");
    case TConnectionEntryError::CommsAddr: return QStringLiteral("edtCommsAddr");
    case TConnectionEntryError::ConnectionType: return QStringLiteral("cboConnectionType");
    case TConnectionEntryError::IPAddress: return QStringLiteral("edtIPAddress");
    case TConnectionEntryError::TCPPort: return QStringLiteral("edtTCPPort");
    case TConnectionEntryError::TCPServerPort: return QStringLiteral("edtTCPServerPort");
    case TConnectionEntryError::Retries: return QStringLiteral("spnRetries");
    case TConnectionEntryError::RetryTime: return QStringLiteral("spnRetryTime");
    }
    return QString();
}

QString ConnectionEntryErrorText(TConnectionEntryError error)
{
    namespace C = Connectionwizardstrings;
    // Both port errors share one message, although they belong to different controls.
    switch (error) {
    case TConnectionEntryError::None: return QString();
    case TConnectionEntryError::ProfileName: return Tr(C::InvalidProfileName);
    case TConnectionEntryError::ProfileNameMissing: return Tr(C::ProfileNameMissing);
    case TConnectionEntryError::CommsAddr: return Tr(C::InvalidCommsAddr);
    case TConnectionEntryError::ConnectionType: return Tr(C::InvalidConnectionType);
    case TConnectionEntryError::IPAddress: return Tr(C::InvalidIPAddress);
    case TConnectionEntryError::TCPPort:
    case TConnectionEntryError::TCPServerPort: return Tr(C::InvalidPort);
    case TConnectionEntryError::Retries: return Tr(C::InvalidRetries);
    case TConnectionEntryError::RetryTime: return Tr(C::InvalidRetryTime);
    }
    return QString();
}

QString ProfileNameErrorText(const QString& name)
{
    namespace C = Connectionwizardstrings;
    QString what;
    // The first reason that applies is the one told, even when the name breaks several rules. For
    // a refused character, a printable one is shown as itself, while a control character is shown
    // by its code: a tab becomes "U+0009".
    if (const QString refused = ProfileListRefusal(name); !refused.isEmpty())
        what = FormatText(Tr(C::ProfileNameListRefuses), {name, refused});
    else if (HasWorkingProfileForm(name))
        what = FormatText(Tr(C::ProfileNameWorkingForm), {name});
    else if (const QString kept = KeptFolderName(name); !kept.isEmpty())
        what = FormatText(Tr(C::ProfileNameKeptFolder), {name, kept});
    else if (!name.isEmpty() && (name.front().isSpace() || name.back().isSpace()))
        what = FormatText(Tr(C::ProfileNameBlankAtEnd), {name});
    else if (const auto c = std::find_if(name.begin(), name.end(), [](QChar ch) { return !IsValidNameChar(ch); });
             c != name.end())
        what = FormatText(Tr(C::ProfileNameFolderRefuses),
                          {name, c->unicode() < 0x20 || c->unicode() == 0x7F
                                     ? QStringLiteral("U+%1").arg(uint(c->unicode()), 4, 16, QLatin1Char('0'))
                                     : QString(*c)});
    // The general rule stands alone when no single part could be blamed, and otherwise follows the
    // reason after an empty line.
    const QString rule = Tr(C::InvalidProfileName);
    return what.isEmpty() ? rule : what + QStringLiteral("\r\n\r\n") + rule;
}

TConnectionEntryError ValidateConnectionEntry(const TConnectionEntry& entry)
{
    // Whether an empty name counts as missing depends on NameRequired, so callers must set that
    // before validating.
    switch (CheckProfileName(entry.ProfileName, entry.NameRequired)) {
    case TProfileNameCheck::Good: break;
    case TProfileNameCheck::Missing: return TConnectionEntryError::ProfileNameMissing;
    case TProfileNameCheck::Invalid: return TConnectionEntryError::ProfileName;
    }
    // A blank address passes as unknown; "65533" is the last number taken and "65534" fails.
    if (!entry.CommsAddr.isEmpty() && !DecimalIn(entry.CommsAddr, kMinCommsAddr, kMaxCommsAddr))
        return TConnectionEntryError::CommsAddr;
    // The type is settled before the fields that depend on it, as the checks below choose by it.
    if (!IsListedConnectionType(entry.Type))
        return TConnectionEntryError::ConnectionType;
    // Text left in the fields of another type does not block the entry: a bad TCPPort is no error
    // while RS232 is chosen.
    if (UsesAddressAndPort(entry.Type)) {
        if (!ParseIPv4(entry.IPAddress))
            return TConnectionEntryError::IPAddress;
        // Port 0 is refused as well as 65536.
        if (!DecimalIn(entry.TCPPort, 1, 65535))
            return TConnectionEntryError::TCPPort;
    }
    if (entry.Type == TConnectionType::TCPServer && !DecimalIn(entry.TCPServerPort, 1, 65535))
        return TConnectionEntryError::TCPServerPort;
    if (entry.Retries < kMinRetries || entry.Retries > kMaxRetries)
        return TConnectionEntryError::Retries;
    if (entry.RetryTime < kMinRetryTime || entry.RetryTime > kMaxRetryTime)
        return TConnectionEntryError::RetryTime;
    return TConnectionEntryError::None;
}

TConnectionEntry EntryFromProfile(const TLoggerProfile& profile)
{
    const TConnectionSettings& c = profile.Connection;
    TConnectionEntry entry;
    // The working name is hidden behind a blank field; ApplyConnectionSettings keeps that name
    // when the field comes back blank.
    entry.ProfileName = IsWorkingProfileName(profile.Name) ? QString() : profile.Name;
    // The branches below use the corrected type, so a profile with an unlisted type gives its COM
    // port and baud rate to the entry.
    entry.Type = IsListedConnectionType(c.Type) ? c.Type : TConnectionType::RS232;
    if (UsesAddressAndPort(entry.Type)) {
        entry.IPAddress = c.IPAddress;
        entry.TCPPort = QString::number(c.Port);
    } else if (entry.Type == TConnectionType::RS232) {
        entry.COMPort = c.COMPort;
        entry.BaudRate = c.BaudRate;
    } else if (entry.Type == TConnectionType::TCPServer) {
        // The profile has a single Port for all types, and the type decides which of the two port
        // fields shows it.
        entry.TCPServerPort = QString::number(c.Port);
    }
    // Every connection type but Wi-Fi (whose access point answers any address)
    // shows the address the profile holds, so saving the dialog unchanged
    // keeps it rather than storing "unknown".
    if (entry.Type != TConnectionType::WiFi && profile.CommsAddr >= 0)
        entry.CommsAddr = QString::number(profile.CommsAddr);
    entry.Retries = c.Retries;
    entry.RetryTime = c.RetryTime;
    entry.SlowConnection = c.SlowConnection;
    return entry;
}

TConnectionEntry EntryFromQuickConnect(const TQuickConnectSettings& quick)
{
    TConnectionEntry entry;
    // Quick connect keeps separate values for each type, so all of them are filled in, whichever
    // type is chosen. The profile name and comms address stay blank.
    entry.Type = IsListedConnectionType(quick.ConnectionType) ? quick.ConnectionType : TConnectionType::RS232;
    entry.IPAddress = quick.IPAddress;
    entry.TCPPort = QString::number(quick.TCPPort);
    entry.TCPServerPort = QString::number(quick.TCPServerPort);
    entry.COMPort = quick.COMPort;
    entry.BaudRate = quick.BaudRate;
    entry.Retries = quick.Retries;
    entry.RetryTime = quick.RetryTime;
    entry.SlowConnection = quick.SlowConnection;
    return entry;
}

bool AddressWiFiConnection(TConnectionSettings& connection, const QString& wifiAddress)
{
    // False means nothing was written, either because the connection is of another type or because
    // both values were already right. A caller can use true as the sign that the connection
    // changed.
    if (connection.Type != TConnectionType::WiFi
        || (connection.IPAddress == wifiAddress && connection.Port == kWiFiPort))
        return false;
    connection.IPAddress = wifiAddress;
    connection.Port = kWiFiPort;
    return true;
}

TConnectionEntryError ApplyConnectionSettings(const TConnectionEntry& entry, bool editProfile,
                                              const QString& wifiAddress, TLoggerProfile& profile,
                                              TQuickConnectSettings& quick)
{
    // A profile that goes by a name keeps one: an empty name would leave a
    // profile that can no longer be opened (its file and list entry
    // without a name), or be replaced by a working profile's name.
    TConnectionEntry checked = entry;
    // The profile's old name decides this, so it has to be asked before the name is overwritten
    // below. The copy serves the validation alone; the values written come from entry.
    checked.NameRequired = entry.NameRequired || ProfileNameRequired(profile.Name, editProfile);
    const TConnectionEntryError error = ValidateConnectionEntry(checked);
    if (error != TConnectionEntryError::None)
        return error;

    // A working profile edited without a name stays the working profile it
    // is: its name is the folder its connection uses until its logger's
    // serial number files it, and no profile may be left without a name.
    if (!(editProfile && entry.ProfileName.isEmpty() && IsWorkingProfileName(profile.Name)))
        profile.Name = entry.ProfileName;
    if (!editProfile)
        profile.SetLoggerType(TLoggerType::None);
    // 0 is a real address, so a blank needs a value of its own. EntryFromProfile shows only
    // addresses from 0 up, so -3 comes back as blank.
    profile.CommsAddr = entry.CommsAddr.isEmpty() ? -3 : entry.CommsAddr.toInt();
    TConnectionSettings& c = profile.Connection;
    c.Type = entry.Type;
    // Only the chosen type's fields are written. A profile changed from RS232 to UDP still holds
    // its old COM port and baud rate.
    switch (entry.Type) {
    case TConnectionType::RS232:
        c.COMPort = entry.COMPort;
        c.BaudRate = entry.BaudRate;
        break;
    case TConnectionType::TCPClient:
    case TConnectionType::UDP:
        c.IPAddress = entry.IPAddress;
        c.Port = entry.TCPPort.toInt();
        break;
    case TConnectionType::TCPServer:
        c.Port = entry.TCPServerPort.toInt();
        break;
    default:
        break;
    }
    // This reads c.Type, so it must follow the assignment above. It fills in what the switch
    // leaves out for Wi-Fi and does nothing for the other types.
    AddressWiFiConnection(c, wifiAddress);
    c.Retries = entry.Retries;
    c.RetryTime = entry.RetryTime;
    c.SlowConnection = entry.SlowConnection;

    // The quick-connect values are updated when a profile is edited too. Their client and server
    // ports are separate, so saving one leaves the other as it was; Wi-Fi changes only the type
    // and the common values.
    quick.ConnectionType = entry.Type;
    if (UsesAddressAndPort(entry.Type)) {
        quick.IPAddress = entry.IPAddress;
        quick.TCPPort = entry.TCPPort.toInt();
    } else if (entry.Type == TConnectionType::RS232) {
        quick.COMPort = entry.COMPort;
        quick.BaudRate = entry.BaudRate;
    } else if (entry.Type == TConnectionType::TCPServer) {
        quick.TCPServerPort = entry.TCPServerPort.toInt();
    }
    quick.Retries = entry.Retries;
    quick.RetryTime = entry.RetryTime;
    quick.SlowConnection = entry.SlowConnection;
    return TConnectionEntryError::None;
}

bool FilterProfileNameKey(QChar key, const TClipboardReader& clipboard)
{
    constexpr char16_t kPaste = 22;
    // Ctrl+V arrives as a control character, so it must be caught before the last line, which
    // would let it pass without a look at the text.
    if (key.unicode() == kPaste) {
        const std::optional<QString> text = clipboard ? clipboard() : std::nullopt;
        // One refused character drops the whole paste: "a:b" does not go in as "ab". An empty text
        // passes, and so does a missing reader, which counts as an unreadable clipboard.
        return !text || std::all_of(text->begin(), text->end(), IsValidNameChar);
    }
    // Editing keys (Backspace, Enter, Ctrl+C, ...) pass; only the characters
    // a file name cannot hold are dropped.
    return key.unicode() < 0x20 || key.unicode() == 0x7F || IsValidNameChar(key);
}

QString NextWiFiWaitText()
{
    // Starts at "Waiting for Wi-Fi." and grows by one point up to four.
    static int count = 18;
    const QString text = Tr(Connectionwizardstrings::WiFiWaiting).left(count);
    // The lengths run 18, 19, 20, 21 and back to 18. In the English text the first point is
    // character 18, so 21 shows four.
    count = count > 20 ? 18 : count + 1;
    return text;
}
