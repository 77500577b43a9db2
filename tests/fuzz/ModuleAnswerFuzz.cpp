// fuzz-libs: device config_brellow config_common profiles links core
// What a cellular module answers comes off a serial line: every reader of
// those answers takes any bytes and keeps its promises about the result.
#include "ATCommands.h"
#include "BrellowGTText.h"
#include "GTCalibrationFile.h"
#include "ModuleAnswers.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
const QString kFamilies[] = {QStringLiteral("Q2406"), QStringLiteral("Q24+"), QStringLiteral("Maxon"),
                             QStringLiteral("Q26"), QStringLiteral("Unknown")};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const QString answer = CleanATAnswer(raw);
    if (answer != answer.trimmed() || answer.contains(QLatin1String("<<<")))
        std::abort();

    const QString family = ModemFamilyFromVersion(answer);
    bool known = family.endsWith(QLatin1String("_Q2698")) && family.size() <= 4 + 6;
    for (const QString& f : kFamilies)
        known = known || family == f;
    if (!known)
        std::abort();

    if (const std::optional<QString> q = SignalQualityText(answer)) {
        bool ok = false;
        const int dbm = q->toInt(&ok);
        // A reading is -113 to -51 dBm; a code that is no reading shows
        // nothing, and an unknown one says so.
        if (!q->isEmpty() && *q != QLatin1String("Unknown") && (!ok || dbm < -113 || dbm > -51))
            std::abort();
    }
    for (const bool zone : {false, true}) {
        if (const std::optional<QDateTime> t = ModuleClock(answer, zone)) {
            if (!t->isValid() || t->date().year() < 1999 || t->date().year() > 2100)
                std::abort();
        }
    }

    const QByteArray serial = UnscrambleGTCalibration(raw);
    if (serial.contains('\0') || serial.size() > raw.size() / 2)
        std::abort();

    const TGTParseResult parsed = ParseGTConfigText(raw);
    if (parsed.Status == TGTParseStatus::Parsed ? parsed.Image.size() != 260 : !parsed.Image.isEmpty())
        std::abort();
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    QByteArray config;
    for (int line = 0; line < 24; ++line)
        config += QByteArray::number(line * 7) + "\r\n";
    return {
        "\r\n+CSQ: 17,99\r\n\r\nOK\r\n",
        "+CSQ: 99,99",
        "ERROR",
        "<<<\r\n+CCLK: \"26/01/15,13:30:00+04\"\r\nOK",
        "+CCLK: \"26/02/30,25:61:00-48\"",
        "R7.53.0.A1 Q2698 201512\r\nOK",
        "Q24PL MM-6280 Q26",
        "1E3F6B6C696E",
        config,
    };
}
