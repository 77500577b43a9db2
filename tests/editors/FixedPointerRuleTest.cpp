// The pointer rule of the fixed-table models over images built by path from
// each model's field table: a row per pointer kind, fresh and held.
#include "BrellowFXImage.h"
#include "FixedPointerRule.h"
#include "ImageCodec.h"
#include "K4FXImage.h"
#include "K9FXImage.h"
#include "K9XImage.h"
#include "QuendalFXImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace fixed_pointer_rule_test {

namespace {

using TRule = QStringList (*)(const QByteArray&, const QByteArray&);
using TEdits = std::vector<std::pair<const char*, qint64>>;

// Writes value into the field at path as its raw bytes, so that values the
// editor would refuse (a sensor 7 of six) can be laid down as a logger holds them.
void Put(QByteArray& image, const TImageLayout& layout, const char* path, qint64 value)
{
    // A path is either a record and its field, such as "Sensor1/cboSDI12Device", or a bare name
    // for a field outside the records, such as "cboAOutSource".
    const auto field = FindField(layout, QString::fromLatin1(path));
    // Must come before the dereference below. A failed ASSERT returns from Put alone: the test is
    // marked failed, but its caller goes on with an image that lacks this edit.
    ASSERT_TRUE(field) << path;
    // The cast turns -1 into 64 one bits, so the low bytes are 0xFF at whatever width the field
    // has, which reads back as -1 of that width.
    ASSERT_TRUE(WriteUnsigned(image, field->Offset, FieldWidth(*field->Field), quint64(value))) << path;
}

// Builds an image from zero bytes and lays the edits over it from first to last, so a later edit
// of the same path wins. Fields no edit names stay 0. That is not the -1 which switches a device
// off, so the K4 FX cases write -1 out where a device must be off.
QByteArray Image(const TImageLayout& layout, const TEdits& edits)
{
    QByteArray image(qsizetype(layout.Size), '\0');
    for (const auto& [path, value] : edits)
        Put(image, layout, path, value);
    return image;
}

// One row of the table: the rule is given the image of Before and that same image with Step laid
// over it. It answers for what the step brings in, so a pointer already bad in Before is expected
// to give no fault. An empty Step leaves both images equal, which is how a held state is tested.
struct TCase {
    const char* Name;
    const TImageLayout& Layout;
    TRule Rule;
    TEdits Before;
    TEdits Step; // applied over Before
    const char* Fault; // the fault line, or nullptr when the step keeps the rule
};

// K4 FX: sensor source 12 is SDI-12; K9 FX: 19 SDI-12, 26 derived.
const TEdits kK4FXDevice2On = {{"SDI12Device1/cboSDI12Address", -1}, {"SDI12Device2/cboSDI12Address", 3},
                               {"SDI12Device3/cboSDI12Address", -1}, {"SDI12Device4/cboSDI12Address", -1},
                               {"Sensor1/cboSensorSource", 12},       {"Sensor1/cboSDI12Device", 1}};

// Takes edits by value, so the shared list a case starts from is left as it was for the other
// cases.
TEdits With(TEdits edits, const TEdits& more)
{
    // The additions have to go last to override: kK4FXDevice2On gives device 2 the address 3, an
    // appended -1 is written after it, and the device ends up off.
    edits.insert(edits.end(), more.begin(), more.end());
    return edits;
}

} // namespace

