// ctest-label: regional
// The configuration version an editor shows for a configuration made by
// Offline Configuration: a blank one was never sent, saved or reset, so it
// has no version, whatever the model.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ShellWindowTest.h"
#include "TfrContentFrame.h"

namespace offline_editor_version_test {

namespace {

class OfflineEditorVersionTest : public ShellWindowTest {};

// Every model of the wizard's own list, with a blank configuration: the
// editor says the configuration has no version (the Tamrix K6 keeps none at
// all), never a date of 1970 nor the stamp's bare number.
TEST_F(OfflineEditorVersionTest, BlankOfflineConfigurationSaysItHasNoVersion)
{
    FWindow = std::make_unique<TfrmMain>(Services());
    int models = 1;
    for (int index = 0; index < models; ++index) {
        QString model;
        QTimer::singleShot(0, [&] {
            auto* wizard = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(wizard, nullptr);
            auto* type = wizard->findChild<QComboBox*>(QStringLiteral("cbxLoggerType"));
            ASSERT_NE(type, nullptr);
            models = type->count();
            type->setCurrentIndex(index);
            model = type->currentText();
            auto* finish = wizard->findChild<QPushButton*>(QStringLiteral("btnFinish"));
            for (int page = 0; page < 3 && wizard->isVisible(); ++page)
                finish->click();
        });
        ASSERT_TRUE(FWindow->ExecuteAction(219));
        SCOPED_TRACE(qPrintable(model));
        ASSERT_NE(FWindow->ContentFrame, nullptr) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
        ASSERT_NE(FWindow->LoggerProfile, nullptr);
        const auto* version = FWindow->ContentFrame->findChild<QLabel*>(QStringLiteral("lblConfigurationVersion"));
        if (FWindow->LoggerProfile->Type == 5) {
            EXPECT_EQ(version, nullptr) << "the Tamrix K6 keeps no version";
            continue;
        }
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->text().toStdString(), "Configuration Version: None");
    }
    EXPECT_GT(models, 1);
}

// A configuration the wizard made can be closed like an open profile: Close
// is there for it, and takes the editor and the configuration away.
TEST_F(OfflineEditorVersionTest, CloseIsThereForAnOfflineConfiguration)
{
    FWindow = std::make_unique<TfrmMain>(Services());
    QTimer::singleShot(0, [] {
        auto* wizard = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        auto* finish = wizard->findChild<QPushButton*>(QStringLiteral("btnFinish"));
        ASSERT_NE(finish, nullptr);
        for (int page = 0; page < 3 && wizard->isVisible(); ++page)
            finish->click();
    });
    ASSERT_TRUE(FWindow->ExecuteAction(219));
    ASSERT_NE(FWindow->ContentFrame, nullptr) << qPrintable(FPrompter.Messages().join(QLatin1Char('\n')));
    ASSERT_NE(FWindow->LoggerProfile, nullptr);
    FWindow->UpdateAllActions();
    EXPECT_TRUE(FWindow->Action(106)->isEnabled());
    ASSERT_TRUE(FWindow->ExecuteAction(106));
    EXPECT_EQ(FWindow->LoggerProfile, nullptr);
    FWindow->UpdateAllActions();
    EXPECT_FALSE(FWindow->Action(106)->isEnabled());
}

} // namespace

} // namespace offline_editor_version_test
