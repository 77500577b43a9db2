// A second reading of every fixed configuration image and of the K8 parameter
// dictionary, written from the model descriptions alone and without looking at
// the program's own field tables. It is plain data: one row per field, as the
// description of each model's image and editor pages gives it. A later test
// compares it row by row with the program's field tables; SecondReadingTest
// checks only that the table is consistent with itself.
//
// Conventions of the rows:
// - Offset is the byte offset in the model's image (register images: bytes 2k
//   and 2k+1 are register base+k, low byte first); for a repeated record it is
//   the offset of the first instance, Stride the distance between instances.
//   For a K8 parameter Offset is the parameter id and Kind is "k8param".
//   Offset -1 marks a field the page shows that is not in the image (a
//   profile value, the security string, ...).
// - Kind "flag" with BitCount 0 is a whole integer read as on when not 0; a
//   "flag" with BitCount 1 is one bit (BitShift) of the bytes at Offset.
//   "bits" is a group of BitCount bits from BitShift.
// - Min and Max are in stored units and both included; kNoMin/kNoMax when the
//   description gives no limit. For "text" Max is the most characters.
// - Scale is stored units per shown unit (minutes per hour for a UTC offset
//   held in minutes and shown in hours, ...).
// - Codes lists "code=text" pairs separated by ';' exactly as the page lists
//   them (trailing blanks kept).
// - Rows of one model never share bytes, except bit rows of one byte or word
//   whose bits are disjoint, and rows whose Rule says "shares bytes".
#pragma once

#include <QtGlobal>

#include <cstdint>

