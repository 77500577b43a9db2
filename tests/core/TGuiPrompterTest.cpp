#include "TGuiPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs action on the modal dialog as soon as it is shown.
void OnNextDialog(std::function<void(QWidget*)> action)
{
    QTimer::singleShot(0, [action = std::move(action)] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        action(dialog);
    });
}

TEST(TGuiPrompterTest, MessageBoxGivesTheModalResultOfTheButton)
{
    const struct {
        const char* Name;
        int Buttons;
        QMessageBox::StandardButton Press; // NoButton: closed with Escape
        int Expected;
    } rows[] = {
        {"Yes of Yes/No", TButton::YesNo, QMessageBox::Yes, TModalResult::Yes},
        {"No of Yes/No", TButton::YesNo, QMessageBox::No, TModalResult::No},
        {"OK", TButton::Ok, QMessageBox::Ok, TModalResult::Ok},
        {"Cancel of Yes/Cancel", TButton::Yes | TButton::Cancel, QMessageBox::Cancel, TModalResult::Cancel},
        {"Retry", TButton::Abort | TButton::Retry | TButton::Ignore, QMessageBox::Retry, TModalResult::Retry},
        {"Escape with Cancel", TButton::Yes | TButton::Cancel, QMessageBox::NoButton, TModalResult::Cancel},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        OnNextDialog([press = row.Press](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            if (press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(press)->click();
        });
        TGuiPrompter prompter;
        EXPECT_EQ(prompter.ShowMessageBox(QStringLiteral("text"), TDialogType::Confirmation, row.Buttons),
                  row.Expected);
    }
}

TEST(TGuiPrompterTest, TheNamedDefaultButtonIsTheOneEnterPresses)
{
    const struct {
        const char* Name;
        int Buttons;
        int Default;
        QMessageBox::StandardButton Expected;
    } rows[] = {
        {"Ignore of OK/Ignore", TButton::Ok | TButton::Ignore, TButton::Ignore, QMessageBox::Ignore},
        {"OK of OK/Ignore", TButton::Ok | TButton::Ignore, TButton::Ok, QMessageBox::Ok},
        {"No of Yes/No/Ignore", TButton::YesNo | TButton::Ignore, TButton::No, QMessageBox::No},
        {"Yes of Yes/No/Ignore", TButton::YesNo | TButton::Ignore, TButton::Yes, QMessageBox::Yes},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        OnNextDialog([expected = row.Expected](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->defaultButton(), box->button(expected));
            box->defaultButton()->click();
        });
        TGuiPrompter prompter;
        EXPECT_EQ(prompter.ShowMessageBoxWithDefault(QStringLiteral("text"), TDialogType::Error, row.Buttons, row.Default),
                  ModalResultOfButton(row.Default));
    }
}

TEST(TGuiPrompterTest, InputBoxGivesTheTextOrCancel)
{
    TGuiPrompter prompter;
    OnNextDialog([](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);
        input->setTextValue(QStringLiteral("secret"));
        input->accept();
    });
    EXPECT_EQ(prompter.InputBox(QStringLiteral("Password"), QStringLiteral("Enter:"), QString(), true),
              std::optional<QString>(QStringLiteral("secret")));

    OnNextDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(prompter.InputBox(QStringLiteral("Name"), QStringLiteral("Enter:"), QStringLiteral("x")), std::nullopt);
}

TEST(TGuiPrompterTest, CaptionedButtonSaysWhatItDoesAndGivesItsResult)
{
    TGuiPrompter prompter;
    QString shown;
    OnNextDialog([&shown](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        shown = box->button(QMessageBox::Yes)->text();
        EXPECT_NE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("Reconnect"));
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(prompter.ShowMessageBoxWithCaptions(QStringLiteral("Link lost"), TDialogType::Information,
                                                  TButton::Yes | TButton::Cancel,
                                                  {{TButton::Yes, QStringLiteral("Reconnect")}}),
              TModalResult::Yes);
    EXPECT_EQ(shown, QStringLiteral("Reconnect"));
}

TEST(TGuiPrompterTest, InputFieldsAsksEveryFieldInOneDialog)
{
    TGuiPrompter prompter;
    QString title;
    OnNextDialog([&title](QWidget* dialog) {
        title = dialog->windowTitle();
        auto* first = dialog->findChild<QLineEdit*>(QStringLiteral("edtField0"));
        auto* second = dialog->findChild<QLineEdit*>(QStringLiteral("edtField1"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->text(), QStringLiteral("120"));
        first->setText(QStringLiteral("7"));
        qobject_cast<QDialog*>(dialog)->accept();
    });
    const auto values = prompter.InputFields(QStringLiteral("Range"), {{QStringLiteral("Start:"), QString()},
                                                                       {QStringLiteral("End:"), QStringLiteral("120")}});
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(*values, QStringList({QStringLiteral("7"), QStringLiteral("120")}));
    EXPECT_EQ(title, QStringLiteral("Range"));

    OnNextDialog([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(prompter.InputFields(QStringLiteral("Range"), {{QStringLiteral("Start:"), QString()}}), std::nullopt);
}

} // namespace
