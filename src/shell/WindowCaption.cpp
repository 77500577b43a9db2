/*
 * Derives the main window's caption, its connection panel and the connection-lost prompt from a
 * TShellState that it only reads. ConnectionPanelState is the one place that ranks terminal,
 * connected and disconnected, and ShouldStartLostPrompt builds on it. LostPromptApplies has to be
 * asked before LostPromptText is used, as the text knows only two models.
 */
#include "WindowCaption.h"

#include "FormatText.h"
#include "ProfileNames.h"
#include "texts/Mainstrings.h"

QString ModelSuffix(int loggerType)
{
    switch (loggerType) {
    case 5: return QStringLiteral(" (Tamrix K6)");
    case 8: return QStringLiteral(" (Tamrix K4)");
    case 9: return QStringLiteral(" (Tamrix K9)");
    case 10: return QStringLiteral(" (Tamrix K9X)");
    case 11: return QStringLiteral(" (Brellow 3G)");
    case 12: return QStringLiteral(" (Tamrix K4FX)");
    case 13: return QStringLiteral(" (Tamrix K9FX)");
    case 14: return QStringLiteral(" (Brellow FX)");
    case 15: return QStringLiteral(" (Quendal FX)");
    case 16:
    case 19: return QStringLiteral(" (Brellow GT)");
    case 17: return QStringLiteral(" (Tamrix K8)");
    case 18: return QStringLiteral(" (Tamrix Pindrel)");
    // An unlisted type adds nothing, so the caption then runs from the profile's name straight to
    // what follows.
    default: return {};
    }
}

QString MainCaption(const TShellState& s)
{
    QString caption = QString::fromLatin1(kCaptionBase);
    if (!s.ProfileOpen || !s.HasProfile)
        return caption;
    const QString display = IsWorkingProfileName(s.ProfileName) ? s.SerialNo : s.ProfileName;
    caption += QStringLiteral(" - ") + display + ModelSuffix(s.LoggerType);
    if (s.CommsExists && s.ConnectionType == 5)
        caption += QStringLiteral(" - ") + s.IPAddress;
    return caption;
}

TConnectionPanel ConnectionPanelState(const TShellState& s)
{
    // The terminal frame outranks the link state. A link that is down while the terminal shows
    // therefore never counts as Disconnected, and ShouldStartLostPrompt stays false.
    if (s.FrameIs(FrameNames::kTerminal))
        return TConnectionPanel::Terminal;
    return s.IsConnected() ? TConnectionPanel::Connected : TConnectionPanel::Disconnected;
}

QString ConnectionPanelText(TConnectionPanel panel)
{
    switch (panel) {
    case TConnectionPanel::Terminal: return Tr(Mainstrings::Terminal);
    case TConnectionPanel::Connected: return Tr(Mainstrings::Connected);
    case TConnectionPanel::Disconnected: break;
    }
    return Tr(Mainstrings::Disconnected);
}

bool ShouldStartLostPrompt(const TShellState& s)
{
    return ConnectionPanelState(s) == TConnectionPanel::Disconnected && s.CommsExists && !s.LostPromptPending &&
           !s.Disconnecting && !s.QuickConnecting && !s.AbortOperation;
}

bool LostPromptApplies(const TShellState& s)
{
    return s.HasProfile && (s.LoggerType == 17 || s.LoggerType == 18);
}

QString LostPromptText(const TShellState& s)
{
    // Every type but 18 is worded as a K8, which holds only for the types that LostPromptApplies
    // lets through.
    const QString model = s.LoggerType == 18 ? QStringLiteral("Tamrix Pindrel") : QStringLiteral("Tamrix K8");
    QString link;
    switch (s.ConnectionType) {
    // This type has a text of its own that takes only the model, so it returns without setting
    // link.
    case 15: return FormatText(Tr(Mainstrings::ConnectionLostK8), {model});
    case 3: link = QStringLiteral("the serial port"); break;
    case 5:
        link = s.IPAddress.isEmpty() ? QStringLiteral("TCP") : QStringLiteral("TCP to %1").arg(s.IPAddress);
        break;
    case 6: link = QStringLiteral("UDP"); break;
    case 10: link = QStringLiteral("the TCP server connection"); break;
    default: link = QStringLiteral("its connection"); break;
    }
    return FormatText(Tr(Mainstrings::ConnectionLostK8Link), {model, link});
}
