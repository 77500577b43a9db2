// Finding the second reading's row (SecondReading.h) at a field's bytes, and
// the differences between the reading and the program's field tables that are
// settled: kept as the program has them, each with its reason. The comparison
// (SecondReadingCompareTest) fails on any other difference; the editors'
// enumeration takes a field's expected range and list from the reading except
// where a difference is settled here.
#pragma once

#include "SecondReading.h"

#include <QRegularExpression>
#include <QString>

#include <map>
#include <string>

namespace SecondReading {

// A difference both sides can defend, kept as the program has it.
// Offset is the reading row's offset (the parameter id for K8), BitShift its
// bit shift; What names the attribute: "width", "kind", "bits", "range",
// "codes", "missing" (no program row at the reading's bytes), "dictionary"
// (K8 id, byte, size or kind), or "program <row>" for a program row no
// reading row names (Offset -1 then).
struct TSettled {
    const char* Model;
    qint64 Offset;
    int BitShift;
    const char* What;
    const char* Reason;
};

// Reasons shared by several settled differences.
inline constexpr const char* kWhyAlarmlog =
    "The field holds 0 to the page's upper limit; the minimum of 1 is a rule of the page that the source and process "
    "mode move (0 for a pulse source in Event mode with normal log rate 0), so a stored 0 must show as stored.";
inline constexpr const char* kWhyAlarmsensor =
    "The alarm's sensor list is built when the page is filled: \"None\" and one entry per sensor with its number and "
    "name; the table holds only the number's limits.";
inline constexpr const char* kWhyPort =
    "The description gives a signed word but offers ports 0 to 65535; the program keeps the same two bytes as an "
    "unsigned port so that a port above 32767 is shown and written as typed (the text line of the Brellow GT still "
    "carries it as a signed number).";
inline constexpr const char* kWhyUpperonly =
    "The page's spin edit sets only an upper limit, so its lower limit stays 0; a negative duration, interval or "
    "message number means nothing to the logger. A stored negative value is held and kept, not changed.";
inline constexpr const char* kWhyDayhour =
    "The K9 FX page names no limits for the day-total hour; the program takes 0 to 23, the hour of the day every "
    "other model's page gives. A stored value outside is held and kept.";
inline constexpr const char* kWhyRadio =
    "Two radio buttons: the program lists both codes (0 Table 1, 1 Table 2) and holds any other stored value instead "
    "of showing it as Table 1, so that what the logger holds stays as it is.";
inline constexpr const char* kWhyFixed =
    "The image description calls code 0 \"Fixed\"; the list the page fills says \"Fixed (Disabled)\"; the program "
    "shows the page's text.";
inline constexpr const char* kWhyK8frame =
    "Worked out by the K8 sensor page's own code (the source and its related sensor from the source list, the "
    "process mode with the averaging duration), not by a row of the editor's table.";
inline constexpr const char* kWhyK8hidden =
    "The control is hidden or never shown; the editor's table has no row for it, so the bytes are carried "
    "unchanged, which is what the page writes back.";
inline constexpr const char* kWhyK8sms =
    "The reading names the byte's two meanings as a list; the program shows them with a check box and no list: "
    "ticked (ignored) only for a 0 byte, unticked (allowed) for every other, writing 0 when ticked and 1 when not.";
inline constexpr const char* kWhyK8time =
    "A schedule time (hour byte, minute byte, and a second byte elsewhere) is turned into the time edit by a field of "
    "the editor's own (a composite the binder keeps), not by a row of the editor's table.";
inline constexpr const char* kWhyK8sdi =
    "The SDI-12 address character (a list of the characters no other device holds) and the measurement and "
    "custom-command times (hour/minute/second bytes) are fields of the editor's own (composites the binder keeps, "
    "whose write-back moves the device's measurement block), not rows of the editor's table.";
inline constexpr const char* kWhyK8write =
    "The write value is read by the type of the device's first variable (integer or float), so it is a field of the "
    "editor's own (a composite the binder keeps), not a row of the editor's table.";
inline constexpr const char* kWhyK8date =
    "The date format bits are built from the format list (its texts from the separator) by a field of the editor's "
    "own (a composite the binder keeps), not by a row of the editor's table.";

// The rows the editor writes with a record, no control's own.
inline constexpr const char* kWhyWithRecord =
    "No control shows the row: the editor writes it with its record (a sensor written by the pages gets the default "
    "of each empty catalogue code it uses; the comms slot's pages write 4 into the slot's Ethernet type word), and "
    "the table names it so that what follows a write is declared.";

// clang-format off
inline constexpr TSettled kSettled[] = {
    {"K8", -1, 0, "program Ethernet.EthRecordType", kWhyWithRecord},
    {"K8", -1, 0, "program Sensor.RirCodeValue", kWhyWithRecord},
    {"K8", -1, 0, "program Sensor.RirCodeMin", kWhyWithRecord},
    {"K8", -1, 0, "program Sensor.RirCodeMax", kWhyWithRecord},
    {"K8", -1, 0, "program Sensor.RirCodeDev", kWhyWithRecord},
    {"K8", -1, 0, "program Sensor.RirCodeFlow", kWhyWithRecord},
    {"BrellowFX", 402, 0, "range", kWhyAlarmlog},
    {"K9FX", 2638, 0, "range", kWhyAlarmlog},
    {"BrellowFX", 864, 0, "codes", kWhyAlarmsensor},
    {"K4FX", 508, 0, "codes", kWhyAlarmsensor},
    {"K9FX", 6612, 0, "codes", kWhyAlarmsensor},
    {"QuendalFX", 468, 0, "codes", kWhyAlarmsensor},
    {"K8", 3004, 0, "codes", kWhyAlarmsensor},
    {"BrellowGT", 180, 0, "kind", kWhyPort},
    {"BrellowGT", 224, 0, "kind", kWhyPort},
    {"K9FX", 204, 0, "kind", kWhyPort},
    {"K9FX", 246, 0, "kind", kWhyPort},
    {"K9X", 262, 0, "kind", kWhyPort},
    {"K9X", 282, 0, "kind", kWhyPort},
    {"K4FX", 498, 0, "range", kWhyUpperonly},
    {"K9FX", 6602, 0, "range", kWhyUpperonly},
    {"K9FX", 6616, 0, "range", kWhyUpperonly},
    {"K9FX", 6618, 0, "range", kWhyUpperonly},
    {"K9FX", 276, 0, "range", kWhyUpperonly},
    {"K9FX", 340, 0, "range", kWhyUpperonly},
    {"K9FX", 342, 0, "range", kWhyUpperonly},
    {"K9FX", 344, 0, "range", kWhyUpperonly},
    {"K9FX", 346, 0, "range", kWhyUpperonly},
    {"K9FX", 356, 0, "range", kWhyUpperonly},
    {"K9FX", 358, 0, "range", kWhyUpperonly},
    {"K9FX", 360, 0, "range", kWhyUpperonly},
    {"K9FX", 362, 0, "range", kWhyUpperonly},
    {"K9FX", 372, 0, "range", kWhyUpperonly},
    {"K9FX", 374, 0, "range", kWhyUpperonly},
    {"K9FX", 376, 0, "range", kWhyUpperonly},
    {"K9FX", 378, 0, "range", kWhyUpperonly},
    {"K9FX", 388, 0, "range", kWhyUpperonly},
    {"K9FX", 390, 0, "range", kWhyUpperonly},
    {"K9FX", 392, 0, "range", kWhyUpperonly},
    {"K9FX", 394, 0, "range", kWhyUpperonly},
    {"K9FX", 444, 0, "range", kWhyDayhour},
    {"K9FX", 2728, 0, "codes", kWhyRadio},
    {"K9FX", 432, 0, "codes", kWhyFixed},
    {"K8", 1003, 0, "missing", kWhyK8frame},
    {"K8", 1004, 0, "missing", kWhyK8frame},
    {"K8", 1018, 0, "missing", kWhyK8frame},
    {"K8", 1008, 0, "missing", kWhyK8hidden},
    {"K8", 120, 0, "missing", kWhyK8hidden},
    {"K8", 121, 0, "missing", kWhyK8hidden},
    {"K8", 224, 0, "missing", kWhyK8hidden},
    {"K8", 225, 0, "missing", kWhyK8hidden},
    {"K8", 226, 0, "missing", kWhyK8hidden},
    {"K8", 227, 0, "missing", kWhyK8hidden},
    {"K8", 32, 0, "missing", kWhyK8hidden},
    {"K8", 33, 0, "missing", kWhyK8hidden},
    {"K8", 34, 0, "missing", kWhyK8hidden},
    {"K8", 35, 0, "missing", kWhyK8hidden},
    {"K8", 170, 0, "codes", kWhyK8sms},
    {"K8", 60, 0, "missing", kWhyK8time},
    {"K8", 61, 0, "missing", kWhyK8time},
    {"K8", 214, 0, "missing", kWhyK8time},
    {"K8", 215, 0, "missing", kWhyK8time},
    {"K8", 82, 0, "missing", kWhyK8time},
    {"K8", 83, 0, "missing", kWhyK8time},
    {"K8", 90, 0, "missing", kWhyK8time},
    {"K8", 91, 0, "missing", kWhyK8time},
    {"K8", 686, 0, "missing", kWhyK8sdi},
    {"K8", 687, 0, "missing", kWhyK8sdi},
    {"K8", 688, 0, "missing", kWhyK8sdi},
    {"K8", 689, 0, "missing", kWhyK8sdi},
    {"K8", 690, 0, "missing", kWhyK8sdi},
    {"K8", 691, 0, "missing", kWhyK8sdi},
    {"K8", 692, 0, "missing", kWhyK8sdi},
    {"K8", 694, 0, "missing", kWhyK8sdi},
    {"K8", 695, 0, "missing", kWhyK8sdi},
    {"K8", 696, 0, "missing", kWhyK8sdi},
    {"K8", 697, 0, "missing", kWhyK8sdi},
    {"K8", 698, 0, "missing", kWhyK8sdi},
    {"K8", 699, 0, "missing", kWhyK8sdi},
    {"K8", 334, 0, "missing", kWhyK8write},
    {"K8", 4, 2, "missing", kWhyK8date},
};
// clang-format on

// Where a page shows a stored value otherwise than the reading's range,
// list and "Shows" say, settled as the program has it, each with its reason.
// What is "held" (the program marks a value held that the reading says the
// control shows, or shows one unmarked that the reading says it cannot),
// "shows" (the control shows another text for the value) or "report" (the
// report prints the field otherwise than its page shows it). Offset and
// BitShift are the reading row's.
// clang-format off
inline constexpr const char* kWhyHeldalarmlog =
    "The page's minimum of 1 for the alarm log rate (0 only for a pulse source in Event mode with normal log rate 0) "
    "cannot show a stored 0: the program marks it held and keeps it until the user sets a rate.";
inline constexpr const char* kWhyHeldsdiaddress =
    "A device never set up (empty name, every address 0) shows \"Disabled\" whatever address it stores; the program "
    "holds the stored address under that entry, marked held, so that it is written only when the user picks one.";
inline constexpr const char* kWhyUndefineddevice =
    "The SDI-12 page shows an empty device's command as \"M\" and its empty name as \"[Undefined]\" (the K9 FX page "
    "of the same device record says so); both are written only once the user changes them.";
inline constexpr const char* kWhyK8hostform =
    "The comms module page shows an empty base address as \"0.0.0.0\", as every other model's modem page does; it "
    "is written only once the user changes the box.";
inline constexpr const char* kWhyK8serialbit =
    "Loaded as \"checked when the byte is not 0\", but the logger takes the address from the serial number by bit 0 "
    "alone and the box writes only bit 0. Ticked for a byte whose bit 0 is clear, the box would show a serial-number "
    "address the logger does not use, and the editor would send to it: the box shows bit 0, the other bits are kept.";
inline constexpr const char* kWhyK8ssidefaults =
    "With data bits 0 or less (a port never set up) the SSI page shows RS-232, 115200, 8, None, 1 and Modbus RTU, as "
    "the description says; the stored words are kept until the user changes one of the lists, which stores them all.";
inline constexpr const char* kWhyK8serialdefaults =
    "With data bits 0 (a port never set up) a comms module's serial page shows RS-232, 9600, 8, None, 1, no flow "
    "control and Torvesk, as the description says; the stored words are kept until the user changes one of the "
    "lists, which stores them all.";
inline constexpr const char* kWhyK8aout =
    "The page loads the mode byte as a two-state value, not by list position: \"4 - 20mA\" for any byte but 0, "
    "\"0 - 5V\" for 0. No byte lies outside that reading, so none is marked held as a list code its list lacks "
    "would be; a byte other than 0 or 2 is kept until the user picks an entry, which writes 2 or 0.";
inline constexpr const char* kWhyK8smsbox =
    "Shown with a check box, as settled for its codes: ticked (ignored) only for a 0 byte, unticked (allowed) for "
    "every other, which is how the logger reads the byte; the byte is kept until the user ticks or clears the box.";
// clang-format off
inline constexpr TSettled kSettledShows[] = {
    {"BrellowFX", 402, 0, "held", kWhyHeldalarmlog},
    {"K9FX", 2638, 0, "held", kWhyHeldalarmlog},
    {"K4FX", 608, 0, "held", kWhyHeldsdiaddress},
    {"K9FX", 2016, 0, "held", kWhyHeldsdiaddress},
    {"K4FX", 618, 0, "shows", kWhyUndefineddevice},
    {"K4FX", 622, 0, "shows", kWhyUndefineddevice},
    {"K8", 41, 0, "shows", kWhyK8hostform},
    {"K8", 42, 0, "shows", kWhyK8hostform},
    {"K8", 204, 0, "shows", kWhyK8hostform},
    {"K8", 205, 0, "shows", kWhyK8hostform},
    {"K8", 36, 0, "shows", kWhyK8serialbit},
    {"K8", 131, 0, "held", kWhyK8aout},
    {"K8", 170, 0, "held", kWhyK8smsbox},
    {"K8", 170, 0, "shows", kWhyK8smsbox},
    {"K8", 324, 0, "held", kWhyK8ssidefaults},
    {"K8", 324, 0, "shows", kWhyK8ssidefaults},
    {"K8", 325, 0, "held", kWhyK8ssidefaults},
    {"K8", 325, 0, "shows", kWhyK8ssidefaults},
    {"K8", 326, 0, "held", kWhyK8ssidefaults},
    {"K8", 327, 0, "held", kWhyK8ssidefaults},
    {"K8", 327, 0, "shows", kWhyK8ssidefaults},
    {"K8", 328, 0, "held", kWhyK8ssidefaults},
    {"K8", 328, 0, "shows", kWhyK8ssidefaults},
    {"K8", 330, 0, "held", kWhyK8ssidefaults},
    {"K8", 330, 0, "shows", kWhyK8ssidefaults},
    {"K8", 304, 0, "held", kWhyK8serialdefaults},
    {"K8", 304, 0, "shows", kWhyK8serialdefaults},
    {"K8", 305, 0, "held", kWhyK8serialdefaults},
    {"K8", 305, 0, "shows", kWhyK8serialdefaults},
    {"K8", 306, 0, "held", kWhyK8serialdefaults},
    {"K8", 306, 0, "shows", kWhyK8serialdefaults},
    {"K8", 307, 0, "held", kWhyK8serialdefaults},
    {"K8", 307, 0, "shows", kWhyK8serialdefaults},
    {"K8", 308, 0, "held", kWhyK8serialdefaults},
    {"K8", 308, 0, "shows", kWhyK8serialdefaults},
    {"K8", 309, 0, "held", kWhyK8serialdefaults},
    {"K8", 309, 0, "shows", kWhyK8serialdefaults},
    {"K8", 310, 0, "held", kWhyK8serialdefaults},
    {"K8", 310, 0, "shows", kWhyK8serialdefaults},
    {"K8", 314, 0, "held", kWhyK8serialdefaults},
    {"K8", 314, 0, "shows", kWhyK8serialdefaults},
    {"K8", 315, 0, "held", kWhyK8serialdefaults},
    {"K8", 315, 0, "shows", kWhyK8serialdefaults},
    {"K8", 316, 0, "held", kWhyK8serialdefaults},
    {"K8", 316, 0, "shows", kWhyK8serialdefaults},
    {"K8", 317, 0, "held", kWhyK8serialdefaults},
    {"K8", 317, 0, "shows", kWhyK8serialdefaults},
    {"K8", 318, 0, "held", kWhyK8serialdefaults},
    {"K8", 318, 0, "shows", kWhyK8serialdefaults},
    {"K8", 319, 0, "held", kWhyK8serialdefaults},
    {"K8", 319, 0, "shows", kWhyK8serialdefaults},
    {"K8", 320, 0, "held", kWhyK8serialdefaults},
    {"K8", 320, 0, "shows", kWhyK8serialdefaults},
};
// clang-format on

} // namespace SecondReading

