#pragma once

#include <QString>

// The security string a Brellow FX leaves the factory with: the setting
// "FactorySecurityString" under the application key, with the string the
// factory has always used as its default. Shown only masked.
[[nodiscard]] QString FactorySecurityString();
