#include "SettingRange.h"

#include <QLoggingCategory>

#include <algorithm>
#include <limits>

namespace {
Q_LOGGING_CATEGORY(lcSettings, "vantelo.settings")
} // namespace

int CheckedSetting(const QString& name, int value, int min, int max, int defaultValue)
{
    if (value >= min && value <= max)
        return value;
    qCWarning(lcSettings).noquote() << QStringLiteral("%1 = %2 is outside %3..%4; the default %5 is used instead.")
                                           .arg(name)
                                           .arg(value)
                                           .arg(min)
                                           .arg(max)
                                           .arg(defaultValue);
    return defaultValue;
}

int SecondsToMs(int seconds)
{
    constexpr qint64 kMaxMs = std::numeric_limits<int>::max();
    return int(std::clamp<qint64>(qint64(seconds) * 1000, 0, kMaxMs));
}
