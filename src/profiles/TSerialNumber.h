#pragma once

#include <QString>

#include <optional>
#include <utility>

// A device's serial number as it crosses into the program: typed into a
// serial-number box, given by "Make Next", read from a stored record or
// reported by the logger. It names the device's records in the
// manufacturing database, its profile's folder and its sample store, so
// every place that takes one takes it through Parse, which refuses
// - an empty number: no record, folder or send is made under no number;
// - a number longer than the model keeps: the Tamrix K8 family holds 8
//   characters in its calibration table, every other model 16 in its
//   calibration block; a longer one would be cut and name another device;
// - the form of a working profile's name ("temp" and digits, in any letter
//   case, as the profile list compares keys): its folder would be taken for
//   a leftover and removed at the next start;
// - a character the logger's code page (Windows-1252) cannot hold, or one
//   a folder name cannot hold (a path separator, a control character, a
//   blank at either end);
// - what the profile list cannot hold as a key and a section (an "=" or
//   "]", a "[" or ";" at the start, the list's own section's name): the
//   profile filed under the number would drop out of the list;
// - the name of a folder the program keeps for itself in the data folder
//   ("Logs", "Temp", ... in any letter case; KeptFolderName): the profile
//   would be filed inside that folder, among the program's own files.
// Each refusal is a message that names the field the number came from.
class TSerialNumber {
public:
    // The calibration block's serial-number field, and the K8 calibration
    // table's.
    static constexpr int kBlockWidth = 16;
    static constexpr int kK8TableWidth = 8;
    // The characters a logger of the type keeps (type 0, no model yet: the
    // calibration block's field).
    [[nodiscard]] static int FieldWidth(int loggerType);

    enum class TRefusal { None, Empty, TooLong, WorkingProfileName, NotInCodePage, NotAFolderName, NotAListKey, KeptFolder };
    struct TParsed;
    // text as it came from the field named field ("Serial Number"), for a
    // logger of loggerType.
    [[nodiscard]] static TParsed Parse(const QString& text, int loggerType, const QString& field);
    // The number a logger's serial-number field tells, from the field's
    // text: without the blanks that pad it at either end ("SIM0001 " is the
    // logger SIM0001, whose profile folder, files and connection log are
    // named so). Whether a device can go by it is Parse's to say, where the
    // number files or stores something: a logger that tells a number no
    // device can go by is told so there, naming it, not taken for one that
    // tells none.
    [[nodiscard]] static QString ToldText(const QString& fieldText);
    // Parse without the width (a number already on the device or on record,
    // where the model's field is not known): the other refusals stand.
    [[nodiscard]] static TParsed ParseAnyWidth(const QString& text, const QString& field);

    [[nodiscard]] const QString& Text() const { return FText; }
    friend bool operator==(const TSerialNumber& a, const TSerialNumber& b) { return a.FText == b.FText; }

private:
    explicit TSerialNumber(QString text) : FText(std::move(text)) {}
    [[nodiscard]] static TParsed Check(const QString& text, int width, const QString& field);
    QString FText;
};

struct TSerialNumber::TParsed {
    std::optional<TSerialNumber> Number;
    TRefusal Refusal = TRefusal::None;
    QString Message; // empty when taken
    [[nodiscard]] bool Ok() const { return Number.has_value(); }
};
