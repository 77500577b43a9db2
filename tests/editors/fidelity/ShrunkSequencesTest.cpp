// ctest-label: regional
// ctest-regional-skip: EditorPropertyRows
// Each row runs its sequence in the regional setting and zone it names
// (TSequences::Run: the default locale, the C library's number formats and
// TZ), as the property test does, and the editors read no other regional
// setting: the suite's German and US reruns would only repeat them.
// The shrunk failures of the random sequences, each kept as a row that runs
// its sequence with nothing held off (RunRow), and the rows that run a
// sequence on every model. A failure the property test tells as a row
// ("RunRow({...});") goes into PropertyRows below, under a comment with its
// seed, model, image and what broke.
#include "EditorSequences.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace editor_fidelity {

// A row of the table below: the test's name and the sequences it runs (one,
// or a few twins on other models or images).
struct TPropertyRow {
    std::string Name;
    std::vector<TSequenceRow> Runs;
};

// As GoogleTest names the row's parameter (the ctest listing shows it).
void PrintTo(const TPropertyRow& row, std::ostream* out)
{
    *out << row.Name;
}

TPropertyRow Row(std::string name, TSequenceRow run)
{
    return {std::move(name), {std::move(run)}};
}

TPropertyRow Rows(std::string name, std::vector<TSequenceRow> runs)
{
    return {std::move(name), std::move(runs)};
}

