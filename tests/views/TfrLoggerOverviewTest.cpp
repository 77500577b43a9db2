// ctest-label: regional
#include "TfrLoggerOverview.h"

#include "DeviceRig.h"
#include "TSimGTModule.h"
#include "TSimModels.h"
#include "TestSupport.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace tfr_logger_overview_test {

namespace {

class TfrLoggerOverviewTest : public ::testing::Test {
protected:
    // A connected Tamrix K9 FX with channels 1 and 2 in use.
    void Open(TDeviceRig& rig, TfrLoggerOverview& view)
    {
        ASSERT_TRUE(rig.Connect());
        rig.Profile.SetLoggerType(13);
        rig.Profile.ChannelCount = 20;
        rig.Profile.SerialNo = "K9-0042";
        auto* image = reinterpret_cast<uchar*>(rig.Profile.ModelImage()->data());
        for (const int n : {1, 2}) {
            const int record = 2600 + 200 * (n - 1);
            qToLittleEndian<int16_t>(1, image + record);
            image[record + 8] = uchar('A' + n);
        }
        Attach(rig, view);
    }
    // The view on a connected rig whose profile is already set up.
    static void Attach(TDeviceRig& rig, TfrLoggerOverview& view)
    {
        view.LoggerProfile = &rig.Profile;
        view.LoggerComms = &rig.Comms;
        view.Prompter = &rig.Prompter;
        view.Clock = &rig.Clock;
        view.TimeOption = 0;
        view.Zone = QTimeZone(QByteArrayLiteral("UTC"));
        view.resize(800, 400);
        view.Initialise();
    }
    static QString Text(const TfrLoggerOverview& view, const char* name)
    {
        const auto* label = view.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing>");
    }
};

TEST_F(TfrLoggerOverviewTest, OpensWithHeaderValuesAndRefreshes)
{
    const TDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    TDeviceRig rig(13, TSimTransport::TcpClient);
    LoadSimModel(rig.Sim.Device, 3);
    rig.Sim.Device.SetDeviceTime(rig.Clock.NowUtc());
    TfrLoggerOverview view(nullptr);
    Open(rig, view);
    EXPECT_EQ(view.FrameName, "LOGGEROVERVIEW");
    EXPECT_EQ(Text(view, "lblModel"), "Tamrix K9FX");
    EXPECT_EQ(Text(view, "lblSerialNumber"), "K9-0042");
    // The logger's time in the regional forms, without a zone name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}( \\d\\d:\\d\\d:\\d\\d)?$"))
                    .match(Text(view, "lblLoggerTime"))
                    .hasMatch())
        << Text(view, "lblLoggerTime").toStdString();
    EXPECT_TRUE(view.Refreshing());
    EXPECT_TRUE(rig.Prompter.Calls().empty()); // the clocks agree

    const QWidget* row0 = view.findChild<QWidget*>(QStringLiteral("pnlRow0"));
    const QWidget* row2 = view.findChild<QWidget*>(QStringLiteral("pnlRow2"));
    ASSERT_TRUE(row0 && row2);
    EXPECT_TRUE(row0->isVisibleTo(&view));
    EXPECT_FALSE(row2->isVisibleTo(&view)); // channel 3 not in use
    const QList<QLabel*> labels = row0->findChildren<QLabel*>();
    QStringList texts;
    for (const QLabel* l : labels)
        texts << l->text();
    EXPECT_TRUE(texts.contains("B"));
    EXPECT_TRUE(texts.contains("()"));
    EXPECT_TRUE(texts.contains("3")) << texts.join('|').toStdString(); // 1.25 * 0 + 3, no format set
}

