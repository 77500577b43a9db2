// ctest-label: regional
// The encryption a run was started with stays as the user chose it through
// Preferences > OK, and the K8 editor opened at the next connection shows the
// configuration the logger and the profile hold: the whole path through the
// window under German regional settings, against the simulated K8.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "Globals.h"
#include "K8Image.h"
#include "K8SimConfig.h"
#include "Registry.h"
#include "ShellWindowTest.h"
#include "TLoggerCommunication.h"
#include "TMainStatusBar.h"
#include "TSimRig.h"
#include "TVanteloConfig.h"
#include "TestSupport.h"
#include "TK8EditorSession.h"
#include "TfrCfgTamrixK8.h"
#include "TfrmEncryptionManager.h"
#include "TfrmMain.h"

namespace encryption_choice_k8_test {

namespace {

// K8 image: the site name at 14 (21 bytes, parameter id 8), the UTC offset in minutes at 6
// (int16), the comms address at 58, sensor 1's record at 4528 (multiplier
// float at +8, source at +12, name at +16).
constexpr int kUtcOffset = 6;
constexpr int kSiteName = 14;
constexpr quint16 kSiteNameId = 8;
constexpr int kCommsAddress = 58;
constexpr int kSensor1 = 4528;
constexpr quint32 kConfigId = 1'760'000'000u;
constexpr int kSensorNode = 100; // sensor 1 in the editor's tree
constexpr int kSystemNode = 1;

QByteArray K8Held()
{
    QByteArray image(kK8ImageSize, '\0');
    image.replace(kSiteName, 8, "Hochbeh.");
    K8WriteU16(image, kUtcOffset, 60);
    image[kCommsAddress] = 1;
    K8WriteU32(image, kSensor1 + 8, 0x3F800000u);
    K8WriteU16(image, kSensor1 + 12, 1);
    image.replace(kSensor1 + 16, 6, "Pegel1");
    K8WriteU32(image, kK8StampOffset, kConfigId);
    return image;
}

class EncryptionChoiceK8Test : public ShellWindowTest {
protected:
    TfrCfgTamrixK8* Editor() const { return FWindow ? qobject_cast<TfrCfgTamrixK8*>(FWindow->ContentFrame) : nullptr; }

    QLineEdit* Edit(const char* name) const
    {
        return Editor() ? Editor()->findChild<QLineEdit*>(QLatin1String(name)) : nullptr;
    }

