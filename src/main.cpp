#include <QIcon>

#include "Globals.h"
#include "TVanteloApplication.h"
#include "TdmImages.h"
#include "TfrmMain.h"
#include "VanteloVersion.h"

int main(int argc, char* argv[])
{
    TVanteloApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Torvesk Solutions"));
    QApplication::setApplicationName(QStringLiteral("Vantelo3"));
    QApplication::setApplicationVersion(QStringLiteral(VANTELO_VERSION_STRING));

    TfrmMain frmMain;
    app.OnException = [&frmMain](const QString& message) { frmMain.OnAppException(message); };
    if (!frmMain.FormCreate())
        return 0;
    TdmImages images(&app);
    frmMain.show();
    frmMain.FormShow();
    if (frmMain.QuitRequested())
        return 0;
    QApplication::exec();
    return 0;
}