TEST_F(TfrLoggerOverviewTest, SlowLinkReadsTheValuesOnceInTheRegionalForm)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TDeviceRig rig(13, TSimTransport::TcpClient);
    LoadSimModel(rig.Sim.Device, 3); // entry 1: 1.25 * 1 + 3 and -0.5 * 1
    rig.Sim.Device.SetDeviceTime(rig.Clock.NowUtc());
    rig.Profile.Connection.SlowConnection = true;
    TfrLoggerOverview view(nullptr);
    Open(rig, view);
    EXPECT_FALSE(view.Refreshing());
    EXPECT_TRUE(Text(view, "lblImmediateValuesNotSupported").contains("Minimise Traffic"));
    const QWidget* row1 = view.findChild<QWidget*>(QStringLiteral("pnlRow1"));
    ASSERT_TRUE(row1);
    const auto texts = [row1] {
        QStringList out;
        for (const QLabel* l : row1->findChildren<QLabel*>())
            out << l->text();
        return out;
    };
    EXPECT_TRUE(texts().contains("4,25")) << texts().join('|').toStdString();
    EXPECT_TRUE(texts().contains("-0,5")) << texts().join('|').toStdString();

    LoadSimModel(rig.Sim.Device, 7); // the device's values change: a tick on a slow link reads nothing
    view.tmrFiveSecTimer();
    EXPECT_TRUE(texts().contains("4,25")) << texts().join('|').toStdString();
    EXPECT_TRUE(rig.Comms.Connected());
    QLocale::setDefault(previous);
}

TEST_F(TfrLoggerOverviewTest, FailedReadDisconnectsAndStops)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    LoadSimModel(rig.Sim.Device, 3);
    rig.Sim.Device.SetDeviceTime(rig.Clock.NowUtc());
    TfrLoggerOverview view(nullptr);
    Open(rig, view);
    ASSERT_TRUE(view.Refreshing());
    rig.Sim.Logger.Faults.Silent = true;
    view.tmrFiveSecTimer();
    EXPECT_FALSE(rig.Comms.Connected());
    EXPECT_FALSE(view.Refreshing());
    const QWidget* row0 = view.findChild<QWidget*>(QStringLiteral("pnlRow0"));
    for (const QLabel* l : row0->findChildren<QLabel*>())
        EXPECT_NE(l->text(), "3");
}

TEST_F(TfrLoggerOverviewTest, ClockMoreThanAnHourAwayIsReported)
{
    struct TCase {
        const char* Name;
        int OffsetSecs;
        bool Warned;
    };
    const TCase cases[] = {
        {"exactly one hour ahead", 3600, false},
        {"one hour and a second ahead", 3601, true},
        {"one hour and a second behind", -3601, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(13, TSimTransport::TcpClient);
        rig.Sim.Device.SetDeviceTime(rig.Clock.NowUtc().addSecs(c.OffsetSecs));
        TfrLoggerOverview view(nullptr);
        Open(rig, view);
        EXPECT_EQ(rig.Prompter.Messages().contains(
                      "The clock on your device is more than 1 hour different to this computer and may need "
                      "synchronising."),
                  c.Warned);
    }
}

// Every cell keeps its texts inside itself: a long name or unit is shortened
// with an ellipsis (the whole text in its tool tip), a long value is drawn
// smaller and keeps all its digits.
TEST_F(TfrLoggerOverviewTest, CellTextsStayInsideTheirCells)
{
    TDeviceRig rig(13, TSimTransport::TcpClient);
    LoadSimModel(rig.Sim.Device, 99999999); // values of eight and more digits
    rig.Sim.Device.SetDeviceTime(rig.Clock.NowUtc());
    TfrLoggerOverview view(nullptr);
    ASSERT_TRUE(rig.Connect());
    rig.Profile.SetLoggerType(13);
    auto* image = rig.Profile.ModelImage()->data();
    qToLittleEndian<int16_t>(1, image + 2600);
    std::memcpy(image + 2608, "Groundwater Level 01", 20); // the whole 20-byte name field
    std::memcpy(image + 2628, "mm of water column", 18);
    Attach(rig, view);
    const QWidget* row0 = view.findChild<QWidget*>(QStringLiteral("pnlRow0"));
    ASSERT_TRUE(row0);
    QStringList tips;
    bool valueShown = false;
    for (const QLabel* l : row0->findChildren<QLabel*>()) {
        SCOPED_TRACE(l->text().toStdString());
        EXPECT_GE(l->x(), 1);
        EXPECT_LE(l->x() + l->width(), row0->width() - 1);
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width());
        if (!l->toolTip().isEmpty())
            tips << l->toolTip();
        valueShown = valueShown || (l->text().size() >= 8 && !l->text().contains(QChar(0x2026)));
    }
    EXPECT_TRUE(tips.contains(QStringLiteral("Groundwater Level 01"))) << tips.join('|').toStdString();
    EXPECT_TRUE(valueShown);
}

