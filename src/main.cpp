#include <QApplication>
#include <QLabel>

#include "VanteloVersion.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Torvesk Solutions"));
    QApplication::setApplicationName(QStringLiteral("Vantelo3"));
    QApplication::setApplicationVersion(QStringLiteral(VANTELO_VERSION_STRING));
    QLabel label(QStringLiteral("Vantelo3 " VANTELO_VERSION_STRING));
    label.resize(400, 120);
    label.show();
    return QApplication::exec();
}
