/*
 * Shows the open profile as a column of captioned, selectable labels. The constructor only builds
 * the rows and leaves them empty; Initialise sets the frame name and fills them, and ActionExecute
 * fills them again after a command. Both go through Refresh, which reads LoggerProfile and
 * LoggerComms afresh and keeps no copy, so a change elsewhere shows only after the next Refresh.
 */
#include "TfrProfileSummary.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "TLoggerCommunication.h"
#include "TLoggerProfile.h"
#include "TShellState.h"

namespace {

// Each type prints only the settings it uses: a TCP server listens, so it has a port and no
// address. Port 3 at speed 9600 gives "RS232, COM3 at 9600 bit/s".
QString ConnectionText(const TConnectionSettings& c)
{
    switch (c.Type) {
    case TConnectionType::RS232:
        return QStringLiteral("RS232, COM%1 at %2 bit/s").arg(c.COMPort).arg(c.BaudRate);
    case TConnectionType::TCPClient:
        return QStringLiteral("TCP client, %1:%2").arg(c.IPAddress).arg(c.Port);
    case TConnectionType::UDP:
        return QStringLiteral("UDP, %1:%2").arg(c.IPAddress).arg(c.Port);
    case TConnectionType::TCPServer:
        return QStringLiteral("TCP server, port %1").arg(c.Port);
    case TConnectionType::WiFi:
        return QStringLiteral("Wi-Fi, %1:%2").arg(c.IPAddress).arg(c.Port);
    default:
        return QStringLiteral("-");
    }
}

// An unlisted type gives an empty string, which Refresh replaces by the bare number, so type 7
// shows as "7".
QString ModelName(int type)
{
    switch (type) {
    case 5: return QStringLiteral("Tamrix K6");
    case 8: return QStringLiteral("Tamrix K4");
    case 9: return QStringLiteral("Tamrix K9 (former model)");
    case 10: return QStringLiteral("Tamrix K9 X");
    case 11: return QStringLiteral("Brellow");
    case 12: return QStringLiteral("Tamrix K4 FX");
    case 13: return QStringLiteral("Tamrix K9 FX");
    case 14: return QStringLiteral("Brellow FX");
    case 15: return QStringLiteral("Quendal FX");
    case 16: return QStringLiteral("Brellow GT");
    case 17: return QStringLiteral("Tamrix K8");
    case 18: return QStringLiteral("Pindrel");
    case 19: return QStringLiteral("Brellow GT 4G");
    default: return QString();
    }
}

} // namespace

TfrProfileSummary::TfrProfileSummary(QWidget* owner) : TfrContentFrame(owner)
{
    setObjectName(QStringLiteral("frProfileSummary"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    auto* title = new QLabel(QStringLiteral("Logger"), this);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    column->addWidget(title);
    // The form layout must exist before the AddRow calls below, because AddRow appends to it;
    // addLayout hands it to the column.
    FRows = new QFormLayout();
    FRows->setHorizontalSpacing(24);
    FRows->setVerticalSpacing(8);
    column->addLayout(FRows);
    column->addStretch(1);
    lblName = AddRow(QStringLiteral("Profile:"), "lblName");
    lblSerialNo = AddRow(QStringLiteral("Serial No.:"), "lblSerialNo");
    lblModel = AddRow(QStringLiteral("Model:"), "lblModel");
    lblConnection = AddRow(QStringLiteral("Connection:"), "lblConnection");
    lblPointers = AddRow(QStringLiteral("Unload pointers:"), "lblPointers");
}

QLabel* TfrProfileSummary::AddRow(const QString& caption, const char* objectName)
{
    auto* value = new QLabel(this);
    // This name is the key Text searches by, so it must stay unique within the frame.
    value->setObjectName(QString::fromLatin1(objectName));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FRows->addRow(caption, value);
    return value;
}

void TfrProfileSummary::Initialise()
{
    FrameName = FrameNames::kLoggerOverview;
    Refresh();
}

void TfrProfileSummary::ActionExecute(QAction&)
{
    // The unload and pointer commands move the pointers shown here.
    Refresh();
}

void TfrProfileSummary::Refresh()
{
    // Without a profile every row shows a dash, and the return keeps the dereference below from
    // running on null.
    if (!LoggerProfile) {
        for (QLabel* label : {lblName, lblSerialNo, lblModel, lblConnection, lblPointers})
            label->setText(QStringLiteral("-"));
        return;
    }
    const TLoggerProfile& p = *LoggerProfile;
    lblName->setText(p.Name.isEmpty() ? QStringLiteral("-") : p.Name);
    lblSerialNo->setText(p.SerialNo.isEmpty() ? QStringLiteral("-") : p.SerialNo);
    const QString model = ModelName(p.Type);
    lblModel->setText(model.isEmpty() ? QString::number(p.Type) : model);
    QString connection = ConnectionText(p.Connection);
    // LoggerComms may be null, so it is tested before Connected is called.
    if (LoggerComms && LoggerComms->Connected())
        connection += QStringLiteral(" (connected)");
    lblConnection->setText(connection);
    lblPointers->setText(QStringLiteral("Start %1, end %2").arg(p.SOD).arg(p.EOD));
}

// Returns the text as displayed, including a "-" or the "(connected)" suffix; a name that matches
// no label gives an empty string.
QString TfrProfileSummary::Text(const QString& objectName) const
{
    const auto* label = findChild<QLabel*>(objectName);
    return label ? label->text() : QString();
}