// The shrunk sequences the property found, each a row of the table: its
// name, then the model, the image and setting it drew, and its steps
// (TSequenceRow). A failure told "as a row: RunRow({...});" goes in as
// Row("Name", {...}), under a comment with its seed, model, image and what
// broke; a name starting DISABLED_ holds the row off until mended.
const std::vector<TPropertyRow>& PropertyRows()
{
    static const std::vector<TPropertyRow> rows = {
        // Seed 3335513 (deep, 101 cases), K4 FX, reference image: both devices
        // switched off with the sensors that read them, then a sensor given
        // SDI-12 again read device 2, which is off ((iv)); with no device on
        // the source is refused.
        Row("AK4FXSensorGivenSDI12AfterItsDevicesWentOffReadsNoDeviceThatIsOff",
            {12, kReferenceImage, 0, 0, 0, {{TStep::Delete, 798, 0}, {TStep::Delete, 251, 0},
             {TStep::Add, 0, 737}}}),
        // Seed 5560817 (deep, 400 cases), Brellow GT, reference image: the box
        // ticked, cleared, an address typed, the box ticked again, a page
        // change and the box cleared: the typed address was no change, and
        // Discard was not offered ((ii) on spnCommsAddress@242).
        // Seed 3335513 (deep, 101 cases, with Send), K4 FX, all-0x00 image: a
        // month picked over a held 0 and sent; the list still offered the
        // held 0, which the logger no longer holds ((ii) after Send).
        Row("AK4FXHeldEntryTheLoggerNoLongerHoldsIsNotOfferedAfterASend",
            {12, kZeroImage, 0, 0, 0, {{TStep::Set, 307, 0}, {TStep::Send, 0, 0}, {TStep::SetHeld, 0, 0}}}),
        // Seed 3335513 (deep, 101 cases, with Send), Brellow GT, reference
        // image: "Serial Number as Address" ticked and sent; the module holds
        // 3456, yet the editor kept the address it opened with (12) and went
        // there only once a Load renewed it ((i) on the comms address).
        Row("ABrellowGTSerialAddressSentIsTheAddressTheEditorGoesToFromThenOn",
            {16, kReferenceImage, 0, 0, 0, {{TStep::Show, 253, 0}, {TStep::Set, 0, 0}, {TStep::Send, 0, 0},
             {TStep::LoadOwn, 0, 0}, {TStep::SetRefused, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AGTAddressTypedBeforeTheBoxWasTickedAgainIsAChangeOnceTheBoxIsClearedAfterAPageChange",
            {16, kReferenceImage, 0, 0, 0, {{TStep::Show, 5, 0}, {TStep::Set, 0, 0}, {TStep::SetBack, 0, 0},
             {TStep::Set, 323, 0}, {TStep::Set, 0, 0}, {TStep::Show, 0, 0}, {TStep::Show, 181, 0},
             {TStep::Set, 0, 0}, {TStep::Discard, 0, 0}}}),
        // Save as Default, a change, and the change set back: leaving asks nothing,
        // as the stamp of the defaults file is not the working copy's.
        Row("SaveAsDefaultThenEverythingSetBackLeavesWithoutAQuestion",
            {15, kReferenceImage, 0, 4, 0, {{TStep::SaveDefault, 0, 0}, {TStep::Set, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),
        Row("SaveAsDefaultThenEverythingSetBackAfterARefusedEntryLeavesWithoutAQuestion",
            {13, kReferenceImage, 0, 2, 0, {{TStep::SetRefused, 2, 0}, {TStep::SaveDefault, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // An empty GDSP number the Brellow shows as its default "310000202",
        // changed, a page change, and set back to "310000202": the working copy
        // keeps the number empty, as the logger holds it.
        Row("AnEmptyTextShownAsItsDefaultAndSetBackStoresNothing",
            {11, kZeroImage, 0, 0, 0, {{TStep::Show, 97, 0}, {TStep::Set, 22, 0}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // The Quendal FX's year-total start month held ("(stored: 0)"), another
        // month picked, a page change, and the held entry picked again: the
        // working copy holds what the list shows, not January.
        Row("AHeldListEntryPickedAgainAfterAPageChangeIsStored",
            {15, kZeroImage, 0, 4, 0, {{TStep::Set, 6, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A K8 holding no module in either slot, saved to its own file and loaded
        // from it: the loaded configuration has a modem in slot 1 and is otherwise
        // the logger's image. The file cannot tell such a logger from a
        // configuration whose module words were never set: settled so.
        Row("AK8WithoutAModuleLoadsItsOwnFileWithAModemInSlot1AndNothingElse",
            {17, kZeroImage, 0, 1, 0, {{TStep::LoadOwn, 0, 0}}}),

        // The Brellow's power mode changed and set back, a Load of the logger's own
        // file, and the power end time set before its start: the page refuses it
        // as the focus leaves it, on the editor the user worked in and on one newly
        // opened alike (each the active window).
        Row("ThePowerScheduleAfterALoadIsAsOnAnEditorNewlyOpened",
            {11, kReferenceImage, 0, 0, 0, {{TStep::Show, 12, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0},
             {TStep::LoadOwn, 0, 0}, {TStep::Set, 308, 0}}}),

        // Seed 103 (test command), K8, reference image: a sensor deleted, its
        // alarm kept on its number, and the alarm copied: the copy is a new
        // alarm and watches no sensor that is not in use ((vi)); it starts
        // without one, as an alarm added does.
        Row("AK8AlarmOnADeletedSensorCopiedWatchesNoFreedSensor",
            {17, kReferenceImage, 0, 0, 0, {{TStep::Delete, 0, 0}, {TStep::Copy, 3, 0}}}),

        // A K8 sensor that reads a measurement no device owns, copied: the copy
        // starts without a source, reading no freed measurement.
        Row("ACopyOfASensorOnAFreedMeasurementReadsNoFreedSlot", {17, kPointerImage, 0, 0, 0, {{TStep::Copy, 431, 0}}}),

        // A K4 FX whose four SDI-12 addresses are 0 ("Disabled"): device 1's name
        // typed, a page change, and the name taken back: no device record is
        // rewritten (none is stored switched off).
        Row("AK4FXDevicePageEditTakenBackLeavesTheDevicesAsTheyWere",
            {12, kZeroImage, 0, 0, 0, {{TStep::Show, 185, 0}, {TStep::Set, 0, 0}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // A Brellow GT whose RS-232 speed is held ("(stored: 4294967295)"): 1200
        // picked, a page change, the held entry picked again: the page shows the
        // held entry and the working copy holds it again, not 1200.
        Row("AHeldEntryPickedAgainIsWhatThePageShowsAndStores",
            {16, kFFImage, 0, 0, 0, {{TStep::Set, 188, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0},
             {TStep::Show, 1, 0}, {TStep::Show, 0, 0}}}),

        // A K6 sensor's source switched off and set back to "1. Analog In 1": the
        // multiplier of 0 the logger holds stays 0 (the source the logger holds,
        // picked again, is no new choice and brings no 1.0).
        Row("AK6SensorSourceSetBackLeavesItsMultiplier",
            {5, kReferenceImage, 0, 0, 0, {{TStep::Show, 38, 0}, {TStep::Set, 56, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Its twins: a K4 sensor's source switched off and set back leaves the
        // multiplier the logger holds, a K4 FX pulse sensor's source switched off
        // and set back its calibration offset (the pulse source set back brings no
        // 0, as a pulse source chosen anew does).
        Row("AK4SensorSourceSetBackLeavesItsMultiplier",
            {8, kReferenceImage, 0, 3, 0, {{TStep::Show, 4, 0}, {TStep::Set, 45, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AK4FXPulseSensorSourceSetBackLeavesItsOffset",
            {12, kReferenceImage, 0, 4, 0, {{TStep::Show, 29, 0}, {TStep::Set, 15, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 1797491558, K4 FX, reference image: sensor 2's pulse source switched
        // to the encoder, its calibration offset typed 1.5, a page change, both set
        // back: the offset wrote 0.0 in place of the loaded bytes it shows.
        Row("AK4FXPulseSourceAndOffsetSetBackAfterAPageChangeLeaveTheOffset",
            {12, kReferenceImage, 0, 0, 0, {{TStep::Show, 389, 0}, {TStep::Set, 15, 9}, {TStep::Set, 90, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A K8 whose SSI port was never set (no data bits) shows the usual line;
        // the held "(stored: 0)" data bits picked write the rest of the line, and
        // the data bits set back to the "8" shown leave the port never set, as
        // loaded.
        Row("AK8SsiLineWrittenByAHeldPickAndSetBackIsAsLoaded",
            {17, kReferenceImage, 0, 1, 0, {{TStep::Show, 170, 0}, {TStep::Set, 140, 55}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // A K8 sensor added with "+ Add Sensor" (a node its page has given
        // nothing yet, as the image holds no such sensor) and Discard pressed with
        // nothing in the image to discard: the node goes, and the editor is as one
        // newly opened, so a refused entry or an edit that follows lands where it
        // would there (seeds 4101 and 4103).
        Rows("AK8SensorAddedThenDiscardedLeavesTheEditorAsNewlyOpened",
             {{17, kReferenceImage, 0, 1, 0, {{TStep::Add, 0, 0}, {TStep::Discard, 0, 0}, {TStep::SetRefused, 0, 0}}},
             {17, kReferenceImage, 0, 1, 0, {{TStep::Add, 0, 0}, {TStep::Discard, 0, 0}, {TStep::Set, 0, 0}}}}),

        // A K4 FX device that is off (its name and measure command empty, shown
        // empty): a name typed (which stores the "M" the page shows for an empty
        // measure command), a measure command typed, a page change, and both set
        // back: the record is as loaded, not "[Undefined]" and "M", each rule
        // written because the other is empty (seed 7203).
        Row("AK4FXDeviceNameAndMeasureCommandSetBackAfterAPageChangeAreAsLoaded",
            {12, kReferenceImage, 0, 4, 0, {{TStep::Show, 43, 0}, {TStep::Set, 0, 0}, {TStep::Set, 2, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Found by the deep run; each off until mended.
        // A sensor's source and multiplier changed and both set back: the
        // multiplier the working copy holds is not the one loaded (Brellow, Quendal
        // FX, K4, K9 X).
        Row("ABrellowPulseSourceAndMultiplierSetBackLeaveTheMultiplier",
            {11, kReferenceImage, 0, 0, 0, {{TStep::Show, 3, 0}, {TStep::Set, 156, 1}, {TStep::Set, 17, 0},
             {TStep::SetAllBack, 0, 0}}}),
        Row("AQuendalFXMultiplierSetBackAfterAPageChangeIsAsLoaded",
            {15, kZeroImage, 0, 0, 0, {{TStep::Show, 3, 0}, {TStep::Set, 342, 0}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),
        Row("AK4SourceMultiplierAndNameSetBackLeaveTheMultiplier",
            {8, kReferenceImage, 0, 0, 0, {{TStep::Show, 4, 0}, {TStep::Set, 381, 1}, {TStep::Set, 378, 0},
             {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AK9XSourceAndMultiplierSetBackAfterAPageChangeLeaveTheMultiplier",
            {10, kReferenceImage, 0, 0, 0, {{TStep::Show, 6, 0}, {TStep::Set, 7, 1}, {TStep::Set, 177, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A site name of 0xFF bytes (which the edit holds: it cannot show its last
        // byte) typed over and set back to what it showed: the name's bytes are the
        // ones loaded (Brellow FX, K6 after a page change, K8 after Save as Default).
        Row("ABrellowFXSiteNameOfFFBytesSetBackIsAsLoaded",
            {14, kFFImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AK6SiteNameOfFFBytesSetBackIsAsLoaded",
            {5, kFFImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AK8SiteNameOfFFBytesSetBackAfterSaveAsDefaultIsAsLoaded",
            {17, kFFImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::SaveDefault, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A held time ("(stored: -1)") set to 01:00 and put back to its held value
        // (one step down from 00:00): the working copy holds -1 again (Brellow GT's
        // comms start, K4 FX device 1's measure start; the Brellow GT's also after a
        // page change stored 01:00).
        Row("ABrellowGTHeldCommsStartSetBackIsAsLoaded",
            {16, kFFImage, 0, 0, 0, {{TStep::Show, 119, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AK4FXHeldMeasureStartSetBackIsAsLoaded",
            {12, kFFImage, 0, 0, 0, {{TStep::Show, 22, 0}, {TStep::Set, 3, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("ABrellowGTHeldCommsStartPutBackAfterAPageChangeIsAsLoaded",
            {16, kFFImage, 0, 0, 0, {{TStep::Show, 119, 0}, {TStep::Set, 0, 0}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // A K9 FX whose SDI-12 addresses are 0 ("Disabled"): device 1's address
        // picked as "Disabled" (the list shows the stored 0 so) and set back to the
        // entry it showed leaves every device record as loaded; the pick taken
        // back is no device set up. Its twin on the K4 FX.
        Row("AK9FXAddressPickedAsItWasLeavesTheOtherDevices",
            {13, kZeroImage, 0, 0, 0, {{TStep::Show, 231, 0}, {TStep::Set, 235, 0}, {TStep::SetAllBack, 0, 0}}}),
        Row("AK4FXAddressPickedAsItWasLeavesTheOtherDevices",
            {12, kZeroImage, 0, 0, 0, {{TStep::Show, 185, 0}, {TStep::Set, 1, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A K4 FX device that is off: its measure start time and its name changed
        // together (the name's change stores the "M" for its empty measure
        // command), a page change, and both set back (seed 7203): the name set back
        // to empty takes "[Undefined]" while the measure command holds its "M", and
        // neither goes back. The name's rule wrote it after the start time was
        // changed; with every field of the record as loaded, both go back to the
        // loaded empties.
        Row("AK4FXDeviceStartAndNameSetBackAfterAPageChangeAreAsLoaded",
            {12, kReferenceImage, 0, 4, 0, {{TStep::Show, 43, 0}, {TStep::Set, 3, 0}, {TStep::Set, 0, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Its K4 FX twin (seed 5101): on an all-zero image, device 1's "Disabled"
        // picked over the "Disabled" the page shows for its stored 0, and set back,
        // stores devices 2 and 3 switched off.
        Row("AK4FXDisabledPickedOverTheDisabledShownLeavesTheOtherDevices",
            {12, kZeroImage, 0, 4, 0, {{TStep::Show, 40, 0}, {TStep::Set, 7, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A K9 FX on an all-zero image: a sensor added as "Derived" named sensor 1,
        // which is off (seed 7203); it now derives from a sensor in use (itself,
        // the only one). The analogue output set to sensor 1, which is off, and a
        // sensor added (seed 5101): the output's list offers every sensor, on or
        // off, so the output may name one that is off.
        Row("AK9FXDerivedSensorAddedNamesNoSensorThatIsOff", {13, kZeroImage, 0, 2, 0, {{TStep::Add, 1, 201}}}),
        Row("AK9FXAnalogueOutputOnASensorThatIsOffAfterAnAdd",
            {13, kZeroImage, 0, 2, 0, {{TStep::Show, 50, 0}, {TStep::Set, 0, 0}, {TStep::Add, 1, 0}}}),

        // Seed 8102 (the K4 FX twin of the K9 FX rows above): on an all-zero image,
        // device 1 deleted (its address picked "Disabled") and a sensor added with
        // the SDI-12 source: the new sensor reads device 1, which is off.
        Row("AK4FXSensorAddedAfterADeviceDeleteReadsNoDeviceThatIsOff",
            {12, kZeroImage, 0, 4, 0, {{TStep::Delete, 0, 0}, {TStep::Add, 0, 231}}}),

        // Seed 8105, the same by another path: device 1's name typed on the SDI-12
        // page (every device of the never set up logger stored off with it) and a
        // sensor added with the SDI-12 source reads device 1, which is off.
        Row("AK4FXSensorAddedAfterADeviceNameTypedReadsNoDeviceThatIsOff",
            {12, kZeroImage, 0, 4, 0, {{TStep::Show, 94, 0}, {TStep::Set, 0, 0}, {TStep::Add, 0, 165}}}),

        // A logger whose every SDI-12 address is 0 never had SDI-12 set up: each
        // device of it is off, shown "Disabled". A sensor added there with the
        // SDI-12 source would read device 1, which is off (K4 FX, K9 FX).
        Rows("ASensorAddedWithTheSDI12SourceOnANeverSetUpLoggerReadsNoDeviceThatIsOff",
             {{12, kZeroImage, 0, 4, 0, {{TStep::Add, 0, 11}}},
             {13, kZeroImage, 0, 4, 0, {{TStep::Add, 0, 18}}}}),

        // On a K9 FX and a K4 FX that never had SDI-12 set up, device 1's
        // address picked, a page change (the list, filled from the pick, drops
        // its held "Disabled") and every control set back: the user picks the
        // "Disabled" the list offers, so (i) is judged. The harness once
        // looked for the held entry only and left the round unjudged.
        Rows("AnSDI12AddressPickSetBackToDisabledAfterAPageChangeIsJudged",
             {{13, kZeroImage, 0, 0, 0, {{TStep::Show, 7, 0}, {TStep::Set, 1, 0}, {TStep::Show, 0, 0},
               {TStep::SetAllBack, 0, 0}}},
              {12, kZeroImage, 0, 0, 0, {{TStep::Show, 7, 0}, {TStep::Set, 1, 0}, {TStep::Show, 0, 0},
               {TStep::SetAllBack, 0, 0}}}}),

        // Deep run (seed 4242), Brellow GT: "Allow changes to unsafe values"
        // ticked, the SIM PIN and APN typed, the box cleared (storing them) and
        // every control set back: the edits read only with the box clear, so
        // the user ticks it, types them back and clears it again; the harness
        // once typed into the read-only edits and left (i) unjudged.
        Row("ABrellowGTUnsafeValueSetBackThroughItsBoxIsJudged",
            {16, kHeldImage, 794, 1, 0,
             {{TStep::Show, 294, 0}, {TStep::Set, 431, 71}, {TStep::Set, 135, 46}, {TStep::Set, 708, 501},
              {TStep::Set, 455, 500}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run (seed 4242), Brellow: "Serial Number as Address" ticked, the
        // address offset set, the box cleared (hiding the offset) and every
        // control set back: the user ticks the box again to reach the offset,
        // sets it back and clears the box; the harness once found the offset
        // out of reach and left (i) unjudged.
        Row("ABrellowAddressOffsetSetBackThroughItsBoxIsJudged",
            {11, kReferenceImage, 0, 0, 0,
             {{TStep::Show, 519, 430}, {TStep::Set, 132, 201}, {TStep::Set, 529, 581}, {TStep::Set, 288, 26},
              {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9742: on a K9 FX that never had SDI-12 set up, device 1's
        // "Disabled" picked over the "Disabled" its page shows (no change, so
        // Discard has nothing to discard), then address 0 picked, a page change and
        // the address set back: the list had stayed on the "Disabled" picked, not
        // on the held one an editor newly opened shows, so the device records
        // differed from those of an editor newly opened given the same last three
        // steps ((ii)). Its K4 FX twin, the same steps.
        Rows("AK9FXDisabledPickedAsShownThenDiscardLeavesTheEditorAsNewlyOpened",
             {{13, kZeroImage, 0, 0, 0, {{TStep::Delete, 0, 0}, {TStep::Discard, 0, 0}, {TStep::Set, 67, 1},
              {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}},
             {12, kZeroImage, 0, 0, 0, {{TStep::Delete, 0, 0}, {TStep::Discard, 0, 0}, {TStep::Set, 1, 1},
              {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}}),

        // Deep-run seed 9803: on a K4 FX that never had SDI-12 set up, device 1's
        // name typed over its "[Undefined]" and the page stored (by Save as
        // Default, or a page change: the measure command takes "M", every device
        // -1), then address 0 picked, and both set back: the list, on "Disabled"
        // since the page stored, set back there counted as a pick of the device's
        // own address, so the loaded 0 that came back with the name read as set up
        // and devices 2-4 stayed stored off ((i)). The K9 FX twin, its measure
        // command typed over "M", keeps the devices too.
        Rows("AK4FXDeviceNameSetBackAfterAnAddressPickLeavesTheDevicesAsLoaded",
             {{12, kZeroImage, 0, 0, 0, {{TStep::Show, 94, 0}, {TStep::Set, 0, 0}, {TStep::SaveDefault, 0, 0},
              {TStep::Set, 571, 0}, {TStep::SetAllBack, 0, 0}}},
             {12, kZeroImage, 0, 0, 0, {{TStep::Show, 94, 0}, {TStep::Set, 0, 0}, {TStep::Show, 0, 0},
              {TStep::Show, 94, 0}, {TStep::Set, 571, 0}, {TStep::SetAllBack, 0, 0}}},
             {13, kZeroImage, 0, 0, 0, {{TStep::Show, 7, 0}, {TStep::Set, 2, 0}, {TStep::Show, 0, 0},
              {TStep::Show, 7, 0}, {TStep::Set, 67, 1}, {TStep::SetAllBack, 0, 0}}}}),

        // Deep-run seed 9713: a K8 Modbus device of an all-0xFF image, its write
        // value left as shown and set back: the page check refuses "Write Value
        // must be numeric", so every control set back cannot be stored.
        Row("AK8ModbusWriteValueOfFFBytesSetBackPassesThePageCheck",
            {17, kFFImage, 0, 0, 0, {{TStep::Show, 767, 0}, {TStep::Set, 681, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 954001 (deep, 101 cases), K8, all-0xFF image: Modbus device 1 (its
        // channel a held 255, 192 variables and no block of the measurement
        // map, none free) with a register row ticked, its role set to Slave,
        // its channel to "Disabled" and its name typed, stored by the page
        // check; every control set back, the page check refused "no room left
        // for the 192 variables" ((i)). The device back on its channel is the
        // logger's again, with the block it holds (none).
        Row("AK8ModbusDeviceOfFFBytesSetBackOnItsChannelPassesThePageCheck",
            {17, kFFImage, 0, 0, 0, {{TStep::Cell, 0, 0}, {TStep::Set, 404, 16}, {TStep::Set, 8, 0},
             {TStep::TypeText, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9712: a K8 site name of 0xFF bytes typed over and set back
        // to what it showed: after a page change it shows the bytes without the
        // held marker ((iii)).
        Row("AK8SiteNameOfFFBytesSetBackStaysShownHeldAfterAPageChange",
            {17, kFFImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Show, 1, 0},
             {TStep::Show, 0, 0}}}),

        // Its K4 FX twin: on an all-zero image device 1's "Disabled" picked as it
        // was and set back leaves the addresses of devices 2 and 3 as loaded (seed
        // 4502).
        Row("AK4FXAddressPickedAsItWasOnAnotherPageLeavesTheOtherDevices",
            {12, kZeroImage, 0, 0, 0, {{TStep::Show, 94, 0}, {TStep::Set, 307, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A K8's SSI data bits picked as the held entry "(stored: 0)", a page
        // change, and set back to 8: the SSI baud rate, stop bits and protocol the
        // working copy holds are the loaded ones again (seed 6501).
        Row("AK8SsiHeldDataBitsSetBackLeavesTheLine",
            {17, kReferenceImage, 0, 0, 0, {{TStep::Show, 692, 0}, {TStep::Set, 248, 183}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9722: a K8 alarm whose sensor is held ("(stored: 9)", a
        // sensor freed) set to None and put back to its held entry: the alarm's
        // enabled byte keeps what None wrote ((i)).
        Row("AK8AlarmSensorHeldSetToNoneAndBackLeavesTheAlarmAsLoaded",
            {17, kPointerImage, 0, 0, 0, {{TStep::Show, 614, 0}, {TStep::Set, 751, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9724: a K8 analogue output mode of 0xFF, which the page
        // shows as "4 - 20mA"; its held entry picked and the list set back to
        // "4 - 20mA" stores 2 over the 255 loaded ((i)).
        Row("AK8OutputModeShownAs4To20mAHeldPickSetBackIsAsLoaded",
            {17, kFFImage, 0, 0, 0, {{TStep::Show, 560, 0}, {TStep::SetHeld, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 1797445159311066473 (the K4 FX twin of the K8 row of seed
        // 9712): a site name of 0xFF bytes typed over and set back stays shown held
        // after a page change ((iii)).
        Row("AK4FXSiteNameOfFFBytesSetBackStaysShownHeldAfterAPageChange",
            {12, kFFImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Show, 1, 0},
             {TStep::Show, 0, 0}}}),

        // Deep-run seed 1797445204427376932: the K9 FX sampler enabled, the
        // logger's own file loaded, a set point refused and every control set back:
        // the sampler block is not the loaded one ((i)).
        Row("AK9FXSamplerSetBackAfterALoadAndARefusalIsAsLoaded",
            {13, kReferenceImage, 0, 0, 0, {{TStep::Show, 89, 0}, {TStep::Set, 0, 0}, {TStep::LoadOwn, 0, 0},
             {TStep::SetRefused, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // A K9 X on an all-0xFF image: the PIN code, stored 0xFFFF and shown -1,
        // typed 0, left for another page and typed back to -1 passes the page check
        // and stores the bytes loaded, as a text typed back does ((i)).
        Row("AK9XPinCodeOfFFBytesSetBackAfterAPageChangePassesThePageCheck",
            {10, kFFImage, 0, 0, 0, {{TStep::Set, 156, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9761: a K8 user timeout refused (it shows "(stored: 0)"),
        // set back, then Discard with nothing to discard: the next steps give
        // another site name than on an editor newly opened ((ii)). The leave
        // question, asked once every control was set back, left the editor the
        // user stayed in with no page on show.
        Row("AK8RefusedTimeoutSetBackThenDiscardLeavesTheEditorAsNewlyOpened",
            {17, kReferenceImage, 0, 0, 0, {{TStep::SetRefused, 47, 0}, {TStep::SetAllBack, 0, 0},
             {TStep::Discard, 0, 0}, {TStep::Set, 0, 0}}}),

        // Seed 4242 (deep run): on an all-0xFF Quendal FX, sensor 1's name typed
        // and set back: the three flag bits of sensor 1's byte 39 that no control
        // shows, which a write-back of the record clears, stayed cleared once every
        // field of the record was back as loaded ((i)).
        Row("AQuendalFXSensorNameOfFFBytesSetBackLeavesTheLoggingFlags",
            {15, kFFImage, 0, 0, 0, {{TStep::Show, 3, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 77032: on an all-0x00 Quendal FX, sensor 1's name typed,
        // its multiplier (stored 0, shown held as "1.0") typed 1.5, another page,
        // and both set back as they showed: the multiplier stores 1.0 over the 0
        // loaded ((i)).
        Row("AQuendalFXHeldMultiplierSetBackWithTheNameIsAsLoaded",
            {15, kZeroImage, 0, 0, 0, {{TStep::Show, 3, 0}, {TStep::Set, 0, 0}, {TStep::Set, 174, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Seed 4242 (deep run): on an all-0xFF K4, sensor 1's multiplier (six 0xFF
        // bytes, a decimal float shown written out in full, 130 characters) typed
        // over and typed back as shown: the page refuses "Invalid multiplier"
        // ((i)).
        Rows("AK4MultiplierOfFFBytesTypedBackAsShownIsTaken",
             {{8, kFFImage, 0, 0, 0, {{TStep::Show, 4, 0}, {TStep::Set, 2, 0}, {TStep::Set, 0, 0},
              {TStep::SetAllBack, 0, 0}}},
             // Its K6 twin (seed 5151), set back after a page change.
             {5, kFFImage, 0, 0, 0, {{TStep::Show, 310, 0}, {TStep::Set, 52, 0}, {TStep::Show, 0, 0},
              {TStep::SetAllBack, 0, 0}}}}),

        // Seed 5151 (deep run): an all-0xFF K9 X, its PIN code (shown -1) set to 0,
        // a page change, and set back to the -1 it showed: the page check refuses
        // "Invalid PIN code. Please enter a valid number." ((i)).
        Row("AK9XPinCodeOfFFBytesSetBackIsTaken",
            {10, kFFImage, 0, 0, 0, {{TStep::Set, 6, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Seed 5151 (deep run): an all-0xFF Brellow GT, its held address offset
        // set to 0, Save as Default, a Load of the logger's own file, "Serial
        // Number as Address" ticked and every control set back: the editor would
        // send the logger to address 3456 ((i)).
        Row("ABrellowGTSerialAddressSetBackAfterALoadMovesTheLoggerNowhere",
            {16, kFFImage, 0, 0, 0, {{TStep::Show, 45, 0}, {TStep::Set, 3, 0}, {TStep::SaveDefault, 0, 0},
             {TStep::LoadOwn, 0, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Seed 4242 (deep run; the code before this round's calculator mend
        // fails it too): a Brellow sensor's multiplier stored as six 0 bytes
        // (shown 0.0), its source switched to a pulse input (which brings 1.0),
        // the multiplier typed 1.5, the source set back on its own, and every
        // control set back (twice: the first pass cannot set every one back): the
        // multiplier's bytes at 278 and 283 are not the loaded ones ((i)).
        Row("ABrellowSourceSetBackBeforeItsMultiplierLeavesTheMultiplier",
            {11, kReferenceImage, 0, 0, 0, {{TStep::Show, 3, 0}, {TStep::Set, 296, 1}, {TStep::Set, 452, 0},
             {TStep::SetBack, 0, 0}, {TStep::SetAllBack, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run (first seed 1797463904): K4 FX device 3's measure command,
        // empty in the logger and shown as its default "M", typed over and set
        // back, then a page change: the working copy stores "M" where the logger
        // held nothing ((i)).
        Row("AK4FXEmptyMeasureCommandShownAsMSetBackIsAsLoaded",
            {12, kReferenceImage, 0, 0, 0, {{TStep::Show, 763, 0}, {TStep::Set, 0, 0}, {TStep::SetBack, 0, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // The same run: "Serial Number as Address" ticked, another page, taken back,
        // and then another control set: every control set back, Send would move the
        // logger to the address its serial number gives ((i)).
        Row("AK4FXSerialAddressTakenBackAfterAPageChangeMovesTheLoggerNowhere",
            {12, kReferenceImage, 0, 0, 0, {{TStep::Show, 974, 0}, {TStep::Set, 0, 0}, {TStep::Show, 0, 0},
             {TStep::SetBack, 0, 0}, {TStep::Set, 272, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (Brellow, reference image): the source picked, the
        // multiplier its rule wrote typed over, the source and the multiplier set
        // back: the multiplier is as loaded ((i); the test set the multiplier back
        // to what the rule had shown, not to what the page showed at load).
        Row("ABrellowMultiplierARuleWroteTypedOverAndSetBackIsAsLoaded",
            {11, kReferenceImage, 0, 0, 0, {{TStep::Show, 25, 0}, {TStep::Set, 216, 1}, {TStep::Set, 617, 0},
             {TStep::SetBack, 0, 0}, {TStep::SetBack, 3, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (Brellow FX, reference image): a calibration offset
        // typed, then a source whose rule writes 0 over it, and both set back
        // through the list: the offset is as loaded ((i); the source walked back
        // brings the typed offset back, which the user then sets back too).
        Row("ABrellowFXCalibOffsetARuleWroteOverAndSetBackIsAsLoaded",
            {14, kReferenceImage, 0, 0, 0, {{TStep::Show, 155, 0}, {TStep::Set, 9, 0}, {TStep::SetBack, 0, 0},
             {TStep::Set, 118, 0}, {TStep::Set, 89, 5}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (Brellow FX, all 0x00 image): a stored multiplier of 0,
        // shown 1.0, typed over and typed back to 1.0 while the sensor name's own
        // write-back runs: the 0 is stored again ((i)).
        Row("ABrellowFXMultiplierShownAsOneTypedBackWithTheNameIsAsLoaded",
            {14, kZeroImage, 0, 0, 0, {{TStep::Show, 33, 0}, {TStep::Set, 0, 0}, {TStep::Set, 493, 0},
             {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (K4, all 0xFF image): a multiplier of 0xFF bytes, held,
        // typed over and typed back as it showed: the page takes it and stores the
        // loaded bytes ((i): it refused "Invalid multiplier").
        Row("AK4MultiplierOfFFBytesTypedBackAsShownIsAsLoaded",
            {8, kFFImage, 0, 0, 0, {{TStep::Show, 44, 0}, {TStep::Set, 0, 0}, {TStep::Set, 2, 0},
             {TStep::SetBack, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (K4, all 0x00 image): a source picked, the 1.0 its rule
        // shows typed over and back, the source set back: the multiplier is as
        // loaded ((i); the test set it back to the rule's 1.0, not to the 0.0 the
        // page showed at load).
        Row("AK4MultiplierARuleShowedTypedOverAndSetBackIsAsLoaded",
            {8, kZeroImage, 0, 0, 0, {{TStep::Show, 4, 0}, {TStep::Set, 5, 0}, {TStep::Set, 174, 0},
             {TStep::SetBack, 3, 0}, {TStep::SetBack, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (K4 FX, all 0x00 image): a stored multiplier of 0, shown
        // 1.0, typed over, typed back to 1.0, and the source set back through
        // another: the 0 is stored again ((i)).
        Row("AK4FXMultiplierShownAsOneTypedBackBeforeTheSourceIsAsLoaded",
            {12, kZeroImage, 0, 0, 0, {{TStep::Show, 189, 0}, {TStep::Set, 445, 0}, {TStep::Set, 360, 2},
             {TStep::SetBack, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Today's deep run (K6, all 0xFF image): a multiplier of 0xFF bytes typed
        // over and typed back as it showed, with the name written: the page takes
        // it and stores the loaded bytes ((i): it refused "Invalid multiplier").
        Row("AK6MultiplierOfFFBytesTypedBackAsShownIsAsLoaded",
            {5, kFFImage, 0, 0, 0, {{TStep::Show, 72, 0}, {TStep::Set, 52, 0}, {TStep::Set, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // Its twin from deep-run seed 9751 (the round's seed 9752): on an all-0xFF
        // K8 a Modbus device's variable type picked and set back, then Discard with
        // nothing to discard: the next steps found no page on show and gave another
        // device name than on an editor newly opened ((ii)).
        Row("AK8ModbusTypeSetBackThenDiscardLeavesTheEditorAsNewlyOpened",
            {17, kFFImage, 0, 0, 0, {{TStep::Show, 23, 0}, {TStep::Set, 339, 0}, {TStep::SetAllBack, 0, 0},
             {TStep::Discard, 0, 0}, {TStep::Set, 0, 0}}}),

        // Deep run, Brellow: a held UTC offset (the image holds more
        // minutes than the edit shows) typed over and set back to what it showed
        // leaves a byte of the offset changed ((i)).
        Row("ABrellowHeldUtcOffsetSetBackIsAsLoaded",
            {11, kHeldImage, 37, 0, 0, {{TStep::Set, 213, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run, Brellow GT: the same held UTC offset, set back after
        // a page change ((i)).
        Row("ABrellowGTHeldUtcOffsetSetBackAfterAPageChangeIsAsLoaded",
            {16, kHeldImage, 72, 0, 0, {{TStep::Set, 16, 0}, {TStep::Show, 1, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run, Brellow GT on an all-0xFF image: a comms address
        // typed, the logger's own file loaded and every control set back: the editor
        // would move the logger to the address the serial number gives ((i)).
        Row("ABrellowGTCommsAddressTypedThenLoadOwnAndSetBackLeavesTheAddress",
            {16, kFFImage, 0, 0, 0, {{TStep::Show, 173, 0}, {TStep::Set, 3, 0}, {TStep::Show, 0, 0},
             {TStep::LoadOwn, 0, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run, its twin through Discard: the Brellow GT address
        // worked out from the serial number, every control set back, Discard, a
        // refused entry and every control set back again: the editor would still
        // move the logger to the serial number's address ((i)).
        Row("ABrellowGTSerialAddressGoesWithDiscard",
            {16, kFFImage, 0, 0, 0, {{TStep::Show, 5, 0}, {TStep::Set, 3, 0}, {TStep::SetAllBack, 0, 0},
             {TStep::Discard, 0, 0}, {TStep::SetRefused, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 8821: on a Brellow GT whose image holds a comms address
        // beyond 32767, the address offset changed, Save as Default, and every
        // control set back: the page refuses the offset as loaded ((i)).
        Row("ABrellowGTOffsetSetBackAfterSaveAsDefaultIsNotRefused",
            {16, kHeldImage, 382, 0, 0, {{TStep::Show, 5, 0}, {TStep::Set, 3, 0}, {TStep::SaveDefault, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9941: a Brellow GT holding no comms address (0xFFFF, shown
        // held), the address set to 0, a refused offset, another page, and the
        // address and the offset set back: the address is not the one loaded ((i)).
        Row("ABrellowGTHeldAddressSetBackAfterARefusedOffsetIsAsLoaded",
            {16, kHeldImage, 495, 0, 0, {{TStep::Show, 13, 0}, {TStep::Set, 143, 0}, {TStep::SetAllBack, 0, 0},
             {TStep::SetRefused, 0, 0}, {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep-run seed 9931: on a Brellow GT, the comms address typed, the serial
        // number ticked, Save as Default, everything set back, the serial number
        // ticked again, another page, and set back: the address is not the one
        // loaded ((i)).
        Row("ABrellowGTAddressAndSerialSetBackAfterSaveAsDefaultIsAsLoaded",
            {16, kReferenceImage, 0, 0, 0, {{TStep::Show, 5, 0}, {TStep::Set, 23, 0}, {TStep::Set, 0, 0},
             {TStep::SaveDefault, 0, 0}, {TStep::SetAllBack, 0, 0}, {TStep::Set, 0, 0}, {TStep::Show, 0, 0},
             {TStep::SetAllBack, 0, 0}}}),

        // Deep run (first seed 1797458931), Brellow FX on an all-0x00 image: a
        // sensor added in the tree (which gives its multiplier 1.0 over the 0
        // loaded, shown "1.0" at load) and another page: the edit shows what the
        // working copy holds ((iii)).
        Row("ABrellowFXSensorAddedOverAZeroMultiplierShowsItsOne",
            {14, kZeroImage, 0, 0, 0, {{TStep::Add, 0, 0}, {TStep::Show, 0, 0}, {TStep::Show, 184, 0}}}),

        // Deep-run seed 9812 (K4 FX) and 9822 (Brellow FX): on an all-0x00 image a
        // sensor's source is chosen (the rule brings its multiplier of 0 to 1.0),
        // then another page and the sensor's page again: the multiplier shows 0
        // for the stored 1.0, not marked held ((iii)).
        Rows("AK4FXMultiplierASourceBroughtTo1ShowsItAfterAPageChange",
             {{12, kZeroImage, 0, 0, 0, {{TStep::Add, 125, 0}, {TStep::Show, 0, 0}, {TStep::Show, 213, 0}}},
             {14, kZeroImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::Add, 0, 0}, {TStep::SetBack, 0, 0},
              {TStep::Show, 859, 0}}}}),

        // Deep run (seed 1797469580), Brellow GT: on the Comms page the unsafe
        // values are allowed, nothing else changed, so Discard is not offered: the
        // box stays ticked and the next step may type the APN. No Discard took
        // place, so nothing is judged against an editor newly opened ((ii)), where
        // the box would be clear.
        Row("ABrellowGTUnsafeValuesAllowedWithNothingChangedOffersNoDiscard",
            {16, kReferenceImage, 0, 0, 0, {{TStep::Show, 170, 0}, {TStep::Set, 375, 0}, {TStep::Discard, 0, 0},
             {TStep::Set, 0, 0}}}),

        // Deep run (seed 1797471575), K4 on an image holding held values: a
        // control of a page set and every control set back: the DIO enabled word
        // is not the loaded one ((i)).
        Row("AK4HeldDioSetBackIsAsLoaded",
            {8, kHeldImage, 86, 0, 0, {{TStep::Show, 273, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run (seed 1797478576), K4 FX on an all-0x00 image: an
        // SDI-12 device page's control set, a sensor page's control set, and every
        // control set back: device 1's address, name and command are not the
        // loaded ones ((i)).
        Row("AK4FXDevicePageAndSensorSetBackLeaveTheDevicesAsLoaded",
            {12, kZeroImage, 0, 0, 0, {{TStep::Show, 384, 0}, {TStep::Set, 0, 0}, {TStep::Show, 184, 0},
             {TStep::Set, 43, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run (seed 1797481563), K4 FX on an all-0x00 image: a device's
        // address picked, Save as Default (the pages written while the device is
        // on show) and the address set back to the held "Disabled": device 1's
        // address, name and measure command are not the loaded ones ((i)). The
        // "[Undefined]" and "M" its pick stored, what the page shows for the
        // logger's empty ones, kept the change from being taken back. The K9 FX
        // row (device 1's address picked, the same steps after) guards its twin.
        Rows("AK4FXDeleteDiscardSetSaveDefaultSetBackLeavesTheDevicesAsLoaded",
             {{12, kZeroImage, 0, 0, 0,
               {{TStep::Delete, 0, 0}, {TStep::Discard, 0, 0}, {TStep::Set, 43, 0}, {TStep::SaveDefault, 0, 0},
                {TStep::SetAllBack, 0, 0}}},
              {13, kZeroImage, 0, 0, 0,
               {{TStep::Show, 7, 0}, {TStep::Set, 1, 0}, {TStep::SaveDefault, 0, 0}, {TStep::SetAllBack, 0, 0}}}}),

        // Deep run (seed 1797485563), K4 FX on an all-0x00 image: device 1's
        // name typed, device 2's address picked, then every control set back
        // twice: the addresses of devices 1 and 2 are not the loaded ones ((i)).
        // Device 2's pick left it the "[Undefined]" and "M" its page shows for
        // empty ones, so the records never read as taken back, and the
        // addresses kept the "Disabled" (-1) written with the change.
        Row("AK4FXTwoPagesSetBackTwiceLeavesTheDeviceAddressesAsLoaded",
            {12, kZeroImage, 0, 0, 0,
             {{TStep::Show, 94, 0}, {TStep::Set, 0, 0}, {TStep::Show, 222, 0}, {TStep::Set, 67, 0},
              {TStep::SetAllBack, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run (seed 1797492576), K8 on an image holding pointers at freed
        // slots: two sensors copied, then the page of a sensor whose source is a
        // freed slot: showing the page put a multiplier into its edit that the
        // next page check writes ((iii)). The copy over sensor 3 (its multiplier
        // 1.0, where the logger's record held 0, shown "1.0" too) read as the
        // loaded record typed back, and the page check wrote the 0 back.
        Row("AK8CopiedSensorsPageShowsWhatTheImageHolds",
            {17, kPointerImage, 0, 0, 0, {{TStep::Copy, 18, 0}, {TStep::Copy, 1, 0}, {TStep::Show, 714, 0}}}),

        // Deep run (seed 1797492578), K8 on an all-0xFF image: an alarm deleted,
        // another copied, Discard (nothing to discard) and a delete again: alarm
        // 1's trigger differs from an editor newly opened ((ii)): storing the
        // pages settled the change before Discard looked at it, so the tree kept
        // the copy's node after the other alarms and the delete took another one.
        Row("AK8DeleteCopyThenDiscardLeavesTheEditorAsNewlyOpened",
            {17, kFFImage, 0, 0, 0, {{TStep::Delete, 70, 0}, {TStep::Copy, 70, 0}, {TStep::Discard, 0, 0},
             {TStep::Delete, 70, 0}}}),

        // Deep run (seeds 1797498563 and 1797493563), K8 on an image holding
        // pointers at freed slots: a sensor on an SDI-12 measurement no device
        // owns ("Device not found") given another source and every control set
        // back: the page check refused the SDI-12 source it showed, so the
        // set-back was not made ((i)).
        Rows("AK8HeldSdi12SourceSetBackIsAsLoaded",
             {{17, kPointerImage, 0, 0, 0, {{TStep::Show, 39, 0}, {TStep::Set, 85, 0}, {TStep::SetAllBack, 0, 0}}},
              {17, kPointerImage, 0, 0, 0, {{TStep::Show, 171, 0}, {TStep::Set, 421, 0}, {TStep::SetAllBack, 0, 0}}}}),

        // Deep run (seed 1797504554 and on), K8 on an all-0xFF image: the date
        // separator set and set back, two page changes, the held user timeout
        // set to 60, Discard: not offered, so the 60 stayed ((ii)). The value
        // was set with no focus on the box, whose handler lets go of its held
        // value after the editor's own: composed then, the page still read the
        // bytes held, and the change counted as none.
        Row("AK8HeldTimeoutSetWithoutTheFocusOffersDiscard",
            {17, kFFImage, 0, 0, 0,
             {{TStep::Set, 12, 0}, {TStep::SetAllBack, 0, 0}, {TStep::Show, 58, 0}, {TStep::Show, 0, 0},
              {TStep::Set, 53, 0}, {TStep::Discard, 0, 0}}}),

        // Deep run (seed 1797509835 and on), K9 FX reference image: sensor 1
        // switched off, sensor 2 made Derived (it takes the first sensor in
        // use), then the derivation list's held entry picked: the logger's
        // code 1, kept beside a source that was not Derived, was offered as a
        // way back and named sensor 1, which is off ((iv)).
        // Its twin (seed 1797512835 and on), on the SDI-12 device list of an
        // all-0x00 image: sensor 1 given the SDI-12 source takes the device set
        // up; the logger's device code, kept beside another source, was offered
        // and named device 1, which is off.
        Rows("AK9FXDerivationSourceOfAnotherSourceIsNoWayBack",
             {{13, kReferenceImage, 0, 0, 0,
               {{TStep::Delete, 0, 0}, {TStep::Add, 1, 465}, {TStep::SetHeld, 0, 0}, {TStep::Add, 1, 0}}},
              {13, kZeroImage, 0, 0, 0,
               {{TStep::Delete, 1, 0}, {TStep::Add, 0, 194}, {TStep::SetHeld, 0, 0}, {TStep::Delete, 15, 0}}},
              {13, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 19, 0}, {TStep::Set, 41, 0}, {TStep::Delete, 218, 0}, {TStep::SetAllBack, 0, 0},
                {TStep::Set, 105, 424}, {TStep::Set, 452, 0}, {TStep::Delete, 0, 0}}}}),

        // Deep run (seed 1797480577), K4 FX reference image: sensor 3 given
        // another SDI-12 device, then that device set to "Disabled": sensor 3
        // reads a device that is off ((iv)).
        Row("AK4FXDeleteLeavesNoSensorOnADeviceThatIsOff",
            {12, kReferenceImage, 0, 0, 0, {{TStep::Show, 174, 0}, {TStep::Set, 661, 0}, {TStep::Delete, 58, 0}}}),

        // Deep runs (seed 8182, K9 FX; seed 8181, K4 FX and Brellow FX), reference
        // image: the site name typed, saved as default (stored), typed back:
        // Discard is not offered, and the pages written back are the logger's
        // image again, with no change left to offer ((ii)).
        Rows("AStoredEditTypedBackOffersNoDiscardAndWritesBackAsLoaded",
             {{13, kReferenceImage, 0, 0, 0,
               {{TStep::Set, 0, 0}, {TStep::SaveDefault, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Discard, 0, 0}}},
              {12, kReferenceImage, 0, 0, 0,
               {{TStep::Set, 0, 0}, {TStep::SaveDefault, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Discard, 0, 0}}},
              {14, kReferenceImage, 0, 0, 0,
               {{TStep::Set, 0, 0}, {TStep::SaveDefault, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Discard, 0, 0}}}}),

        // A K8 holding a wind pair: the pair's speed copied (the copy names
        // the direction as its partner), then the pair's Wind Device node
        // deleted: the copy named a sensor no longer in use ((vi)).
        Row("AK8WindDeviceDeletedLeavesNoCopyNamingItsSensors",
            {17, kWindPairImage, 0, 0, 0, {{TStep::Copy, 5, 0}, {TStep::Delete, 11, 0}}}),

        // Deep run (seed 3335513), Brellow GT on an all-0xFF image: "Allow
        // changes to unsafe values" ticked, sent, and the same command again:
        // a Send leaves the box as the user ticked it (only opening, Discard
        // and Load clear it), so the editor newly opened on the sent image
        // goes on with the box ticked too; left clear, the command typed into
        // the APN here ticked another box there ((ii)).
        Row("ABrellowGTUnsafeValuesAllowedStayAllowedAfterASend",
            {16, kFFImage, 0, 0, 0,
             {{TStep::Show, 346, 0}, {TStep::Set, 111, 0}, {TStep::Set, 0, 0}, {TStep::Send, 0, 0},
              {TStep::Set, 0, 0}}}),

        // Deep run (seed 3335513), Brellow: an address typed (refused, 1 kept),
        // "Serial Number as Address" ticked, sent (the logger now answers at
        // the serial number's address), the box cleared and ticked again: the
        // typed address the serial number's stood in for outlived the Send,
        // and the editor would have sent the logger to it ((i)).
        Row("ABrellowSerialAddressSentThenClearedAndTickedLeavesTheLoggerWhereItIs",
            {11, kReferenceImage, 0, 0, 0,
             {{TStep::Show, 200, 0}, {TStep::SetRefused, 0, 0}, {TStep::Set, 0, 0}, {TStep::Send, 0, 0},
              {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),

        // Deep run (seed 777, 101 cases), Brellow, reference image: the date
        // format changed, the site name typed, the format set back from its
        // open list and sent; a UTC offset typed beyond its range after the
        // Send stayed on show ((ii)): the open list's window was made active
        // only once the Send's wait ran the event loop, so the field never
        // lost the focus. The harness now lets the event loop run as the
        // list opens and closes, as it does between a user's presses.
        Row("ABrellowOffsetRefusedAfterASendShowsTheStoredOffsetAgain",
            {11, kReferenceImage, 0, 0, 0,
             {{TStep::Set, 446, 0}, {TStep::Set, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Send, 0, 0},
              {TStep::SetRefused, 0, 3}}}),
        // Deep run (seed 778, 101 cases), K8, reference image: a sensor
        // copied into a free slot between two and sent; the copy's node stood
        // last, where an editor newly opened shows it in slot order, so the
        // same delete by place removed another sensor ((ii)).
        Row("AK8CopiedSensorsNodeStandsInSlotOrderAfterASend",
            {17, kReferenceImage, 0, 0, 0, {{TStep::Copy, 0, 0}, {TStep::Send, 0, 0}, {TStep::Delete, 5, 0}}}),

        // Deep run (seed 5560817), K8: the site name typed, sent, and the
        // logger's own file loaded: the file is what the logger holds after
        // the Send, so the working copy is the sent image ((ii)); the harness
        // once kept the file of before the Send.
        Row("AK8OwnFileLoadedAfterASendIsTheSentImage",
            {17, kReferenceImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::LoadOwn, 0, 0}}}),

        // Deep run (seed 9172), Brellow GT on an all-0xFF image: the address
        // offset and "Serial Number as Address" changed (the box shows the
        // serial number's address) and both set back: the address is the
        // one the logger holds again, which the box cannot show, so it shows
        // it held, not the serial number's ((iii) after a page change).
        Row("ABrellowGTSerialAddressTakenBackToAHeldAddressShowsItHeld",
            {16, kFFImage, 0, 0, 0,
             {{TStep::Show, 61, 0}, {TStep::Set, 3, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0},
              {TStep::Show, 0, 0}, {TStep::Show, 13, 0}}}),

        // Deep runs (seeds 9172, 3335513), K8: a sensor added (no source yet,
        // so the image does not hold it), sent, and an edit or a copy where
        // the editor stands: the node stays on show and takes its slot, which
        // no editor newly opened on the sent image can do, so (ii) waits for
        // the next Discard or Load; the harness once compared the two.
        Rows("AK8SensorAddedWithoutASourceStaysOnShowAfterASend",
             {{17, kReferenceImage, 0, 0, 0, {{TStep::Add, 0, 0}, {TStep::Send, 0, 0}, {TStep::SetRefused, 0, 0}}},
              {17, kReferenceImage, 0, 0, 0, {{TStep::Add, 0, 0}, {TStep::Send, 0, 0}, {TStep::Copy, 0, 0}}}}),
        // Seeds 97, 99, 104, 106 (the test command's), Brellow, Brellow GT,
        // K9 FX and Quendal FX, reference image: a Save to Disk beside a
        // change, then every control set back. The Save's stamp (the
        // configuration's version) stays in the working copy and counts as
        // a change by design, so leaving asks; the harness took that for a
        // set-back that failed ((i)). Judged now: the image is as loaded but
        // for the stamp, and the question is the stamp's.
        Rows("AChangeBesideASaveToDiskSetBackDiffersOnlyInTheSavesStamp",
             {{11, kReferenceImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::SaveFile, 0, 0}, {TStep::SetAllBack, 0, 0}}},
              {16, kReferenceImage, 0, 2, 0,
               {{TStep::SaveFile, 0, 0}, {TStep::SetRefused, 0, 0}, {TStep::SetAllBack, 0, 0}}},
              {13, kReferenceImage, 0, 2, 0, {{TStep::SaveFile, 0, 0}, {TStep::TypeText, 0, 0}, {TStep::SetAllBack, 0, 0}}},
              {15, kReferenceImage, 0, 4, 0, {{TStep::SaveFile, 0, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}}),
        // Seed 98 (the test command's), Brellow FX, reference image: a Save
        // to Disk, then an alarm grid's comms interval set and set back: the
        // working copy is as it was, and the Save's stamp is the change the
        // editor finds, by design; the harness took it for the cell's ((i)).
        Row("ABrellowFXGridCellSetBackAfterASaveToDiskLeavesOnlyTheSavesStamp",
            {14, kReferenceImage, 0, 1, 0, {{TStep::SaveFile, 0, 0}, {TStep::Cell, 4, 4}}}),
        // Seed 100 (the test command's), K4 on an all-0x00 image: a file of
        // an all-0xFF image loaded (its impossible times told) and sent: the
        // editor said nothing, left nothing to send, and the profile held
        // the file's image, yet the logger still held 48 of its own bytes
        // (bytes 0 and 1, 684 and 685 among them, which no send carries)
        // ((v)); those bytes are now taken back as the logger holds them.
        Row("AK4FileOfAnotherImageSentIsWhatTheLoggerHolds",
            {8, kZeroImage, 0, 3, 0, {{TStep::LoadFile, 0, 0}, {TStep::Send, 0, 0}}}),
        // Seed 100 (the test command's), K4, reference image, Lord Howe, US:
        // the UTC offset typed as "11.00", a page change, a Send the logger
        // refused, and the first page again: the field still shows the form
        // the user typed, which reads back as the stored 660; the judge took
        // the form for a fault once the Send had passed.
        Row("AK4OffsetTypedBeforeARefusedSendKeepsTheUsersForm",
            {8, kReferenceImage, 0, 3, 0,
             {{TStep::Set, 77, 0}, {TStep::Show, 1, 0}, {TStep::SendFault, 0, 0}, {TStep::Show, 0, 0}}}),
        // Deep run (seeds 780 and 782, 60 cases), K8, reference image: a
        // sensor copied, then a Send the logger refused at its first
        // request: the editor took the copy it wrote as the logger's
        // (9 bytes of sensor 2's multiplier and name) ((v)). Seed 783: the
        // same after a sensor deleted.
        Rows("AK8RecordCopiedOrDeletedThenARefusedSendLeavesTheLoadedImageAsTheLoggerHoldsIt",
             {{17, kReferenceImage, 0, 0, 0, {{TStep::Copy, 0, 0}, {TStep::SendFault, 0, 0}}},
              {17, kReferenceImage, 0, 0, 0, {{TStep::Delete, 0, 0}, {TStep::SendFault, 0, 0}}}}),
        // Deep run (seeds 780, 781 and 782, 60 cases), K8, reference image:
        // the site name typed (or a sensor deleted, or copied) and sent; the
        // logger applied the records at the commit and refused the read of
        // its identifier that follows, and the editor took the Send as
        // partly made and the logger's image as it was before it ((v)).
        Rows("AK8SendWhoseReadAfterTheCommitWasRefusedIsWhatTheLoggerHolds",
             {{17, kReferenceImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::SendFault, 0, 123}}},
              {17, kReferenceImage, 0, 0, 0, {{TStep::Delete, 0, 0}, {TStep::SendFault, 0, 159}}},
              {17, kReferenceImage, 0, 0, 0, {{TStep::Copy, 0, 0}, {TStep::SendFault, 0, 195}}}}),
        // Deep run (seeds 780 to 783, 60 cases, after the rows above were
        // mended), K8, reference image: the site name typed (or a sensor
        // copied) and sent; the logger applied the records at the commit,
        // then the link was cut at the read that confirms it. The editor
        // says the logger may hold some of the changes and sends them all
        // again, but took the image of before as the logger's ((v)): it did
        // not ask the logger, once connected again, what it holds. The
        // window now tells the editor the link is back, the editor reads
        // the logger's configuration, and (v) judges it against that.
        Rows("AK8SendCutAtTheReadThatConfirmsTheCommitIsWhatTheLoggerHolds",
             {{17, kReferenceImage, 0, 0, 0, {{TStep::Set, 0, 0}, {TStep::SendFault, 0, 124}}},
              {17, kReferenceImage, 0, 0, 0, {{TStep::Copy, 0, 0}, {TStep::SendFault, 0, 196}}}}),
        // Deep run (seed 788, 60 cases), K8, reference image: "+ Add SDI-12
        // Device" clicked on a logger whose firmware takes none: refused,
        // the System page shown, but the add node stayed chosen; a Save to
        // Disk then showed the chosen node's page, the SDI-12 group's,
        // taking the page the user saw away ((vii)).
        Row("AK8SdiDeviceAddRefusedForTheFirmwareThenASaveToDiskKeepsThePageOnShow",
            {17, kReferenceImage, 0, 0, 0, {{TStep::Add, 494, 0}, {TStep::SaveFile, 0, 0}}}),
        // Deep run (seeds 783 and 784, 60 cases), K8, reference image: a
        // sensor copied, then a text the logger cannot hold typed into its
        // name (or a UTC offset out of range): the page check stopped the
        // Send before it asked the logger anything, and the judge took the
        // copy's record, which its page measures against until a Send
        // reaches the logger, for a Send's ((v)).
        Rows("AK8SendTheEditorsCheckStoppedLeavesTheEditorAsBeforeIt",
             {{17, kReferenceImage, 0, 0, 0, {{TStep::Copy, 0, 0}, {TStep::TypeText, 0, 11}, {TStep::SendFault, 0, 0}}},
              {17, kReferenceImage, 0, 0, 0,
               {{TStep::Copy, 0, 0}, {TStep::Show, 0, 0}, {TStep::SetRefused, 5, 7}, {TStep::SendFault, 0, 0}}}}),
        // Seed 2 (deep, 40 cases), K9 X, full image (a lookup table of six
        // rows), and seed 4 (deep, 40 cases), K9 FX, reference image: a cell
        // changed (or typed over with what it showed), the logger's own file
        // loaded, and a cell set and set back on the page still on show: the
        // Load's change, no difference from what the logger holds, went
        // with the cell's edit as the editor follows the difference; the
        // harness took it for a change the set-back lost ((i)).
        Rows("AGridCellSetBackAfterALoadOfTheLoggersOwnFileLeavesNothingChanged",
             {{10, kFullImage, 0, 0, 0, {{TStep::Cell, 0, 0}, {TStep::LoadOwn, 0, 0}, {TStep::Cell, 0, 34}}},
              {13, kReferenceImage, 0, 0, 0, {{TStep::Cell, 0, 0}, {TStep::LoadOwn, 0, 0}, {TStep::Cell, 0, 46}}}}),
        // The K9 X's and K9 FX's lookup tables holding row counts the grids
        // cannot show (beyond their rows, negative) and full: cells set and
        // set back, a Send, another file loaded and set back again, Discard.
        Rows("ALookupTableHoldingACountItCannotShowKeepsItThroughCellsSendsAndLoads",
             {{10, kDeviceImage, 0, 1, 0,
               {{TStep::Cell, 5, 1}, {TStep::Cell, 9, 0}, {TStep::Send, 0, 0}, {TStep::Cell, 9, 1},
                {TStep::SetAllBack, 0, 0}, {TStep::LoadFile, 0, 2}, {TStep::Discard, 0, 0}}},
              {10, kFullDeviceImage, 0, 2, 0, {{TStep::Set, 3, 0}, {TStep::Send, 0, 0}, {TStep::Retrieve, 0, 0}}},
              {13, kDeviceImage, 0, 1, 0,
               {{TStep::Show, 40, 0}, {TStep::Cell, 7, 0}, {TStep::Cell, 400, 1}, {TStep::Send, 0, 0},
                {TStep::SetAllBack, 0, 0}, {TStep::Discard, 0, 0}}},
              {13, kFullDeviceImage, 0, 3, 0,
               {{TStep::Cell, 11, 1}, {TStep::Send, 0, 0}, {TStep::Retrieve, 0, 0}, {TStep::Cell, 3, 0},
                {TStep::SetAllBack, 0, 0}}}}),
        // Seed 4242 (deep, 20 cases), K9 X, reference image: the site name
        // typed and sent, the link cut at the Send's fourth request (a write
        // of the image; the logger took three blocks), Discard, the name
        // typed and typed back: leaving asked. The editor keeps the block
        // whose write went out unanswered as a change, also discarded and
        // set back, as the logger may hold it; the harness knew nothing of
        // such a block and took the question for a change the set-back
        // lost ((i)).
        Row("ABlockACutSendLeftUnknownStaysAChangeAfterDiscardAndASetBack",
            {10, kReferenceImage, 0, 0, 0,
             {{TStep::Set, 0, 0}, {TStep::SendFault, 0, 262}, {TStep::Discard, 0, 0}, {TStep::Set, 0, 0},
              {TStep::SetAllBack, 0, 0}}}),
        // Seed 4245 (deep, 20 cases), K9 X, reference image: a PIN code of
        // -1 typed and refused at the page change, then a Send cut at its
        // fourth request, a write of the image: the editor had no change
        // left (the refused value went back), so after the cut it offered
        // neither Send nor Discard and leaving would not ask, though the
        // logger may hold the block that went out unanswered ((v)).
        Row("ASendWithNoChangeCutAtAWriteLeavesTheBlockToSendAgain",
            {10, kReferenceImage, 0, 0, 0, {{TStep::SetRefused, 0, 0}, {TStep::Show, 1, 0}, {TStep::SendFault, 0, 370}}}),
        // Seed 4244 (deep, 20 cases), K9 X, all-0xFF image: a user setting
        // (a spin box holding the stored -1) set to 0, set back to its held
        // value, then set to 0 again: Discard was not offered, nor Send,
        // and the page stored 0 over the logger's -1 ((ii)). The editor
        // judged the change while the spin box still read as held.
        Row("AHeldSpinBoxSetBackThenChangedAgainIsAChange",
            {10, kFFImage, 0, 0, 0,
             {{TStep::Cell, 253, 0}, {TStep::Set, 193, 0}, {TStep::SetAllBack, 0, 0}, {TStep::Set, 303, 0},
              {TStep::Discard, 0, 0}}}),
        // Seed 4 (deep, 40 cases, the K8's refused Sends left out of the
        // draw), K8, devices image: on Modbus device 1's page a register row
        // ticked, its serial channel set to "Disabled" and the page shown
        // again: the channel's 0 is a device not in use, while its block of
        // the measurement map and sensor 5 on that block's third variable
        // stay ((vi)). The pick asks, naming the sensor; Yes takes it off
        // and the device gives its measurements up.
        Row("AK8ModbusDeviceWhoseChannelIsDisabledLeavesNoSensorOnAFreedDevice",
            {17, kDeviceImage, 7, 0, 0, {{TStep::Cell, 0, 0}, {TStep::Set, 34, 0}, {TStep::Clock, 0, 0}}}),
        // The K8 with SDI-12 and Modbus devices and their register lists,
        // and with every device slot full: register rows ticked, devices
        // added where a slot is free (and refused where none is), a sensor
        // deleted, a Send, and every control set back.
        Rows("AK8WithDevicesAndRegisterListsKeepsThemThroughCellsAddsDeletesAndSends",
             {{17, kDeviceImage, 0, 0, 0,
               {{TStep::Show, 8, 0}, {TStep::Cell, 0, 1}, {TStep::Cell, 5, 1}, {TStep::Add, 2, 0},
                {TStep::Add, 3, 0}, {TStep::Send, 0, 0}, {TStep::Delete, 30, 0}, {TStep::SetAllBack, 0, 0}}},
              {17, kFullDeviceImage, 0, 1, 1,
               {{TStep::Show, 8, 0}, {TStep::Cell, 0, 1}, {TStep::Add, 2, 0}, {TStep::Add, 3, 0},
                {TStep::Copy, 12, 0}, {TStep::Delete, 30, 0}, {TStep::Send, 0, 0}, {TStep::SetAllBack, 0, 0}}}}),
        // Seed 793 (deep, 60 cases), K8, reference image: the user timeout
        // (held 0, below the box's 60) typed over with a number beyond the
        // box, set back, then set to 60: the working copy held 60 while
        // Discard and Send were not offered ((ii)).
        Row("AK8HeldSpinValueSetBackThenSetToTheBoxsMinimumIsAChange",
            {17, kReferenceImage, 0, 0, 0,
             {{TStep::SetRefused, 375, 63}, {TStep::SetAllBack, 0, 0}, {TStep::Set, 359, 0}, {TStep::Discard, 0, 0}}}),
        // Seeds 4243 (Brellow, reference image) and 4244 (K9 FX, all-0x00
        // image) (deep, 40 cases): a new comms address (the serial number's,
        // or a loaded file's) sent, the logger takes the address write and
        // its reply is lost; the Send says the logger may now answer at the
        // new address, but the Retrieve that follows asks at the old one and
        // reads nothing ((viii)). The Retrieve now asks where the logger
        // answers, and the profile follows it there.
        Rows("AnAddressTheLoggerMayHaveTakenInACutSendIsWhereRetrieveAsks",
             {{11, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 233, 0}, {TStep::Set, 0, 0}, {TStep::SendFault, 0, 326}, {TStep::Retrieve, 0, 0}}},
              {13, kZeroImage, 0, 0, 0, {{TStep::LoadFile, 0, 0}, {TStep::SendFault, 0, 38}, {TStep::Retrieve, 0, 0}}}}),
        // Seed 936001 (deep, 101 cases), Brellow FX, reference image: a file
        // of another logger loaded, a Send cut at its second request, then
        // alarm 1's enable in the alarm grid unticked and ticked again: the
        // alarm's enable word was not the one it held ((i), bytes 852-853).
        Row("ABrellowFXAlarmEnableTickedAgainAfterALoadedFileAndACutSendIsAsItWas",
            {14, kReferenceImage, 0, 0, 0, {{TStep::LoadFile, 0, 9}, {TStep::SendFault, 0, 4}, {TStep::Cell, 0, 40}}}),
        // Its twins: the file alone (the cell was judged against the logger's
        // image, which shows alike), the K9 FX alarm grid and the K9 X
        // lookup table. (The K4 FX and Quendal FX grids hold bound controls,
        // set back through the binder as any other control.)
        Rows("AGridCellSetBackAfterALoadedFileIsAsItWasOnEveryCellGrid",
             {{14, kReferenceImage, 0, 0, 0, {{TStep::LoadFile, 0, 9}, {TStep::Cell, 0, 40}}},
              {13, kReferenceImage, 0, 0, 0, {{TStep::LoadFile, 0, 9}, {TStep::SendFault, 0, 4}, {TStep::Cell, 0, 40}}},
              {13, kReferenceImage, 0, 0, 0, {{TStep::LoadFile, 0, 9}, {TStep::Cell, 0, 40}}},
              {10, kFullImage, 0, 0, 0, {{TStep::LoadFile, 0, 9}, {TStep::SendFault, 0, 4}, {TStep::Cell, 0, 40}}}}),
        // Seed 939000 (deep, 101 cases), Brellow GT, reference image: the
        // unsafe values allowed and letters the logger cannot hold typed into
        // the APN: the refusal names "Comms - APN", the field the label
        // "*&APN:" shows, its asterisk marking a value the box guards ((ix)).
        Row("ABrellowGTRefusalOfATextNamesAFieldWhoseLabelMarksItUnsafe",
            {16, kReferenceImage, 0, 0, 0, {{TStep::Show, 438, 0}, {TStep::TypeText, 0, 0}, {TStep::Set, 31, 0},
             {TStep::SetBack, 0, 0}, {TStep::TypeText, 0, 47}}}),
        // Seeds 939023 (all-0xFF image) and 939025 (values-held image, a file
        // of another logger loaded) (deep, 101 cases), Brellow GT: the
        // address offset typed up to 32767, which the serial number's
        // address cannot take (refused at the page change), then the clock
        // moved or the page shown again: the comms address showed "6732",
        // what the offset's last keystroke but one gave, for the stored -1
        // without a held marker, or for the stored 12 ((iii)).
        Rows("ABrellowGTAddressOffsetSetShowsTheStoredCommsAddressAfterAPageChange",
             {{16, kFFImage, 0, 0, 0, {{TStep::Show, 5, 0}, {TStep::Set, 3, 106}, {TStep::Show, 0, 0}, {TStep::Clock, 0, 0}}},
              {16, kHeldImage, 0, 0, 0,
               {{TStep::Show, 373, 0}, {TStep::LoadFile, 0, 495}, {TStep::Set, 3, 56}, {TStep::Show, 0, 0},
                {TStep::Show, 0, 0}, {TStep::Show, 109, 0}}}}),
        // Seed 939028 (deep, 101 cases), Brellow GT, values-held image, a
        // file of another logger loaded: the primary base (a DNS name)
        // cleared, or typed "a a", and sent: shown again, the page showed
        // "" and "a a" where an editor newly opened on the logger shows
        // "0.0.0.0" and "aa" ((iii) after a Send).
        Rows("ABrellowGTBaseAddressSentShowsAsOnAnEditorNewlyOpened",
             {{16, kHeldImage, 0, 0, 0,
               {{TStep::LoadFile, 0, 55}, {TStep::Show, 110, 0}, {TStep::TypeText, 0, 0}, {TStep::Show, 0, 0},
                {TStep::Send, 0, 0}, {TStep::Show, 254, 0}}},
              {16, kHeldImage, 0, 0, 0,
               {{TStep::LoadFile, 0, 55}, {TStep::Show, 110, 0}, {TStep::TypeText, 0, 683}, {TStep::Show, 0, 0},
                {TStep::Send, 0, 0}, {TStep::Show, 254, 0}}}}),
        // Seed 951001 (deep, 101 cases), K6, reference image: a sensor's name
        // typed with letters the logger cannot hold (refused), its source set
        // to "2. Analog In 2", the name set back, then every control set back:
        // the multiplier of 0 the logger holds was left at the 1.0 the new
        // source brought ((i)).
        Row("AK6SourceSetBackAfterARefusedNameLeavesItsMultiplier",
            {5, kReferenceImage, 0, 0, 0,
             {{TStep::Show, 38, 0}, {TStep::TypeText, 0, 47}, {TStep::Set, 196, 1}, {TStep::SetBack, 0, 0},
              {TStep::SetAllBack, 0, 0}}}),
        // Seed 954219 (deep, 101 cases), K8, wind-pair image: a sensor node
        // copied, sent, then its name typed empty: the steps after the Send
        // give another sensor 3 name and catalogue codes than on an editor
        // newly opened on what the logger holds, which shows no text field
        // on the node ((ii) after Send).
        Row("AK8SensorCopiedAndSentShowsThePageAnEditorNewlyOpenedShows",
            {17, kWindPairImage, 0, 0, 0,
             {{TStep::Copy, 215, 0}, {TStep::Send, 0, 0}, {TStep::Cell, 17, 0}, {TStep::TypeText, 0, 0}}}),
        // Seed 954631 (deep, 101 cases), K8, values-held image (rows 426): a
        // sensor added, "Save unsafe values" set to YES, then a Save to Disk
        // (told the new sensor without a source is left out, answered Yes):
        // the box shows NO after the save ((vii)).
        Row("AK8SaveToDiskKeepsWhatTheUnsafeValuesBoxShows",
            {17, kHeldImage, 426, 0, 0,
             {{TStep::Add, 0, 0}, {TStep::Cell, 610, 0}, {TStep::Set, 0, 0}, {TStep::SaveFile, 0, 0}}}),
        // Seed 985004 (deep, 101 cases), K8, devices and register lists: a
        // Modbus device deleted (its sensors told they go off), then a Save
        // to Disk: the save's write-back changes the register map at 1456,
        // 1458-1460 that the Delete left ((vii)).
        Row("AK8ModbusDeviceDeletedThenSavedToDiskKeepsTheWorkingCopy",
            {17, kDeviceImage, 0, 0, 0, {{TStep::Delete, 112, 0}, {TStep::SaveFile, 0, 0}}}),
        // Seeds 930001 (Brellow), 944000 (K4), 962000 and 965002 (K9 X)
        // (deep, 101 cases), reference image: "Serial Number as Address"
        // ticked (or an address typed), sent whole (and read again) or cut
        // after the address went, then every control set back and sent: the
        // logger stays where the first Send moved it, which the harness once
        // took for a move of the second ((i)).
        Rows("ASetBackSendLeavesTheLoggerAtTheAddressAnEarlierSendGaveIt",
             {{11, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 464, 0}, {TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::Clock, 0, 0},
                {TStep::SetRefused, 0, 0}, {TStep::SaveFile, 0, 0}, {TStep::SetAllBack, 0, 0}}},
              {8, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 382, 0}, {TStep::SetRefused, 0, 0}, {TStep::SendFault, 0, 130}, {TStep::SaveFile, 0, 0},
                {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}},
              {10, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 226, 0}, {TStep::Set, 0, 0}, {TStep::SendFault, 0, 16}, {TStep::SetRefused, 0, 0},
                {TStep::SaveFile, 0, 0}, {TStep::SetAllBack, 0, 0}}},
              {10, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 162, 0}, {TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::Retrieve, 0, 0},
                {TStep::SaveFile, 0, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}}),
        // Seed 970005 (deep, 101 cases), Brellow, reference image: a file of
        // another logger loaded (its serial number's address, 3455), a Send
        // whose address update the logger refused, Discard, a change set
        // back: the logger is still at 7, where the editor sends it; the
        // harness once took the address the editor meant to send for the
        // logger's ((i)). The Send cut at the address update or its answer
        // lost, where the logger may have moved: the editor goes where it
        // answers.
        Rows("AFileAddressASendMayHaveGivenTheLoggerIsWhereTheEditorGoesAfterDiscard",
             {{11, kReferenceImage, 0, 0, 0,
               {{TStep::LoadFile, 0, 201}, {TStep::SendFault, 0, 0}, {TStep::Discard, 0, 0}, {TStep::Set, 0, 0},
                {TStep::SetAllBack, 0, 0}}},
              {11, kReferenceImage, 0, 0, 0,
               {{TStep::LoadFile, 0, 201}, {TStep::SendFault, 0, 1}, {TStep::Discard, 0, 0}, {TStep::Set, 0, 0},
                {TStep::SetAllBack, 0, 0}}},
              {11, kReferenceImage, 0, 0, 0,
               {{TStep::LoadFile, 0, 201}, {TStep::SendFault, 0, 2}, {TStep::Discard, 0, 0}, {TStep::Set, 0, 0},
                {TStep::SetAllBack, 0, 0}}},
              {11, kReferenceImage, 0, 0, 0,
               {{TStep::LoadFile, 0, 201}, {TStep::SendFault, 0, 4}, {TStep::Discard, 0, 0}, {TStep::Set, 0, 0},
                {TStep::SetAllBack, 0, 0}}}}),
        // Seeds 947000 (K4 FX) and 968001 (Quendal FX) (deep, 101 cases), all
        // 0x00 image, and the Brellow FX twin: a file of another image loaded
        // (a sensor's multiplier 1.0, its source off as the logger's), a Send
        // cut at its first write, the logger read again once the link was
        // back, and the sensor's page shown: the next page check wrote the
        // logger's 0 (shown as 1.0 too) over the file's 1.0 ((iii)).
        Rows("AMultiplierAFileBroughtStaysWhenItsPageIsShownAfterACutSend",
             {{12, kZeroImage, 0, 0, 0, {{TStep::LoadFile, 0, 1}, {TStep::SendFault, 0, 1}, {TStep::Show, 49, 0}}},
              {15, kZeroImage, 0, 0, 0, {{TStep::LoadFile, 0, 1}, {TStep::SendFault, 0, 1}, {TStep::Show, 5, 0}}},
              {14, kZeroImage, 0, 0, 0, {{TStep::LoadFile, 0, 1}, {TStep::SendFault, 0, 1}, {TStep::Show, 5, 0}}}}),
        // Seeds 963001 and 964001 (deep, 101 cases), K9 X, full records: a
        // lookup table cell set, a Send the logger refused at its first
        // request, and Discard: the editor's lookup block was the logger's,
        // its cell as it held it, yet the harness took the editor's copy
        // with the cell it never sent as the logger's ((ii)). Beside them:
        // the logger refusing a later write of the image (it holds the
        // blocks before it), a Send cut there and one whose reply was lost.
        Rows("AK9XLookupBlockAfterARefusedSendAndDiscardIsTheLoggers",
             {{10, kFullImage, 0, 0, 0, {{TStep::Cell, 0, 285}, {TStep::SendFault, 0, 0}, {TStep::Discard, 0, 0}}},
              {10, kFullImage, 0, 0, 0, {{TStep::Cell, 0, 279}, {TStep::SendFault, 0, 0}, {TStep::Discard, 0, 0}}},
              {10, kFullImage, 0, 0, 0, {{TStep::Cell, 0, 285}, {TStep::SendFault, 0, 9}, {TStep::Discard, 0, 0}}},
              {10, kFullImage, 0, 0, 0, {{TStep::Cell, 0, 285}, {TStep::SendFault, 0, 10}, {TStep::Discard, 0, 0}}},
              {10, kFullImage, 0, 0, 0, {{TStep::Cell, 0, 285}, {TStep::SendFault, 0, 5}, {TStep::Discard, 0, 0}}}}),
        // Seed 5101 (deep, 101 cases), K6, Brellow (reference image) and K9
        // FX (all-0xFF image): a sensor's name typed with letters the logger
        // cannot hold, on the sensor page the Sensors node opens: the refusal
        // named the sensor by its node, which showed the refused name as
        // typed ("1: Łódź - General - Name"), not as the image holds it ((ix)).
        Rows("ARefusedSensorNameIsToldUnderTheSensorAsStored",
             {{5, kReferenceImage, 0, 0, 0, {{TStep::Show, 55, 0}, {TStep::TypeText, 0, 47}}},
              {11, kReferenceImage, 0, 0, 0, {{TStep::Show, 124, 0}, {TStep::TypeText, 0, 47}}},
              {13, kFFImage, 0, 0, 0, {{TStep::Show, 17, 0}, {TStep::TypeText, 0, 47}}}}),
        // Seed 958002 (deep, 101 cases), K9 FX, reference image: a cell of
        // lookup table 1 set to -5, written back by a page change, then set
        // to the 0 the logger holds and back to -5: the 0 put the logger's
        // bytes back, and the -5 was left to the next write-back ((i) on
        // LookupTable1/Output[1]). Its twin on the K9 X's lookup block.
        Rows("ALookupCellSetBackAfterAWriteBackGivesTheBytesWrittenNotTheLoggers",
             {{13, kReferenceImage, 0, 0, 0, {{TStep::Cell, 175, 153}, {TStep::Show, 0, 0}, {TStep::Cell, 175, 22}}},
              {10, kFullImage, 0, 0, 0, {{TStep::Cell, 0, 6}, {TStep::Show, 0, 0}, {TStep::Cell, 0, 1}}}}),
        // Seed 958000 (deep, 101 cases), K9 FX, reference image: a cell of
        // lookup table 1 typed "99999999" and sent (the logger holds the
        // 1e8 it wrote, shown "100000000"), then another cell set and set
        // back: the editor found a change ((i)). Its twin on the K9 X.
        Rows("ALookupCellTypedInATextThatReadsBackOtherwiseIsNoChangeOnceSent",
             {{13, kReferenceImage, 0, 0, 0, {{TStep::Cell, 399, 222}, {TStep::Send, 0, 0}, {TStep::Cell, 0, 574}}},
              {10, kFullImage, 0, 0, 0, {{TStep::Cell, 1, 12}, {TStep::Send, 0, 0}, {TStep::Cell, 0, 7}}}}),
        // Seed 994006 (deep, 101 cases), K4 FX, reference image: sensor 2's
        // name typed with letters the logger cannot hold (refused), its
        // source set from "3. Pulse In 1" to "0. Disabled", then every
        // control set back: the calibration offset the logger holds was
        // left at the 0 the pulse source brought ((i), bytes 170-171).
        Row("AK4FXPulseSourceSetBackAfterARefusedNameLeavesItsCalibrationOffset",
            {12, kReferenceImage, 0, 0, 0,
             {{TStep::Cell, 426, 0}, {TStep::TypeText, 0, 47}, {TStep::Set, 513, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 995006 (deep, 101 cases), K6, reference image: "WXT5x0"
        // ticked, saved to disk and that file loaded, then cleared (as the
        // logger holds it, so Discard was not offered) and set back: the
        // judge had taken the logger's image for the loaded one at the
        // Discard not offered ((i) on chkWXT5x0@1278).
        Row("AK6CheckBoxOfALoadedFileClearedAndSetBackIsTheFilesValue",
            {5, kReferenceImage, 0, 0, 0,
             {{TStep::Show, 694, 0}, {TStep::Set, 0, 0}, {TStep::SaveFile, 0, 0}, {TStep::LoadFile, 0, 0},
              {TStep::Set, 0, 0}, {TStep::Discard, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 1002006 (deep, 101 cases), Brellow GT, all 0x00 image: the
        // primary host, held empty and shown "0.0.0.0", emptied: the page
        // rightly refuses an empty IP address, but the text is no difference
        // from the image, so Discard is not offered to put "0.0.0.0" back
        // ((ii)).
        Row("ABrellowGTHostHeldEmptyAndEmptiedOffersDiscard",
            {16, kZeroImage, 0, 0, 0, {{TStep::Show, 246, 0}, {TStep::TypeText, 0, 0}, {TStep::Discard, 0, 0}}}),
        // Seed 1250001 (deep, 200 cases), K4 FX, the image of devices and
        // held lookup counts (its reference): another image's file loaded, a
        // Send cut at its first request and the link opened again, then a
        // sensor added with the SDI-12 source reads device 1, which is off
        // ((iv)): the file's four zeros read as never set up only while the
        // logger's image did too.
        Row("AK4FXSensorAddedAsSDI12AfterACutSendOfALoadedFileReadsNoDeviceThatIsOff",
            {12, kDeviceImage, 0, 0, 0, {{TStep::LoadFile, 0, 114}, {TStep::SendFault, 0, 1}, {TStep::Add, 0, 847}}}),
        // Seed 1006006 (deep, 101 cases), K8, devices and register lists: a
        // sensor added, a Modbus device copied (into the slot before the
        // second device), then a Save to Disk (told the new sensor without
        // a source is left out): the save's write-back moves the second
        // device's words in the register map at 1466-1470 ((vii)).
        Row("AK8ModbusDeviceCopiedThenSavedToDiskKeepsTheWorkingCopy",
            {17, kDeviceImage, 0, 0, 0, {{TStep::Add, 0, 0}, {TStep::Copy, 878, 0}, {TStep::SaveFile, 0, 0}}}),
        // Seed 1101009 (deep, 101 cases), K8, all 0xFF image: a sensor's
        // "SDI-12 Device" picked over "Device not found", then a Save to
        // Disk: the list shows "Device not found" again ((vii)).
        Row("AK8SensorsSdi12DevicePickedThenSavedToDiskShowsWhatItShowed",
            {17, kFFImage, 0, 0, 0, {{TStep::Show, 220, 0}, {TStep::Set, 62, 0}, {TStep::SaveFile, 0, 0}}}),
        // Seed 1006014 (deep, 101 cases), K8, reference image: sensor 1
        // deleted (its alarm keeps its number, held), the alarm copied, the
        // copy's sensor set to None and every control set back: the alarm
        // names sensor 1, which is not in use ((vi)).
        Row("AK8AlarmCopiedFromOneOnADeletedSensorAndSetBackNamesNoSensorOutOfUse",
            {17, kReferenceImage, 0, 0, 0,
             {{TStep::Delete, 0, 0}, {TStep::Copy, 3, 0}, {TStep::Set, 401, 0}, {TStep::Cell, 0, 0},
              {TStep::SetAllBack, 0, 0}}}),
        // Seed 1006005 (deep, 101 cases), K8, wind pair image, Berlin's
        // spring change, time option 2: Retrieve, the DIO page, the clock
        // moved past the change, the DIO mode set to Schedule and its start
        // to 00:00 ((ii) on byte 3988). The replay on an editor newly opened
        // had moved the clock on from where the first run left it, to the
        // autumn change, where 00:00 is another UTC time.
        Row("AK8ScheduleStartTypedAfterTheClockMovedPastTheSpringChangeIsReplayedOnTheSameClock",
            {17, kWindPairImage, 0, 1, 2,
             {{TStep::Retrieve, 0, 0}, {TStep::Show, 4, 0}, {TStep::Clock, 0, 0}, {TStep::Set, 0, 0}, {TStep::Set, 74, 0}}}),
        // K8, reference image (its date byte 0x00 holds no format the list
        // offers): the date format set to dd/mm/yyyy and sent, then the
        // held entry "(stored: 0x00)" picked again: the list still offered
        // the format the logger no longer holds, which an editor newly
        // opened does not ((ii) on cboDateSep@10, the date byte).
        Row("AK8DateFormatSentNoLongerOffersTheHeldFormatTheLoggerGaveUp",
            {17, kReferenceImage, 0, 0, 0,
             {{TStep::Show, 0, 0}, {TStep::Set, 4, 0}, {TStep::Send, 0, 0}, {TStep::SetHeld, 0, 0}}}),
        // Seed 1220001 (deep, 200 cases), K8, all 0xFF image: sensor 1
        // copied, the logger's own file loaded, the sensor's source (held
        // 65535) set to Disabled and its name emptied, then every control
        // set back: bytes 4540-4541 and the sensor's RIR code value and
        // minimum were left as the Disabled source wrote them ((i)).
        Row("AK8HeldSensorSourceSetToDisabledAndBackAfterALoadLeavesItsRirCode",
            {17, kFFImage, 0, 0, 0,
             {{TStep::Copy, 190, 0}, {TStep::LoadOwn, 0, 0}, {TStep::Set, 133, 0}, {TStep::TypeText, 0, 0},
              {TStep::SetAllBack, 0, 0}}}),
        // Seed 1220005 (deep, 200 cases), K8, all 0xFF image: sensor 1
        // copied, its SDI-12 device set to the entry of 0xFF letters (was
        // "Device not found"), then saved to disk: the Save changed what the
        // device list shows, 0 before and 10 after ((vii)).
        Row("AK8SensorOfACopiedSlotGivenAnSdi12DeviceKeepsItsPickThroughASaveToDisk",
            {17, kFFImage, 0, 0, 0, {{TStep::Copy, 190, 0}, {TStep::Set, 374, 0}, {TStep::SaveFile, 0, 0}}}),
        // Seed 1101006 (deep, 101 cases), K8, all-0xFF image: on the SMS
        // Numbers page "Ignore SMS from unlisted numbers" ticked (the byte
        // of 0xFF shows unticked), number 1 typed empty (the page check
        // stores the tick), then every control set back: the untick wrote
        // 1, not the 0xFF loaded ((i) on cbxDisableUnlistedSMS@15632).
        Row("AK8UnlistedSmsByteOfFFTickedAndSetBackIsAsLoaded",
            {17, kFFImage, 0, 0, 0,
             {{TStep::Show, 185, 0}, {TStep::Set, 10, 0}, {TStep::TypeText, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Deep run (seeds 1101000 to 1101020, 101 cases), K8, reference
        // image: sensor 1 deleted (alarm 1 keeps its number, shown "Level1
        // (deleted)"), alarm 1 copied (the user stays on it), its sensor set
        // to None (written as the Cell step left the page), then every
        // control set back: the held entry, which the list still offers,
        // picked again, alarm 1 watches the deleted sensor as the Delete
        // left it, which the harness took for a new pointer at a freed slot
        // ((vi)). Beside it: Level4 picked and written by a page change, then
        // the held entry picked again, written by the next page change.
        Rows("AK8AlarmSetBackToTheDeletedSensorItKeptWatchesItAgain",
             {{17, kReferenceImage, 0, 0, 0,
               {{TStep::Delete, 0, 0}, {TStep::Copy, 1, 0}, {TStep::Set, 2, 0}, {TStep::Cell, 0, 0},
                {TStep::SetAllBack, 0, 0}}},
              {17, kReferenceImage, 0, 0, 0,
               {{TStep::Delete, 0, 0}, {TStep::Copy, 1, 0}, {TStep::Set, 2, 1}, {TStep::Show, 0, 0},
                {TStep::Show, 15, 0}, {TStep::SetHeld, 0, 0}, {TStep::Show, 0, 0}}}}),
        // Its guard: the alarm given None, its page left and shown again:
        // the page's fill gives the alarm back no sensor the user did not
        // pick, the deleted one least of all ((vi)).
        Row("AK8AlarmGivenNoneAndLeftWatchesNoDeletedSensorWhenShownAgain",
            {17, kReferenceImage, 0, 0, 0,
             {{TStep::Delete, 0, 0}, {TStep::Copy, 1, 0}, {TStep::Set, 2, 0}, {TStep::Show, 0, 0},
              {TStep::Show, 15, 0}}}),
        // Seed 1230005 (deep, 200 cases), K8, reference image: the date
        // format picked over its held "(stored: 0x00)" and sent (a reply
        // lost, the logger read again: it holds the format picked), then the
        // held entry picked again: the list still offers the 0x00 the logger
        // no longer holds, which an editor newly opened on it does not
        // ((ii) after SendFault, cboDateSep@10).
        Row("AK8HeldDateFormatTheLoggerNoLongerHoldsIsNotOfferedAfterASend",
            {17, kReferenceImage, 0, 0, 0, {{TStep::Set, 94, 0}, {TStep::SendFault, 0, 47}, {TStep::SetHeld, 0, 0}}}),
        // Seed 1100005 (deep, 101 cases), K9 FX, all-0x00 image: a file of
        // another logger loaded and sent, the reply lost after the logger
        // took 2 of the 15 blocks, the logger read again (the blocks split
        // the device records: device 1 at address 0 as the file has it,
        // devices 6 to 10 at 0 as the logger had them), device 1's name
        // typed and set back: the page check refused the 0 the logger holds
        // as held by another device too ((i)); the search for a grid before
        // it could not leave device 1's page either.
        Row("AK9FXAddressTheLoggerHoldsTwiceIsNotRefusedWhenANameIsSetBack",
            {13, kZeroImage, 0, 0, 0, {{TStep::LoadFile, 0, 1}, {TStep::SendFault, 0, 689}, {TStep::Retrieve, 0, 0},
             {TStep::Cell, 0, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 1401003 (deep, 101 cases), K8, the wind pair image: a
        // sensor's source set to Disabled, then an SDI-12 device node
        // copied: sensor 8 names partner 7, which is gone ((iv)).
        Row("AK8SensorSetToDisabledThenADeviceCopiedLeavesNoWindPartnerGone",
            {17, kWindPairImage, 0, 0, 0, {{TStep::Cell, 644, 0}, {TStep::Set, 131, 0}, {TStep::Copy, 0, 0}}}),
        // Seed 1401017 (deep, 101 cases), K8, the image of pointers at freed
        // records: a disabled alarm's sensor set to None after the enabled
        // alarm on a deleted sensor was on show, and every control set back:
        // the page's fill took the enable box of the alarm before for this
        // one's, noted None as having switched it off, and the sensor picked
        // back switched it on ((i) on Alarm1/cbxEnabled@9942).
        Row("AK8AlarmSensorSetToNoneAndBackKeepsItsEnableByte",
            {17, kPointerImage, 0, 0, 0,
             {{TStep::Cell, 218, 0}, {TStep::Set, 219, 0}, {TStep::Cell, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 1530000 (200 cases), K4 FX on an all-0x00 image, Brellow and
        // Brellow GT on their reference images: a Send that moves the logger
        // (a file that gives the address from the serial number; an address
        // typed on the Comms page; the serial number ticked as the module's
        // address). Kept to judge where the logger answers and where the
        // profile goes after it: with the profile left at the old address,
        // the rest of the Send asks where nothing answers, so the Send fails
        // after the logger moved, and the module's next connection would ask
        // at an address its text no longer carries ((v)).
        Rows("ASendThatMovesTheLoggerLeavesTheProfileWhereItAnswers",
             {{12, kZeroImage, 0, 4, 0, {{TStep::LoadFile, 0, 0}, {TStep::Send, 0, 0}}},
              {11, kReferenceImage, 0, 0, 0, {{TStep::Show, 57, 0}, {TStep::SetRefused, 0, 0}, {TStep::Send, 0, 0}}},
              {16, kReferenceImage, 0, 2, 0, {{TStep::Show, 21, 0}, {TStep::Set, 0, 0}, {TStep::Send, 0, 0}}}}),
        // Seed 1724005 (deep, 101 cases), K4 FX, the reference image: a file
        // loaded whose sensor 5 reads SDI-12 device 3, which the file holds
        // off; sensor 5's device picked, then set back to device 3 (shown
        // held), then another sensor added, whose page change stores the
        // set-back. Sensor 5 reads device 3 again, as the file holds it:
        // held, not a sensor put on a device that is off ((iv)).
        Row("AK4FXSensorDeviceSetBackToTheDisabledOneAFileGivesItStaysHeldAfterAnAdd",
            {12, kReferenceImage, 0, 0, 0,
             {{TStep::LoadFile, 0, 219}, {TStep::Show, 464, 0}, {TStep::Set, 247, 0}, {TStep::Show, 0, 0},
              {TStep::SetBack, 0, 0}, {TStep::Add, 0, 0}}}),
        // Seed 1714001 (deep, 101 cases), K4 FX, all 0x00 image: another
        // image's file loaded, a sensor's SDI-12 device set from a device
        // that is off to Probe A, a Send cut at its first request (the
        // logger read again), then a Save as Default: sensor 5 names
        // device 1, which is not in use ((vi)).
        Row("AK4FXSensorDevicePickedThenACutSendAndSaveAsDefaultNamesADeviceInUse",
            {12, kZeroImage, 0, 0, 0,
             {{TStep::LoadFile, 0, 434}, {TStep::Cell, 249, 0}, {TStep::Set, 526, 0}, {TStep::SendFault, 0, 1},
              {TStep::SaveDefault, 0, 0}}}),
        // Seed 1710001 (deep, 101 cases), K9 FX, the reference image: sensor
        // 2 made derived (from sensor 1), then sensor 1 switched off: sensor
        // 2 went on deriving from a sensor that is off ((vi)). The switch-off
        // now asks and takes the sensors derived from it along, as a device
        // switched off takes its readers.
        Row("AK9FXSensorSwitchedOffLeavesNoDerivedSensorOnIt",
            {13, kReferenceImage, 0, 0, 0, {{TStep::Add, 0, 69}, {TStep::Delete, 0, 0}}}),
        // Seed 1810045 (deep, 101 cases), K6, the reference image: an address
        // refused on the Comms page, a Send cut part way (the logger read
        // again), the address refused again, then General shown, the address
        // set back and set: an editor newly opened given the same steps ends
        // with another site name ((ii)).
        Row("AK6CutSendThenARefusedAddressKeepsTheSiteNameAsAFreshEditorDoes",
            {5, kReferenceImage, 0, 0, 0,
             {{TStep::Show, 189, 0}, {TStep::SetRefused, 0, 3}, {TStep::SendFault, 0, 34}, {TStep::SetRefused, 0, 15},
              {TStep::Discard, 0, 0}, {TStep::Show, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Set, 0, 0}}}),
        // Seed 1860000 (deep, 200 cases), Brellow GT, the reference image:
        // the site name emptied, then a Send whose line is cut once the
        // module stored the text, so nobody knows which text it holds; the
        // line back, a Send the page check refuses. The profile kept the old
        // text as the logger's and nothing read the module again, so the
        // editor measured against a text the module no longer held ((v)).
        Row("AGTSendCutOnceTheModuleStoredTheTextIsReadAgainWhenTheLineIsBack",
            {16, kReferenceImage, 0, 0, 0,
             {{TStep::TypeText, 0, 0}, {TStep::SendFault, 0, 2}, {TStep::TypeText, 0, 47}, {TStep::Send, 0, 0}}}),
        // Seed 1860000 (deep, 200 cases), Brellow GT, the reference image:
        // the serial number ticked as the address (3456), a Send whose line
        // is cut once the module stored the text, the module read again
        // once the line is back (the profile goes to 3456), then the
        // logger's own file loaded, the address offset refused and all set
        // back: the editor's address was left at the old one (12) by the
        // read, and the file loaded afterwards gives 3456 ((i)).
        Row("AGTModuleReadAgainAfterACutSendTakesTheAddressItsTextCarries",
            {16, kReferenceImage, 0, 0, 0,
             {{TStep::Show, 237, 0}, {TStep::Set, 0, 0}, {TStep::SendFault, 0, 2}, {TStep::LoadOwn, 0, 0},
              {TStep::SetRefused, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seeds 1860001 and 1860002 (deep, 200 cases), Brellow GT: a Send
        // the module refused (an all-0xFF image), or one it took whose
        // answer was lost and was read back, then a Send the page check
        // refuses and Discard. The judge took as the module's every byte of
        // the text read back, also those the text has no place for (the
        // byte after a text as long as its field, what follows a text's
        // end), where the profile rightly keeps its own ((v), (ii)).
        Rows("AGTSendFaultsJudgeOnlyTheBytesTheModulesTextCarries",
            {{16, kFullImage, 0, 0, 0,
              {{TStep::Set, 0, 0}, {TStep::SendFault, 0, 0}, {TStep::TypeText, 0, 47}, {TStep::Send, 0, 0}}},
             {16, kReferenceImage, 0, 0, 0,
              {{TStep::Show, 110, 0}, {TStep::Set, 5, 0}, {TStep::SendFault, 0, 538}, {TStep::TypeText, 0, 0},
               {TStep::SendFault, 0, 0}, {TStep::Discard, 0, 0}}}}),
        // Seed 1816027 (deep, 101 cases), Brellow, the reference image: the
        // image saved to a file, the site name typed and set back, the file
        // loaded, the site name typed and set back again: the editor offered
        // no Send, where an editor newly opened given the same file and steps
        // did, and the two ended with other site names ((ii)).
        Row("ABrellowFileSavedThenLoadedAfterATypedSetBackOffersWhatAFreshEditorOffers",
            {11, kReferenceImage, 0, 0, 0,
             {{TStep::SaveFile, 0, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}, {TStep::LoadFile, 0, 0},
              {TStep::Set, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::SendFault, 0, 0}, {TStep::Show, 1, 0},
              {TStep::SetBack, 0, 0}, {TStep::Set, 0, 0}}}),
        // Seed 1821072 (deep, 101 cases), K4, reference image: the site name
        // set and sent, a file loaded, the site name typed as the logger
        // already holds it, saved to disk, then a Send the logger refused
        // at its first request. Nothing was left to send, yet the controls
        // still measured against the file, not the logger's image ((v)).
        // The same steps on the other fixed models (the Brellow failed too).
        Rows("AK4SendRefusedAfterAFileLoaded",
            {{8, kReferenceImage, 0, 0, 0,
              {{TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::LoadFile, 0, 3}, {TStep::Set, 0, 0},
               {TStep::SaveFile, 0, 0}, {TStep::SendFault, 0, 0}}},
             {5, kReferenceImage, 0, 0, 0,
              {{TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::LoadFile, 0, 3}, {TStep::Set, 0, 0},
               {TStep::SaveFile, 0, 0}, {TStep::SendFault, 0, 0}}},
             {11, kReferenceImage, 0, 0, 0,
              {{TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::LoadFile, 0, 3}, {TStep::Set, 0, 0},
               {TStep::SaveFile, 0, 0}, {TStep::SendFault, 0, 0}}},
             {14, kReferenceImage, 0, 0, 0,
              {{TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::LoadFile, 0, 3}, {TStep::Set, 0, 0},
               {TStep::SaveFile, 0, 0}, {TStep::SendFault, 0, 0}}},
             {15, kReferenceImage, 0, 0, 0,
              {{TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::LoadFile, 0, 3}, {TStep::Set, 0, 0},
               {TStep::SaveFile, 0, 0}, {TStep::SendFault, 0, 0}}},
             {10, kReferenceImage, 0, 0, 0,
              {{TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::LoadFile, 0, 3}, {TStep::Set, 0, 0},
               {TStep::SaveFile, 0, 0}, {TStep::SendFault, 0, 0}}},
             {12, kReferenceImage, 0, 0, 0,
              {{TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::LoadFile, 0, 3}, {TStep::Set, 0, 0},
               {TStep::SaveFile, 0, 0}, {TStep::SendFault, 0, 0}}},
             {13, kReferenceImage, 0, 0, 0,
              {{TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::LoadFile, 0, 3}, {TStep::Set, 0, 0},
               {TStep::SaveFile, 0, 0}, {TStep::SendFault, 0, 0}}}}),
        // Seed 4242 (deep, 1500 steps), K8, the image of pointers at freed
        // records: "Serial Number as Address" ticked, saved to disk, that
        // file loaded, the box cleared, then everything set back: the box
        // ticked again as the file has it, but the comms address was not
        // the one the file holds ((i)): the Load keeps the logger's address
        // with the file's box ticked, and the write-back of the box set back
        // gave the serial number's.
        Row("AK8SerialAddressClearedAfterALoadOfItsFileAndSetBackIsAsLoaded",
            {17, kPointerImage, 0, 0, 0,
             {{TStep::Cell, 514, 0}, {TStep::Set, 0, 0}, {TStep::SaveFile, 0, 0}, {TStep::LoadFile, 0, 0},
              {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        // The same steps on the Addressing or Comms page of every other model
        // with the box.
        Rows("ASerialAddressClearedAfterALoadOfItsFileAndSetBackIsAsLoadedOnTheOtherModels",
            {{11, kPointerImage, 0, 0, 0,
              {{TStep::Show, 2, 0}, {TStep::Set, 0, 0}, {TStep::SaveFile, 0, 0}, {TStep::LoadFile, 0, 0},
               {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}},
             {14, kPointerImage, 0, 0, 0,
              {{TStep::Show, 2, 0}, {TStep::Set, 5, 0}, {TStep::SaveFile, 0, 0}, {TStep::LoadFile, 0, 0},
               {TStep::Set, 5, 0}, {TStep::SetAllBack, 0, 0}}},
             {16, kPointerImage, 0, 0, 0,
              {{TStep::Show, 1, 0}, {TStep::Set, 0, 0}, {TStep::SaveFile, 0, 0}, {TStep::LoadFile, 0, 0},
               {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}},
             {12, kPointerImage, 0, 0, 0,
              {{TStep::Show, 2, 0}, {TStep::Set, 0, 0}, {TStep::SaveFile, 0, 0}, {TStep::LoadFile, 0, 0},
               {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}},
             {10, kPointerImage, 0, 0, 0,
              {{TStep::Show, 2, 0}, {TStep::Set, 0, 0}, {TStep::SaveFile, 0, 0}, {TStep::LoadFile, 0, 0},
               {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}},
             {13, kPointerImage, 0, 0, 0,
              {{TStep::Show, 2, 0}, {TStep::Set, 0, 0}, {TStep::SaveFile, 0, 0}, {TStep::LoadFile, 0, 0},
               {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}},
             {15, kPointerImage, 0, 0, 0,
              {{TStep::Show, 1, 0}, {TStep::Set, 0, 0}, {TStep::SaveFile, 0, 0}, {TStep::LoadFile, 0, 0},
               {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}}),
        // Seed 1904030 (deep, 101 cases), K4 FX, the all-0xFF image: a file
        // loaded, a Send cut at its first request (the logger read again), a
        // Send, then an SDI-12 device's name typed: an editor newly opened on
        // what the logger then holds ends with other addresses for devices 2
        // and 3 ((ii)). The Send had the logger take the file's devices, yet
        // the editor kept reading them as set up elsewhere.
        Row("AK4FXFileCutSendThenSentGoesOnAsAnEditorNewlyOpened",
            {12, kFFImage, 0, 0, 0,
             {{TStep::LoadFile, 0, 239}, {TStep::SendFault, 0, 1}, {TStep::Send, 0, 0}, {TStep::Cell, 23, 0},
              {TStep::Set, 0, 0}}}),
        // Seed 1904037 (deep, 101 cases), K4 FX, the reference image: an
        // SDI-12 device's name emptied and set back: its measure command
        // differs in a byte from what the logger holds ((i)). The label
        // "[Undefined]" typed back over the empty name stored the "M" shown
        // for the empty command, as for a change of the device.
        Row("AK4FXDeviceNameEmptiedAndSetBackKeepsItsMeasureCommand",
            {12, kReferenceImage, 0, 0, 0, {{TStep::Cell, 710, 0}, {TStep::TypeText, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 1900094 (deep, 101 cases), Brellow GT, the all 0xFF image:
        // "a a a" typed as the primary host name (DNS on) was written as
        // typed and sent whole in the module's text; the page then showed it
        // without its blanks ("aaa"), so after the name was cleared a
        // set-back wrote "aaa", which is not what the module holds ((i)).
        Row("AGTHostNameWithBlanksSentThenSetBackIsWhatTheModuleHolds",
            {16, kFFImage, 0, 0, 0,
             {{TStep::Show, 110, 0}, {TStep::TypeText, 0, 53}, {TStep::Send, 0, 0}, {TStep::TypeText, 0, 0},
              {TStep::SetAllBack, 0, 0}}}),
        // Seed 2004066 (deep, 101 cases), Brellow GT, the reference image:
        // the UTC offset typed "11.00" and sent, a file holding 10.0 loaded
        // and a Send cut as the module's store was asked (the module read
        // again holds 11.0), then "11.00" typed once more and sent: the
        // logger held those bytes already, so the editor leaves the form
        // the user typed on show, which reads as the stored 660 minutes
        // ((iii) took it for a wrong value).
        Row("AGTOffsetTypedAsTheModuleHoldsItAfterACutSendKeepsItsTypedForm",
            {16, kReferenceImage, 0, 0, 0,
             {{TStep::Set, 34, 0}, {TStep::Send, 0, 0}, {TStep::LoadFile, 0, 2}, {TStep::SendFault, 0, 76},
              {TStep::Set, 4, 0}, {TStep::Send, 0, 0}, {TStep::Show, 1, 0}, {TStep::Show, 0, 0}}}),
        // The twins of the row above on the other models whose base address
        // may be a host name, on the modem tab of their comms page: the
        // Brellow FX's secondary base (DNS ticked in the reference image),
        // the K9 FX's primary once its box is ticked. "a a a" typed as the
        // host, sent, cleared and set back is what the logger holds ((i)).
        Rows("AHostNameWithBlanksSentThenSetBackIsWhatTheLoggerHoldsOnTheOtherDnsModels",
             {{14, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 2, 2}, {TStep::TypeText, 1, 53}, {TStep::Send, 0, 0}, {TStep::TypeText, 1, 0},
                {TStep::SetAllBack, 0, 0}}},
              {13, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 2, 2}, {TStep::Set, 4, 0}, {TStep::TypeText, 0, 53}, {TStep::Send, 0, 0},
                {TStep::TypeText, 0, 0}, {TStep::SetAllBack, 0, 0}}}}),
        // And on the models whose base address has no DNS box (Brellow, K6):
        // the blanks of "a a a" are taken out before it is written, so what
        // is sent is what is shown and the set-back writes it ((i)).
        Rows("ABaseAddressWithBlanksSentThenSetBackIsWhatTheLoggerHoldsWithoutDns",
             {{11, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 2, 2}, {TStep::TypeText, 0, 53}, {TStep::Send, 0, 0}, {TStep::TypeText, 0, 0},
                {TStep::SetAllBack, 0, 0}}},
              {5, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 2, 2}, {TStep::TypeText, 0, 53}, {TStep::Send, 0, 0}, {TStep::TypeText, 0, 0},
                {TStep::SetAllBack, 0, 0}}}}),
        // Its K9 X twin: "a a a" is sent as "aaa", then the primary address
        // emptied is left out (fewer than two letters, without a word): the
        // page had shown it empty while the working copy held "aaa" ((ix));
        // it shows "aaa" again.
        Row("AK9XBaseAddressEmptiedAfterASendShowsWhatItHolds",
            {10, kReferenceImage, 0, 0, 0,
             {{TStep::Show, 2, 2}, {TStep::TypeText, 0, 53}, {TStep::Send, 0, 0}, {TStep::TypeText, 0, 0},
              {TStep::SetAllBack, 0, 0}}}),
        // Its twins where the base address is no host name (DNS not
        // ticked): the K9 FX's and the Brellow FX's primary, the Brellow
        // GT's; an emptied one is refused and shows what is stored again.
        Rows("ABaseAddressEmptiedAfterASendShowsWhatItHoldsWithoutDns",
             {{13, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 2, 2}, {TStep::TypeText, 0, 53}, {TStep::Send, 0, 0}, {TStep::TypeText, 0, 0},
                {TStep::SetAllBack, 0, 0}}},
              {14, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 2, 2}, {TStep::TypeText, 0, 53}, {TStep::Send, 0, 0}, {TStep::TypeText, 0, 0},
                {TStep::SetAllBack, 0, 0}}},
              {16, kReferenceImage, 0, 0, 0,
               {{TStep::Show, 246, 0}, {TStep::TypeText, 0, 53}, {TStep::Send, 0, 0}, {TStep::TypeText, 0, 0},
                {TStep::SetAllBack, 0, 0}}}}),
        // All 0x00 image: a base address the logger holds empty, shown
        // "0.0.0.0", emptied (refused on the K9 FX, whose DNS box is not
        // ticked) or typed "a" (left out on the K9 X): the page shows
        // "0.0.0.0" again, held, as an editor newly opened shows it; the
        // judge had taken that form for a text stored ((ix)). With its
        // twins on the other models with a base address.
        Rows("ABaseAddressHeldEmptyAndLeftOutShowsItsEmptyForm",
             {{13, kZeroImage, 0, 0, 0, {{TStep::Show, 2, 2}, {TStep::TypeText, 0, 0}}},
              {10, kZeroImage, 0, 0, 0, {{TStep::Show, 2, 2}, {TStep::TypeText, 0, 17}}},
              {10, kZeroImage, 0, 0, 0, {{TStep::Show, 2, 2}, {TStep::TypeText, 0, 0}}},
              {14, kZeroImage, 0, 0, 0, {{TStep::Show, 2, 2}, {TStep::TypeText, 0, 0}}},
              {11, kZeroImage, 0, 0, 0, {{TStep::Show, 2, 2}, {TStep::TypeText, 0, 0}}},
              {5, kZeroImage, 0, 0, 0, {{TStep::Show, 2, 2}, {TStep::TypeText, 0, 0}}},
              {16, kZeroImage, 0, 0, 0, {{TStep::Show, 246, 0}, {TStep::TypeText, 0, 0}}}}),
        // Seed 2300100 (deep, 300 cases), K4 FX, the all-0xFF image: every
        // page and tab visited in search of a grid (none), then the sample
        // rate the logger holds as 0xFFFF set to 0 and set back to its held
        // value: the page check refuses the rate it took when the editor was
        // opened, and the page cannot be left but by Discard: the editor's
        // rule, which refuses a sensor's rates once one was changed, also
        // those the logger holds; the judge now knows it ((i) took it for a
        // set-back refused).
        Row("AK4FXHeldSampleRateSetBackAfterEveryPageVisitedIsTakenAsLoaded",
            {12, kFFImage, 0, 0, 0, {{TStep::Cell, 46, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 2300300 (deep, 300 cases), K8, the devices image: sensor 2's
        // SDI-12 device picked from Soil to Stage and set back: the variable
        // list showed Stage's first variable and kept it for Soil, so the
        // sensor's source and the catalogue code its write-back gave it
        // were not as loaded ((i)); a device picked back now shows the
        // variable the sensor reads.
        Row("AK8SensorsSdi12DeviceSetBackIsAsLoaded",
            {17, kDeviceImage, 0, 0, 0, {{TStep::Show, 252, 0}, {TStep::Set, 638, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 2311032 (deep, 101 cases), Brellow GT, the reference image:
        // "Serial Number as Address" ticked and set back, the comms address
        // set to 0 on the Addressing page, the box set back again after a
        // page change, the offset typed -1 (refused, shows 1), the address
        // set to 0 again, then everything set back: the comms address is not
        // the one loaded ((i)); the offset typed with the box clear brought
        // back the address the box stood in for before the address was typed.
        Row("AGTCommsAddressSetTwiceAroundTheSerialBoxSetBackIsAsLoaded",
            {16, kReferenceImage, 0, 0, 0,
             {{TStep::Show, 85, 0}, {TStep::Set, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Set, 515, 0}, {TStep::Show, 0, 0},
              {TStep::SetBack, 0, 0}, {TStep::SetRefused, 0, 0}, {TStep::Set, 380, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 2304040 (deep, 101 cases, run after the rounds from 2304030),
        // K4 FX, the reference image: device 1's measure command, held as
        // "M", emptied and set back to the "M" it showed: the empty command
        // typed stayed, as "M" is also what an empty one shows ((i)).
        Row("AK4FXMeasureCommandEmptiedAndSetBackToItsMIsAsLoaded",
            {12, kReferenceImage, 0, 0, 0, {{TStep::Show, 490, 0}, {TStep::TypeText, 10, 0}, {TStep::Cell, 0, 0},
                                            {TStep::SetAllBack, 0, 0}}}),
        // Seed 2301055 (deep, 101 cases), K4 FX, the all-zero image: a file
        // loaded (its sensor 5 on SDI-12), a Send the logger refused at its
        // first request, then sensor 5's source set to Disabled and set back
        // to SDI-12: the sensor names device 3, off in the file, as the
        // editor, which still holds the file's values, rightly brings back;
        // the judge measured it against the logger's image only ((vi)).
        Row("AK4FXSensorOnAnUnsetDeviceSetBackAfterARefusedSendNamesADeviceInUse",
            {12, kZeroImage, 0, 0, 0, {{TStep::LoadFile, 0, 602}, {TStep::SendFault, 0, 0}, {TStep::Show, 86, 0},
                                       {TStep::Set, 57, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seeds 2400000-2403000 (deep), K4 FX, the all-0xFF image: the log
        // rates the logger holds as 0xFFFF set to 0, the page shown again as
        // the clock moved (the zeros written), then everything set back: the
        // page refuses the rates the logger holds, as the sample-rate rule
        // refuses a sensor's rates once one was changed, and stores nothing,
        // so the working copy keeps the zeros it took; Discard is the way
        // back (the judge had taken the rates kept for a set-back written
        // wrong ((i))). With its twin on the process mode (Event written,
        // then set back).
        Rows("AK4FXHeldRatesWrittenThenSetBackAreRefusedKeepingTheRatesTaken",
             {{12, kFFImage, 0, 0, 0,
               {{TStep::Cell, 10, 0}, {TStep::Set, 237, 0}, {TStep::Set, 197, 0}, {TStep::Clock, 0, 0},
                {TStep::SetAllBack, 0, 0}}},
              {12, kFFImage, 0, 0, 0, {{TStep::Cell, 10, 0}, {TStep::Set, 1, 2}, {TStep::Clock, 0, 0}, {TStep::SetAllBack, 0, 0}}}}),
        // Seed 2641000 (deep, 300 cases), K4 FX, the all-zero image: device
        // 1's address set (a device set up), the logger's own file loaded,
        // device 2's address set to 0 over the "Disabled" shown for it: the
        // change is offered to Discard, which gives back the logger's
        // addresses; the editor had kept those of devices 2 and 3, which the
        // logger does not hold ((ii)).
        Row("AK4FXAddressSetAfterTheLoggersOwnFileIsOfferedToDiscard",
            {12, kZeroImage, 0, 0, 0,
             {{TStep::Delete, 0, 0}, {TStep::LoadOwn, 0, 0}, {TStep::Set, 163, 301}, {TStep::Discard, 0, 0}}}),
        // K4 FX, the reference image: a sensor's sample rate the rule takes
        // (60 s) set to 0 and set back: the page takes it. A refusal of the
        // set-back is no rule of the editor's, however its message reads
        // ((i); the twin of the held 0xFFFF rate above).
        Row("AK4FXSampleRateTheRuleTakesSetBackIsNotRefused",
            {12, kReferenceImage, 0, 0, 0, {{TStep::Cell, 46, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 2645000 (deep, 300 cases), K4 FX, the all-0xFF image: sensor
        // 1's process mode the logger holds as 0xFFFF set to Event, the
        // working copy saved as the default (the page check took Event),
        // then everything set back: the page refuses the rates the logger
        // holds, as the sample-rate rule refuses a sensor's rates once one
        // was changed, and stores nothing, so the working copy keeps the
        // Event it took (2 bytes at 62) and Discard is the way back ((i);
        // the twin of the held rates written by a page check above).
        Row("AK4FXHeldProcessModeSetBackAfterASaveAsDefaultIsRefusedKeepingTheModeTaken",
            {12, kFFImage, 0, 0, 0,
             {{TStep::Cell, 10, 0}, {TStep::Set, 144, 20}, {TStep::SaveDefault, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 2650000 (deep, 100 cases), K8, the reference image: a sensor
        // copied, the SSI page's data bits set to the entry held for what the
        // logger holds, its mode set to RS-485 and sent, then the held entry
        // picked again: the editor goes on with another SSI mode byte than an
        // editor newly opened on what the logger holds ((ii)): the port the
        // logger holds has no data bits, so the page shows the usual line
        // again after the Send, as one newly opened does.
        Row("AK8SsiDataBitsHeldAndModeSentGoOnAsAnEditorNewlyOpened",
            {17, kReferenceImage, 0, 0, 0,
             {{TStep::Copy, 0, 0}, {TStep::Cell, 47, 0}, {TStep::SetHeld, 0, 0}, {TStep::Set, 0, 0}, {TStep::Send, 0, 0},
              {TStep::SetHeld, 0, 0}}}),
        // Seed 2621000 (deep, 1000 cases), Brellow GT, the reference image:
        // "Serial Number as Address" ticked and sent, the line cut once the
        // module stored the text (the editor read it again), the box
        // cleared, the address typed -1 (shows 1), the box set back
        // (ticked, as the module now holds it), the offset typed -1 (shows
        // 1), a page change, then everything set back: the comms address is
        // not the one the module holds ((i)): the offset set back took back
        // the address typed while the box was clear, which nothing stored.
        Row("AGTAddressTypedBetweenTheSerialBoxSetBackAfterACutSendIsAsTheModuleHolds",
            {16, kReferenceImage, 0, 0, 0,
             {{TStep::Show, 253, 0}, {TStep::Set, 0, 0}, {TStep::SendFault, 0, 2}, {TStep::Set, 0, 0},
              {TStep::SetRefused, 3, 0}, {TStep::SetBack, 0, 0}, {TStep::SetRefused, 0, 0}, {TStep::Show, 0, 0},
              {TStep::SetAllBack, 0, 0}}}),
        // A sequence as drawn (deep, not shrunk; cut by hand to its first
        // steps), K4 FX, the all-zero image, Berlin in German: device 1's
        // address picked as 0 over the "Disabled" its 0 showed: the pick
        // stores the other devices off with it, a change, yet the editor
        // offered no Discard and the working copy kept the others' -1 ((ii)).
        Row("AK4FXAddressZeroPickedOnALoggerWithNoDeviceSetUpIsAChangeToDiscard",
            {12, kZeroImage, 0, 1, 0, {{TStep::Show, 581, 0}, {TStep::Set, 25, 385}, {TStep::Discard, 0, 0}}}),
        // Seed 2610000 (deep, 150 cases), K9 FX, the reference image: a cell
        // of lookup table 1 set to 99999999 and sent, then set to 0 and
        // everything set back: an editor newly opened on the logger shows
        // the cell as 1e+08 and cannot put it back ((ii); held off until
        // mended).
        Row("AK9FXLookupCellOfEightNinesSentThenSetBackIsPutBackAsOnAnEditorNewlyOpened",
            {13, kReferenceImage, 0, 0, 0,
             {{TStep::Cell, 311, 285}, {TStep::Send, 0, 0}, {TStep::Cell, 377, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 2301055 (deep, 101 cases), K4 FX, the all-zero image: a file
        // loaded (its sensor 5 on SDI-12 device 3, off), a Send whose reply
        // was lost after the logger took one block, then sensor 5's device
        // picked, its name typed empty (as it was), and everything set back
        // to what it showed, the device to the "3: Disabled" its list held: what the
        // file held and the logger did not take is the editor's still; the
        // judge measured it against the logger's image only ((vi)).
        Row("AK4FXFilesSensorOnADeviceOffSetBackAfterAPartSendNamesItAgain",
            {12, kZeroImage, 0, 0, 0,
             {{TStep::LoadFile, 0, 602}, {TStep::SendFault, 0, 2}, {TStep::Show, 86, 0}, {TStep::Set, 58, 0},
              {TStep::TypeText, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 2631000 (deep, 400 cases), K8, the devices image: sensor 5
        // (Flow, on Modbus device Meter1's third variable) set to Disabled,
        // the first cell of a register list ticked, then everything set
        // back: the Modbus list, refilled for the Disabled sensor, showed
        // its first device and variable by itself, and the source picked
        // back took them for a choice: the sensor's source and the
        // catalogue code its write-back gave it were not as loaded (five
        // bytes) ((i)).
        Row("AK8ModbusSensorDisabledAndSetBackAroundARegisterCellIsAsLoaded",
            {17, kDeviceImage, 0, 0, 0,
             {{TStep::Show, 385, 0}, {TStep::Set, 13, 0}, {TStep::Cell, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 2650000 (deep, 100 cases), K8: the same port sent with its data
        // bits held as none and its mode RS-485, then the editor opened again:
        // the SSI page shows the usual line of a port never set, RS-232, for
        // the stored RS-485 ((iii)), as a port never set shows it.
        Row("AK8SsiPortSentWithoutDataBitsShowsTheUsualLineWhenOpenedAgain",
            {17, kReferenceImage, 0, 0, 0,
             {{TStep::Copy, 0, 0}, {TStep::Cell, 47, 0}, {TStep::SetHeld, 0, 0}, {TStep::Set, 0, 0}, {TStep::Send, 0, 0},
              {TStep::TimeOption, 0, 0}, {TStep::Show, 559, 0}}}),
        // Seed 2500047 (deep, 101 cases), K9 X, the reference image: the
        // Comms tab shown, the TCP server up time set from 0 to 1, the page
        // shown again as the clock moves: the hidden announcement box still
        // showed the word at 312 as loaded (off for the stored 1), and a
        // switch to UDP found it so ((iii)).
        Row("AK9XUpTimeSetShowsInTheHiddenAnnouncementBox",
            {10, kReferenceImage, 0, 0, 0, {{TStep::Show, 66, 67}, {TStep::Set, 7, 0}, {TStep::Clock, 0, 0}}}),
        // Seed 2500148 (deep, 101 cases), K9 X, the all-0xFF image: an empty
        // text typed into the primary base address, which is left out: the
        // edit shows the 16 stored letters cut to its 15, marked held, and
        // the field keeps its bytes ((ix) had taken the cut text for one
        // stored).
        Row("AK9XBaseAddressLeftOutShowsTheLongStoredTextHeld",
            {10, kFFImage, 0, 0, 0, {{TStep::Show, 482, 417}, {TStep::TypeText, 0, 0}}}),
        // Seed 2696000 (deep, 150 cases), K4 FX, the all-0xFF image: a
        // sensor's reject-low value set to 1.5, the working copy saved to disk
        // (its write-back stores the 1.5), the sample rate set to 0, then
        // everything set back: the page refuses the rates the logger holds,
        // as its rule does, and stores nothing of the pages, so the working
        // copy keeps the 1.5 while the box shows the value set back, which
        // the page would write were it taken; the page keeps the user with
        // its message, and Discard is the way back (the judge had taken a
        // refusal to keep rates only ((i))). With its twin through Save as
        // Default (seed 2741000, 400 cases).
        Rows("AK4FXRejectLowSavedThenSetBackBesideARefusedHeldRateIsKeptUntilDiscard",
             {{12, kFFImage, 0, 0, 0,
               {{TStep::Cell, 10, 0}, {TStep::Set, 4, 0}, {TStep::SaveFile, 0, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}},
              {12, kFFImage, 0, 0, 0,
               {{TStep::Cell, 46, 0}, {TStep::Set, 4, 0}, {TStep::SaveDefault, 0, 0}, {TStep::Set, 0, 0},
                {TStep::SetAllBack, 0, 0}}}}),
        // Seed 2502001 (deep, 101 cases), Brellow, the reference image: the
        // Comms page shown, the TCP server up time typed -1 (shows 1), the
        // page shown again as the clock moves: the hidden announcement box
        // still held the word at 92 as loaded (partly checked) for the
        // stored 1 it can show ((iii)).
        Row("ABrellowUpTimeSetShowsInTheHiddenAnnouncementBox",
            {11, kReferenceImage, 0, 0, 0, {{TStep::Show, 35, 317}, {TStep::SetRefused, 0, 0}, {TStep::Clock, 0, 0}}}),
        // Seeds 2502043 and 2502054 (deep, 101 cases), Brellow, the reference
        // image: the IP mode set from TCP to UDP, which stores the word at 92
        // as the announcement flag, the page shown again as the clock moves:
        // the hidden up time still showed the word as loaded (30 for the
        // stored 1) ((iii)).
        Row("ABrellowModeSetToUDPShowsTheFlagInTheHiddenUpTime",
            {11, kReferenceImage, 0, 0, 0, {{TStep::Show, 255, 32}, {TStep::Set, 131, 0}, {TStep::Clock, 0, 0}}}),
        // A guard beside AK4FXFilesSensorOnADeviceOffSetBackAfterAPartSendNamesItAgain,
        // K4 FX, the all-zero image: a file loaded (its sensor 5 on SDI-12
        // device 3, off), a Send the logger refused, then sensor 5's device
        // picked and written (its name typed), and the device's list put
        // back to the "3: Disabled" it held, by its held entry or by a
        // set-back: the page change after it writes the file's device 3
        // again, which is the user's own doing ((vi)).
        Rows("AK4FXFilesSensorOnADeviceOffPutBackIsWrittenByThePageChangeAfterIt",
             {{12, kZeroImage, 0, 0, 0,
               {{TStep::LoadFile, 0, 602}, {TStep::SendFault, 0, 0}, {TStep::Show, 86, 0}, {TStep::Set, 58, 0},
                {TStep::TypeText, 0, 0}, {TStep::SetHeld, 0, 0}, {TStep::Show, 0, 0}}},
              {12, kZeroImage, 0, 0, 0,
               {{TStep::LoadFile, 0, 602}, {TStep::SendFault, 0, 0}, {TStep::Show, 86, 0}, {TStep::Set, 58, 0},
                {TStep::TypeText, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Show, 0, 0}}}}),
        // Written by hand (no image the property draws has a serial module),
        // K8, the reference with a serial module in slot 1: the twin of
        // AK8SsiDataBitsHeldAndModeSentGoOnAsAnEditorNewlyOpened on the
        // module's serial page: its data bits set to the entry held for the
        // port never set, its mode to RS-485, the page shown again, saved to
        // disk and sent, then shown again and the held entry picked again;
        // every invariant holds, and the steps after the Send give what they
        // give on an editor newly opened on the logger. (The port keeps no
        // data bits throughout, so the usual line stands for its stored
        // words wherever it shows.)
        Row("AK8SerialLineWrittenWithoutDataBitsSavedAndSentGoesOnAsAnEditorNewlyOpened",
            {17, kSerialModuleImage, 0, 0, 0,
             {{TStep::Show, 9, 1}, {TStep::SetHeld, 0, 0}, {TStep::Set, 0, 1}, {TStep::Show, 1, 0}, {TStep::Show, 9, 1},
              {TStep::SaveFile, 0, 0}, {TStep::Send, 0, 0}, {TStep::Show, 1, 0}, {TStep::Show, 9, 1},
              {TStep::SetHeld, 0, 0}}}),
        // The same page: data bits set (6), the page shown again: it shows
        // what the port holds, no usual line over a port that is set.
        Row("AK8SerialDataBitsSetShowAgainAsTheyAreStored",
            {17, kSerialModuleImage, 0, 0, 0,
             {{TStep::Show, 9, 1}, {TStep::Set, 2, 1}, {TStep::Show, 1, 0}, {TStep::Show, 9, 1}}}),
        // Seed 2830700 (deep, 400 cases, every sequence from the reference
        // with a serial module), K8: the serial page's protocol, never set
        // (0, shown as Torvesk with the data bits 0), set to its held entry
        // with the keys, then set back: stepping over GOES set the GOES line
        // (115200 baud, 8 data bits, 1 stop bit), which stays with the
        // protocol set back, and the image is not as loaded ((i)).
        Row("AK8SerialProtocolHeldPickedAndSetBackOverGoesIsAsLoaded",
            {17, kSerialModuleImage, 0, 0, 0, {{TStep::Show, 9, 1}, {TStep::SetHeld, 2, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 2820000 (deep, 100 cases), K4 FX, K9 FX and K8, the all-zero
        // image: a Reset Device whose Send the logger refused part-way, from
        // defaults holding a sensor on an SDI-12 device that is off (K4 FX,
        // K9 FX) or of 0xFF bytes (K8): the editor holds the defaults as the
        // file has them, pointers at freed records too, as after a file
        // loaded ((vi) had taken them for the editor's own).
        Rows("AResetDeviceTheLoggerTookInPartHoldsTheDefaultsPointersAsTheFileHasThem",
             {{12, kZeroImage, 0, 0, 0, {{TStep::ResetFault, 0, 60}}},
              {13, kZeroImage, 0, 0, 0, {{TStep::ResetFault, 0, 60}}},
              {17, kZeroImage, 0, 0, 0, {{TStep::ResetFault, 0, 0}}}}),
        // Seed 2820000 (deep, 100 cases), K4 FX, the reference image with a
        // file of 0xFF bytes loaded: the twin of
        // AK4FXRejectLowSavedThenSetBackBesideARefusedHeldRateIsKeptUntilDiscard
        // through a report, whose page check stores the reject-low 1.5 before
        // the sample rate is set to 0; everything set back, the page refuses
        // the rates the file holds and stores nothing, the 1.5 kept until
        // Discard ((i) had taken only the rates as kept). As shrunk: without
        // its first step, which finds no cell, the sequence keeps the
        // invariants.
        Row("AK4FXRejectLowReportedThenSetBackBesideARefusedHeldRateIsKeptUntilDiscard",
            {12, kReferenceImage, 0, 0, 0,
             {{TStep::Cell, 10, 0}, {TStep::LoadFile, 0, 153}, {TStep::Set, 4, 0}, {TStep::Report, 0, 0},
              {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}}),
        // Seed 2820200 (deep, 300 cases), Brellow GT, the full-records image:
        // a Reset Device to defaults of 0xFF bytes, whose text would carry
        // the address word 0xFFFF (-1 as the module reads it): the profile
        // went to 65535; then the file of another image loaded (it kept that
        // address), saved as default, and a Reset Device whose line is cut
        // once the module stored the text: connected again and the text read
        // back, the profile went to address -1 (none) ((v)). Such defaults
        // are refused whole now, the field named, and the profile stays
        // where the module answers.
        Row("AGTResetToAnAddressBeyondTheRangeIsWhereTheProfileGoesAfterACut",
            {16, kFullImage, 0, 0, 0,
             {{TStep::ResetDevice, 0, 150}, {TStep::LoadFile, 0, 0}, {TStep::SaveDefault, 0, 0},
              {TStep::ResetFault, 0, 2}}}),
        // Seed 2820200 (deep, 300 cases), K9 FX, the reference image: the
        // sampler enabled on its page, then a Reset Device the logger takes
        // whole: the editor has nothing left to send, yet the logger's
        // sampler block is not the editor's ((v)). The reset sends the
        // image only: the sampler edit stays a change.
        Row("AK9FXSamplerEditBeforeAResetDeviceIsSentOrStaysAChange",
            {13, kReferenceImage, 0, 0, 0, {{TStep::Show, 629, 0}, {TStep::Set, 0, 0}, {TStep::ResetDevice, 0, 2}}}),
        // Seed 2820200 (deep, 300 cases), K8, the wind-pair image: a Reset
        // Device to defaults of 0xFF bytes refused by the logger part-way
        // (the defaults stay in the editor), then a Send the logger takes:
        // an editor newly opened on what the logger then holds, its pages
        // checked, gives other bytes for serial port 1's line than the
        // first editor holds ((ii)): the refill after the Send dropped the
        // held protocol entry, and the protocol's rule took that for a
        // choice made with no baud rate and set the GOES line.
        Row("AK8ResetRefusedPartWayThenSentOpensAsTheFirstEditorHoldsIt",
            {17, kWindPairImage, 0, 0, 0, {{TStep::ResetFault, 0, 150}, {TStep::Send, 0, 0}}}),
        // Written by hand, K4 FX, the all-zero image: a file loaded (its
        // sensor 5 on SDI-12 device 3, off), a Send the logger refused, then
        // sensor 5's device picked and written by the page change after it;
        // back on the sensor's page, a page change, or a Reset Device that
        // reads nothing (no defaults file, or the question answered No),
        // whose page check comes first. The editor keeps the user's pick
        // throughout: a guard of (vi), which must take a file's pointer the
        // editor wrote back by itself there for the editor's own, also in a
        // reset's step that read no defaults.
        Rows("AK4FXFilesSensorOnADeviceOffPickedAwayStaysPickedThroughAPageChangeOrAResetThatReadsNothing",
             {{12, kZeroImage, 0, 0, 0,
               {{TStep::LoadFile, 0, 602}, {TStep::SendFault, 0, 0}, {TStep::Show, 86, 0}, {TStep::Set, 58, 0},
                {TStep::Show, 0, 0}, {TStep::Show, 86, 0}, {TStep::Show, 0, 0}}},
              {12, kZeroImage, 0, 0, 0,
               {{TStep::LoadFile, 0, 602}, {TStep::SendFault, 0, 0}, {TStep::Show, 86, 0}, {TStep::Set, 58, 0},
                {TStep::Show, 0, 0}, {TStep::Show, 86, 0}, {TStep::ResetDevice, 0, 1}}},
              {12, kZeroImage, 0, 0, 0,
               {{TStep::LoadFile, 0, 602}, {TStep::SendFault, 0, 0}, {TStep::Show, 86, 0}, {TStep::Set, 58, 0},
                {TStep::Show, 0, 0}, {TStep::Show, 86, 0}, {TStep::ResetDevice, 0, 34}}}}),
        // Seed 2910000 (deep, 150 cases), K8, devices and register lists: a
        // Reset Device to defaults refused at its first request (the defaults stay
        // in the editor), a register cell ticked, the Modbus function code
        // set to its held entry (stored: 0), then Save to Disk: the function
        // code still shows its held entry after the save. The defaults' code
        // the list held beside it is no longer offered once the page is
        // filled again (as after a page change), and the entries after it
        // move up: what the user sees is judged, not where it sits.
        Row("AK8HeldFunctionCodeAfterARefusedResetShowsAsBeforeOnSave",
            {17, kDeviceImage, 0, 0, 0,
             {{TStep::ResetFault, 0, 270}, {TStep::Cell, 0, 0}, {TStep::SetHeld, 0, 0}, {TStep::SaveFile, 0, 0}}}),
        // Written by hand, K8, the all-zero image: a Reset Device to the
        // pointer image's defaults the logger refused at its first request
        // (the defaults stay in the editor, sensor 5 on measurement 2, which
        // no device owns), sensor 5's source picked away and written by the
        // page change after it; back on the sensor's page, and away again.
        // The editor keeps the user's pick through the page changes: a guard
        // of (vi), which must take a defaults' pointer the editor wrote back
        // by itself on a page change for the editor's own.
        Row("AK8DefaultsSensorOnAFreedMeasurementPickedAwayStaysPickedThroughPageChanges",
            {17, kZeroImage, 0, 0, 0,
             {{TStep::ResetFault, 0, 72}, {TStep::Show, 17, 0}, {TStep::Set, 1, 1}, {TStep::Show, 0, 0},
              {TStep::Show, 17, 0}, {TStep::Show, 0, 0}}}),
        // K8, the all-0xFF image: a Reset Device refused part way, a register
        // cell ticked, the SSI write value set and set back, then a Reset
        // Device that finds no defaults: the value shown went from 0 to
        // not-a-number.
        Row("DISABLED_AK8SsiWriteValueSetBackStaysShownThroughAResetWithoutDefaults",
            {17, kFFImage, 0, 0, 0,
             {{TStep::ResetFault, 0, 480}, {TStep::Cell, 0, 0}, {TStep::Set, 21, 0}, {TStep::SetBack, 0, 0},
              {TStep::ResetDevice, 0, 9}}}),
        // Seed 2920500 (deep, 200 cases), K8, the reference image: a tree
        // node copied, the SSI page shown, the port's protocol picked to its
        // held entry, a Send whose reply to its fourth change is lost, then
        // an edit: the steps after give the SSI protocol (byte 752) as an
        // editor newly opened on the logger does ((ii)): the usual line shows
        // again once the logger says it holds the port never set.
        Row("AK8HeldSsiProtocolAfterALostReplyGoesOnAsAFreshEditor",
            {17, kReferenceImage, 0, 0, 0,
             {{TStep::Copy, 0, 0}, {TStep::Show, 141, 0}, {TStep::SetHeld, 515, 0}, {TStep::SendFault, 0, 11},
              {TStep::Set, 0, 0}}}),
    };
    return rows;
}

class ShrunkRow : public testing::TestWithParam<TPropertyRow> {};

TEST_P(ShrunkRow, KeepsTheInvariants)
{
    for (const TSequenceRow& run : GetParam().Runs) {
        SCOPED_TRACE(RowText(run));
        RunRow(run);
    }
}

INSTANTIATE_TEST_SUITE_P(EditorPropertyRows, ShrunkRow, testing::ValuesIn(PropertyRows()),
                         [](const testing::TestParamInfo<TPropertyRow>& info) { return info.param.Name; });

// The rows that run a sequence on every model, or judge more than it.

// The twins of AK8SiteNameOfFFBytesSetBackStaysShownHeldAfterAPageChange: on
// every model's all-0xFF image, the first control on show (a site name,
// where the model's first page starts with it) typed over and typed back as
// it showed is held again after a page change.
TEST(EditorPropertyRows, AFirstControlOfFFBytesSetBackStaysShownHeldAfterAPageChangeOnEveryModel)
{
    for (const TModelRow& model : Models()) {
        SCOPED_TRACE(model.Name);
        RunRow({model.Type, kFFImage, 0, 0, 0,
                {{TStep::Set, 0, 0}, {TStep::SetBack, 0, 0}, {TStep::Show, 1, 0}, {TStep::Show, 0, 0}}});
    }
}

// The twins of AQuendalFXSensorNameOfFFBytesSetBackLeavesTheLoggingFlags: on
// every model's all-0xFF image, the first control of each of the first
// pages set and set back leaves the image as loaded, the bits of its record
// that no control shows among them.
TEST(EditorPropertyRows, APageOfFFBytesSetBackLeavesTheBitsNoControlShowsOnEveryModel)
{
    for (const TModelRow& model : Models())
        for (int node = 0; node < 12; ++node) {
            SCOPED_TRACE(std::string(model.Name) + ", node " + std::to_string(node));
            RunRow({model.Type, kFFImage, 0, 0, 0,
                    {{TStep::Show, node, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}}});
        }
}

// Each control `held` finds held at load on every model's all-0xFF image:
// shown, typed over, left for the next page and set back as it showed at
// load; the page check passes, the set back is judged (`judgedAs` says how),
// and at least one control is found.
void SetBackEachHeldControlAfterAPageChange(std::vector<TSequences::THeldNumber> (TSequences::*held)(int),
                                            const char* judgedAs)
{
    int judged = 0;
    for (const TModelRow& model : Models()) {
        SCOPED_TRACE(model.Name);
        TSequences finder(model);
        for (const TSequences::THeldNumber& h : (finder.*held)(kFFImage)) {
            SCOPED_TRACE(h.Name.toStdString());
            TSequences run(model);
            run.HoldOff = false;
            EXPECT_EQ(run.Run(kFFImage, 0, 0, 0,
                              {{TStep::Show, h.Node, 0}, {TStep::Set, h.Input, 0}, {TStep::Show, h.Node + 1, 0},
                               {TStep::SetAllBack, 0, 0}}),
                      "");
            EXPECT_EQ(run.JudgedSetBack, 1) << judgedAs;
            ++judged;
            std::printf("%s: %s set back\n", model.Name, h.Name.toUtf8().constData());
        }
    }
    ASSERT_GT(judged, 0);
}

// The twins of the K9 X PIN code (the row
// AK9XPinCodeOfFFBytesSetBackAfterAPageChangePassesThePageCheck): every
// number edit of every model held on an all-0xFF image (a PIN of 0xFFFF
// shown -1 where the field takes 0..9999, and any other value outside its
// range or not shown exactly), typed over, left for another page and set
// back to what it showed at load: the page check passes and the working
// copy is the loaded image ((i)).
TEST(EditorPropertyRows, ANumberEditHeldAtLoadSetBackAfterAPageChangeIsAsLoadedOnEveryModel)
{
    ASSERT_NO_FATAL_FAILURE(SetBackEachHeldControlAfterAPageChange(&TSequences::HeldNumbers,
                                                                   "set back as it showed and judged"));
}

// Every check box of every model held at load on an all-0xFF image (partly
// checked for its 0xFF bytes), ticked, left for another page and set back
// to what it showed at load (clicked on past off, to partly checked): the
// page check passes and the working copy is the loaded image ((i)).
TEST(EditorPropertyRows, ACheckBoxHeldAtLoadTickedAndSetBackAfterAPageChangeIsAsLoadedOnEveryModel)
{
    ASSERT_NO_FATAL_FAILURE(SetBackEachHeldControlAfterAPageChange(&TSequences::HeldChecks,
                                                                   "set back partly checked and judged"));
}

// The twins of AHeldSpinBoxSetBackThenChangedAgainIsAChange: every spin box,
// time edit and check box of every model held at load on an all-0xFF image,
// changed, set back to its held value and changed again: Discard is offered
// and goes back to the logger's image ((ii)).
TEST(EditorPropertyRows, AHeldControlSetBackThenChangedAgainIsAChangeOnEveryModel)
{
    int judged = 0;
    for (const TModelRow& model : Models()) {
        SCOPED_TRACE(model.Name);
        TSequences finder(model);
        std::vector<TSequences::THeldNumber> held = finder.HeldSpinsAndTimes(kFFImage);
        for (const TSequences::THeldNumber& h : finder.HeldChecks(kFFImage))
            held.push_back(h);
        for (const TSequences::THeldNumber& h : held) {
            SCOPED_TRACE(h.Name.toStdString());
            TSequences run(model);
            run.HoldOff = false;
            EXPECT_EQ(run.Run(kFFImage, 0, 0, 0,
                              {{TStep::Show, h.Node, 0}, {TStep::Set, h.Input, 0}, {TStep::SetAllBack, 0, 0},
                               {TStep::Set, h.Input, 0}, {TStep::Discard, 0, 0}}),
                      "");
            EXPECT_GE(run.Done["Discard"], 1) << "Discard offered after the second change";
            ++judged;
        }
    }
    ASSERT_GT(judged, 0);
}

// The twins of AK4FXPulseSourceAndOffsetSetBackAfterAPageChangeLeaveTheOffset
// on every model: each sensor given the last other source, an offset typed, a
// page change, and both set back: the working copy is the loaded image
// ((i)), a pulse or counter source's offset among them.
TEST(EditorPropertyRows, ASensorSourceAndOffsetSetBackAfterAPageChangeAreAsLoadedOnEveryModel)
{
    int judged = 0;
    for (const TModelRow& model : Models()) {
        SCOPED_TRACE(model.Name);
        TSequences finder(model);
        for (const TSequences::TSourceOffset& g : finder.SourceOffsets(kReferenceImage)) {
            SCOPED_TRACE("node " + std::to_string(g.Node) + ", " + g.Name.toStdString());
            TSequences run(model);
            run.HoldOff = false;
            EXPECT_EQ(run.Run(kReferenceImage, 0, 0, 0,
                              {{TStep::Show, g.Node, 0}, {TStep::Set, g.Source, g.Entry}, {TStep::Set, g.Offset, 0},
                               {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}),
                      "");
            ++judged;
        }
        std::printf("%s: %d source and offset pair(s) set back\n", model.Name, judged);
    }
    EXPECT_GT(judged, 0);
}

// The twins of AK8ModbusTypeSetBackThenDiscardLeavesTheEditorAsNewlyOpened
// on every model, from its first page and from another: a value refused,
// every control set back, Discard with nothing to discard, then a control
// set, as on an editor newly opened.
TEST(EditorPropertyRows, ARefusedEntrySetBackThenDiscardLeavesTheEditorAsNewlyOpenedOnEveryModel)
{
    for (const TModelRow& model : Models())
        for (const int node : {0, 3}) {
            SCOPED_TRACE(std::string(model.Name) + " from node " + std::to_string(node));
            RunRow({model.Type, kReferenceImage, 0, 0, 0,
                    {{TStep::Show, node, 0}, {TStep::SetRefused, 1, 0}, {TStep::SetAllBack, 0, 0},
                     {TStep::Discard, 0, 0}, {TStep::Set, 0, 0}}});
        }
}

// The twin of ABrellowGTUnsafeValuesAllowedWithNothingChangedOffersNoDiscard
// found by hand: the unsafe values allowed, the APN typed and set back, then
// Discard (offered, nothing to ask): the box stayed ticked, so the next step
// typed the APN where an editor newly opened set another control ((ii)).
TEST(EditorPropertyRows, AChangeSetBackThenDiscardLeavesTheEditorAsNewlyOpened)
{
    for (const int type : {16, 13, 10})
        RunRow({type, kReferenceImage, 0, 0, 0,
                {{TStep::Show, 170, 0}, {TStep::Set, 375, 0}, {TStep::Set, 0, 0}, {TStep::SetBack, 1, 0},
                 {TStep::Discard, 0, 0}, {TStep::Set, 0, 0}}});
}

// The twins of AGTCommsAddressSetTwiceAroundTheSerialBoxSetBackIsAsLoaded
// on every model whose page offers "Serial Number as Address", the offset
// and the comms address together with the box as loaded (the reference
// image, else the all-zero one): the box set and set back, the address
// set, a page change, the box set back again, the offset set, the address
// set again, then everything set back ((i)).
TEST(EditorPropertyRows, ACommsAddressSetTwiceAroundTheSerialBoxSetBackIsAsLoadedOnEveryModel)
{
    int judged = 0;
    for (const TModelRow& model : Models()) {
        SCOPED_TRACE(model.Name);
        for (const int image : {int(kReferenceImage), int(kZeroImage)}) {
            std::optional<TSequences::TNamedInputs> at;
            for (const char* box : {"chkAddressFromSerNum", "chkSerialNumAsAddress"})
                if (!at)
                    at = TSequences(model).NamedInputs(
                        image, {QLatin1String(box), QStringLiteral("spnCommsAddress"), QStringLiteral("spnAddressOffset")});
            if (!at)
                continue;
            SCOPED_TRACE("image " + std::to_string(image) + ", node " + std::to_string(at->Node));
            const int box = at->Inputs[0], address = at->Inputs[1], offset = at->Inputs[2];
            const int other = at->Node == 0 ? 1 : 0;
            RunRow({model.Type, image, 0, 0, 0,
                    {{TStep::Show, at->Node, 0}, {TStep::Set, box, 0}, {TStep::SetBack, 0, 0},
                     {TStep::Set, address, 0}, {TStep::Show, other, 0}, {TStep::SetBack, 0, 0},
                     {TStep::Set, offset, 2}, {TStep::Set, address, 0}, {TStep::SetAllBack, 0, 0}}});
            std::printf("%s: the addressing set back on node %d of image %d\n", model.Name, at->Node, image);
            ++judged;
            break;
        }
    }
    EXPECT_GT(judged, 0);
}

// Seed 97732137 of a deep run, K8, the image of pointers at freed records:
// a sensor reading an SDI-12 measurement no device owns set to "Disabled",
// stored by a page change, then set back to SDI-12: the page check refused
// what the logger holds ((i)).
TEST(EditorPropertyRows, AK8SensorOnAFreedSdi12MeasurementSetOffAndBackIsAsLoaded)
{
    RunRow({17, 4, 0, 0, 0,
            {{TStep::Show, 609, 0}, {TStep::Set, 157, 0}, {TStep::Show, 0, 0}, {TStep::SetAllBack, 0, 0}}});
}

// The twins of AChangeBesideASaveToDiskSetBackDiffersOnlyInTheSavesStamp: on
// every model, a change saved to disk and set back, and a Save to Disk
// before a change set back, leave the image as loaded but for the Save's
// stamp, and a Send of it changes nothing else the logger holds.
TEST(EditorPropertyRows, AChangeBesideASaveToDiskSetBackDiffersOnlyInTheSavesStampOnEveryModel)
{
    const std::vector<TCommand> orders[] = {
        {{TStep::Set, 0, 0}, {TStep::SaveFile, 0, 0}, {TStep::SetAllBack, 0, 0}},
        {{TStep::SaveFile, 0, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0}},
    };
    for (const TModelRow& model : Models())
        for (const std::vector<TCommand>& steps : orders) {
            SCOPED_TRACE(model.Name);
            RunRow({model.Type, kReferenceImage, 0, 0, 0, steps});
        }
}

// Found by the deep run's seed 5151 (VANTELO_DEEP=1, 400 commands), Tamrix
// K9 X, all-0xFF image, UTC and C: the file of another image (the reference
// with values the pages must hold) loaded and sent; the Send was told as
// done, yet the logger held little of the working copy ((v)).
TEST(EditorPropertyRows, AK9XFileOfAnotherImageLoadedAndSentIsWhatTheLoggerHolds)
{
    RunRow({10, kFFImage, 0, 0, 0, {{TStep::LoadFile, 0, 0}, {TStep::Send, 0, 0}}});
}

// Its twins: on every model and image, the file of each other image loaded
// and sent leaves the logger, the profile and the working copy alike. The
// K8's files are its own Saves to Disk: a change saved, discarded, and the
// file loaded again and sent.
TEST(EditorPropertyRows, AFileLoadedAndSentIsWhatTheLoggerHoldsOnEveryModel)
{
    for (const TModelRow& model : Models())
        for (const int image : {int(kReferenceImage), int(kZeroImage), int(kFFImage)})
            for (const int other : {0, 1, 2, 3, 4}) {
                SCOPED_TRACE(std::string(model.Name) + ", image " + std::to_string(image) + ", file " +
                             std::to_string(other));
                if (model.Type == 17) {
                    if (other == 0)
                        RunRow({model.Type, image, 0, 0, 0,
                                {{TStep::Set, 0, 0}, {TStep::SaveFile, 0, 0}, {TStep::Discard, 0, 0},
                                 {TStep::LoadFile, 0, 0}, {TStep::Send, 0, 0}}});
                    continue;
                }
                RunRow({model.Type, image, 0, 0, 0, {{TStep::LoadFile, 0, other}, {TStep::Send, 0, 0}}});
            }
}

// Found by the deep run's seed 5151 (VANTELO_DEEP=1, 400 commands), Tamrix
// K8, all-0x00 image, UTC and C, time option 0: the Modbus Devices node
// clicked, then the clock moved (no clock change in UTC) and the page left
// and shown again: the first Modbus device's address and start register
// were written though nothing was typed ((vii)).
// The group's click had left the user on its "+ Add Modbus Device" node, and
// the clock step came back by a click on that node, which adds a device
// (one starts at slave address and start register 1): the step now comes
// back through the group, as the user did.
TEST(EditorPropertyRows, AK8ModbusPageOfZeroBytesLeftAndShownAgainWritesNothing)
{
    RunRow({17, kZeroImage, 0, 0, 0, {{TStep::Show, 38, 0}, {TStep::Clock, 0, 0}}});
}

// Its twins: on the K8's all-0x00 and all-0xFF images, every node shown,
// then the clock moved and the page shown again (each record group leaves
// the user on its add node).
TEST(EditorPropertyRows, AK8PageOfOneByteLeftAndShownAgainWritesNothingOnEveryNode)
{
    for (const int image : {int(kZeroImage), int(kFFImage)})
        for (int node = 0; node < 40; ++node) {
            SCOPED_TRACE(std::string(ImageKindName(image)) + ", node " + std::to_string(node));
            RunRow({17, image, 0, 0, 0, {{TStep::Show, node, 0}, {TStep::Clock, 0, 0}}});
        }
}

// Found by the deep run's seed 779 (VANTELO_DEEP=1, 101 cases), Tamrix K8,
// pointers-at-freed-records image, UTC and C, time option 0: the site name
// "Upper Dam" typed over with "1357" (the image keeps " Dam" after the new
// end), sent, the logger's own file loaded, node 300 clicked (a copy
// refused for the firmware) and System shown again: the name shows "1357"
// for the stored "1357\0 Dam", not marked held ((iii)). The K8 carries the
// text without what follows its end, so the image the binder compares a
// page with after the Send (the logger's) lacks the tail the working copy
// and the profile keep.
TEST(EditorPropertyRows, AK8TextTailKeptAfterItsEndIsShownHeldOrNotKeptAfterASend)
{
    RunRow({17, kPointerImage, 0, 0, 0,
            {{TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::LoadOwn, 0, 0}, {TStep::Copy, 0, 0}, {TStep::Show, 0, 0}}});
}

// Found by the deep run's seeds 780, 782 and 783 (VANTELO_DEEP=1, 60 cases),
// Tamrix K8, pointers-at-freed-records image: the Alarms node clicked (the
// click refused), a sensor deleted then the logger's own file loaded, or a
// sensor deleted then sent; then the clock moved across the zone's next
// change and the page left and shown again: the editor offered Discard and
// Send with no change made ((vii)). Run under every zone and time option the
// sequences draw, as the shrunk rows did not keep which.
TEST(EditorPropertyRows, AK8PageShownAgainAfterTheClocksChangeFollowingARefusedClickADeleteLoadOrSendChangesNothing)
{
    const std::vector<std::vector<TCommand>> sequences = {
        {{TStep::Show, 524, 0}, {TStep::Clock, 0, 0}},
        {{TStep::Delete, 0, 0}, {TStep::LoadOwn, 0, 0}, {TStep::Clock, 0, 0}},
        {{TStep::Delete, 0, 0}, {TStep::Send, 0, 0}, {TStep::Clock, 0, 0}},
    };
    for (int setting = 0; setting < int(SequenceSettings().size()); ++setting)
        for (int option = 0; option < 3; ++option)
            for (const std::vector<TCommand>& steps : sequences) {
                const TSequenceRow row{17, kPointerImage, 0, setting, option, steps};
                SCOPED_TRACE(RowText(row));
                RunRow(row);
            }
}

// The twins of AK8ScheduleStartTypedAfterTheClockMovedPastTheSpringChange...:
// after a Retrieve, a Discard or a Send, the clock moved past the zone's
// next change and the DIO start typed, under each time option, on the days
// Berlin and Lord Howe change their clocks and in Kiritimati, which keeps
// none. The replay of (ii) on an editor newly opened moves the clock to the
// same change as the first run did, so it finds the same image.
TEST(EditorPropertyRows, AK8ScheduleTimeTypedAfterTheClocksChangeIsReplayedOnTheClockOfTheReset)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const auto utc = [](int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC); };
    const TSequenceSetting zones[] = {
        {{"Europe/Berlin, German, the spring change", "Europe/Berlin", german}, utc(2026, 3, 29, 0, 30)},
        {{"Europe/Berlin, US, the autumn change", "Europe/Berlin", us}, utc(2026, 10, 25, 0, 30)},
        {{"Australia/Lord_Howe, US, the April change", "Australia/Lord_Howe", us}, utc(2026, 4, 4, 14, 45)},
        {{"Australia/Lord_Howe, German, the October change", "Australia/Lord_Howe", german}, utc(2026, 10, 3, 15, 15)},
        {{"Pacific/Kiritimati, US, Berlin's spring change", "Pacific/Kiritimati", us}, utc(2026, 3, 29, 0, 30)},
    };
    const struct {
        const char* Name;
        std::vector<TCommand> Steps;
    } sequences[] = {
        {"Retrieve",
         {{TStep::Retrieve, 0, 0}, {TStep::Show, 4, 0}, {TStep::Clock, 0, 0}, {TStep::Set, 0, 0}, {TStep::Set, 74, 0}}},
        {"Discard",
         {{TStep::Show, 4, 0}, {TStep::Set, 0, 0}, {TStep::Discard, 0, 0}, {TStep::Clock, 7, 0}, {TStep::Set, 0, 0},
          {TStep::Set, 74, 0}}},
        {"Send",
         {{TStep::Show, 4, 0}, {TStep::Set, 0, 0}, {TStep::Send, 0, 0}, {TStep::Clock, 30, 0}, {TStep::Set, 74, 0}}},
    };
    for (const TSequenceSetting& zone : zones)
        for (int option = 0; option < 3; ++option)
            for (const auto& sequence : sequences) {
                SCOPED_TRACE(std::string(zone.Setting.Name) + ", time option " + std::to_string(option) + ", after " +
                             sequence.Name);
                TSequences run(Models()[std::size_t(ModelIndex(17))]);
                run.HoldOff = false;
                EXPECT_EQ(run.RunUnder(zone, kWindPairImage, 0, option, sequence.Steps), "");
                EXPECT_EQ(run.Replayed, 1);
            }
}

// The twins of AK8DateFormatSentNoLongerOffersTheHeldFormatTheLoggerGaveUp:
// on every model, from images that hold values no list offers, each of the
// first controls of the first page set and sent, then a held entry picked
// again: a control whose held value the logger gave up offers it no more,
// as on an editor newly opened ((ii)).
TEST(EditorPropertyRows, AHeldEntryTheLoggerGaveUpInASendIsNoLongerOfferedOnEveryModel)
{
    for (const TModelRow& model : Models())
        for (const int image : {int(kZeroImage), int(kFFImage), int(kHeldImage)})
            for (int control = 0; control < 6; ++control) {
                const TSequenceRow row{model.Type, image, 0, 0, 0,
                                       {{TStep::Set, control, 0}, {TStep::Send, 0, 0}, {TStep::SetHeld, 0, 0}}};
                SCOPED_TRACE(std::string(model.Name) + ", " + ImageKindName(image) + ", control " + std::to_string(control));
                RunRow(row);
            }
}

// The twins of ABlockACutSendLeftUnknownStaysAChangeAfterDiscardAndASetBack:
// on every model a Send reaches over the link, the link cut at the Send's
// first and second request, then Discard and a set-back. A fixed model's
// editor keeps a write that went out unanswered as a change, and the Send
// at the end carries it again ((i)), unless it read the logger once the
// link was back; the K8 reads what the logger holds then, and has nothing
// left unknown. (The replay of (ii) on an editor newly opened judges the
// set-back again.)
TEST(EditorPropertyRows, AWriteACutSendLeftUnknownStaysAChangeThroughDiscardAndASetBackOnEveryModel)
{
    const std::vector<TCommand> ways = {{TStep::SendFault, 0, 1}, {TStep::SendFault, 0, 4}};
    for (const TModelRow& model : Models()) {
        if (model.Logger == TLoggerKind::Module)
            continue;
        for (const TCommand& cut : ways) {
            const TSequenceRow row{model.Type, kReferenceImage, 0, 0, 0,
                                   {{TStep::Set, 0, 0}, cut, {TStep::Discard, 0, 0}, {TStep::Set, 0, 0},
                                    {TStep::SetAllBack, 0, 0}}};
            SCOPED_TRACE(RowText(row));
            TSequences run(model);
            run.HoldOff = false;
            EXPECT_EQ(run.Run(row.Image, row.Rows, row.Setting, row.Option, row.Steps), "");
            EXPECT_GE(run.JudgedSetBack, 1);
            // Judged as unknown, or read again once the link was back.
            if (model.Logger == TLoggerKind::Delta)
                EXPECT_EQ(run.JudgedUnknown, 0);
            else
                EXPECT_EQ(run.JudgedUnknown + run.ReadBackAfterACut, 1);
        }
    }
}

// The Cell command reaches the K9 X's lookup table, on the page after the
// sensors' group (whose node opens its first sensor), and edits its cells
// as texts (a table widget's cells are checkable by default, but hold no
// check): a cell set and set back is judged ((i)).
TEST(EditorPropertyRows, TheCellCommandReachesAndSetsBackTheK9XLookupTable)
{
    for (const int image : {int(kFullImage), int(kDeviceImage)}) {
        SCOPED_TRACE(ImageKindName(image));
        TSequences run(Models()[std::size_t(ModelIndex(10))]);
        run.HoldOff = false;
        EXPECT_EQ(run.Run(image, 0, 0, 0, {{TStep::Cell, 0, 1}, {TStep::Cell, 5, 1}}), "");
        EXPECT_EQ(run.Done["Cell"], 2);
        EXPECT_EQ(run.JudgedSetBack, 2);
    }
}

// The twins of ABrellowFileSavedThenLoadedAfterATypedSetBackOffersWhatAFreshEditorOffers
// on every model: a Save to Disk stamps the working copy, so the set-back
// after it is judged with a Send of that stamp to the logger ((i)); the
// file loaded then is what the logger holds, and an editor newly opened
// at the Load, on the logger as the Send left it, goes on as the first
// does ((ii)): a typed edit set back leaves nothing to send on either.
TEST(EditorPropertyRows, AFileSavedThenLoadedAfterAJudgedSetBackOffersWhatAFreshEditorOffersOnEveryModel)
{
    for (const TModelRow& model : Models()) {
        const TSequenceRow row{model.Type, kReferenceImage, 0, 0, 0,
                               {{TStep::SaveFile, 0, 0}, {TStep::Set, 0, 0}, {TStep::SetAllBack, 0, 0},
                                {TStep::LoadFile, 0, 0}, {TStep::Set, 0, 0}, {TStep::SetBack, 0, 0},
                                {TStep::SendFault, 0, 0}, {TStep::Show, 1, 0}, {TStep::SetBack, 0, 0},
                                {TStep::Set, 0, 0}}};
        SCOPED_TRACE(RowText(row));
        TSequences run(model);
        run.HoldOff = false;
        EXPECT_EQ(run.Run(row.Image, row.Rows, row.Setting, row.Option, row.Steps), "");
        EXPECT_EQ(run.Replayed, 1);
    }
}

} // namespace editor_fidelity