    void Type(const char* name, const QString& text)
    {
        QLineEdit* edit = Edit(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // Preferences as the window shows it: the dialog, OK pressed unchanged.
    void PreferencesOk()
    {
        bool pressed = false;
        QTimer::singleShot(0, [&pressed] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* ok = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("btnOK")) : nullptr;
            if (ok) {
                pressed = true;
                ok->click();
            } else if (dialog) {
                dialog->close();
            }
        });
        ASSERT_TRUE(FWindow->ExecuteAction(107));
        ASSERT_TRUE(pressed) << "Preferences showed its OK button";
    }
};

} // namespace

TEST_F(EncryptionChoiceK8Test, PreferencesOkKeepsTheChoiceAndTheEditorShowsWhatTheK8Holds)
{
    struct TCase {
        const char* Name;
        bool KeyStored;  // encryption on with a key in the settings; else a fresh home
        bool Encrypted;  // what the run uses
    };
    const TCase cases[] = {
        // "Use Vantelo 3 without encryption" at the first start, without
        // "Do not ask again": off for this run, nothing stored.
        {"fresh home, without encryption for this run", false, false},
        {"encryption with a stored key", true, true},
    };
    const TDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempSettings settings;
        QTemporaryDir dir;
        FBase = dir.path() + QStringLiteral("/Base/");
        QDir().mkpath(FBase);
        Globals() = TGlobalSettings{};
        Globals().BaseFolder = FBase;
        WriteRegString(QStringLiteral("BaseFolder"), FBase);
        if (c.KeyStored) {
            TVanteloConfig config;
            ASSERT_TRUE(config.Load(FPrompter));
            config.EncryptionEnabled = true;
            config.EncryptionKey = QStringLiteral("Schlüssel 7");
            ASSERT_TRUE(config.Save());
        }

        TSimRig rig(FClock, 17, 1);
        HoldK8Configuration(rig.Device, K8Held(), kConfigId);
        const TLinkDescription link = rig.Start(TSimTransport::TcpClient);
        StoreProfile(Tcp(link.Port));

        int asked = 0;
        TMainServices services = Services();
        services.RunEncryptionManager = [&asked, this](QWidget* owner) {
            ++asked;
            TfrmEncryptionManager manager(owner, FPrompter, Globals());
            manager.show();
            manager.findChild<QRadioButton*>(QStringLiteral("rbtNoEncryption"))->click();
            EXPECT_FALSE(manager.findChild<QCheckBox*>(QStringLiteral("chkNoPromptAgain"))->isChecked());
            manager.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
            return manager.result();
        };
        FWindow = std::make_unique<TfrmMain>(std::move(services));
        TfrmMain& window = *FWindow;
        ASSERT_TRUE(window.FormCreate());
        window.FormShow();
        EXPECT_EQ(asked, c.KeyStored ? 0 : 1);
        ASSERT_EQ(Globals().EncryptionEnabled, c.Encrypted);

        // Connect, open the editor, type and send.
        ASSERT_TRUE(window.ExecuteAction(102));
        ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
        ASSERT_TRUE(window.ExecuteAction(201));
        ASSERT_NE(Editor(), nullptr);
        ASSERT_TRUE(Editor()->ClickNode(kSystemNode));
        ASSERT_EQ(Edit("edtSiteName")->text(), QStringLiteral("Hochbeh."));
        ASSERT_NO_FATAL_FAILURE(Type("edtSiteName", QStringLiteral("Pumpwerk 3")));
        ASSERT_NO_FATAL_FAILURE(Type("edtUTCOffset", QStringLiteral("9,5")));
        ASSERT_TRUE(Editor()->ClickNode(kSensorNode));
        ASSERT_NO_FATAL_FAILURE(Type("edtSensorName", QStringLiteral("Schacht")));
        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(211));
        ASSERT_EQ(FPrompter.Messages(), QStringList{QStringLiteral("Configuration sent successfully")})
            << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));

        EXPECT_FALSE(Editor()->Session()->Modified());
        // Preferences > OK changes nothing of the encryption.
        ASSERT_NO_FATAL_FAILURE(PreferencesOk());
        EXPECT_EQ(Globals().EncryptionEnabled, c.Encrypted);
        EXPECT_EQ(Globals().EncryptionKey, c.KeyStored ? QStringLiteral("Schlüssel 7") : QString());
        EXPECT_EQ(window.Status()->EncryptionShown(), c.Encrypted) << "the padlock";
        if (!c.KeyStored) {
            EXPECT_EQ(ReadRegString(QStringLiteral("EncryptionEnabled"), QStringLiteral("none")), QStringLiteral("none"))
                << "no switch stored that nobody set";
        }

        // The next connection, and the editor on what the K8 holds.
        ASSERT_TRUE(window.ExecuteAction(112));
        ASSERT_FALSE(window.LoggerComms && window.LoggerComms->Connected());
        FPrompter.Clear();
        ASSERT_TRUE(window.ExecuteAction(111)) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        ASSERT_TRUE(window.LoggerComms && window.LoggerComms->Connected());
        if (!Editor()) {
            ASSERT_TRUE(window.ExecuteAction(201));
        }
        ASSERT_NE(Editor(), nullptr);
        ASSERT_TRUE(Editor()->ClickNode(kSystemNode));
        EXPECT_EQ(Edit("edtSiteName")->text(), QStringLiteral("Pumpwerk 3")) << qPrintable(Edit("edtSiteName")->text());
        EXPECT_EQ(Edit("edtUTCOffset")->text(), QStringLiteral("9,5"));
        ASSERT_TRUE(Editor()->ClickNode(kSensorNode));
        EXPECT_EQ(Edit("edtSensorName")->text(), QStringLiteral("Schacht"));
        EXPECT_TRUE(FPrompter.Messages().isEmpty()) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));

        // The logger holds what was typed, and the profile's files are of the
        // kind in force only.
        EXPECT_TRUE(rig.Device.K8Parameters[kSiteNameId].startsWith("Pumpwerk 3"));
        const QString folder = window.LoggerProfile->ProfileFolder();
        EXPECT_EQ(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Config.TamrixK8cfg"))), !c.Encrypted);
        EXPECT_EQ(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Config.TamrixK8cfgE"))), c.Encrypted);
        EXPECT_EQ(Globals().EncryptionEnabled, c.Encrypted);
        FWindow.reset();
    }
}

} // namespace encryption_choice_k8_test
