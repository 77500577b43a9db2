#include <gtest/gtest.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "FieldNames.h"

namespace field_names_test {

TEST(FieldNames, ACaptionReadsWithoutItsMarks)
{
    const struct {
        const char* Text;
        const char* Reads;
    } cases[] = {
        {"*&APN:", "APN"},
        {"APN*:", "APN"},
        {"User Name*:", "User Name"},
        {"SIM PIN*", "SIM PIN"},
        {"&Name:", "Name"},
        {"Save && Send:", "Save & Send"},
        {"&&", "&"},
        {"  Start  &Time : ", "Start Time"},
        {"Rain (mm):", "Rain (mm)"},
        {"Comms", "Comms"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(CaptionText(QString::fromUtf8(c.Text)).toStdString(), c.Reads);
    }
}

// A field named by the label that leads to it, or by its accessible name
// (plain text: an ampersand in it is one), under its page's caption and
// the box it sits in; the marks of the label, the box and the page read
// as CaptionText reads them.
TEST(FieldNames, AMessageNamesAFieldAsItsLabelsRead)
{
    const struct {
        const char* Name;
        const char* Label;      // the label leading to the field; null: none
        const char* Accessible; // the field's accessible name
        const char* Title;
    } cases[] = {
        {"a label marking an unsafe value after the name", "APN*:", "", "Comms 1 - Modem & SMS - APN"},
        {"a label marking it before", "*&APN:", "", "Comms 1 - Modem & SMS - APN"},
        {"an accessible name taken from a marked label", nullptr, "Password*:", "Comms 1 - Modem & SMS - Password"},
        {"an ampersand in an accessible name", nullptr, "Save & Send:", "Comms 1 - Modem & SMS - Save & Send"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget window;
        auto* page = new QWidget(&window);
        auto* box = new QGroupBox(QStringLiteral("Modem && &SMS"), page);
        (new QVBoxLayout(page))->addWidget(box);
        auto* form = new QFormLayout(box);
        auto* field = new QLineEdit;
        field->setAccessibleName(QString::fromUtf8(c.Accessible));
        if (c.Label) {
            auto* label = new QLabel(QString::fromUtf8(c.Label));
            label->setBuddy(field);
            form->addRow(label, field);
        } else {
            form->addRow(field);
        }
        EXPECT_EQ(FieldTitle(field, page, QStringLiteral("Comms 1:")).toStdString(), c.Title);
    }
}

} // namespace field_names_test
