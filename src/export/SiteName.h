#pragma once

#include <QString>

class TLoggerProfile;

// The site name the profile's configuration image keeps, or the serial
// number when the model keeps none or the text is empty.
[[nodiscard]] QString GetSiteName(const TLoggerProfile& profile);
