#pragma once

#include "Texts.h"

// Texts of the Programs screen that the Programs unit does not carry: why a
// model conversion or an upgrade was refused before the device was touched.
namespace Programmingstrings {
inline constexpr TText ConversionFilesMissing{
    "Programmingstrings", "ConversionFilesMissing",
    "The device package does not hold every file needed to upgrade your device to an %s. Please check for new "
    "versions first.\r\n\r\nYour device has not been changed."};
inline constexpr TText CommaInPath{"Programmingstrings", "CommaInPath",
                                   "A software file name may not contain a comma:\r\n\r\n%s\r\n\r\nNothing was sent to the device."};
} // namespace Programmingstrings
