// ctest-label: regional
#include "TimeEdits.h"

#include <QLocale>
#include <QTime>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace time_edits_test {

namespace {

// The edit shows the afternoon time in 24-hour form, whatever the locale
// would use, cut to the format's fields.
TEST(Use24HourTimeTest, ShowsTheFieldsOfTheFormat)
{
    const struct {
        int Format;
        const char* Shown;
    } rows[] = {
        {0, "13:05:09"},
        {1, "13:05"},
        {2, "13"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Format);
        QTimeEdit edit;
        edit.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        Use24HourTime(&edit, row.Format);
        edit.setTime(QTime(13, 5, 9));
        EXPECT_EQ(edit.text(), QString::fromLatin1(row.Shown));
    }
}

} // namespace

} // namespace time_edits_test