namespace SecondReading {

// An aggregate without default values, filled by position: a row lists its seventeen values in
// exactly this order. Moving a member therefore means changing every row, and the compiler helps
// only where the types differ. Swapping BitShift with BitCount, or Shows with Rule, still compiles
// and quietly changes the meaning of the table. A row that ends too early compiles as well: the
// members left out become 0 or a null pointer, which is not the same as the empty string used for
// "nothing to note". The strings are literals, so a copied row stays valid and nothing has to be
// freed.
struct TReadField {
    // Joins a field row to its row in kImages, and the spelling must be identical in both tables.
    // Compare the characters, not the pointers, because two equal literals need not have the same
    // address. Compare the whole name as well: "Brellow" is also the beginning of "BrellowGT", so
    // a prefix test would mix two models with quite different images. An offset means nothing
    // without this name. The site name, for instance, starts at byte 0 for QuendalFX, Brellow and
    // BrellowGT, but at byte 664 for K4 and at byte 1082 for K6.
    const char* Model;
    // The control's object name on the editor page, the kind of name the send test passes when it
    // types into "edtSiteName". It is empty where no single control holds the field, as for the
    // reserved flag bits and the QuendalFX alarm grid, so it cannot serve as a key alone: several
    // rows of one model have it empty. Names also repeat between models and vary for the same
    // purpose. The date format is cbxDateFormat for QuendalFX and K6 but cboDateFormat for K4 and
    // Brellow. In a repeated record one name stands for all instances, so the instance number is
    // needed too.
    const char* Control;
    // The caption, or a short description where the page has no control for the field; in those
    // rows it is the only thing that tells one from the next. A unit in parentheses is the unit
    // shown, which need not be the unit stored: "UTC Offset (hours)" has limits of -720 and 840,
    // which are minutes. Wording follows each model, so the same setting is "Username" for K6 and
    // Brellow and "User Name" for BrellowGT, and "Reject" for K4 but "Reject (Low)" for K6.
    // Matching fields across models by label would therefore miss pairs.
    const char* Label;
    // Instance n, counted from 0, starts at Offset + n * Stride. The tenth QuendalFX sensor name
    // is at 56 + 9 * 40 = 416. For a register image, half the offset is added to the first
    // register: the device mode at 572 is register 850 + 286 = 1136. An odd offset is the high
    // byte of its register, so the source at 72 and the format at 73 share register 886. Test for
    // -1 before any such arithmetic, because -1 / 2 is 0 in C++ and would point at the first
    // register of the image.
    qint64 Offset;
    // Bytes taken by one instance, not by the whole repeated group. It is 0 in the rows whose
    // Offset is -1, as they take no bytes. Kind alone does not give the width: a "flag" takes two
    // bytes at QuendalFX offset 46 but one byte at offset 95. For bit rows it is the size of the
    // byte or word that contains the bits. The last byte a row uses is Offset + (Count - 1) *
    // Stride + Width - 1. For the BrellowGT version at 256 that is 259, the last byte of its
    // 260-byte image.
    int Width;
    // Number of instances, and 1 for a single field, including those outside the image, so a loop
    // over the instances always runs at least once. All rows of one record carry the same Count
    // and Stride, which makes instance n of each row belong to the same sensor or alarm. The value
    // must fit the space: four K4 records from byte 8 end at 8 + 4 * 164 = 664, exactly where the
    // site name starts, so a Count of 5 would run into it. Alarm 1 and Alarm 2 of a sensor are
    // separate rows, 34 bytes apart, because each has its own controls.
    int Count;
    // Measured from the start of one instance to the start of the next, so it is the length of the
    // whole record and not the gap after the field. It is 0 where Count is 1, and must not be used
    // as a divisor without looking. The six QuendalFX alarm records show the sum: 456 + 6 * 16 =
    // 552, the offset of the density factor that follows them. The strides used here, 16, 40 and
    // 164, are all even, so a field stays in the same half of its register in every instance; 164
    // bytes are 82 registers.
    int Stride;
    // Says how the bytes are read, and so what Min and Max mean. "hhmm" packs a time as hours *
    // 100 + minutes: 2359 is 23:59, while 1260 lies inside 0-2359 and is still no valid time, so
    // the range alone does not prove the value. "seconds" counts from midnight, with 86399 as
    // 23:59:59. Signs matter too: the ports are "uint16" for K6 and Brellow but "int16" for
    // BrellowGT, where 40000 is held as 40000 - 65536 = -25536. "decfloat" takes six bytes and is
    // not interchangeable with the four-byte "float32". Compare the text, not the pointer.
    const char* Kind;
    // Position of the lowest bit, counted from the least significant bit of the whole value at
    // Offset, whose low byte comes first. The same flag can therefore be written in two ways. Log
    // Min is bit 0 of the single byte at 23 for K4, but bit 8 of the two-byte word at 274 for
    // Brellow, which is bit 0 of byte 275. Changing Width or Offset of a bit row means changing
    // this number too. A value of 0 does not show whether the row is a bit row, since whole fields
    // have 0 here as well; BitCount decides that.
    int BitShift;
    // Greater than 0 only for bit rows, whose mask is ((1 << BitCount) - 1) << BitShift. Bits 5-6
    // of the QuendalFX flags give 3 << 5 = 0x60, and bits 12-15 of the Brellow word give 15 << 12
    // = 0xF000. The seven QuendalFX rows at byte 95 add up to 1 + 1 + 1 + 1 + 1 + 2 + 1 = 8, so
    // each bit of that byte is described once. Because such rows share a byte, storing one of them
    // must keep the others: setting bit 3 in 0x81 has to give 0x89. With 0, a flag stored as 7
    // reads as on.
    int BitCount;
    // The lowest stored value that is still allowed. Divide by Scale before comparing it with what
    // the page shows: -720 minutes are -12 hours. A lower limit of 1 marks fields where 0 is no
    // legal setting, such as the K4 log multiplier, by which unloaded values are divided, or the
    // QuendalFX start month, which is the list index plus one. For text it is 0, so an empty text
    // is within the limits here even where the Rule says that empty is refused, as for the K6 base
    // addresses. In this table kNoMin appears only together with kNoMax.
    qint64 Min;
    // Needs 64 bits because the version stamps go up to 4294967295, beyond a 32-bit int. A text
    // that must keep its NUL has Width - 1 here, but do not compute it that way: the BrellowGT SIM
    // PIN allows 4 characters in 4 bytes, the Brellow SMS numbers 15 in 18, and the security
    // string 10 with a Width of 0. Being in range does not make a value a listed code either. The
    // QuendalFX display format runs from 16 to 83, yet 20 is no entry, and the BrellowGT speed
    // runs to 115200 with only eight speeds listed.
    qint64 Max;
    // A shown number is the stored one divided by this, and a typed number is multiplied by it and
    // cut toward zero. It is 60 in the UTC offset rows and 1 in all others, and never 0, so
    // dividing is possible in every row. The trip through two shown decimals can lose a minute: 50
    // minutes show as 0.83, and 0.83 * 60 = 49.8 is stored as 49, while 45 minutes show as 0.75
    // and come back as 45. Times of day also have 1 here, because their HH:mm:ss form comes from
    // Kind and not from a division.
    int Scale;
    // Split at ';' and then at '=', and do not trim: "1. Analog In " ends in a blank that belongs
    // to the text. The number is the stored value, not the position in the list. Date formats skip
    // 2 and 5, so code 3 is the third entry, at index 2. The same text can have different codes:
    // 9600 is 3 for K4, 4 for Brellow and 9600 itself for BrellowGT. The list can be partial, as
    // for the QuendalFX alarm sensor, which names only 0 although 1-10 are valid. An empty string
    // means that no codes are listed.
    const char* Codes;
    // Free text on how the stored value appears, including what happens to values the list does
    // not know and when the control is hidden. Read it per model, because similar fields behave
    // differently: an unlisted date format 5 is written back unchanged by QuendalFX but becomes 0
    // for K4, K6 and Brellow. The display format formula can be checked against Codes: byte 50
    // gives (50 / 16 - 1) * 4 + 50 % 16 = 2 * 4 + 2 = 10, and index 10 of the list is "000.00". An
    // empty string adds nothing to what Kind, Scale and Codes already say.
    const char* Shows;
    // Free text on how a value is checked and stored, with one phrase that counts as a marker:
    // "shares bytes" excuses a row from the rule against overlaps, so it must survive any
    // rewording. It may stand on only one side of an overlap. The Brellow log flags carry it,
    // while the Mode row at the same offset 274 does not, so both rows of a pair have to be looked
    // at. Elsewhere the text gives the inverse of Shows: display list index 10 is stored as (10 /
    // 4 + 1) * 16 + 10 % 4 = 50.
    const char* Rule;
    // Names the place in the model description that the row was taken from, so that a disagreement
    // can be traced back to the text instead of being settled by copying the program's value.
    // Parts are separated by ';', with the image table first and the editor page after it where
    // one is given. Rows with Offset -1 name only a page, since they have no entry in the image
    // table. It has nothing to do with the "Source" setting of a sensor, which is an ordinary
    // field row. As the last member it is the one left null when a row is a value short.
    const char* Source;
};

// Gives the frame in which the field rows of one model are read: Size limits their offsets and
// Register turns them into device addresses. Size describes the image and not what travels to the
// device. The 812 bytes of QuendalFX would fill 406 registers, yet only the first 600 bytes,
// registers 850-1149, are sent, and the remaining 212 stay in the program. Code that derives a
// transfer length from Size alone would therefore write 106 registers too many for that model.
// Rows are filled by position, and as Size and Register have the same type, swapping them
// compiles.
struct TReadImage {
    // The key that TReadField::Model refers to, spelled the same and present once per model, so a
    // search can stop at the first match. Compare the characters of the whole name. The name
    // cannot be replaced by the other two members: K6 and Brellow both have 1280 bytes from
    // register 1920, and yet their layouts differ from the first bytes on. Byte 22, for instance,
    // is the Brellow power mode but lies inside the APN text of K6. Picking the wrong one of the
    // two would raise no range error, only wrong values.
    const char* Model;
    // Works as an exclusive upper bound: for each row inside the image, Offset + (Count - 1) *
    // Stride + Width must not exceed it. The last K6 field gives 1278 + 2 = 1280 and just fits,
    // and the last field of BrellowGT gives 256 + 4 = 260. Fields need not reach the end, as the
    // last one of QuendalFX stops at 600 of 812. A size of 0 means that there is no byte image to
    // check against, because Offset is then a parameter id. The type matches Offset, so the
    // comparison mixes no signed and unsigned values.
    qint64 Size;     // bytes of the configuration image; 0 for the K8 dictionary
    // Byte k of the image lies in register Register + k / 2, in its low half when k is even. The
    // K4 site name at byte 664 starts in register 768 + 332 = 1100, and the K6 one at 1082 in 1920
    // + 541 = 2461. Check for -1 first, since the sum would otherwise give plausible small numbers
    // for an image that has no registers at all. In the K4 row the value 768 appears twice with
    // different meanings, as bytes of Size and as the first register; its 768 bytes fill 384
    // registers and end at 1151.
    qint64 Register; // first device register, -1 when the image is no register block
};

// Means "no lower limit given", not a limit to be shown or sent. As the smallest 64-bit value it
// lets a plain "value >= Min" test pass for every integer, so range checks need no special case.
// Arithmetic does: negating it or subtracting from it overflows, which is undefined for signed
// integers, and dividing it by Scale gives a number that no longer equals the marker. Compare with
// it before converting. Being inline, it is one object for all sources that include this header,
// and the header can be included in several of them without a duplicate definition.
inline constexpr qint64 kNoMin = INT64_MIN;
// The counterpart for the upper limit, with the same care: adding 1 to it overflows, and so does
// kNoMax - kNoMin, so the size of a range must not be computed before both markers are ruled out.
// The "float32" and "decfloat" rows use the pair, and integer limits could not express a fraction
// for them anyway. It also stands in the date format rows and the K6 camera resolution, where
// codes outside the list can be stored and the list, not a range, says what is known. No text row
// uses it, so a text length can be taken from Max directly.
inline constexpr qint64 kNoMax = INT64_MAX;

// One row for each model that has field rows below, in the same order as their groups; look a
// model up by name and not by position. A new model needs a row here as well as its fields, or its
// offsets have neither bound nor register base. The register blocks follow from the numbers: K4
// covers 768 to 768 + 384 - 1 = 1151, and K6 and Brellow cover 1920 to 1920 + 640 - 1 = 2559.
// BrellowGT has -1 because its settings travel as lines of text, and its offsets apply only to the
// image kept by the program.
inline constexpr TReadImage kImages[] = {
    {"QuendalFX", 812, 850},
    {"K4", 768, 768},
    {"K6", 1280, 1920},
    {"Brellow", 1280, 1920},
    {"BrellowGT", 260, -1},
};

// clang-format off
inline constexpr TReadField kFields[] = {
// ---------------------------------------------------------------- Quendal FX
// 812 bytes; bytes 0-599 are registers 850-1149, bytes 600-811 are kept only
// by the program and never reach the device.
{"QuendalFX","edtSiteName","Site Name",0,20,1,0,"text",0,0,0,19,1,"","a text filling the field without a NUL is read on past the field","copied with its NUL; bytes after the NUL keep what they held","image table, whole image; General page"},
{"QuendalFX","edtUTCOffset","UTC Offset (hours)",20,2,1,0,"int16",0,0,-720,840,60,"","minutes / 60 as \"0.0#\" (570 -> 9.5, 0 -> 0.0)","typed hours must be a number from -12 to +14; stored hours x 60 cut toward zero (5.75 -> 345, -3.3 -> -198)","image table, whole image; General page; write-back"},
{"QuendalFX","cbxDateFormat","Date Format",22,2,1,0,"int16",0,0,kNoMin,kNoMax,1,"0=dd Mth yyyy;1=dd/mm/yyyy;3=dd/mm/yy;4=mm/dd/yyyy;6=mm/dd/yy","codes 2, 5 and outside 0-6 select no entry and are written back unchanged","","image table, date format codes"},
{"QuendalFX","cboUserSDI12Address","SDI-12 Address",24,2,1,0,"int16",0,0,48,57,1,"48=0;49=1;50=2;51=3;52=4;53=5;54=6;55=7;56=8;57=9","a code outside 48-57 shows as \"0\" and is written back as 48","shown only while the device mode is 0 (SDI-12 Device)","image table, whole image; General page"},
{"QuendalFX","spnDayTotalStartHour","Day Totals Start (hour in day)",26,2,1,0,"int16",0,0,0,23,1,"","","","image table, whole image; General page"},
{"QuendalFX","cboYearTotalStartMonth","YTD Totals Start",28,2,1,0,"int16",0,0,1,12,1,"1=1 January;2=1 February;3=1 March;4=1 April;5=1 May;6=1 June;7=1 July;8=1 August;9=1 September;10=1 October;11=1 November;12=1 December","","stored as list index + 1","image table, whole image; General page"},
{"QuendalFX","cboLevelProbeType","Absolute Level Probe Type",30,2,1,0,"int16",0,0,0,1,1,"0=INW PT12;1=INW CT2X","","","image table, whole image; Measurement page"},
{"QuendalFX","cbxRS232Speed","RS232 Port Speed (bps)",32,2,1,0,"int16",0,0,0,6,1,"0=1200;1=2400;2=4800;3=9600;4=19200;5=38400;6=115200","","also the Modbus port speed","image table, RS232 speed codes; Comms page"},
{"QuendalFX","chkAddressFromSerNum","Serial Number as Address",46,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","any non-zero value reads as on","written 1 when checked, else 0; when on the comms address is serial characters 5-8 + address offset","image table, whole image; Comms page"},
{"QuendalFX","spnAddressOffset","Address Offset",48,2,1,0,"int16",0,0,0,32767,1,"","","added to the serial-number address","image table, whole image; Comms page"},
{"QuendalFX","spnBaseAddress","Base Address",50,2,1,0,"int16",0,0,0,32767,1,"","","","image table, whole image; Comms page"},
{"QuendalFX","spnGatewayOffset","Gateway Offset",52,2,1,0,"int16",0,0,0,32767,1,"","","","image table, whole image; Comms page"},
{"QuendalFX","spnRS232LeadInDelay","RS232 Lead-In (bytes)",54,2,1,0,"int16",0,0,0,255,1,"","","","image table, whole image; Comms page"},
{"QuendalFX","edtSensorName","Sensor Name",56,16,10,40,"text",0,0,0,15,1,"","","copied with its NUL","image table, sensor record; Sensors page"},
{"QuendalFX","cboSensorSource","Source",72,1,10,40,"uint8",0,0,0,16,1,"0=0. Disabled;1=1. Analog In ;2=2. Pulse In ;3=3. Auto Pulse;4=4. Frequency;5=5. Raw Pressure ;6=6. Compensated Level;7=7. Barometric Pressure;8=8. Water Temperature;9=9. Air Temperature;10=10. Linear Conductivity;11=11. Non Linear Conductivity;12=12. Supply Volts;13=13. Change of State;14=14. Day to Now;15=15. Year to Date;16=16. Running Total","0 shows the tree caption \"Disabled\"","Scaling Calculator shown only for source 1; Input Debounce only for source 2","image table, sensor record and source codes"},
{"QuendalFX","cboDisplayFormat","Format",73,1,10,40,"uint8",0,0,16,83,1,"16=0;17=0.0;18=0.00;19=0.000;32=00;33=00.0;34=00.00;35=00.000;48=000;49=000.0;50=000.00;51=000.000;64=0000;65=0000.0;66=0000.00;67=0000.000;80=00000;81=00000.0;82=00000.00;83=00000.000","byte b shows as list index (b/16-1)*4 + b mod 16","list index i stored as (i/4+1)*16 + i mod 4; high nibble integer digits 1-5, low nibble decimals 0-3","image table, sensor record and display formats"},
{"QuendalFX","spnNormalLogRate","Log Rate (mins)",74,2,10,40,"int16",0,0,0,1440,1,"","","","image table, sensor record; Sensors page"},
{"QuendalFX","edtMultiplier","Multiplier",76,4,10,40,"float32",0,0,kNoMin,kNoMax,1,"","a stored 0 is replaced by 1.0 in the working copy when the page is filled","engineering value = raw x multiplier + offset; Scaling Calculator sets multiplier and offset","image table, sensor record; sensor page filling"},
{"QuendalFX","edtOffset","Offset",80,4,10,40,"float32",0,0,kNoMin,kNoMax,1,"","","","image table, sensor record"},
{"QuendalFX","edtCalibOffset","Calibration (User) Offset",84,4,10,40,"float32",0,0,kNoMin,kNoMax,1,"","","","image table, sensor record"},
{"QuendalFX","edtUnits","Units",88,6,10,40,"text",0,0,0,5,1,"","","copied with its NUL","image table, sensor record"},
{"QuendalFX","cboSensorProcessMode","Process Mode",94,1,10,40,"uint8",0,0,0,4,1,"0=Instant (latest sample only);1=Period Average;2=Event (pulse sources only);3=Scalar Average;4=1 min Average","","","image table, process modes"},
{"QuendalFX","cbxLogMin","Log Minimum (+20 to array id)",95,1,10,40,"flag",0,1,0,1,1,"","","","image table, sensor record flags"},
{"QuendalFX","cbxLogMax","Log Maximum (+40 to array id)",95,1,10,40,"flag",1,1,0,1,1,"","","","image table, sensor record flags"},
{"QuendalFX","","flags bit 2 (written as 0)",95,1,10,40,"bits",2,1,0,0,1,"","","always written 0","image table, sensor record flags"},
{"QuendalFX","cbxLogFlow","Log Calculated Flow/Total (+80 to array id)",95,1,10,40,"flag",3,1,0,1,1,"","","","image table, sensor record flags"},
{"QuendalFX","cbxLogCheckCount","Log Check Count (+100 to array id)",95,1,10,40,"flag",4,1,0,1,1,"","the box is always hidden","","image table, sensor record flags; Sensors page"},
{"QuendalFX","","flags bits 5-6 (written as 0)",95,1,10,40,"bits",5,2,0,0,1,"","","always written 0","image table, sensor record flags"},
{"QuendalFX","cbxInputDebounce","Input Debounce",95,1,10,40,"flag",7,1,0,1,1,"","shown only while the source is 2","","image table, sensor record flags"},
{"QuendalFX","","Alarm Enable",456,2,6,16,"flag",0,0,0,1,1,"0=no;1=yes","","the alarm grid is shown only; no step writes it back","image table, alarm record; Alarms page"},
{"QuendalFX","","Alarm Dur (mins)",458,2,6,16,"int16",0,0,0,1440,1,"","","","image table, alarm record"},
{"QuendalFX","","Alarm Trigger",460,4,6,16,"float32",0,0,kNoMin,kNoMax,1,"","","","image table, alarm record"},
{"QuendalFX","","Alarm Reset",464,4,6,16,"float32",0,0,kNoMin,kNoMax,1,"","","","image table, alarm record"},
{"QuendalFX","","Alarm Sensor",468,2,6,16,"int16",0,0,0,10,1,"0=None","0 or less shows \"None\"; k shows \"k: \" and sensor k's name; above 10 names no sensor","","image table, alarm record; Alarms page"},
{"QuendalFX","edtUserFactor","User Density Factor",552,4,1,0,"float32",0,0,kNoMin,kNoMax,1,"","the float widened to double, up to 15 significant digits (0.1 -> 0.100000001490116)","must be a number","image table, whole image; Measurement page"},
{"QuendalFX","edtUserOffset","User Offset",556,4,1,0,"float32",0,0,kNoMin,kNoMax,1,"","as the user density factor","must be a number","image table, whole image"},
{"QuendalFX","edtAirTempOffset","Air Temperature Offset",560,4,1,0,"float32",0,0,kNoMin,kNoMax,1,"","as the user density factor","must be a number","image table, whole image"},
{"QuendalFX","dtpMeasureStartTime","First Measurement at",564,4,1,0,"seconds",0,0,0,86399,1,"","HH:mm:ss","hours x 3600 + minutes x 60 + seconds","image table, whole image; Measurement page"},
{"QuendalFX","dtpMeasureInterval","Measurement Interval",568,4,1,0,"seconds",0,0,0,86399,1,"","HH:mm:ss","","image table, whole image"},
{"QuendalFX","cboDeviceMode","Device Mode",572,2,1,0,"int16",0,0,0,1,1,"0=SDI-12 Device;1=Datalogger","","","image table, whole image; General page"},
{"QuendalFX","cboModbusMode","Modbus Mode",574,2,1,0,"int16",0,0,0,2,1,"0=Disabled;1=RTU;2=ASCII","","","image table, whole image; Modbus page"},
{"QuendalFX","spnModbusAddress","Modbus Address",576,2,1,0,"int16",0,0,1,247,1,"","","","image table, whole image"},
{"QuendalFX","cboModbusParity","Modbus Parity",578,2,1,0,"int16",0,0,0,2,1,"0=None;1=Even;2=Odd","","","image table, whole image"},
{"QuendalFX","spnModbusWriteTimeout","Modbus Write Timeout",580,2,1,0,"int16",0,0,0,1440,1,"","","","image table, whole image"},
{"QuendalFX","spnModbusInvalidValue","Invalid Value (for 2 Byte)",582,2,1,0,"int16",0,0,-32768,32767,1,"","","used only when the write time-out is not 0","image table, whole image"},
{"QuendalFX","spnLevelProbeAddress","Probe Modbus Address",584,2,1,0,"int16",0,0,1,255,1,"","","","image table, whole image; Measurement page"},
{"QuendalFX","cboPressureUnits","Probe Pressure Units",586,2,1,0,"int16",0,0,0,3,1,"0=Undefined!;1=kPa;2=PSI;3=mH2O","","","image table, whole image"},
{"QuendalFX","lblConfigurationVersion","Configuration Version",596,4,1,0,"uint32",0,0,0,4294967295LL,1,"","local date and time without zone conversion; 0 shows 1970-01-01 alone","set to the local time of the last send, reset, save or save as default","image table, whole image; top bar"},
{"QuendalFX","spnCommsAddress","Comms Address",-1,0,1,0,"int16",0,0,0,32767,1,"","","the profile's comms address, not in the image; serial characters 5-8 + address offset when Serial Number as Address is on","Comms page"},
{"QuendalFX","edtSecurityString","Security String",-1,0,1,0,"text",0,0,0,10,1,"","","held in the profile's calibration block, not in the image","General page"},
// ---------------------------------------------------------------- Tamrix K4
// 768 bytes = registers 768-1151. Bytes 0-1, 684-721 and 756-767 (time stamp
// included) never reach the device.
{"K4","spnPINCode","PIN Code",2,2,1,0,"int16",0,0,0,9999,1,"","","","image table, whole image; General page"},
{"K4","cbxScanMode","Scan Mode",4,2,1,0,"int16",0,0,0,3,1,"0=Continuous;1=Event;2=Timed;3=Telemetered","","Scan Rate shown only for Timed, Telemetry Port Speed only for Telemetered","image table, whole image; Power page"},
{"K4","spnScanRate","Scan Rate",6,2,1,0,"int16",0,0,0,1440,1,"","","written back also while hidden","image table, whole image; Power page"},
{"K4","edtSensorName","Sensor Name",10,12,4,164,"text",0,0,0,11,1,"","","copied with its NUL; bytes after the NUL keep what they held","image table, sensor record; sensor General tab"},
{"K4","cboSensorSource","Source",8,2,4,164,"int16",0,0,0,13,1,"0=0. Disabled;1=1. Analog In 1;2=2. Analog In 2;3=3. Pulse Input 1;4=4. Pulse Input 2;5=5. Auto Pulse on DI1;6=6. Auto Pulse on DI2;7=7. Freq Input 1;8=8. Freq Input 2;9=9. Up/Down Counter;10=10. Database Loc;11=11. DC power;12=12. SDI-12;13=13. Supply Voltage","0 shows the tree caption \"Disabled\"","SDI-12 address and variable shown for 12; Scaling Calculator for 1 and 2; choosing a source above 0 turns a multiplier text of exactly \"0.0\" into \"1.0\"","image table, sensor record and sources"},
{"K4","cboSensorMode","Mode",22,1,4,164,"uint8",0,0,0,4,1,"0=Instant;1=Period Average;2=Event;3=Scalar Average;4=1 min Average","","low byte of the word at record offset 14","image table, sensor record; Logging tab"},
{"K4","cbxLogMin","Log Min",23,1,4,164,"flag",0,1,0,1,1,"","","","image table, sensor record logging flags"},
{"K4","cbxLogMax","Log Max",23,1,4,164,"flag",1,1,0,1,1,"","","","image table, sensor record logging flags"},
{"K4","cbxLogDev","Log Deviation",23,1,4,164,"flag",2,1,0,1,1,"","","","image table, sensor record logging flags"},
{"K4","cbxLogFlow","Log Flow/Total",23,1,4,164,"flag",3,1,0,1,1,"","","","image table, sensor record logging flags"},
{"K4","","logging flags bits 4-7 (kept as read)",23,1,4,164,"bits",4,4,0,255,1,"","","never changed by the editor","image table, sensor record logging flags"},
{"K4","edtMultiplier","Multiplier",26,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","shortest general text (1 -> 1, 0.5 -> 0.5); a multiplier shown as 0 stays 0","engineering value = raw x multiplier + offset","image table, sensor record; General tab"},
{"K4","edtOffset","Offset",32,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, sensor record"},
{"K4","edtReject","Reject",70,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, sensor record; Logging tab"},
{"K4","spnLogRate","Log Rate (mins)",90,2,4,164,"int16",0,0,0,1440,1,"","","","image table, sensor record"},
{"K4","spnLogMult","Log Multiplier",92,2,4,164,"int16",0,0,1,32767,1,"","","unloaded values of data ids 1-3 are divided by it","image table, sensor record"},
{"K4","cbxEnable1","Alarm 1 enabled",100,2,4,164,"flag",0,0,0,1,1,"0=off;1=on","checked when not 0","","image table, sensor record and alarm record; Alarms tab"},
{"K4","edtTrigger1","Alarm 1 Trigger",104,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","trigger and reset together decide whether the alarm acts on high or low values","image table, alarm record"},
{"K4","edtReset1","Alarm 1 Reset",110,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, alarm record"},
{"K4","spnDuration1","Alarm 1 Duration",116,2,4,164,"int16",0,0,0,1440,1,"","","","image table, alarm record"},
{"K4","cbxEnable2","Alarm 2 enabled",134,2,4,164,"flag",0,0,0,1,1,"0=off;1=on","checked when not 0","","image table, sensor record and alarm record; Alarms tab"},
{"K4","edtTrigger2","Alarm 2 Trigger",138,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, alarm record"},
{"K4","edtReset2","Alarm 2 Reset",144,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, alarm record"},
{"K4","spnDuration2","Alarm 2 Duration",150,2,4,164,"int16",0,0,0,1440,1,"","","","image table, alarm record"},
{"K4","cboSDI12Address","SDI-12 Address",170,1,4,164,"uint8",0,0,0,9,1,"0=0;1=1;2=2;3=3;4=4;5=5;6=6;7=7;8=8;9=9","","written only while the source is 12","image table, sensor record"},
{"K4","cboSDI12Variable","SDI-12 Variable",171,1,4,164,"uint8",0,0,0,9,1,"0=1;1=2;2=3;3=4;4=5;5=6;6=7;7=8;8=9;9=10","stored variable number minus 1","written only while the source is 12","image table, sensor record"},
{"K4","edtSiteName","Site Name",664,20,1,0,"text",0,0,0,19,1,"","","copied with its NUL; bytes after the NUL keep what they held","image table, whole image; General page"},
{"K4","","Digital Output enabled",722,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","","computed: 1 when the digital output mode is not 0, else 0","image table, whole image; write-back"},
{"K4","cbxDIOPolarity","Digital Output Polarity",724,2,1,0,"int16",0,0,0,1,1,"0=Normal;1=Inverted","","","image table, whole image; Digital Output page"},
{"K4","cbxDIOMode","Digital Output Mode",726,2,1,0,"int16",0,0,0,4,1,"0=Disabled;1=Schedule;2=Alarm;3=Permanent ON;4=On Transmit","","start, end, duration and interval shown only for Schedule","image table, whole image"},
{"K4","spnDIODuration","Digital Output Duration (seconds)",728,2,1,0,"int16",0,0,0,1440,1,"","","","image table, whole image"},
{"K4","spnDIOInterval","Digital Output Interval (minutes)",730,2,1,0,"int16",0,0,0,1440,1,"","","","image table, whole image"},
{"K4","dtpDIOStart","Digital Output Start Time",732,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","","image table, whole image"},
{"K4","dtpDIOEnd","Digital Output End Time",734,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","never earlier than the start time (refused whatever the mode); equal is accepted","image table, whole image; write-back"},
{"K4","edtUTCOffset","UTC Offset (hours)",740,2,1,0,"int16",0,0,-720,840,60,"","minutes / 60 as \"0.0#\"","typed hours -12 to +14; stored hours x 60 truncated toward zero","image table, whole image; General page"},
{"K4","cboDateFormat","Date Format",742,2,1,0,"int16",0,0,kNoMin,kNoMax,1,"0=dd Mth yyyy;1=dd/mm/yyyy;3=dd/mm/yy;4=mm/dd/yyyy;6=mm/dd/yy","codes 2, 5 and outside 0-6 show as \"dd Mth yyyy\" and are written back as 0","","image table, date format codes"},
{"K4","cbxRS232Speed","Telemetry Port Speed",744,2,1,0,"int16",0,0,0,5,1,"0=1200;1=2400;2=4800;3=9600;4=19200;5=38400","","written back also while hidden","image table, whole image; Power page"},
{"K4","spnBaseAddress","Base Address",746,2,1,0,"int16",0,0,0,32767,1,"","","","image table, whole image; Comms page"},
{"K4","spnGatewayOffset","Gateway Offset",748,2,1,0,"int16",0,0,0,32767,1,"","","","image table, whole image; Comms page"},
{"K4","spnSupplyLogRate","Supply Log Rate (array id 8)",752,2,1,0,"int16",0,0,0,1440,1,"","","","image table, whole image; Sensor Misc page"},
{"K4","spnTempLogRate","Temp Log Rate (array id 9)",754,2,1,0,"int16",0,0,0,1440,1,"","","","image table, whole image; Sensor Misc page"},
{"K4","lblConfigurationVersion","Configuration Version",760,4,1,0,"uint32",0,0,0,4294967295LL,1,"","local date and time without zone conversion","set at send or save; never written to the device","image table, whole image"},
{"K4","spnCommsAddress","Comms Address",-1,0,1,0,"int16",0,0,0,32767,1,"","","the profile's comms address, not in the image","Comms page"},
{"K4","edtSecurityString","Security String",-1,0,1,0,"text",0,0,0,10,1,"","","held in the profile's calibration block, not in the image","General page"},
// ---------------------------------------------------------------- Tamrix K6
// 1280 bytes = registers 1920-2559. Bytes 0-1 and 1122-1157 are never sent; the
// image has no time stamp.
{"K6","spnPINCode","PIN Code",2,2,1,0,"int16",0,0,0,9999,1,"","","","image table, general part; General page"},
{"K6","cbxPowerMode","Power Mode",4,2,1,0,"int16",0,0,0,2,1,"0=None;1=Partial;2=Full","","","image table, general part; Power page"},
{"K6","edtAPN","APN",6,30,1,0,"text",0,0,0,29,1,"","","read-only until \"Allow changes to unsafe values\" is checked","image table, general part; Modem tab"},
{"K6","edtPrimaryIP","Primary Base IP Address",36,16,1,0,"text",0,0,0,15,1,"","blanks removed; an empty text shows \"0.0.0.0\", which is stored as text at the next write-back","blanks removed; empty is refused","image table, general part; Modem tab"},
{"K6","spnPrimaryPort","Primary Base Port",52,2,1,0,"uint16",0,0,0,65535,1,"","","","image table, general part; Modem tab"},
{"K6","spnBaseAddress","Base Address",54,2,1,0,"int16",0,0,0,32767,1,"","","","image table, general part; Addressing tab"},
{"K6","edtSecondaryIP","Secondary Base IP Address",56,16,1,0,"text",0,0,0,15,1,"","as the primary address","blanks removed; empty is refused","image table, general part; Modem tab"},
{"K6","spnSecondaryPort","Secondary Base Port",72,2,1,0,"uint16",0,0,0,65535,1,"","","","image table, general part; Modem tab"},
{"K6","spnMaxVoiceCycles","Max Voice Cycles",74,2,1,0,"int16",0,0,0,10,1,"","","","image table, general part; Misc tab"},
{"K6","chkForceConnect","Force Connect",76,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, general part; Modem tab"},
{"K6","spnCommsDuration","Comms Duration (seconds)",78,2,1,0,"int16",0,0,0,32767,1,"","","","image table, general part; Schedule tab"},
{"K6","spnCommsInterval","Comms Interval (minutes)",80,2,1,0,"int16",0,0,0,1440,1,"","","","image table, general part; Schedule tab"},
{"K6","dtpCommsStart","Comms Schedule Start Time",82,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","","image table, general part; Schedule tab"},
{"K6","dtpCommsEnd","Comms Schedule End Time",84,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","never earlier than the start time; equal is accepted","image table, general part; Schedule tab"},
{"K6","cbxConnectionMode","Connection Mode",88,2,1,0,"int16",0,0,0,1,1,"0=IP;1=SMS","","","image table, general part; Modem tab"},
{"K6","spnCommsAlarmInterval","Comms Alarm Interval (minutes)",90,2,1,0,"int16",0,0,0,1440,1,"","","","image table, general part; Schedule tab"},
{"K6","spnGatewayOffset","Gateway Offset",92,2,1,0,"int16",0,0,0,32767,1,"","","","image table, general part; Addressing tab"},
{"K6","cbxDateFormat","Date Format",94,2,1,0,"int16",0,0,kNoMin,kNoMax,1,"0=dd Mth yyyy;1=dd/mm/yyyy;3=dd/mm/yy;4=mm/dd/yyyy;6=mm/dd/yy","codes 2, 5 and outside 0-6 show as \"dd Mth yyyy\" and are written back as 0","","image table, date format codes"},
{"K6","cboSensorSource","Source",96,2,6,164,"int16",0,0,0,17,1,"0=0. Disabled;1=1. Analog In 1;2=2. Analog In 2;3=3. Analog In 3;4=4. Analog In 4;5=5. Pulse In 1;6=6. Pulse In 2;7=7. Auto Pulse 1;8=8. Auto Pulse 2;9=9. Frequency 1;10=10. Frequency 2 ;11=11. Up/Down Encoder;12=12. High-Speed Serial;13=13. Database Loc.;14=14. RSSI;15=15. SDI-12;16=16. Quadrature;17=17. DC Power Input","0 shows the tree caption \"Disabled\"","SDI-12 address and variable shown and stored only for 15; choosing a source other than 0 turns a multiplier text of exactly \"0.0\" into \"1.0\"","image table, sensor record and sensor sources"},
{"K6","edtSensorName","Sensor Name",98,12,6,164,"text",0,0,0,11,1,"","","","image table, sensor record; sensor General tab"},
{"K6","cboSensorMode","Mode",110,1,6,164,"uint8",0,0,0,4,1,"0=Instant;1=Period Average;2=Event;3=Scalar Average;4=1 min Average","","low byte of the int16 at record offset 14","image table, sensor record; Logging tab"},
{"K6","cbxLogMin","Log Min",111,1,6,164,"flag",0,1,0,1,1,"","","","image table, sensor record logging flags"},
{"K6","cbxLogMax","Log Max",111,1,6,164,"flag",1,1,0,1,1,"","","","image table, sensor record logging flags"},
{"K6","cbxLogDev","Log Deviation",111,1,6,164,"flag",2,1,0,1,1,"","","","image table, sensor record logging flags"},
{"K6","cbxLogFlow","Log Flow/Total",111,1,6,164,"flag",3,1,0,1,1,"","","","image table, sensor record logging flags"},
{"K6","","logging flags bits 4-7 (left unchanged)",111,1,6,164,"bits",4,4,0,255,1,"","","never changed by the editor","image table, sensor record logging flags"},
{"K6","edtMultiplier","Multiplier",114,6,6,164,"decfloat",0,0,kNoMin,kNoMax,1,"","general floating-point text of the decoded value","","image table, sensor record; sensor General tab"},
{"K6","edtOffset","Offset",120,6,6,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, sensor record"},
{"K6","edtReject","Reject (Low)",158,6,6,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, sensor record; Logging tab"},
{"K6","spnLogRate","Log Rate (mins)",178,2,6,164,"int16",0,0,0,1440,1,"","","","image table, sensor record"},
{"K6","spnLogMult","Log Multiplier",180,2,6,164,"int16",0,0,1,32767,1,"","","","image table, sensor record"},
{"K6","cbxEnable1","Alarm 1 enabled",188,2,6,164,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, alarm record"},
{"K6","edtTrigger1","Alarm 1 Trigger",192,6,6,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, alarm record"},
{"K6","edtReset1","Alarm 1 Reset",198,6,6,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, alarm record"},
{"K6","spnDuration1","Alarm 1 Duration",204,2,6,164,"int16",0,0,0,1440,1,"","","","image table, alarm record"},
{"K6","cbxEnable2","Alarm 2 enabled",222,2,6,164,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, alarm record"},
{"K6","edtTrigger2","Alarm 2 Trigger",226,6,6,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, alarm record"},
{"K6","edtReset2","Alarm 2 Reset",232,6,6,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, alarm record"},
{"K6","spnDuration2","Alarm 2 Duration",238,2,6,164,"int16",0,0,0,1440,1,"","","","image table, alarm record"},
{"K6","cbxVoiceEnable","Enable for Voice/SMS",256,2,6,164,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, sensor record"},
{"K6","cboSDI12Address","SDI-12 Address",258,1,6,164,"uint8",0,0,0,9,1,"0=0;1=1;2=2;3=3;4=4;5=5;6=6;7=7;8=8;9=9","","written only while the source is 15","image table, sensor record"},
{"K6","cboSDI12Variable","SDI-12 Variable",259,1,6,164,"uint8",0,0,0,9,1,"0=1;1=2;2=3;3=4;4=5;5=6;6=7;7=8;8=9;9=10","stored variable number minus 1","written only while the source is 15","image table, sensor record"},
{"K6","edtSiteName","Site Name",1082,20,1,0,"text",0,0,0,19,1,"","","","image table, general part; General page"},
{"K6","edtIPAccept1","IP Acceptance Address 1",1102,4,1,0,"ipv4",0,0,0,4294967295LL,1,"","four octets, most significant first, joined by \".\" (byte 3 is the first octet); 0 is 0.0.0.0","empty is refused; the first four dot-separated parts are stored, each as its low eight bits","image table, IP acceptance entry; Misc tab"},
{"K6","edtIPAccept2","IP Acceptance Address 2",1106,4,1,0,"ipv4",0,0,0,4294967295LL,1,"","four octets, most significant first, joined by \".\" (byte 3 is the first octet); 0 is 0.0.0.0","empty is refused; the first four dot-separated parts are stored, each as its low eight bits","image table, IP acceptance entry; Misc tab"},
{"K6","edtIPAccept3","IP Acceptance Address 3",1110,4,1,0,"ipv4",0,0,0,4294967295LL,1,"","four octets, most significant first, joined by \".\" (byte 3 is the first octet); 0 is 0.0.0.0","empty is refused; the first four dot-separated parts are stored, each as its low eight bits","image table, IP acceptance entry; Misc tab"},
{"K6","edtIPAccept4","IP Acceptance Address 4",1114,4,1,0,"ipv4",0,0,0,4294967295LL,1,"","four octets, most significant first, joined by \".\" (byte 3 is the first octet); 0 is 0.0.0.0","empty is refused; the first four dot-separated parts are stored, each as its low eight bits","image table, IP acceptance entry; Misc tab"},
{"K6","edtIPAccept5","IP Acceptance Address 5",1118,4,1,0,"ipv4",0,0,0,4294967295LL,1,"","four octets, most significant first, joined by \".\" (byte 3 is the first octet); 0 is 0.0.0.0","empty is refused; the first four dot-separated parts are stored, each as its low eight bits","image table, IP acceptance entry; Misc tab"},
{"K6","chkDIO1Enable","DIO1 Enable",1158,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, DIO record; DIO1 tab"},
{"K6","cbxDIO1Polarity","DIO1 Polarity",1160,2,1,0,"int16",0,0,0,1,1,"0=Normal;1=Inverted","","","image table, DIO record; DIO1 tab"},
{"K6","cbxDIO1Mode","DIO1 Mode",1162,2,1,0,"int16",0,0,0,6,1,"0=Link;1=Schedule;2=Remote;3=Sensor 1 Lo Trig;4=Sensor 1 Hi Trig;5=Permanent ON;6=Alarm","","","image table, DIO record; DIO1 tab"},
{"K6","spnDIO1Duration","DIO1 Duration (seconds)",1164,2,1,0,"int16",0,0,0,1440,1,"","","","image table, DIO record; DIO1 tab"},
{"K6","spnDIO1Interval","DIO1 Interval (minutes)",1166,2,1,0,"int16",0,0,0,1440,1,"","","","image table, DIO record; DIO1 tab"},
{"K6","dtpDIO1Start","DIO1 Start Time",1168,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","","image table, DIO record; DIO1 tab"},
{"K6","dtpDIO1End","DIO1 End Time",1170,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","never earlier than the start time; equal is accepted","image table, DIO record; DIO1 tab"},
{"K6","chkDIO2Enable","DIO2 Enable",1172,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, DIO record; DIO2 tab"},
{"K6","cbxDIO2Polarity","DIO2 Polarity",1174,2,1,0,"int16",0,0,0,1,1,"0=Normal;1=Inverted","","","image table, DIO record; DIO2 tab"},
{"K6","cbxDIO2Mode","DIO2 Mode",1176,2,1,0,"int16",0,0,0,6,1,"0=Link;1=Schedule;2=Remote;3=Sensor 1 Lo Trig;4=Sensor 1 Hi Trig;5=Permanent ON;6=Alarm","","","image table, DIO record; DIO2 tab"},
{"K6","spnDIO2Duration","DIO2 Duration (seconds)",1178,2,1,0,"int16",0,0,0,1440,1,"","","","image table, DIO record; DIO2 tab"},
{"K6","spnDIO2Interval","DIO2 Interval (minutes)",1180,2,1,0,"int16",0,0,0,1440,1,"","","","image table, DIO record; DIO2 tab"},
{"K6","dtpDIO2Start","DIO2 Start Time",1182,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","","image table, DIO record; DIO2 tab"},
{"K6","dtpDIO2End","DIO2 End Time",1184,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","never earlier than the start time; equal is accepted","image table, DIO record; DIO2 tab"},
{"K6","spnSIMPIN","SIM PIN",1188,2,1,0,"int16",0,0,0,9999,1,"","","disabled until \"Allow changes to unsafe values\" is checked","image table, general part; Modem tab"},
{"K6","edtSMSPrimary","Primary SMS Number",1190,16,1,0,"text",0,0,0,15,1,"","","","image table, general part; SMS Numbers page"},
{"K6","cbxIPMode","IP Mode",1206,2,1,0,"int16",0,0,0,1,1,"0=TCP;1=UDP","","","image table, general part; Modem tab"},
{"K6","edtSMSSecondary","Secondary SMS Number",1208,16,1,0,"text",0,0,0,15,1,"","","","image table, general part; SMS Numbers page"},
{"K6","spnNumSamplesToReport","Num Samples to Report",1224,2,1,0,"int16",0,0,0,32767,1,"","","","image table, general part; Misc tab"},
{"K6","edtUTCOffset","UTC Offset (hours)",1226,2,1,0,"int16",0,0,-720,840,60,"","minutes / 60 as \"0.0#\" (20 minutes show 0.33 and are written back as 19)","typed hours -12 to +14; stored hours x 60 cut toward zero","image table, general part; General page"},
{"K6","spnDataBlockFormat","Data Block Format",1228,2,1,0,"int16",0,0,0,15,1,"","","","image table, general part; Misc tab"},
{"K6","cbxRS232Speed","RS232 Port Speed",1230,2,1,0,"int16",0,0,0,5,1,"0=1200;1=2400;2=4800;3=9600;4=19200;5=38400","","","image table, general part; Misc tab"},
{"K6","cbxPowerSource","Power Source",1232,2,1,0,"int16",0,0,0,1,1,"0=DC;1=Solar","","","image table, general part; Power page"},
{"K6","cbxCameraResolution","Camera Resolution",1234,2,1,0,"int16",0,0,kNoMin,kNoMax,1,"0=Disabled;1=80x64;3=160x128;5=320x240;7=640x480","any other code selects no entry and stays stored until an entry is picked","","image table, camera resolution codes; Camera page"},
{"K6","edtBattOffset","Battery Volts (array id 7) Offset",1236,6,1,0,"decfloat",0,0,kNoMin,kNoMax,1,"","","must be a number","image table, internal channel record; Battery Volts page"},
{"K6","spnBattLogRate","Battery Volts (array id 7) Log Rate (mins)",1242,2,1,0,"int16",0,0,0,1440,1,"","","","image table, internal channel record; Battery Volts page"},
{"K6","spnBattTrigger","Battery Volts (array id 7) Trigger",1244,2,1,0,"int16",0,0,0,32767,1,"","","","image table, internal channel record; Battery Volts page"},
{"K6","spnBattReset","Battery Volts (array id 7) Reset",1246,2,1,0,"int16",0,0,0,32767,1,"","","","image table, internal channel record; Battery Volts page"},
{"K6","chkBattVoiceEnable","Battery Volts (array id 7) Enable for Voice/SMS",1248,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, internal channel record; Battery Volts page"},
{"K6","edtSupplyOffset","Supply Volts (array id 8) Offset",1250,6,1,0,"decfloat",0,0,kNoMin,kNoMax,1,"","","must be a number","image table, internal channel record; Supply Volts page"},
{"K6","spnSupplyLogRate","Supply Volts (array id 8) Log Rate (mins)",1256,2,1,0,"int16",0,0,0,1440,1,"","","","image table, internal channel record; Supply Volts page"},
{"K6","spnSupplyTrigger","Supply Volts (array id 8) Trigger",1258,2,1,0,"int16",0,0,0,32767,1,"","","","image table, internal channel record; Supply Volts page"},
{"K6","spnSupplyReset","Supply Volts (array id 8) Reset",1260,2,1,0,"int16",0,0,0,32767,1,"","","","image table, internal channel record; Supply Volts page"},
{"K6","chkSupplyVoiceEnable","Supply Volts (array id 8) Enable for Voice/SMS",1262,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, internal channel record; Supply Volts page"},
{"K6","edtTempOffset","Temperature (array id 9) Offset",1264,6,1,0,"decfloat",0,0,kNoMin,kNoMax,1,"","","must be a number","image table, internal channel record; Temperature page"},
{"K6","spnTempLogRate","Temperature (array id 9) Log Rate (mins)",1270,2,1,0,"int16",0,0,0,1440,1,"","","","image table, internal channel record; Temperature page"},
{"K6","spnTempTrigger","Temperature (array id 9) Trigger",1272,2,1,0,"int16",0,0,0,32767,1,"","","","image table, internal channel record; Temperature page"},
{"K6","spnTempReset","Temperature (array id 9) Reset",1274,2,1,0,"int16",0,0,0,32767,1,"","","","image table, internal channel record; Temperature page"},
{"K6","chkTempVoiceEnable","Temperature (array id 9) Enable for Voice/SMS",1276,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, internal channel record; Temperature page"},
{"K6","chkWXT5x0","WXT5x0 Connected",1278,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, general part; SensorMisc page"},
{"K6","spnCommsAddress","Comms Address",-1,0,1,0,"int16",0,0,0,32767,1,"","","the profile's comms address, not in the image","Addressing tab"},
{"K6","edtSecurityString","Security String",-1,0,1,0,"text",0,0,0,10,1,"","","held in the profile's calibration block, not in the image","General page"},
{"K6","edtUsername","Username",-1,0,1,0,"text",0,0,0,29,1,"","","no field in the image; always disabled","Modem tab"},
{"K6","edtPassword","Password",-1,0,1,0,"text",0,0,0,29,1,"","","no field in the image; always disabled","Modem tab"},
// ---------------------------------------------------------------- Brellow
// 1280 bytes = registers 1920-2559. Bytes 20-21 and 916-933 are never sent.
{"Brellow","edtSiteName","Site Name",0,20,1,0,"text",0,0,0,19,1,"","a text with \"<empty>\" shows as empty","","image table, general and comms part; General sheet"},
{"Brellow","cbxPowerMode","Power Mode",22,2,1,0,"int16",0,0,0,2,1,"0=None;1=Partial;2=Full","","","image table, general and comms part; Power sheet"},
{"Brellow","edtAPN","APN",24,30,1,0,"text",0,0,0,29,1,"","","written back only while \"Allow changes to unsafe values\" is ticked","image table, general and comms part; Modem sheet"},
{"Brellow","edtPrimaryIP","Primary Base IP Address",54,16,1,0,"text",0,0,0,15,1,"","blanks removed; empty shows \"0.0.0.0\"","blanks removed; empty is refused","image table, general and comms part; Modem sheet"},
{"Brellow","spnPrimaryPort","Primary Base Port",70,2,1,0,"uint16",0,0,0,65535,1,"","","","image table, general and comms part; Modem sheet"},
{"Brellow","spnBaseAddress","Base Address",72,2,1,0,"int16",0,0,0,32767,1,"","","","image table, general and comms part; Addressing sheet"},
{"Brellow","edtSecondaryIP","Secondary Base IP Address",74,16,1,0,"text",0,0,0,15,1,"","blanks removed; empty shows \"0.0.0.0\"","blanks removed; empty is refused","image table, general and comms part; Modem sheet"},
{"Brellow","spnSecondaryPort","Secondary Base Port",90,2,1,0,"uint16",0,0,0,65535,1,"","","","image table, general and comms part; Modem sheet"},
{"Brellow","spnTCPServerUpTime","TCP Server Up Time (mins)",92,2,1,0,"int16",0,0,0,1440,1,"","","shares bytes with Inhibit Announcement: written from this spin with IP mode TCP; shown only with connection mode IP and IP mode TCP","image table, general and comms part; Modem sheet"},
{"Brellow","chkInhibitUDPAnnouncement","Inhibit Announcement",92,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when the word is not 0","shares bytes with TCP Server Up Time: written 0 or 1 with IP mode UDP","image table, general and comms part; Modem sheet"},
{"Brellow","spnCommsDuration","Comms Duration (seconds)",94,2,1,0,"int16",0,0,0,32767,1,"","","","image table, general and comms part; Schedule sheet"},
{"Brellow","spnCommsOnInterval","Comms On Interval (minutes)",96,2,1,0,"int16",0,0,0,1440,1,"","","","image table, general and comms part; Schedule sheet"},
{"Brellow","spnCommsOffInterval","Comms Alarm Interval (minutes)",98,2,1,0,"int16",0,0,0,1440,1,"","","","image table, general and comms part; Schedule sheet"},
{"Brellow","dtpCommsStart","Comms Schedule Start",100,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","","image table, general and comms part; Schedule sheet"},
{"Brellow","dtpCommsEnd","Comms Schedule End",102,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","never earlier than the start; equal passes","image table, general and comms part; Schedule sheet"},
{"Brellow","chkConnectOnStart","Connect on Startup",104,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, general and comms part; Modem sheet"},
{"Brellow","cbxConnectionMode","Connection Mode",106,2,1,0,"int16",0,0,0,1,1,"0=IP;1=SMS","","SMS hides the IP mode and the TCP server up time","image table, general and comms part; Modem sheet"},
{"Brellow","spnGatewayOffset","Gateway Offset",108,2,1,0,"int16",0,0,0,32767,1,"","","","image table, general and comms part; Addressing sheet"},
{"Brellow","edtUsername","Username",110,30,1,0,"text",0,0,0,29,1,"","","written back only while \"Allow changes to unsafe values\" is ticked","image table, general and comms part; Modem sheet"},
{"Brellow","edtPassword","Password",140,30,1,0,"text",0,0,0,29,1,"","","written back only while \"Allow changes to unsafe values\" is ticked","image table, general and comms part; Modem sheet"},
{"Brellow","cbxHostType","Host Type",170,2,1,0,"int16",0,0,0,3,1,"0=Normal;1=CSI Array;2=Unidata;3=Standalone","","","image table, general and comms part; Misc sheet"},
{"Brellow","cbxRS232Speed","RS232 Port Speed",172,2,1,0,"int16",0,0,1,6,1,"1=1200;2=2400;3=4800;4=9600;5=19200;6=38400","","stored as list index + 1","image table, general and comms part; Misc sheet"},
{"Brellow","cboDateFormat","Date Format",178,2,1,0,"int16",0,0,kNoMin,kNoMax,1,"0=dd Mth yyyy;1=dd/mm/yyyy;3=dd/mm/yy;4=mm/dd/yyyy;6=mm/dd/yy","codes 2, 5 and unlisted codes show as \"dd Mth yyyy\" (written back as 0)","","image table, general and comms part; General sheet"},
{"Brellow","edtIPAccept1","IP Acceptance Address 1",182,4,1,0,"ipv4",0,0,0,4294967295LL,1,"","dotted a.b.c.d from the bytes d, c, b, a","empty is refused; the first four dot-separated parts are stored, each as its low 8 bits","image table, general and comms part; Misc sheet"},
{"Brellow","edtIPAccept2","IP Acceptance Address 2",186,4,1,0,"ipv4",0,0,0,4294967295LL,1,"","dotted a.b.c.d from the bytes d, c, b, a","empty is refused; the first four dot-separated parts are stored, each as its low 8 bits","image table, general and comms part; Misc sheet"},
{"Brellow","edtIPAccept3","IP Acceptance Address 3",190,4,1,0,"ipv4",0,0,0,4294967295LL,1,"","dotted a.b.c.d from the bytes d, c, b, a","empty is refused; the first four dot-separated parts are stored, each as its low 8 bits","image table, general and comms part; Misc sheet"},
{"Brellow","edtIPAccept4","IP Acceptance Address 4",194,4,1,0,"ipv4",0,0,0,4294967295LL,1,"","dotted a.b.c.d from the bytes d, c, b, a","empty is refused; the first four dot-separated parts are stored, each as its low 8 bits","image table, general and comms part; Misc sheet"},
{"Brellow","edtIPAccept5","IP Acceptance Address 5",198,4,1,0,"ipv4",0,0,0,4294967295LL,1,"","dotted a.b.c.d from the bytes d, c, b, a","empty is refused; the first four dot-separated parts are stored, each as its low 8 bits","image table, general and comms part; Misc sheet"},
{"Brellow","edtSMSPrimary","Primary SMS Number",202,18,1,0,"text",0,0,0,15,1,"","","","image table, general and comms part; SMS Numbers sheet"},
{"Brellow","edtSMSSecondary","Secondary SMS Number",220,18,1,0,"text",0,0,0,15,1,"","","","image table, general and comms part; SMS Numbers sheet"},
{"Brellow","edtUTCOffset","UTC Offset (hours)",238,2,1,0,"int16",0,0,-720,840,60,"","minutes / 60 as \"0.0#\" (330 -> 5.5, -60 -> -1.0)","typed hours -12 to +14; stored hours x 60 cut toward zero","image table, general and comms part; General sheet"},
{"Brellow","spnSIMPIN","SIM PIN",240,2,1,0,"int16",0,0,0,9999,1,"","","written back only while \"Allow changes to unsafe values\" is ticked","image table, general and comms part; Modem sheet"},
{"Brellow","chkSerialNumAsAddress","Serial Number as Address",246,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","when on the comms address is serial characters 5-8 + address offset","image table, general and comms part; Addressing sheet"},
{"Brellow","spnAddressOffset","Address Offset",248,2,1,0,"int16",0,0,0,32767,1,"","","shown only while Serial Number as Address is ticked","image table, general and comms part; Addressing sheet"},
{"Brellow","chkDualBaseMode","Dual Base Mode",250,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, general and comms part; Modem sheet"},
{"Brellow","spnSupplyLogRate","Supply Log Rate (array id 7)",252,2,1,0,"int16",0,0,0,1440,1,"","","","image table, general and comms part; SensorMisc sheet"},
{"Brellow","spnRSSILogRate","RSSI Log Rate (array id 8)",254,2,1,0,"int16",0,0,0,1440,1,"","","","image table, general and comms part; SensorMisc sheet"},
{"Brellow","spnTempLogRate","Temp Log Rate (array id 9)",256,2,1,0,"int16",0,0,0,1440,1,"","","","image table, general and comms part; SensorMisc sheet"},
{"Brellow","chkDiagLogEnable","Diagnostic Log Enable",258,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, general and comms part; SensorMisc sheet"},
{"Brellow","cboSensorSource","Source",260,2,4,164,"int16",0,0,0,6,1,"0=0. Disabled;1=1. Analog In;2=2. Pulse In;3=3. Auto Pulse;4=4. Frequency;5=5. Database Loc.;6=6. F.P. Database Loc.","0 shows the tree caption \"Disabled\"","a source above 0 turns a multiplier text of exactly \"0.0\" into \"1.0\"; Scaling Calculator shown only for 1","image table, sensor record; sensor General sheet"},
{"Brellow","edtSensorName","Sensor Name",262,12,4,164,"text",0,0,0,11,1,"","","","image table, sensor record; sensor General sheet"},
{"Brellow","cboSensorMode","Mode",274,1,4,164,"uint8",0,0,0,4,1,"0=Instant;1=Period Average;2=Event;3=Scalar Average;4=1 min Average","","low byte of the word at record offset 14","image table, sensor record; Logging sheet"},
{"Brellow","cbxLogMin","Log Min",274,2,4,164,"flag",8,1,0,1,1,"","","shares bytes with Mode (bit 8 of the word at record offset 14)","image table, sensor record word 14"},
{"Brellow","cbxLogMax","Log Max",274,2,4,164,"flag",9,1,0,1,1,"","","shares bytes with Mode (bit 9)","image table, sensor record word 14"},
{"Brellow","cbxLogDev","Log Deviation",274,2,4,164,"flag",10,1,0,1,1,"","","shares bytes with Mode (bit 10)","image table, sensor record word 14"},
{"Brellow","cbxLogFlow","Log Flow/Total",274,2,4,164,"flag",11,1,0,1,1,"","","shares bytes with Mode (bit 11)","image table, sensor record word 14"},
{"Brellow","","word 14 bits 12-15 (kept)",274,2,4,164,"bits",12,4,0,15,1,"","","shares bytes with Mode; never changed by the editor","image table, sensor record word 14"},
{"Brellow","edtMultiplier","Multiplier",278,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","shortest decimal text","","image table, sensor record"},
{"Brellow","edtOffset","Offset",284,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, sensor record"},
{"Brellow","edtReject","Reject",322,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, sensor record; Logging sheet"},
{"Brellow","spnLogRate","Log Rate (mins)",342,2,4,164,"int16",0,0,0,1440,1,"","","","image table, sensor record"},
{"Brellow","spnLogMult","Log Multiplier",344,2,4,164,"int16",0,0,1,32767,1,"","","","image table, sensor record"},
{"Brellow","cbxEnable1","Alarm 1 enabled",352,2,4,164,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, alarm record"},
{"Brellow","edtTrigger1","Alarm 1 Trigger",356,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","compared with the reset value it makes the alarm act high or low","image table, alarm record"},
{"Brellow","edtReset1","Alarm 1 Reset",362,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, alarm record"},
{"Brellow","spnDuration1","Alarm 1 Duration",368,2,4,164,"int16",0,0,0,1440,1,"","","","image table, alarm record"},
{"Brellow","cbxEnable2","Alarm 2 enabled",386,2,4,164,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, alarm record"},
{"Brellow","edtTrigger2","Alarm 2 Trigger",390,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","compared with the reset value it makes the alarm act high or low","image table, alarm record"},
{"Brellow","edtReset2","Alarm 2 Reset",396,6,4,164,"decfloat",0,0,kNoMin,kNoMax,1,"","","","image table, alarm record"},
{"Brellow","spnDuration2","Alarm 2 Duration",402,2,4,164,"int16",0,0,0,1440,1,"","","","image table, alarm record"},
{"Brellow","cbxVoiceEnable","Enable for SMS",420,2,4,164,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, sensor record"},
{"Brellow","spnPowerDuration","Power Schedule Duration (seconds)",934,2,1,0,"int16",0,0,0,1440,1,"","","","image table, power schedule and user values; Power sheet"},
{"Brellow","spnPowerOnInterval","Power Schedule On Interval (minutes)",936,2,1,0,"int16",0,0,0,1440,1,"","","","image table, power schedule and user values; Power sheet"},
{"Brellow","spnPowerOffInterval","Power Schedule Off Interval (minutes)",938,2,1,0,"int16",0,0,0,1440,1,"","","","image table, power schedule and user values; Power sheet"},
{"Brellow","dtpPowerStart","Power Schedule Start",940,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","","image table, power schedule and user values; Power sheet"},
{"Brellow","dtpPowerEnd","Power Schedule End",942,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","never earlier than the start; equal passes","image table, power schedule and user values; Power sheet"},
{"Brellow","spnUserCfg1","User Configuration 1",944,2,1,0,"int16",0,0,0,32767,1,"","","","image table, power schedule and user values; User Config sheet"},
{"Brellow","spnUserCfg2","User Configuration 2",946,2,1,0,"int16",0,0,0,32767,1,"","","","image table, power schedule and user values; User Config sheet"},
{"Brellow","spnUserCfg3","User Configuration 3",948,2,1,0,"int16",0,0,0,32767,1,"","","","image table, power schedule and user values; User Config sheet"},
{"Brellow","spnUserCfg4","User Configuration 4",950,2,1,0,"int16",0,0,0,32767,1,"","","","image table, power schedule and user values; User Config sheet"},
{"Brellow","spnUserCfg5","User Configuration 5",952,2,1,0,"int16",0,0,0,32767,1,"","","","image table, power schedule and user values; User Config sheet"},
{"Brellow","spnUserCfg6","User Configuration 6",954,2,1,0,"int16",0,0,0,32767,1,"","","","image table, power schedule and user values; User Config sheet"},
{"Brellow","spnUserCfg7","User Configuration 7",956,2,1,0,"int16",0,0,0,32767,1,"","","","image table, power schedule and user values; User Config sheet"},
{"Brellow","spnUserCfg8","User Configuration 8",958,2,1,0,"int16",0,0,0,32767,1,"","","","image table, power schedule and user values; User Config sheet"},
{"Brellow","spnUserCfg9","User Configuration 9",960,2,1,0,"int16",0,0,0,32767,1,"","","","image table, power schedule and user values; User Config sheet"},
{"Brellow","spnUserCfg10","User Configuration 10",962,2,1,0,"int16",0,0,0,32767,1,"","","","image table, power schedule and user values; User Config sheet"},
{"Brellow","cbxIPMode","IP Mode",964,2,1,0,"int16",0,0,0,1,1,"0=TCP;1=UDP","","decides what the word at 92 holds","image table, power schedule and user values; Modem sheet"},
{"Brellow","chkDINConnectReq","Connect on DIN Request",968,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","","image table, power schedule and user values; Misc sheet"},
{"Brellow","edtGDSPSMSNo","GDSP SMS Number",1172,16,1,0,"text",0,0,0,15,1,"","an empty text shows \"310000202\", which is written back at the next validation","","image table, power schedule and user values; SMS Numbers sheet"},
{"Brellow","lblConfigurationVersion","Configuration Version",1276,4,1,0,"uint32",0,0,0,4294967295LL,1,"","local wall-clock time taken as if it were UTC","set at every send and save","image table, power schedule and user values"},
{"Brellow","spnCommsAddress","Comms Address",-1,0,1,0,"int16",0,0,0,32767,1,"","","the profile's comms address, not in the image; serial characters 5-8 + address offset (read-only) while Serial Number as Address is ticked","Addressing sheet"},
{"Brellow","edtSecurityString","Security String",-1,0,1,0,"text",0,0,0,10,1,"","","held in the profile's calibration block, not in the image","General sheet"},
// ---------------------------------------------------------------- Brellow GT
// 260 bytes, no registers: the image travels as a 24-line text on the cellular
// module (line 0 "CfgStart"). Every byte belongs to a field.
{"BrellowGT","edtSiteName","Site Name",0,20,1,0,"text",0,0,0,19,1,"","a text with \"<empty>\" shows as empty","text line 1","image table, whole image; General page"},
{"BrellowGT","edtAPN","APN",20,40,1,0,"text",0,0,0,39,1,"","","text line 2; written back only while \"Allow changes to unsafe values\" is checked","image table, whole image; Modem page"},
{"BrellowGT","edtUsername","User Name",60,40,1,0,"text",0,0,0,39,1,"","","text line 3; written back only while \"Allow changes to unsafe values\" is checked","image table, whole image; Modem page"},
{"BrellowGT","edtPassword","Password",100,40,1,0,"text",0,0,0,39,1,"","","text line 4; written back only while \"Allow changes to unsafe values\" is checked","image table, whole image; Modem page"},
{"BrellowGT","edtPrimaryHostName","Primary Base Address",140,40,1,0,"text",0,0,0,39,1,"","blanks removed; empty shows \"0.0.0.0\"; label \"DNS Address:\" while Use DNS is on, else \"IP Address:\"","text line 5; with DNS on stored unchanged (empty allowed); with DNS off blanks removed and empty refused","image table, whole image; Modem page"},
{"BrellowGT","spnPrimaryPort","Primary Base Port",180,2,1,0,"int16",0,0,0,65535,1,"","a port above 32767 travels as a negative line (40000 as -25536)","text line 6; the page offers 0-65535 in a signed 16-bit field (low 16 bits stored)","image table, whole image; Modem page"},
{"BrellowGT","chkPrimaryUseDNS","Primary Use DNS for IP address",182,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when above 0","text line 7","image table, whole image; Modem page"},
{"BrellowGT","edtSecondaryHostName","Secondary Base Address",184,40,1,0,"text",0,0,0,39,1,"","as the primary address","text line 8; as the primary address","image table, whole image; Modem page"},
{"BrellowGT","spnSecondaryPort","Secondary Base Port",224,2,1,0,"int16",0,0,0,65535,1,"","a port above 32767 travels as a negative line","text line 9; low 16 bits stored","image table, whole image; Modem page"},
{"BrellowGT","chkSecondaryUseDNS","Secondary Use DNS for IP address",226,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when above 0","text line 10","image table, whole image; Modem page"},
{"BrellowGT","chkConnectOnStart","Connect on Startup",228,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when above 0","text line 22; stays 0 when the text has only 22 lines","image table, whole image; Modem page"},
{"BrellowGT","edtUTCOffset","UTC Offset (hours)",230,2,1,0,"int16",0,0,-720,840,60,"","minutes / 60 as \"0.0#\" (330 -> 5.5, -225 -> -3.75)","text line 23; typed hours -12 to +14, stored hours x 60 cut toward zero; stays 0 when the text has only 22 lines","image table, whole image; General page"},
{"BrellowGT","dtpCommsStart","Comms Schedule Start",232,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","text line 11","image table, whole image; Schedule page"},
{"BrellowGT","dtpCommsEnd","Comms Schedule End",234,2,1,0,"hhmm",0,0,0,2359,1,"","an impossible hhmm value is reported and shows 00:00","text line 12; not earlier than the start (refused, the old value kept); equal accepted","image table, whole image; Schedule page"},
{"BrellowGT","spnCommsDuration","Comms Duration (seconds)",236,2,1,0,"int16",0,0,0,32767,1,"","","text line 13; warned (kept) when an interval of at least 1 minute x 60 is not above a duration of at least 1","image table, whole image; Schedule page"},
{"BrellowGT","spnCommsOnInterval","On Interval (minutes)",238,2,1,0,"int16",0,0,0,1440,1,"","","text line 14","image table, whole image; Schedule page"},
{"BrellowGT","spnCommsOffInterval","Off Interval (minutes)",240,2,1,0,"int16",0,0,0,1440,1,"","","text line 15","image table, whole image; Schedule page"},
{"BrellowGT","spnCommsAddress","Comms Address",242,2,1,0,"int16",0,0,0,32767,1,"","the page shows the profile's comms address, not this field","text line 16; set from the target comms address at Send (serial characters 5-8 + address offset when Serial Number as Address is on); never taken from a loaded file; Reset Device sends the defaults file's value","image table, whole image; Addressing page"},
{"BrellowGT","chkAddressFromSerNum","Serial Number as Address",244,2,1,0,"flag",0,0,0,1,1,"0=off;1=on","on when not 0","text line 17","image table, whole image; Addressing page"},
{"BrellowGT","spnAddressOffset","Address Offset",246,2,1,0,"int16",0,0,0,32767,1,"","","text line 18","image table, whole image; Addressing page"},
{"BrellowGT","edtSIMPIN","SIM PIN",248,4,1,0,"text",0,0,0,4,1,"","the first 4 characters","text line 19; a 4-character PIN fills the field without a NUL and never touches the speed at 252; written back only while \"Allow changes to unsafe values\" is checked","image table, whole image; Modem page"},
{"BrellowGT","cbxRS232Speed","RS232 Port Speed (bps)",252,4,1,0,"uint32",0,0,0,115200,1,"1200=1200;2400=2400;4800=4800;9600=9600;19200=19200;38400=38400;57600=57600;115200=115200","a speed not in the list selects \"1200\"","text line 20; 0 when no entry is shown","image table, whole image; General page"},
{"BrellowGT","lblConfigurationVersion","Configuration Version",256,4,1,0,"uint32",0,0,0,4294967295LL,1,"","local time counted without zone conversion; 0 shows 1 January 1970 without a time","text line 21; set at send, save, save as default and reset","image table, whole image"},
};
// clang-format on

} // namespace SecondReading
