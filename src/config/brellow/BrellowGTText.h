#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The Brellow GT configuration text: the 260-byte image as the lines the
// cellular module keeps (the script "config" or the file "/config"). Line 0
// is "CfgStart"; lines 1-23 carry the fields in their own order.

enum class TGTLineEnd {
    CrLf,  // Brellow GT (logger type 16)
    Cr,    // Brellow GT 4G (logger type 19)
};

// The text for an image of at least 260 bytes (a shorter one gives an empty text).
[[nodiscard]] QByteArray BuildGTConfigText(QByteArrayView image, TGTLineEnd lineEnd);

enum class TGTParseStatus {
    Parsed,          // 22 or more lines read into the image
    ModuleError,     // the module answered "ERROR" (it did not wake up)
    TooFewLines,     // fewer than 22 lines: not a configuration
    BadNumber,       // a number line is not a decimal integer
};

struct TGTParseResult {
    TGTParseStatus Status = TGTParseStatus::TooFewLines;
    QByteArray Image;  // 260 bytes when Parsed, else empty
    int BadLine = -1;  // the line of a BadNumber
};

// Reads a module's answer. Text lines are cut to their field's capacity;
// number lines keep the low 16 or 32 bits of their value. Lines 22 and 23
// (connect on start-up, UTC offset) are read only when present.
[[nodiscard]] TGTParseResult ParseGTConfigText(QByteArrayView answer);
