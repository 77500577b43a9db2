#include "ShellWindowTest.h"

#include "Registry.h"
#include "TLoggerProfile.h"
#include "TProfileCatalogue.h"
#include "TestSupport.h"
#include "TfrmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace edit_profile_refusal_test {

namespace {

class EditProfileRefusalTest : public ShellWindowTest {
protected:
    void StoreOther(const QString& name, int port)
    {
        TLoggerProfile profile(FBase);
        profile.Name = name;
        profile.Connection = Tcp(port);
        QDir().mkpath(FBase + name);
        ASSERT_TRUE(profile.SaveProfile()) << qPrintable(profile.LastError());
    }
    // Notes the stored "Weir 3" file and the profile list, then opens "Weir 3"
    // in a new window.
    void OpenWeir3()
    {
        FFileBefore = ReadAll(WeirFile());
        FListBefore = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
        FWindow = std::make_unique<TfrmMain>(Services());
        ASSERT_TRUE(FWindow->ExecuteAction(102));
    }
    // File > Edit with the port changed to 47999 and typed over the device
    // name: one message (the one given, where one is), the dialog still open
    // on the name field, nothing stored; Cancel, confirmed, then leaves the
    // profile's file, the list and the open profile (on port 47772) as they
    // were. checkDialog, where given, looks at the dialog before it is typed in.
    void ExpectEditRefused(const QString& typed, const QString& message,
                           const std::function<void(QDialog&)>& checkDialog = {})
    {
        FPrompter.Clear();
        bool dialogRan = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (checkDialog)
                checkDialog(*dialog);
            auto* port = dialog->findChild<QLineEdit*>(QStringLiteral("edtTCPPort"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("edtProfileName"));
            port->clear();
            QTest::keyClicks(port, QStringLiteral("47999"));
            name->clear();
            QTest::keyClicks(name, typed);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnFinish")), Qt::LeftButton);
            if (message.isNull())
                EXPECT_EQ(FPrompter.Messages().size(), 1) << qPrintable(FPrompter.Messages().join(u'|'));
            else
                EXPECT_EQ(FPrompter.Messages(), QStringList{message});
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
            EXPECT_TRUE(name->hasFocus() || QApplication::focusWidget() == nullptr) << "on the name field";
            EXPECT_EQ(ReadAll(WeirFile()), FFileBefore) << "nothing is stored";
            // The way out: Cancel, confirmed.
            FPrompter.QueueResult(TModalResult::Yes);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
            dialogRan = true;
        });
        ASSERT_TRUE(FWindow->ExecuteAction(105));
        ASSERT_TRUE(dialogRan);
        EXPECT_EQ(ReadAll(WeirFile()), FFileBefore);
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("ProfileList.ini")), FListBefore);
        EXPECT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Weir 3"));
        EXPECT_EQ(FWindow->LoggerProfile->Connection.Port, 47772);
    }

    [[nodiscard]] QString WeirFile() const { return FBase + QStringLiteral("Weir 3/Weir 3.ini"); }

    QByteArray FFileBefore;
    QByteArray FListBefore;
};

// File > Edit with the port changed from 47772 to 47999 and the device name
// of another profile: the refusal names the name and the dialog stays open
// on the name field, with nothing stored (the profile file and the list as
// they were, the open profile on its old port). Cancel then leaves it all
// as it was.
TEST_F(EditProfileRefusalTest, EditWithAnotherProfilesNameStoresNothing)
{
    StoreProfile(Tcp(47772));
    StoreOther(QStringLiteral("Fluss K9"), 47773);
    ASSERT_NO_FATAL_FAILURE(OpenWeir3());
    ASSERT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Weir 3"));
    ExpectEditRefused(QStringLiteral("Fluss K9"),
                      QStringLiteral("A logger profile named \"Fluss K9\" already exists. Please choose another name."),
                      [](QDialog& dialog) {
                          EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edtTCPPort"))->text(),
                                    QStringLiteral("47772"));
                      });
}

// Every name Edit must refuse, typed with the port changed: one message,
// the dialog still open on the name field, and the profile's file and the
// list byte for byte as they were; Cancel then leaves it all so.
TEST_F(EditProfileRefusalTest, EveryRefusedNameStoresNothingAndStaysOnTheName)
{
    const struct {
        const char* Name;
        QString Typed;
    } cases[] = {
        {"another profile's name in other letter case", QStringLiteral("fluss k9")},
        {"the serial number another profile is filed under", QStringLiteral("SIM0001")},
        {"the name of a profile filed under its serial number", QStringLiteral("K9FX Weir")},
        {"a working profile's name", QStringLiteral("temp123")},
        {"no name", QString()},
    };
    StoreProfile(Tcp(47772));
    StoreOther(QStringLiteral("Fluss K9"), 47773);
    {
        TLoggerProfile known(FBase);
        known.Name = QStringLiteral("K9FX Weir");
        known.SerialNo = QStringLiteral("SIM0001");
        known.Connection = Tcp(47774);
        QDir().mkpath(FBase + QStringLiteral("SIM0001"));
        ASSERT_TRUE(known.SaveProfile()) << qPrintable(known.LastError());
    }
    ASSERT_NO_FATAL_FAILURE(OpenWeir3());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectEditRefused(c.Typed, QString());
    }
}

