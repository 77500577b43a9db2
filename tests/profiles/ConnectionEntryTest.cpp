/*
 * Checks the path of typed connection values: an entry is validated, ApplyConnectionSettings
 * writes it to a logger profile and to the quick-connect settings, and EntryFromProfile goes the
 * other way for editing. The connection type decides which fields are checked and written, so the
 * tests look at what was left alone as closely as at what changed. A refused entry must leave both
 * targets as they were. Smaller tests cover the key filter for profile names, the stored
 * quick-connect values and the Wi-Fi wait text, which keeps its state from call to call.
 */
#include "ConnectionEntry.h"

#include "ProfileTypes.h"
#include "TLoggerProfile.h"
#include "TQuickConnectSettings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace connection_entry_test {

namespace {

// Apart from the connection type, these values differ from ValidEntry field by field (retries 5
// against 9, slow connection on against off), so a field that was overwritten can be told from one
// that was kept.
TQuickConnectSettings SomeQuickValues()
{
    TQuickConnectSettings q;
    q.ConnectionType = 3;
    q.IPAddress = "10.1.1.1";
    q.TCPPort = 1000;
    q.TCPServerPort = 2000;
    q.COMPort = 4;
    q.BaudRate = 9600;
    q.Retries = 5;
    q.RetryTime = 6;
    q.SlowConnection = true;
    return q;
}

// Fills the fields of several types at once, so the type argument alone picks which of them count.
// The ports and the comms address are text, as typed, and still have to be parsed; COM port, baud
// rate and retries are numbers already.
TConnectionEntry ValidEntry(int type)
{
    TConnectionEntry e;
    e.ProfileName = "Site A";
    e.CommsAddr = "12";
    e.Type = type;
    e.IPAddress = "192.168.1.20";
    e.TCPPort = "7700";
    e.TCPServerPort = "7800";
    e.COMPort = 7;
    e.BaudRate = 19200;
    e.Retries = 9;
    e.RetryTime = 11;
    e.SlowConnection = false;
    return e;
}

// The cases share one old profile and one set of old settings, so each row shows which fields its
// type owns. A profile has a single Port for client and server, while the quick settings hold the
// two apart: type 10 puts 7800 into Port but leaves the quick TCPPort at 1000.
TEST(ConnectionEntryTest, FinishWritesTheChosenTypesFields)
{
    struct TCase {
        const char* Label;
        int Type;
        QString IPAddress;
        int Port;
        int COMPort;
        int BaudRate;
        TQuickConnectSettings Quick;
    };
    // The copies are taken before tcp is changed below, so all five begin as SomeQuickValues and
    // then get only the fields their type may write.
    TQuickConnectSettings tcp = SomeQuickValues(), udp = tcp, server = tcp, serial = tcp, wifi = tcp;
    tcp.ConnectionType = 5, tcp.IPAddress = "192.168.1.20", tcp.TCPPort = 7700;
    udp.ConnectionType = 6, udp.IPAddress = "192.168.1.20", udp.TCPPort = 7700;
    server.ConnectionType = 10, server.TCPServerPort = 7800;
    serial.ConnectionType = 3, serial.COMPort = 7, serial.BaudRate = 19200;
    wifi.ConnectionType = 15;
    for (TQuickConnectSettings* q : {&tcp, &udp, &server, &serial, &wifi})
        q->Retries = 9, q->RetryTime = 11, q->SlowConnection = false;
    // Fields of other types keep what the profile had: address "old", port 1, COM 2, 4800.
    const TCase cases[] = {
        {"TCP client", 5, "192.168.1.20", 7700, 2, 4800, tcp},
        {"UDP", 6, "192.168.1.20", 7700, 2, 4800, udp},
        {"TCP server", 10, "old", 7800, 2, 4800, server},
        {"RS232", 3, "old", 1, 7, 19200, serial},
        {"Wi-Fi: the setting's address and the fixed port", 15, "10.0.0.1", kWiFiPort, 2, 4800, wifi},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TLoggerProfile profile;
        profile.SetLoggerType(TLoggerType::K4);
        profile.Connection.IPAddress = "old";
        profile.Connection.Port = 1;
        profile.Connection.COMPort = 2;
        profile.Connection.BaudRate = 4800;
        TQuickConnectSettings quick = SomeQuickValues();
        ASSERT_EQ(ApplyConnectionSettings(ValidEntry(c.Type), true, "10.0.0.1", profile, quick),
                  TConnectionEntryError::None);
        EXPECT_EQ(profile.Name, "Site A");
        EXPECT_EQ(profile.CommsAddr, 12);
        EXPECT_EQ(profile.Type, TLoggerType::K4) << "edit mode keeps the model";
        EXPECT_EQ(profile.Connection.Type, c.Type);
        EXPECT_EQ(profile.Connection.IPAddress, c.IPAddress);
        EXPECT_EQ(profile.Connection.Port, c.Port);
        EXPECT_EQ(profile.Connection.COMPort, c.COMPort);
        EXPECT_EQ(profile.Connection.BaudRate, c.BaudRate);
        EXPECT_EQ(profile.Connection.Retries, 9);
        EXPECT_EQ(profile.Connection.RetryTime, 11);
        EXPECT_FALSE(profile.Connection.SlowConnection);
        // Compares the settings as a whole, so a stray write fails too, such as COM port 7 instead
        // of 4 after a TCP entry.
        EXPECT_EQ(quick, c.Quick);
    }
}

// With edit mode off the model is reset to 0, where the test above keeps K4. A blank comms address
// replaces the old 12 with -3, which stands for no address, and a blank name is accepted.
TEST(ConnectionEntryTest, QuickConnectionResetsTheModelAndBlankAddressIsNone)
{
    TLoggerProfile profile;
    profile.SetLoggerType(TLoggerType::K9FX);
    profile.CommsAddr = 12;
    TQuickConnectSettings quick;
    TConnectionEntry entry = ValidEntry(5);
    entry.CommsAddr.clear();
    entry.ProfileName.clear();
    ASSERT_EQ(ApplyConnectionSettings(entry, false, "10.0.0.1", profile, quick), TConnectionEntryError::None);
    EXPECT_EQ(profile.Type, 0);
    EXPECT_EQ(profile.CommsAddr, -3);
    EXPECT_EQ(profile.Name, "");
}

// Each case breaks one field of an entry that is otherwise valid for its type, so the error has to
// come from that field. Several limits are probed just outside the range: port 0 and 65536, an
// address part of 256, retries 0.
TEST(ConnectionEntryTest, AnyBadFieldChangesNothing)
{
    struct TCase {
        const char* Label;
        int Type;
        void (*Spoil)(TConnectionEntry&);
        TConnectionEntryError Error;
    } cases[] = {
        {"non-numeric TCP port", 5, [](TConnectionEntry& e) { e.TCPPort = "77a"; }, TConnectionEntryError::TCPPort},
        {"empty UDP port", 6, [](TConnectionEntry& e) { e.TCPPort = ""; }, TConnectionEntryError::TCPPort},
        {"port beyond 65535", 5, [](TConnectionEntry& e) { e.TCPPort = "65536"; }, TConnectionEntryError::TCPPort},
        {"port 0", 5, [](TConnectionEntry& e) { e.TCPPort = "0"; }, TConnectionEntryError::TCPPort},
        {"negative server port", 10, [](TConnectionEntry& e) { e.TCPServerPort = "-5"; },
         TConnectionEntryError::TCPServerPort},
        {"non-numeric server port", 10, [](TConnectionEntry& e) { e.TCPServerPort = "x"; },
         TConnectionEntryError::TCPServerPort},
        {"IP address of three parts", 5, [](TConnectionEntry& e) { e.IPAddress = "10.0.1"; },
         TConnectionEntryError::IPAddress},
        {"IP part over 255", 6, [](TConnectionEntry& e) { e.IPAddress = "10.0.1.256"; },
         TConnectionEntryError::IPAddress},
        {"empty IP address", 5, [](TConnectionEntry& e) { e.IPAddress = ""; }, TConnectionEntryError::IPAddress},
        {"comms address not a number", 3, [](TConnectionEntry& e) { e.CommsAddr = "1x"; },
         TConnectionEntryError::CommsAddr},
        {"comms address too big", 3, [](TConnectionEntry& e) { e.CommsAddr = "70000"; },
         TConnectionEntryError::CommsAddr},
        {"profile name ..", 3, [](TConnectionEntry& e) { e.ProfileName = ".."; }, TConnectionEntryError::ProfileName},
        {"profile name .", 3, [](TConnectionEntry& e) { e.ProfileName = "."; }, TConnectionEntryError::ProfileName},
        {"profile name with a slash (pasted)", 3, [](TConnectionEntry& e) { e.ProfileName = "a/b"; },
         TConnectionEntryError::ProfileName},
        {"profile name with a colon", 3, [](TConnectionEntry& e) { e.ProfileName = "a:b"; },
         TConnectionEntryError::ProfileName},
        {"profile name with a trailing blank", 3, [](TConnectionEntry& e) { e.ProfileName = "Site "; },
         TConnectionEntryError::ProfileName},
        {"working-profile name", 3, [](TConnectionEntry& e) { e.ProfileName = "temp4711"; },
         TConnectionEntryError::ProfileName},
        {"no type", 0, [](TConnectionEntry&) {}, TConnectionEntryError::ConnectionType},
        {"retries 0", 3, [](TConnectionEntry& e) { e.Retries = 0; }, TConnectionEntryError::Retries},
        {"retry time 121", 3, [](TConnectionEntry& e) { e.RetryTime = 121; }, TConnectionEntryError::RetryTime},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TConnectionEntry entry = ValidEntry(c.Type);
        c.Spoil(entry);
        // The old name, comms address and port differ from those of the entry, so a value written
        // before a later field was refused would show in the checks below.
        TLoggerProfile profile;
        profile.Name = "Before";
        profile.CommsAddr = 3;
        profile.Connection.Type = 6;
        profile.Connection.Port = 99;
        TQuickConnectSettings quick = SomeQuickValues();
        EXPECT_EQ(ApplyConnectionSettings(entry, false, "10.0.0.1", profile, quick), c.Error);
        EXPECT_EQ(profile.Name, "Before");
        EXPECT_EQ(profile.CommsAddr, 3);
        EXPECT_EQ(profile.Connection.Type, 6);
        EXPECT_EQ(profile.Connection.Port, 99);
        EXPECT_EQ(quick, SomeQuickValues());
        // Each error in the table also needs a text to show; a new case whose error has none fails
        // here.
        EXPECT_FALSE(ConnectionEntryErrorText(c.Error).isEmpty());
    }
}

// Leftovers in fields the chosen type does not use must not block an entry, since the user may
// have typed them before switching the type.
TEST(ConnectionEntryTest, FieldsOfOtherTypesAreNotChecked)
{
    TConnectionEntry entry = ValidEntry(3);
    entry.TCPPort = "junk";
    entry.TCPServerPort = "";
    entry.IPAddress = "x";
    EXPECT_EQ(ValidateConnectionEntry(entry), TConnectionEntryError::None);
    // The junk stays in place. Even the address "x" passes now, because Wi-Fi takes its address
    // from the argument of ApplyConnectionSettings and not from the entry.
    entry.Type = 15;
    EXPECT_EQ(ValidateConnectionEntry(entry), TConnectionEntryError::None);
}

// Stored values are turned back into what is shown: -3 becomes a blank address, the unknown type
// 99 falls back to 3, and the working name temp12345 is hidden. The name temperature must survive,
// so beginning with temp is not enough to hide a name.
TEST(ConnectionEntryTest, EditModeStartsFromTheProfile)
{
    struct TCase {
        const char* Label;
        QString Name;
        int Type;
        int CommsAddr;
        QString ShownName;
        QString ShownAddr;
        int ShownType;
    } cases[] = {
        {"working profile shows no name", "temp12345", 3, 12, "", "12", 3},
        {"a name beginning with temp is a real name", "temperature", 3, -3, "temperature", "", 3},
        {"TCP client shows the comms address it holds", "Site", 5, 1, "Site", "1", 5},
        {"TCP client without an address shows none", "Site", 5, -3, "Site", "", 5},
        {"Wi-Fi shows no comms address", "Site", 15, 4, "Site", "", 15},
        {"unknown type becomes RS232", "Site", 99, 7, "Site", "7", 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TLoggerProfile profile;
        profile.Name = c.Name;
        profile.CommsAddr = c.CommsAddr;
        profile.Connection.Type = c.Type;
        profile.Connection.IPAddress = "1.2.3.4";
        profile.Connection.Port = 81;
        const TConnectionEntry entry = EntryFromProfile(profile);
        EXPECT_EQ(entry.ProfileName, c.ShownName);
        EXPECT_EQ(entry.CommsAddr, c.ShownAddr);
        EXPECT_EQ(entry.Type, c.ShownType);
        // Only type 5 shows the stored port 81 as TCP port here; the other types in the table
        // leave the field blank.
        EXPECT_EQ(entry.TCPPort, c.Type == 5 ? "81" : "");
    }
}

// Character 22 is what Ctrl+V sends and 8 is backspace. A paste is judged by the whole clipboard
// text: "C:site" is refused, not shortened to "Csite".
TEST(ConnectionEntryTest, ProfileNameKeyFilter)
{
    struct TCase {
        const char* Label;
        QChar Key;
        // Empty if the clipboard could not be read. The paste then passes, and a bad name is left
        // to the validation of the entry, which refuses names such as a/b.
        std::optional<QString> Clipboard;
        bool Passes;
    } cases[] = {
        {"letter", 'a', {}, true},
        {"slash", '/', {}, false},
        {"backslash", '\\', {}, false},
        {"colon", ':', {}, false},
        {"quote", '"', {}, false},
        {"pipe", '|', {}, false},
        {"star", '*', {}, false},
        {"question mark", '?', {}, false},
        {"angle", '<', {}, false},
        {"point", '.', {}, true},
        {"backspace", QChar(8), {}, true},
        {"paste of a plain text", QChar(22), QString("Site B"), true},
        {"paste with a colon is refused whole", QChar(22), QString("C:site"), false},
        {"paste with a line break is refused", QChar(22), QString("a\nb"), false},
        {"unreadable clipboard lets the paste through", QChar(22), std::nullopt, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(FilterProfileNameKey(c.Key, [&] { return c.Clipboard; }), c.Passes);
    }
}

// The first read expects the defaults, so it has to come before the write.
TEST(ConnectionEntryTest, QuickConnectValuesRoundTripThroughTheSettings)
{
    TTempSettings settings;
    EXPECT_EQ(TQuickConnectSettings::Read(), TQuickConnectSettings{}) << "defaults: retries and time 3";
    SomeQuickValues().Write();
    EXPECT_EQ(TQuickConnectSettings::Read(), SomeQuickValues());
}

// The number of points carries over between calls, so the test cannot know where it starts: it
// takes one text as its base and compares each text with the one before. Nine steps pass the
// change from four points back to one at least twice.
TEST(ConnectionEntryTest, WiFiWaitTextCyclesOnePointMore)
{
    QString previous = NextWiFiWaitText();
    for (int i = 0; i < 9; ++i) {
        const QString next = NextWiFiWaitText();
        ASSERT_TRUE(next.startsWith("Waiting for Wi-Fi.")) << next.toStdString();
        // The length beyond the bare words is the number of points: after 2 come 3, after 4 comes
        // 1.
        const qsizetype dots = next.size() - QString("Waiting for Wi-Fi").size();
        const qsizetype before = previous.size() - QString("Waiting for Wi-Fi").size();
        EXPECT_EQ(dots, before == 4 ? 1 : before + 1);
        previous = next;
    }
}

} // namespace

} // namespace connection_entry_test
