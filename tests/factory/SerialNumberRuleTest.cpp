/*
 * Runs the next-number rule over a table of recorded serial numbers. The rule takes the highest
 * running number among the model's own serials, adds one and goes on past numbers already held,
 * keeping the prefix of the highest. Each case is first split into two inputs, since another
 * model's numbers block but do not count.
 */
#include "SerialNumberRule.h"

#include <QSet>

#include <gtest/gtest.h>

namespace serial_number_rule_test {

namespace {
TEST(SerialNumberRule, NextSerialNumberFromTheRecordedOnes)
{
    struct TCase {
        const char* Name;
        QStringList Recorded;
        TNextSerialOutcome Outcome;
        const char* Next;
    };
    // With 0041 recorded and 0042 and 0043 held by another model, the result is 0044; 0045 is
    // never reached. XXX-00417 counts as 41, yet XXX-10000 keeps all five digits. Next is empty
    // unless the outcome is Made.
    const TCase cases[] = {
        {"plain", {"XXX-0041"}, TNextSerialOutcome::Made, "XXX-0042"},
        {"numbers another model holds passed over", {"XXX-0041", "XXX-0042!", "XXX-0043!", "XXX-0045!"},
         TNextSerialOutcome::Made, "XXX-0044"},
        {"past 9999 beside another model's number", {"XXX-9999", "XXX-10000!"}, TNextSerialOutcome::Made,
         "XXX-10001"},
        {"another model's number elsewhere changes nothing", {"XXX-0041", "XXX-0041 !", "YYY-0042!"},
         TNextSerialOutcome::Made, "XXX-0042"},
        {"short running number", {"XXX-12"}, TNextSerialOutcome::Made, "XXX-0013"},
        {"characters past the eighth dropped", {"XXX-00417"}, TNextSerialOutcome::Made, "XXX-0042"},
        {"past four digits", {"XXX-9999"}, TNextSerialOutcome::Made, "XXX-10000"},
        {"highest by number, not by text", {"XXX-9999", "XXX-10000"}, TNextSerialOutcome::Made, "XXX-10001"},
        {"order of rows does not matter", {"XXX-0002", "XXX-0011", "XXX-0003"}, TNextSerialOutcome::Made, "XXX-0012"},
        {"letters passed over", {"XXX-ABCD", "XXX-0007"}, TNextSerialOutcome::Made, "XXX-0008"},
        {"prefix of the highest", {"AAA-0005", "BBB-0004"}, TNextSerialOutcome::Made, "AAA-0006"},
        {"only letters", {"XXX-ABCD"}, TNextSerialOutcome::Unreadable, ""},
        {"too short", {"XXX-"}, TNextSerialOutcome::Unreadable, ""},
        {"sign is not a digit", {"XXX--001"}, TNextSerialOutcome::Unreadable, ""},
        {"nothing recorded", {}, TNextSerialOutcome::NoSerials, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A number marked "!" is held by another logger type: only in the
        // way, never counted.
        QStringList recorded;
        QSet<QString> held;
        for (const QString& serial : c.Recorded) {
            const bool other = serial.endsWith(u'!');
            // The model's own numbers go into held as well. Only the mark is chopped off, so
            // "XXX-0041 !" keeps its trailing space and differs from XXX-0041.
            held << (other ? serial.chopped(1) : serial);
            if (!other)
                recorded << serial;
        }
        const TNextSerial next = NextSerialNumber(recorded, held);
        EXPECT_EQ(next.Outcome, c.Outcome);
        EXPECT_EQ(next.Next, QString::fromLatin1(c.Next));
    }
}
} // namespace

} // namespace serial_number_rule_test