// The same refusal when it comes after the dialog (the profile's folder
// cannot take the new name): the open profile keeps its connection and its
// file is not written.
TEST_F(EditProfileRefusalTest, ARenameRefusedAfterTheDialogStoresNothing)
{
    StoreProfile(Tcp(47772));
    StoreOther(QStringLiteral("Fluss K9"), 47773);
    const QByteArray fileBefore = ReadAll(WeirFile());
    TMainServices services = Services();
    services.EditConnection = [](TLoggerProfile& profile, bool) -> std::optional<bool> {
        profile.Name = QStringLiteral("Fluss K9");
        profile.Connection.Port = 47999;
        return false;
    };
    FWindow = std::make_unique<TfrmMain>(std::move(services));
    ASSERT_TRUE(FWindow->ExecuteAction(102));
    FPrompter.Clear();
    ASSERT_TRUE(FWindow->ExecuteAction(105));
    EXPECT_EQ(FPrompter.Messages(),
              QStringList{QStringLiteral("A logger profile named \"Fluss K9\" already exists. Please choose another name.")});
    EXPECT_EQ(ReadAll(WeirFile()), fileBefore);
    EXPECT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Weir 3"));
    EXPECT_EQ(FWindow->LoggerProfile->Connection.Port, 47772);
}

// File > Edit on "Weir 3", filed by its name, while a scheduled run of it
// connects the logger and files the profile under the serial number SIM0001
// (its folder and list entry move): the edit, renamed or not, cannot be
// stored where the window had the profile. It is refused saying why, not as
// a file that cannot be written; nothing of it is stored, and nothing the
// run filed is changed.
TEST_F(EditProfileRefusalTest, AnEditWhileAnotherRunFiledTheProfileSaysWhy)
{
    const struct {
        const char* Label;
        const char* NewName;
        const char* Said;
    } cases[] = {
        {"renamed", "RENAMED", "The logger profile could not be renamed to \"RENAMED\"; it keeps the name \"Weir 3\"."},
        {"the port only", "Weir 3", "The logger profile could not be saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        FWindow.reset();
        QDir(FBase).removeRecursively();
        QDir().mkpath(FBase);
        StoreProfile(Tcp(47772));
        TMainServices services = Services();
        QByteArray listFiled;
        QByteArray fileFiled;
        services.EditConnection = [&](TLoggerProfile& profile, bool) -> std::optional<bool> {
            // The run's connection, meanwhile: the logger told SIM0001.
            TLoggerProfile run(FBase);
            run.Name = QStringLiteral("Weir 3");
            EXPECT_TRUE(run.LoadProfile());
            run.SerialNo = QStringLiteral("SIM0001");
            TProfileCatalogue catalogue(FBase);
            EXPECT_TRUE(catalogue.FileUnderSerialNumber(run)) << qPrintable(catalogue.LastError());
            listFiled = ReadAll(FBase + QStringLiteral("ProfileList.ini"));
            fileFiled = ReadAll(FBase + QStringLiteral("SIM0001/SIM0001.ini"));
            profile.Name = QString::fromLatin1(c.NewName);
            profile.Connection.Port = 47999;
            return false;
        };
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        ASSERT_TRUE(FWindow->ExecuteAction(102));
        FPrompter.Clear();
        ASSERT_TRUE(FWindow->ExecuteAction(105));
        ASSERT_EQ(FPrompter.Messages().size(), 1) << qPrintable(Told());
        const QString told = FPrompter.Messages().first();
        EXPECT_TRUE(told.startsWith(QString::fromLatin1(c.Said))) << qPrintable(told);
        EXPECT_TRUE(told.contains(QStringLiteral("another run of the program filed it under its logger's serial "
                                                 "number SIM0001")))
            << qPrintable(told);
        EXPECT_FALSE(told.contains(QStringLiteral("No such file"))) << qPrintable(told);
        EXPECT_EQ(FWindow->LoggerProfile->Name, QStringLiteral("Weir 3"));
        EXPECT_EQ(FWindow->LoggerProfile->Connection.Port, 47772);
        EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("RENAMED")));
        EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("Weir 3")));
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("ProfileList.ini")), listFiled);
        EXPECT_EQ(ReadAll(FBase + QStringLiteral("SIM0001/SIM0001.ini")), fileFiled);
    }
}

} // namespace

} // namespace edit_profile_refusal_test