// Where there are no current values, a note says why: no sensor in use in
// the configuration held, or no value read yet; it goes once values show.
TEST_F(TfrLoggerOverviewTest, ANoteSaysWhyNoValuesShow)
{
    struct TCase {
        const char* Name;
        bool ChannelsInUse;
        bool LoggerAnswers;
        const char* Note; // nullptr: none
    };
    const TCase cases[] = {
        {"values read", true, true, nullptr},
        {"no channel in use", false, true, "Note: No sensor of this logger is in use in the configuration held for it. "
                                           "Retrieve the configuration to show its current sensor values."},
        {"no values read", true, false,
         "Note: No current sensor values yet. They are shown while the logger is connected and answering."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDeviceRig rig(13, TSimTransport::TcpClient);
        LoadSimModel(rig.Sim.Device, 3);
        rig.Sim.Device.SetDeviceTime(rig.Clock.NowUtc());
        TfrLoggerOverview view(nullptr);
        ASSERT_TRUE(rig.Connect());
        rig.Profile.SetLoggerType(13);
        if (c.ChannelsInUse)
            qToLittleEndian<int16_t>(1, rig.Profile.ModelImage()->data() + 2600);
        rig.Sim.Logger.Faults.Silent = !c.LoggerAnswers;
        Attach(rig, view);
        const auto* note = view.findChild<QLabel*>(QStringLiteral("lblLiveValuesHint"));
        ASSERT_TRUE(note);
        EXPECT_EQ(!note->isHidden(), c.Note != nullptr);
        if (c.Note) {
            EXPECT_EQ(note->text(), QString::fromLatin1(c.Note));
        }
        EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("lblImmediateValuesNotSupported"))->isHidden());
        // The rows sit below the note, not under it.
        if (c.Note && c.ChannelsInUse) {
            EXPECT_GE(view.findChild<QWidget*>(QStringLiteral("pnlRow0"))->y(), note->y() + note->height());
        }
    }
}

// The Brellow GT's RSSI as its cellular module reports it: only the codes 0
// to 31 are readings (2n - 113 dBm) and 99 means the module does not know;
// any other code is no reading, shown as no strength at all, and the view
// goes on refreshing (the module answered). The view's own tick, against the
// module emulator on the serial line.
TEST_F(TfrLoggerOverviewTest, TheRSSIShowsOnlyReadingsAsAStrength)
{
    struct TCase {
        const char* Answer;
        const char* Shown;
    };
    const TCase cases[] = {
        {"+CSQ: 0,0", "-113"},   {"+CSQ: 17,99", "-79"}, {"+CSQ: 31,0", "-51"}, {"+CSQ: 99,99", "Unknown"},
        {"+CSQ: 32,0", ""},      {"+CSQ: 50,0", ""},     {"+CSQ: 98,99", ""},   {"+CSQ: 100,0", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Answer);
        TDeviceRig rig(16, TSimTransport::Serial);
        (void)LoadSimGTModule(rig.Modem, 16, "GT000123", 5);
        rig.Modem.Answers["at+csq"] = c.Answer;
        rig.Modem.Answers["at+cclk?"] = "+CCLK: \"26/01/15,12:00:00+00\"";
        ASSERT_TRUE(rig.ConnectAs(16));
        TfrLoggerOverview view(nullptr);
        Attach(rig, view);
        EXPECT_FALSE(view.findChild<QLabel*>(QStringLiteral("lblRSSI"))->isHidden());
        EXPECT_EQ(Text(view, "lblRSSI"), QString::fromLatin1(c.Shown));
        EXPECT_TRUE(view.Refreshing()) << "the module answered: the view goes on";
        EXPECT_TRUE(rig.Comms.Connected());
    }
}

} // namespace

} // namespace tfr_logger_overview_test
