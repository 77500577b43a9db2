#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

// A device's 256-byte identity and calibration record, as the device keeps
// it at memory 1024, the profile holds it and the manufacturing database
// stores it: little-endian numbers, NUL-padded 8-bit texts (no terminator
// when full), all-0xFF fields on a board never written.

enum class TCalKind { Text, U8, U16, I16, I32 };

struct TCalFieldDef {
    const char* Name;
    int Offset;
    int Width;
    TCalKind Kind;
};

// The named fields of the block.
namespace CalField {
inline constexpr TCalFieldDef Model{"Model", 0, 16, TCalKind::Text};
inline constexpr TCalFieldDef PCBRev{"PCBRev", 16, 4, TCalKind::Text};
inline constexpr TCalFieldDef ManufactureDate{"ManufactureDate", 20, 2, TCalKind::U16};
inline constexpr TCalFieldDef SerialNo{"SerialNo", 22, 16, TCalKind::Text};
inline constexpr TCalFieldDef FirmwareVer{"FirmwareVer", 38, 8, TCalKind::Text};
inline constexpr TCalFieldDef CommsAddr{"CommsAddr", 46, 2, TCalKind::I16};
inline constexpr TCalFieldDef MemoryKB{"MemoryKB", 48, 2, TCalKind::I16};
inline constexpr TCalFieldDef BattVolts{"BattVolts", 50, 2, TCalKind::I16};
inline constexpr TCalFieldDef BattCal{"BattCal", 52, 2, TCalKind::I16};
inline constexpr TCalFieldDef Temperature{"Temperature", 54, 2, TCalKind::I16};
inline constexpr TCalFieldDef TempCal{"TempCal", 56, 2, TCalKind::I16};
inline constexpr TCalFieldDef CommsModule{"CommsModule", 192, 1, TCalKind::U8};
inline constexpr TCalFieldDef ConfigFlags{"ConfigFlags", 193, 1, TCalKind::U8};
inline constexpr TCalFieldDef TempZeroRef{"TempZeroRef", 194, 4, TCalKind::I32};
inline constexpr TCalFieldDef SupplyVolts{"SupplyVolts", 198, 2, TCalKind::I16};
inline constexpr TCalFieldDef SupplyCal{"SupplyCal", 200, 2, TCalKind::I16};
inline constexpr TCalFieldDef ChargeCurrent{"ChargeCurrent", 202, 2, TCalKind::I16};
inline constexpr TCalFieldDef ChargeCal{"ChargeCal", 204, 2, TCalKind::I16};
inline constexpr TCalFieldDef SoftwareVer{"SoftwareVer", 210, 2, TCalKind::U16};
inline constexpr TCalFieldDef SecurityString{"SecurityString", 212, 12, TCalKind::Text};
inline constexpr TCalFieldDef IMEI{"IMEI", 224, 16, TCalKind::Text};
inline constexpr TCalFieldDef IMSI{"IMSI", 240, 16, TCalKind::Text};
} // namespace CalField

// The three sets of zero/span pairs: pair n (from 1) at the set's offset + 4(n-1).
enum class TCalPairSet { InputLow, InputHigh, Output };

class TCalibrationBlock {
public:
    static constexpr int kSize = 256;
    static constexpr int kAIRawOffset = 96;
    static constexpr int kSecurityStringMax = 10; // characters an operator may enter

    TCalibrationBlock() : FBytes(kSize, '\0') {}
    // The first 256 bytes of bytes; a shorter value is padded with zeros (use
    // FromStored for values read from outside).
    explicit TCalibrationBlock(const QByteArray& bytes);
    // The first 256 bytes of a stored value; nullopt when it is shorter.
    [[nodiscard]] static std::optional<TCalibrationBlock> FromStored(const QByteArray& bytes);

    [[nodiscard]] const QByteArray& Bytes() const { return FBytes; }

    // Text up to the first NUL or the field's end (Windows-1252).
    [[nodiscard]] QString Text(const TCalFieldDef& field) const;
    // Writes at most the field's width and fills the rest with NULs.
    // False, the field as it was, for a text with a letter the block's
    // code page (Windows-1252) cannot hold.
    bool SetText(const TCalFieldDef& field, const QString& text);
    // The field's bytes as from holds them, whatever they are.
    void CopyField(const TCalFieldDef& field, const TCalibrationBlock& from);
    // A number field, signed or not as its kind says.
    [[nodiscard]] qint64 Number(const TCalFieldDef& field) const;
    // Keeps the low bits that fit the field.
    void SetNumber(const TCalFieldDef& field, qint64 value);

    [[nodiscard]] quint16 PairZero(TCalPairSet set, int pair) const;
    [[nodiscard]] quint16 PairSpan(TCalPairSet set, int pair) const;
    void SetPair(TCalPairSet set, int pair, quint16 zero, quint16 span);
    [[nodiscard]] quint16 AIRaw(int input) const; // input 1..4

    // Whether the field is a text and nothing else: every byte after its
    // first NUL is NUL too. Bytes beyond the text are held (written back as
    // they are, never taken for the text).
    [[nodiscard]] bool ReadsAsText(const TCalFieldDef& field) const;
    // True when every byte of the field is 0xFF (never written).
    [[nodiscard]] bool IsUnset(const TCalFieldDef& field) const;
    // What the factory shows for a board never written: an unset serial
    // number becomes 16 zeros and an unset PCB revision "1.0".
    void RepairUnsetIdentity();

    [[nodiscard]] bool operator==(const TCalibrationBlock& other) const { return FBytes == other.FBytes; }

private:
    [[nodiscard]] static int PairOffset(TCalPairSet set, int pair);
    [[nodiscard]] quint16 U16At(int offset) const;
    void SetU16At(int offset, quint16 value);

    QByteArray FBytes;
};

// Packed PCB date: day * 1000 + month * 10 + (year mod 10).
[[nodiscard]] quint16 PackPcbDate(const QDate& date);
// Decodes a packed date into the most recent year not after today that ends
// in the stored digit (a board made in 2019 and read in 2026 is from 2019);
// an invalid date gives nullopt. The value is read as signed, as stored.
[[nodiscard]] std::optional<QDate> DecodePackedDate(qint16 packed, const QDate& today);
// Whether a date control showing shown (invalid: no date) shows what packed
// holds: a date that packs to it, or no date for a value no date decodes
// from (0, never set, or bytes that are no date, such as month 33 or
// 0xFFFF). Such a value is held: written back as it is until the user sets
// a date.
[[nodiscard]] bool DateShowsPacked(const QDate& shown, quint16 packed, const QDate& today);