// Two checks are told apart here. Every pointer kind is held to its table's range, but only the
// SDI-12 device and the derivation source must also name a record in use; an alarm or the analogue
// output may name a sensor that is off.
TEST(FixedPointerRule, EachPointerNamesARecordOfItsTableInUseWhereItsListOffersOnlyThose)
{
    // Device and derivation pointers count from 0, so a stored 1 names SDI12Device 2 and a stored
    // 4 names Sensor 5. Alarm and analogue output pointers hold the sensor's own number, so a
    // stored 7 names Sensor 7. The number in brackets in a range fault is in stored values: 4 for
    // four devices counted from 0, but 7 for six sensors counted from 1.
    const TCase cases[] = {
        // K4 FX
        {"K4 FX: a sensor on a device set up", kK4FXLayout, K4FXPointerFaults, kK4FXDevice2On, {}, nullptr},
        {"K4 FX: the device of an SDI-12 sensor switched off", kK4FXLayout, K4FXPointerFaults, kK4FXDevice2On,
         {{"SDI12Device2/cboSDI12Address", -1}},
         "Sensor 1 (cboSDI12Device) names SDI12Device 2, which is not in use"},
        {"K4 FX: held, the logger already had it off", kK4FXLayout, K4FXPointerFaults,
         With(kK4FXDevice2On, {{"SDI12Device2/cboSDI12Address", -1}}), {}, nullptr},
        {"K4 FX: SDI-12 never set up, the sensor on device 1 held", kK4FXLayout, K4FXPointerFaults,
         {{"Sensor1/cboSensorSource", 12}}, {{"Alarm1/AlarmSensor1", 0}}, nullptr},
        {"K4 FX: a sensor made SDI-12 with no device set up", kK4FXLayout, K4FXPointerFaults,
         {{"SDI12Device1/cboSDI12Address", -1}, {"SDI12Device2/cboSDI12Address", 4}},
         {{"Sensor3/cboSensorSource", 12}},
         "Sensor 3 (cboSDI12Device) names SDI12Device 1, which is not in use"},
        {"K4 FX: device number 4 of a table of four", kK4FXLayout, K4FXPointerFaults, kK4FXDevice2On,
         {{"Sensor1/cboSDI12Device", 4}}, "Sensor 1 (cboSDI12Device) names SDI12Device 5, which is outside the table (4)"},
        {"K4 FX: a device number of a sensor that is not SDI-12 counts for nothing", kK4FXLayout, K4FXPointerFaults,
         {}, {{"Sensor2/cboSDI12Device", 9}, {"Sensor2/cboSensorSource", 1}}, nullptr},
        {"K4 FX: an alarm at sensor 7 of six", kK4FXLayout, K4FXPointerFaults, {}, {{"Alarm2/AlarmSensor2", 7}},
         "Alarm 2 (AlarmSensor) names Sensor 7, which is outside the table (7)"},
        {"K4 FX: an alarm at sensor 7 the logger holds", kK4FXLayout, K4FXPointerFaults, {{"Alarm2/AlarmSensor2", 7}},
         {{"Alarm1/AlarmSensor1", 1}}, nullptr},
        {"K4 FX: an alarm may watch a sensor switched off", kK4FXLayout, K4FXPointerFaults, {},
         {{"Alarm6/AlarmSensor6", 6}}, nullptr},
        {"K4 FX: an alarm of none (-1)", kK4FXLayout, K4FXPointerFaults, {}, {{"Alarm6/AlarmSensor6", -1}}, nullptr},
        // K9 FX
        {"K9 FX: a sensor on device 10", kK9FXLayout, K9FXPointerFaults, {},
         {{"SDI12Device10/cboSDI12Address", 9}, {"Sensor20/cboSensorSource", 19}, {"Sensor20/cboSDI12Device", 9}},
         nullptr},
        {"K9 FX: the device of an SDI-12 sensor switched off", kK9FXLayout, K9FXPointerFaults,
         {{"SDI12Device1/cboSDI12Address", 0}, {"SDI12Device2/cboSDI12Address", 1}, {"Sensor4/cboSensorSource", 19},
          {"Sensor4/cboSDI12Device", 1}},
         {{"SDI12Device2/cboSDI12Address", -1}}, "Sensor 4 (cboSDI12Device) names SDI12Device 2, which is not in use"},
        {"K9 FX: the source of a derived sensor switched off", kK9FXLayout, K9FXPointerFaults,
         {{"Sensor5/cboSensorSource", 1}, {"Sensor3/cboSensorSource", 26}, {"Sensor3/cboDerivationSourceSensor", 4}},
         {{"Sensor5/cboSensorSource", 0}},
         "Sensor 3 (cboDerivationSourceSensor) names Sensor 5, which is not in use"},
        {"K9 FX: a derived sensor on itself", kK9FXLayout, K9FXPointerFaults, {},
         {{"Sensor3/cboSensorSource", 26}, {"Sensor3/cboDerivationSourceSensor", 2}}, nullptr},
        {"K9 FX: a derived source of sensor 21 of twenty", kK9FXLayout, K9FXPointerFaults,
         {{"Sensor3/cboSensorSource", 26}}, {{"Sensor3/cboDerivationSourceSensor", 20}},
         "Sensor 3 (cboDerivationSourceSensor) names Sensor 21, which is outside the table (20)"},
        {"K9 FX: alarm 40 at sensor 21", kK9FXLayout, K9FXPointerFaults, {}, {{"Alarm40/SourceSensor", 21}},
         "Alarm 40 (SourceSensor) names Sensor 21, which is outside the table (21)"},
        {"K9 FX: alarm 40 at sensor 20 switched off", kK9FXLayout, K9FXPointerFaults, {},
         {{"Alarm40/SourceSensor", 20}}, nullptr},
        {"K9 FX: the analogue output at sensor 21", kK9FXLayout, K9FXPointerFaults, {}, {{"cboAOutSource", 21}},
         "cboAOutSource names Sensor 21, which is outside the table (21)"},
        {"K9 FX: the analogue output at sensor 21 the logger holds", kK9FXLayout, K9FXPointerFaults,
         {{"cboAOutSource", 21}}, {{"Alarm1/SourceSensor", 2}}, nullptr},
        // K9 X
        {"K9 X: the analogue output at sensor 20", kK9XLayout, K9XPointerFaults, {}, {{"cboAOutSource", 20}}, nullptr},
        {"K9 X: the analogue output at sensor 21", kK9XLayout, K9XPointerFaults, {}, {{"cboAOutSource", 21}},
         "cboAOutSource names Sensor 21, which is outside the table (21)"},
        // Brellow FX and Quendal FX
        {"Brellow FX: alarm 6 at sensor 6", kBrellowFXLayout, BrellowFXPointerFaults, {}, {{"Alarm6/Sensor", 6}},
         nullptr},
        {"Brellow FX: alarm 6 at sensor 7", kBrellowFXLayout, BrellowFXPointerFaults, {}, {{"Alarm6/Sensor", 7}},
         "Alarm 6 (Sensor) names Sensor 7, which is outside the table (7)"},
        {"Quendal FX: alarm 1 at sensor 10", kQuendalFXLayout, QuendalFXPointerFaults, {},
         {{"Alarm1/AlarmSensor1", 10}}, nullptr},
        {"Quendal FX: alarm 1 at sensor 11", kQuendalFXLayout, QuendalFXPointerFaults, {},
         {{"Alarm1/AlarmSensor1", 11}}, "Alarm 1 (AlarmSensor) names Sensor 11, which is outside the table (11)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray before = Image(c.Layout, c.Before);
        // Starting from a copy keeps the two images equal in every byte the step does not write,
        // so a fault can come only from the step.
        QByteArray after = before;
        for (const auto& [path, value] : c.Step)
            Put(after, c.Layout, path, value);
        // The order matters: the held image first, the edited one second. Device 2 going from 3 to
        // -1 under sensor 1 is a fault, while -1 in both images is not.
        const QStringList faults = c.Rule(before, after);
        // The whole list is compared, so a second fault beside the expected one fails the case
        // too, as does a change of wording.
        if (c.Fault)
            EXPECT_EQ(faults, QStringList{QString::fromLatin1(c.Fault)});
        else
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(FixedPointerRule, EveryModelNamesItsPointersAndRefusesAnImageOfAnotherSize)
{
    // A model is covered by this test only through a row here, which must pair its layout with its
    // own rule.
    const struct {
        const char* Name;
        const TImageLayout& Layout;
        TRule Rule;
    } models[] = {
        {"K4 FX", kK4FXLayout, K4FXPointerFaults},
        {"K9 FX", kK9FXLayout, K9FXPointerFaults},
        {"K9 X", kK9XLayout, K9XPointerFaults},
        {"Brellow FX", kBrellowFXLayout, BrellowFXPointerFaults},
        {"Quendal FX", kQuendalFXLayout, QuendalFXPointerFaults},
    };
    for (const auto& m : models) {
        SCOPED_TRACE(m.Name);
        // All 0x00 and all 0xFF (-1 everywhere: no alarm sensor, devices off).
        for (const char fill : {'\0', '\xFF'}) {
            // The same image is passed as before and after, so nothing is new and no pointer may
            // be reported, whatever the fill makes it name.
            const QByteArray image(qsizetype(m.Layout.Size), fill);
            EXPECT_TRUE(m.Rule(image, image).isEmpty()) << m.Rule(image, image).join(QLatin1Char('\n')).toStdString();
        }
        const QByteArray image(qsizetype(m.Layout.Size), '\0');
        // One byte short is enough to be refused. Exactly one line is expected, so the size is
        // reported once and not once per pointer; the wording is left open.
        EXPECT_EQ(m.Rule(image, image.first(image.size() - 1)).size(), 1);
    }
}

} // namespace fixed_pointer_rule_test
