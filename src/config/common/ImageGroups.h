#pragma once

#include "ImageField.h"

#include <array>
#include <span>

// Row groups that several models' images share byte for byte.

// One alarm of the 164-byte sensor record kept in six-byte decimal reals
// (two alarms 34 bytes apart).
inline constexpr TImageField kDecimalAlarmFields[] = {
    ImageRow::Flag("cbxEnable#", 0),
    ImageRow::DecF("edtTrigger#", 4),
    ImageRow::DecF("edtReset#", 10),
    ImageRow::I16("spnDuration#", 16, 0, 1440),
};

// The 200-byte FTP upload block of the FX models with a comms module. Each
// model words its file type list its own way, so the list is passed in.
[[nodiscard]] constexpr std::array<TImageField, 12> FTPBlockFields(std::span<const TImageChoice> fileTypes)
{
    using namespace ImageRow;
    return {{
        Text("edtFTP#UserName", 0, 30),
        WithFlags(Text("edtFTP#Password", 30, 30), kFieldSecret),
        Text("edtFTP#HostName", 60, 40),
        Text("edtFTP#Path", 100, 40),
        Text("edtFTP#FileName", 140, 40),
        List("cboFTP#FileType", 180, fileTypes),
        Bit("cbxFTP#UseSerialNumber", 182, 0),
        Bit("cbxFTP#UseSiteName", 182, 1),
        Bit("cbxFTP#IncludeDateTime", 182, 2),
        Bit("cbxFTP#IncludeHeader", 182, 3),
        Bit("cbxFTP#UTCOffset", 182, 4),
        Bit("cbxFTP#PassiveMode", 182, 5),
    }};
}

// The two FTP blocks, side by side.
inline constexpr const char* kFTPBlockNames[] = {"Primary", "Secondary"};
