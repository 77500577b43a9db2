/*
 * Feeds raw modem answers to two parsers and checks the optional that each returns: a signal
 * strength as text from +CSQ, a UTC date and time from +CCLK. Both tests walk a table of answers.
 * Input that cannot be read has to come back as an empty optional, not as a default value.
 */
#include "ModuleAnswers.h"

#include <gtest/gtest.h>

namespace module_answers_test {

namespace {

TEST(ModuleAnswers, SignalQualityComesOnlyFromTheCsqForm)
{
    struct TCase {
        const char* Answer;
        const char* Quality; // null = tells nothing; empty = no reading
    };
    // The strength is -113 plus 2 for each step of the code: 17 gives -113 + 34 = -79, and 31
    // gives -51.
    const TCase cases[] = {
        {"+CSQ: 17,99", "-79"},
        {"\r\n+CSQ: 31,0\r\n", "-51"},
        {"+CSQ: 0,0", "-113"},
        // Only 0..31 are readings, 99 is "not known"; every other code is no
        // reading at all (empty), never a strength.
        {"+CSQ: 32,0", ""},
        {"+CSQ: 50,0", ""},
        {"+CSQ: 98,1", ""},
        {"+CSQ: 98,99", ""},
        {"+CSQ: 99,99", "Unknown"},
        {"+CSQ: 100,0", ""},
        {"+CSQ: 199,0", ""},
        {"+CSQ: 12345678901234,0", nullptr},
        {"+CSQ: -3,0", nullptr},
        {"+CSQ:17,99", nullptr},
        {"ERROR", nullptr},
        {"", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Answer);
        const std::optional<QString> q = SignalQualityText(QString::fromLatin1(c.Answer));
        // Asserted, not just expected, because the next step dereferences the optional.
        ASSERT_EQ(q.has_value(), c.Quality != nullptr);
        if (c.Quality) {
            EXPECT_EQ(*q, QString::fromLatin1(c.Quality));
        }
    }
}

TEST(ModuleAnswers, ClockTakesValidFieldsAndTheZoneWhenAsked)
{
    struct TCase {
        const char* Answer;
        bool Zone;
        QDateTime Expected; // invalid = tells nothing
    };
    const QDate day(2026, 1, 15);
    // The zone suffix counts quarter hours ahead of UTC and is subtracted when asked for: +04 is
    // one hour, so 13:30 becomes 12:30, and -08 moves 00:10 on to 02:10. Without a suffix the time
    // stands as it is.
    const TCase cases[] = {
        {"+CCLK: \"26/01/15,13:30:00+04\"", false, QDateTime(day, QTime(13, 30), Qt::UTC)},
        {"+CCLK: \"26/01/15,13:30:00+04\"", true, QDateTime(day, QTime(12, 30), Qt::UTC)},
        {"+CCLK: \"26/01/15,00:10:00-08\"", true, QDateTime(day, QTime(2, 10), Qt::UTC)},
        {"\r\n+CCLK: \"26/01/15,13:30:00\"\r\n", true, QDateTime(day, QTime(13, 30), Qt::UTC)},
        {"+CCLK: \"26/02/30,13:30:00+00\"", false, QDateTime()},
        {"+CCLK: \"26/01/15,24:00:00+00\"", false, QDateTime()},
        {"+CCLK: \"26/01/15 13:30:00\"", false, QDateTime()},
        {"ERROR", true, QDateTime()},
        {"", false, QDateTime()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Answer << (c.Zone ? " with zone" : ""));
        const std::optional<QDateTime> t = ModuleClock(QString::fromLatin1(c.Answer), c.Zone);
        ASSERT_EQ(t.has_value(), c.Expected.isValid());
        if (t) {
            EXPECT_EQ(*t, c.Expected);
        }
    }
}

} // namespace

} // namespace module_answers_test
