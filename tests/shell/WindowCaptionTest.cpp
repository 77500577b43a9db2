/*
 * Checks the texts the shell builds from its state: the window caption, the connection panel, and
 * the prompt shown when a link is lost. Each test fills TShellState values by hand, passes them to
 * the functions under test and compares the results with a table, so no window or logger is
 * involved. The tables pair rows that differ in one field, which ties a changed result to that
 * field. Whether the prompt starts, whether it applies to the model and what it says are separate
 * functions, tested separately.
 */
#include <gtest/gtest.h>

#include "WindowCaption.h"

namespace window_caption_test {

namespace {

// An open profile with every field the caption may draw on. CommsExists keeps its default, so a
// case that needs a link object sets it afterwards.
TShellState Profile(const QString& name, const QString& serial, int type, int connection = 3)
{
    TShellState s;
    s.HasProfile = true;
    s.ProfileOpen = true;
    s.ProfileName = name;
    s.SerialNo = serial;
    s.LoggerType = type;
    s.ConnectionType = connection;
    // Set for every connection type, so a caption without the address shows that it was left out
    // by choice and not because it was empty.
    s.IPAddress = QStringLiteral("192.0.2.7");
    return s;
}

} // namespace

TEST(WindowCaption, CaptionTable)
{
    struct TCase {
        const char* Name;
        TShellState State;
        const char* Expected;
    };
    TShellState tcp = Profile(QStringLiteral("River"), QStringLiteral("K9-1"), 10, 5);
    tcp.CommsExists = true; // a dropped link keeps the address in the caption
    // The same state as tcp except for CommsExists, so this pair shows that the address depends on
    // that flag.
    TShellState tcpNoComms = Profile(QStringLiteral("River"), QStringLiteral("K9-1"), 10, 5);
    // Differs from tcp in the connection type alone, 6 instead of 5, and must lose the address
    // although CommsExists is set.
    TShellState udpComms = Profile(QStringLiteral("River"), QStringLiteral("K9-1"), 10, 6);
    udpComms.CommsExists = true;
    TShellState notOpen = Profile(QStringLiteral("Weir 3"), QStringLiteral("1234"), 8);
    // HasProfile stays true: a profile that is chosen but not open must still give the bare title.
    notOpen.ProfileOpen = false;
    // The temp rows fix the rule for a working profile: lower-case "temp" followed by digits up to
    // the end of the name. "temp4711" is replaced by the serial number K4-0042, while "Temp1",
    // "Airtemp", "tempelhof" and "temp4711b" each break one part of the rule and keep their name.
    const TCase cases[] = {
        {"no profile", TShellState{}, "Vantelo 3 - Torvesk Solutions"},
        {"profile not open", notOpen, "Vantelo 3 - Torvesk Solutions"},
        {"K4", Profile(QStringLiteral("Weir 3"), QStringLiteral("1234"), 8),
         "Vantelo 3 - Torvesk Solutions - Weir 3 (Tamrix K4)"},
        {"K9FX", Profile(QStringLiteral("Dam"), QStringLiteral("9"), 13),
         "Vantelo 3 - Torvesk Solutions - Dam (Tamrix K9FX)"},
        {"Brellow FX", Profile(QStringLiteral("Creek"), QStringLiteral("9"), 14),
         "Vantelo 3 - Torvesk Solutions - Creek (Brellow FX)"},
        {"working profile shows serial", Profile(QStringLiteral("temp4711"), QStringLiteral("K4-0042"), 8),
         "Vantelo 3 - Torvesk Solutions - K4-0042 (Tamrix K4)"},
        {"capital Temp keeps name", Profile(QStringLiteral("Temp1"), QStringLiteral("K4-0042"), 8),
         "Vantelo 3 - Torvesk Solutions - Temp1 (Tamrix K4)"},
        {"temp inside keeps name", Profile(QStringLiteral("Airtemp"), QStringLiteral("K4-0042"), 8),
         "Vantelo 3 - Torvesk Solutions - Airtemp (Tamrix K4)"},
        {"a name beginning with temp keeps it", Profile(QStringLiteral("tempelhof"), QStringLiteral("K4-0042"), 8),
         "Vantelo 3 - Torvesk Solutions - tempelhof (Tamrix K4)"},
        {"temp and digits then more keeps it", Profile(QStringLiteral("temp4711b"), QStringLiteral("K4-0042"), 8),
         "Vantelo 3 - Torvesk Solutions - temp4711b (Tamrix K4)"},
        {"Quendal FX", Profile(QStringLiteral("Q"), QStringLiteral("1"), 15),
         "Vantelo 3 - Torvesk Solutions - Q (Quendal FX)"},
        {"K8", Profile(QStringLiteral("K"), QStringLiteral("1"), 17), "Vantelo 3 - Torvesk Solutions - K (Tamrix K8)"},
        {"Pindrel", Profile(QStringLiteral("P"), QStringLiteral("1"), 18), "Vantelo 3 - Torvesk Solutions - P (Tamrix Pindrel)"},
        {"Brellow GT 4G", Profile(QStringLiteral("G"), QStringLiteral("1"), 19),
         "Vantelo 3 - Torvesk Solutions - G (Brellow GT)"},
        {"TCP client with object", tcp, "Vantelo 3 - Torvesk Solutions - River (Tamrix K9X) - 192.0.2.7"},
        {"TCP client without object", tcpNoComms, "Vantelo 3 - Torvesk Solutions - River (Tamrix K9X)"},
        {"UDP never shows address", udpComms, "Vantelo 3 - Torvesk Solutions - River (Tamrix K9X)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MainCaption(c.State), QString::fromUtf8(c.Expected));
    }
}

TEST(WindowCaption, ConnectionPanelAndLostPrompt)
{
    // Setup changes a default state, so each row spells out just the flags that matter to it.
    struct TCase {
        const char* Name;
        std::function<void(TShellState&)> Setup;
        const char* Panel;
        bool StartsPrompt;
    };
    const TCase cases[] = {
        {"nothing", [](TShellState&) {}, "Disconnected", false},
        {"connected", [](TShellState& s) { s.CommsExists = s.Connected = true; }, "Connected", false},
        {"terminal wins over connected",
         [](TShellState& s) {
             s.CommsExists = s.Connected = true;
             s.HasFrame = true;
             s.FrameName = QStringLiteral("TERMINAL");
         },
         "Terminal", false},
        {"terminal after dropped link never prompts",
         [](TShellState& s) {
             // Connected stays false, as in the "dropped link" row below; the terminal frame alone
             // changes the panel text and holds the prompt back.
             s.CommsExists = true;
             s.HasFrame = true;
             s.FrameName = QStringLiteral("TERMINAL");
         },
         "Terminal", false},
        {"dropped link", [](TShellState& s) { s.CommsExists = true; }, "Disconnected", true},
        {"prompt already pending",
         [](TShellState& s) {
             // This row and the three after it are the dropped link plus one more flag. Each flag
             // must stop the prompt by itself, while the panel still reads "Disconnected".
             s.CommsExists = true;
             s.LostPromptPending = true;
         },
         "Disconnected", false},
        {"user disconnecting",
         [](TShellState& s) {
             s.CommsExists = true;
             s.Disconnecting = true;
         },
         "Disconnected", false},
        {"quick connecting",
         [](TShellState& s) {
             s.CommsExists = true;
             s.QuickConnecting = true;
         },
         "Disconnected", false},
        {"abort requested",
         [](TShellState& s) {
             s.CommsExists = true;
             s.AbortOperation = true;
         },
         "Disconnected", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh state for each row, so that no flag of an earlier row carries over.
        TShellState s;
        c.Setup(s);
        EXPECT_EQ(ConnectionPanelText(ConnectionPanelState(s)), QString::fromUtf8(c.Panel));
        // No row sets a profile or a logger type, yet the dropped link expects true: this decision
        // does not look at the model, which LostPromptApplies judges.
        EXPECT_EQ(ShouldStartLostPrompt(s), c.StartsPrompt);
    }
}

TEST(WindowCaption, LostPromptOnlyForK8Family)
{
    // 16 and 19 sit directly beside the two accepted types, so a range that is one too wide fails
    // here.
    for (const int type : {5, 8, 13, 16, 17, 18, 19}) {
        SCOPED_TRACE(type);
        TShellState s;
        s.HasProfile = true;
        s.LoggerType = type;
        EXPECT_EQ(LostPromptApplies(s), type == 17 || type == 18);
    }
    EXPECT_FALSE(LostPromptApplies(TShellState{}));
}

TEST(WindowCaption, TheLostPromptNamesTheConnectionInUse)
{
    // Names is a part of the text that must occur, not the whole of it. Type 17 appears with and
    // without the Wi-Fi hint, so the connection type has to decide it, not the model.
    struct TCase {
        int LoggerType;
        int ConnectionType;
        const char* Address;
        const char* Names; // what the text says of the model and the link
        bool WiFi;
    };
    const TCase cases[] = {
        {17, 15, "", "to the Tamrix K8 was lost. Check connection to device's Wi-Fi network", true},
        {17, 5, "192.168.1.40", "to the Tamrix K8 over TCP to 192.168.1.40 was lost.", false},
        {18, 3, "", "to the Tamrix Pindrel over the serial port was lost.", false},
        {17, 6, "", "over UDP was lost.", false},
        {18, 10, "", "over the TCP server connection was lost.", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ConnectionType);
        TShellState s;
        s.HasProfile = true;
        s.LoggerType = c.LoggerType;
        s.ConnectionType = c.ConnectionType;
        s.IPAddress = QString::fromLatin1(c.Address);
        const QString text = LostPromptText(s);
        EXPECT_TRUE(text.contains(QLatin1String(c.Names))) << text.toStdString();
        // Compared as a value, so the hint is required for connection type 15 and forbidden for
        // the others.
        EXPECT_EQ(text.contains(QLatin1String("Wi-Fi")), c.WiFi) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("TamrixK8/PD"))) << text.toStdString();
    }
}

} // namespace window_caption_test
