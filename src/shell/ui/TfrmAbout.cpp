#include "TfrmAbout.h"
#include "FormBuddies.h"

#include "UpdatePaths.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "VanteloVersion.h"

namespace {

// The logo and wordmark are drawn here until the product's own pictures are
// supplied.
QPixmap LogoPixmap()
{
    QPixmap pixmap(86, 78);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 90, 160));
    // The circle leaves equal margins: 8 + 70 = 78 of 86 pixels across and 4 + 70 = 74 of 78 down.
    // The letter is centred in the same rectangle, so the two must change together.
    painter.drawEllipse(QRectF(8, 4, 70, 70));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(34);
    painter.setFont(font);
    painter.drawText(QRectF(8, 4, 70, 70), Qt::AlignCenter, QStringLiteral("T"));
    return pixmap;
}

QPixmap WordmarkPixmap()
{
    QPixmap pixmap(113, 19);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(20, 90, 160));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(16);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vantelo 3"));
    return pixmap;
}

// Sizes the label for the content it has at the call; whoever changes its text, font or picture
// later must size it again, or the new content may be cut off.
QLabel* Place(QLabel* label, const char* name, int left, int top)
{
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Vantelo 3"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(277, 201);
    setAutoFillBackground(true);
    // Background and text colour are set as a pair, so the text stays readable when the desktop
    // theme is dark.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    Image1 = Place(new QLabel(this), "Image1", 8, 16);
    Image1->setPixmap(LogoPixmap());
    // Place measured the label while it had no picture, so it gets the pixmap's size here.
    Image1->resize(86, 78);
    Image2 = Place(new QLabel(this), "Image2", 110, 29);
    Image2->setPixmap(WordmarkPixmap());
    Image2->adjustSize();
    // This caption and the version value share the top 65 and read as one row; the caption has 173
    // - 112 = 61 pixels before it meets the value.
    lblClient = Place(new QLabel(QStringLiteral("Version:"), this), "lblClient", 112, 65);
    lblClientVersion = Place(new QLabel(QStringLiteral("Version"), this), "lblClientVersion", 173, 65);
    lblCopyright = Place(new QLabel(QStringLiteral("Copyright"), this), "lblCopyright", 8, 122);
    lblWebsite = Place(new QLabel(QString::fromLatin1(kWebsite), this), "lblWebsite", 11, 162);
    QFont link = lblWebsite->font();
    link.setUnderline(true);
    lblWebsite->setFont(link);
    QPalette linkPalette = lblWebsite->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    lblWebsite->setPalette(linkPalette);
    lblWebsite->adjustSize();

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(188, 162, 75, 24);
    // The Enter key presses this button too.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    // Every field is named after its label for a screen reader.
    GiveFormLabelsBuddies(this);
}

QString TfrmAbout::InstalledVersion()
{
    return GetInstalledVersion();
}

// Runs at each showing, before the base class handles the event, so both labels have their final
// text and width when the dialog is drawn.
void TfrmAbout::showEvent(QShowEvent* event)
{
    lblCopyright->setText(QString::fromUtf8(kCopyright));
    lblCopyright->adjustSize();
    lblClientVersion->setText(InstalledVersion());
    lblClientVersion->adjustSize();
    QDialog::showEvent(event);
}
