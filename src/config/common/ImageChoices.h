#pragma once

#include "ImageField.h"

// List entries that several models' images share, with their stored codes.

// Date format codes: the list shows codes 0, 1, 3, 4, 6; 2 and 5 are never written.
inline constexpr TImageChoice kDateFormatChoices[] = {
    {0, "dd Mth yyyy"}, {1, "dd/mm/yyyy"}, {3, "dd/mm/yy"}, {4, "mm/dd/yyyy"}, {6, "mm/dd/yy"},
};

// Camera resolution codes.
inline constexpr TImageChoice kCameraResolutionChoices[] = {
    {0, "Disabled"}, {1, "80x64"}, {3, "160x128"}, {5, "320x240"}, {7, "640x480"},
};

// Languages of the devices' own user interface.
inline constexpr TImageChoice kLanguageChoices[] = {
    {0, "English (EN)"}, {1, "Deutsch (DE)"}, {2, "Fran\xC3\xA7" "ais (FR)"},
    {3, "Espa\xC3\xB1" "ol (ES)"}, {4, "Portugu\xC3\xAA" "s (PO)"},
};

// Start month of the year-to-date totals, stored as 1 (January) to 12.
inline constexpr TImageChoice kMonthChoices[] = {
    {1, "1 January"}, {2, "1 February"}, {3, "1 March"},     {4, "1 April"},    {5, "1 May"},       {6, "1 June"},
    {7, "1 July"},    {8, "1 August"},   {9, "1 September"}, {10, "1 October"}, {11, "1 November"}, {12, "1 December"},
};

// Display formats: integer digits (1-5) in the high nibble, decimals (0-3) in the low one.
inline constexpr TImageChoice kDisplayFormatChoices[] = {
    {0x10, "0"},     {0x11, "0.0"},     {0x12, "0.00"},     {0x13, "0.000"},
    {0x20, "00"},    {0x21, "00.0"},    {0x22, "00.00"},    {0x23, "00.000"},
    {0x30, "000"},   {0x31, "000.0"},   {0x32, "000.00"},   {0x33, "000.000"},
    {0x40, "0000"},  {0x41, "0000.0"},  {0x42, "0000.00"},  {0x43, "0000.000"},
    {0x50, "00000"}, {0x51, "00000.0"}, {0x52, "00000.00"}, {0x53, "00000.000"},
};

// Sensor processing modes, short and long wordings.
inline constexpr TImageChoice kProcessModeChoices[] = {
    {0, "Instant"}, {1, "Period Average"}, {2, "Event"}, {3, "Scalar Average"}, {4, "1 min Average"},
};
inline constexpr TImageChoice kProcessModeLongChoices[] = {
    {0, "Instant (latest sample only)"}, {1, "Period Average"}, {2, "Event (pulse sources only)"},
    {3, "Scalar Average"}, {4, "1 min Average"},
};

// Port speeds stored as list indexes.
inline constexpr TImageChoice kSpeedTo38400Choices[] = {
    {0, "1200"}, {1, "2400"}, {2, "4800"}, {3, "9600"}, {4, "19200"}, {5, "38400"},
};
inline constexpr TImageChoice kSpeedTo115200Choices[] = {
    {0, "1200"}, {1, "2400"}, {2, "4800"}, {3, "9600"}, {4, "19200"}, {5, "38400"}, {6, "115200"},
};

inline constexpr TImageChoice kPowerModeChoices[] = {{0, "None"}, {1, "Partial"}, {2, "Full"}};
inline constexpr TImageChoice kPowerModeRS232Choices[] = {{0, "None"}, {1, "Partial"}, {2, "Full"}, {3, "RS232 Only"}};
inline constexpr TImageChoice kConnectionModeChoices[] = {{0, "IP"}, {1, "SMS"}};
inline constexpr TImageChoice kIPModeChoices[] = {{0, "TCP"}, {1, "UDP"}};
// The FX models can also send their data as files.
inline constexpr TImageChoice kIPModeFTPChoices[] = {{0, "TCP"}, {1, "UDP"}, {2, "FTP"}};
inline constexpr TImageChoice kHostTypeChoices[] = {{0, "Normal"}, {1, "CSI Array"}, {2, "Unidata"}, {3, "Standalone"}};
inline constexpr TImageChoice kPowerSourceChoices[] = {{0, "DC"}, {1, "Solar"}};
inline constexpr TImageChoice kPolarityChoices[] = {{0, "Normal"}, {1, "Inverted"}};
inline constexpr TImageChoice kScanModeChoices[] = {{0, "Continuous"}, {1, "Event"}, {2, "Timed"}, {3, "Telemetered"}};
// Full scale of an analogue input.
inline constexpr TImageChoice kInputRangeChoices[] = {{0, "5.0 V"}, {1, "2.5 V "}, {2, "1.25 V"}};
inline constexpr TImageChoice kFTPFileTypeChoices[] = {
    {0, "Disabled"}, {1, "CSV"}, {2, "TXT"}, {3, "XML"}, {4, "Custom"},
};
inline constexpr TImageChoice kModbusModeChoices[] = {{0, "Disabled"}, {1, "RTU"}, {2, "ASCII"}};

// SDI-12 addresses 0-9 and variables 1-10 stored as 0-9.
inline constexpr TImageChoice kDigitChoices[] = {
    {0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}, {8, "8"}, {9, "9"},
};
inline constexpr TImageChoice kVariable1To10Choices[] = {
    {0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}, {4, "5"}, {5, "6"}, {6, "7"}, {7, "8"}, {8, "9"}, {9, "10"},
};
// SDI-12 addresses 0-9, or -1 for none (shown at list index = code + 1).
inline constexpr TImageChoice kSDI12AddressOrDisabledChoices[] = {
    {-1, "Disabled"}, {0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"},
    {5, "5"},         {6, "6"}, {7, "7"}, {8, "8"}, {9, "9"},
};
// SDI-12 variables 1-20 stored as 0-19.
inline constexpr TImageChoice kVariable1To20Choices[] = {
    {0, "1"},   {1, "2"},   {2, "3"},   {3, "4"},   {4, "5"},   {5, "6"},   {6, "7"},
    {7, "8"},   {8, "9"},   {9, "10"},  {10, "11"}, {11, "12"}, {12, "13"}, {13, "14"},
    {14, "15"}, {15, "16"}, {16, "17"}, {17, "18"}, {18, "19"}, {19, "20"},
};