// The helpers live apart from the reading's own namespace, so that argument-
// dependent lookup never joins them with a test's helpers of the same name.
namespace SecondReadingLookup {

using SecondReading::kFields;
using SecondReading::kSettled;
using SecondReading::TReadField;
using SecondReading::TSettled;

inline bool IsSettled(const TReadField& r, const char* what)
{
    for (const TSettled& s : kSettled)
        if (std::string(s.Model) == r.Model && s.Offset == r.Offset && s.BitShift == r.BitShift
            && std::string(s.What) == what)
            return true;
    return false;
}

inline bool IsSettledShows(const TReadField& r, const char* what)
{
    for (const TSettled& s : SecondReading::kSettledShows)
        if (std::string(s.Model) == r.Model && s.Offset == r.Offset && s.BitShift == r.BitShift
            && std::string(s.What) == what)
            return true;
    return false;
}

// A report line that prints a field otherwise than its page shows it,
// settled with its reason (Model as the reading names it, the control of the
// page).
struct TSettledReport {
    const char* Model;
    const char* Control;
    const char* Reason;
};

inline constexpr const char* kWhyReporttime =
    "A stored hhmm value that is no time of day prints as 00:00, as the description says; the page showed the "
    "warning and holds the value.";
inline constexpr const char* kWhyK9hostform =
    "The modem page shows an empty base address as \"0.0.0.0\", shown only and written once the user changes the "
    "box; the report prints the stored text, which is empty.";
inline constexpr const char* kWhyK9callin =
    "The report names the port by whether the word is 0 (\"IP / Modem\") or not (\"RS232 Port\"), as its line "
    "is described; the page's list holds a code it lacks, marked held.";
inline constexpr const char* kWhyK9syncrate =
    "The report prints \"???\" for a sync rate no list entry holds, as its line is described; the page holds the "
    "code, marked held.";
// clang-format off
inline constexpr TSettledReport kSettledReports[] = {
    {"BrellowFX", "dtpPowerStart", kWhyReporttime},
    {"BrellowFX", "dtpPowerEnd", kWhyReporttime},
    {"BrellowFX", "dtpCommsStart", kWhyReporttime},
    {"BrellowFX", "dtpCommsEnd", kWhyReporttime},
    {"BrellowFX", "dtpGPSStart", kWhyReporttime},
    {"BrellowFX", "dtpGPSEnd", kWhyReporttime},
    {"K4FX", "dtpDIOStart", kWhyReporttime},
    {"K4FX", "dtpDIOEnd", kWhyReporttime},
    {"K9FX", "dtpPowerStart", kWhyReporttime},
    {"K9FX", "dtpPowerEnd", kWhyReporttime},
    {"K9FX", "dtpCommsStart", kWhyReporttime},
    {"K9FX", "dtpCommsEnd", kWhyReporttime},
    {"K9FX", "dtpCameraStart", kWhyReporttime},
    {"K9FX", "dtpCameraEnd", kWhyReporttime},
    {"K9FX", "dtpDIO1Start", kWhyReporttime},
    {"K9FX", "dtpDIO1End", kWhyReporttime},
    {"K9FX", "dtpDIO2Start", kWhyReporttime},
    {"K9FX", "dtpDIO2End", kWhyReporttime},
    {"K9FX", "dtpDIO3Start", kWhyReporttime},
    {"K9FX", "dtpDIO3End", kWhyReporttime},
    {"K9FX", "dtpDIO4Start", kWhyReporttime},
    {"K9FX", "dtpDIO4End", kWhyReporttime},
    {"K9FX", "edtPrimaryHostName", kWhyK9hostform},
    {"K9FX", "edtSecondaryHostName", kWhyK9hostform},
    {"K9FX", "cboCallInPort", kWhyK9callin},
    {"K9FX", "cbxIridiumSyncRate", kWhyK9syncrate},
};
// clang-format on

inline bool IsSettledReport(const char* model, const char* control)
{
    for (const TSettledReport& s : kSettledReports)
        if (std::string(s.Model) == model && std::string(s.Control) == control)
            return true;
    return false;
}

inline bool IsBitRow(const TReadField& f)
{
    const std::string kind = f.Kind;
    return (kind == "flag" || kind == "bits" || kind == "k8param") && f.BitCount > 0;
}

// A K8 row names its byte offset at the start of its source:
// "byte N, kind K" or "byte N (+B per instance), kind K".
inline bool ParameterBytes(const TReadField& f, qint64* offset, qint64* step, int* kind)
{
    static const QRegularExpression re(
        QStringLiteral("^byte (\\d+)(?: \\(\\+(\\d+) per instance\\))?, kind (\\d);"));
    const auto m = re.match(QString::fromUtf8(f.Source));
    if (!m.hasMatch())
        return false;
    *offset = m.captured(1).toLongLong();
    *step = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    *kind = m.captured(3).toInt();
    return true;
}

// The byte of a reading row's instance: its offset in the image, or for a K8
// parameter the byte its source names.
inline qint64 InstanceByte(const TReadField& r, int instance)
{
    qint64 offset = r.Offset;
    qint64 step = r.Stride;
    int kind = 0;
    if (std::string(r.Kind) == "k8param" && !ParameterBytes(r, &offset, &step, &kind))
        return -1;
    return offset + qint64(instance) * step;
}

// The reading's row of a model whose instance starts at the given bit of the
// image (byte x 8 + bit shift for bit rows), preferring one of bitCount bits
// (0 for a whole field) and one with a control; nullptr when it has none.
inline const TReadField* RowAtBit(const char* model, qint64 startBit, int bitCount)
{
    static const auto byModel = [] {
        std::map<std::string, std::multimap<qint64, const TReadField*>> rows;
        for (const TReadField& r : kFields)
            for (int i = 0; i < r.Count; ++i) {
                const qint64 byte = InstanceByte(r, i);
                if (r.Offset >= 0 && byte >= 0)
                    rows[r.Model].emplace(byte * 8 + (IsBitRow(r) ? r.BitShift : 0), &r);
            }
        return rows;
    }();
    const auto it = byModel.find(model);
    if (it == byModel.end())
        return nullptr;
    const TReadField* best = nullptr;
    int bestScore = -1;
    const auto [from, to] = it->second.equal_range(startBit);
    for (auto at = from; at != to; ++at) {
        const TReadField* r = at->second;
        const int score = ((IsBitRow(*r) ? r->BitCount : 0) == bitCount ? 2 : 0) + (*r->Control ? 1 : 0);
        if (score > bestScore) {
            best = r;
            bestScore = score;
        }
    }
    return best;
}

} // namespace SecondReadingLookup
