// fuzz-libs: factory
// The service log, the Quendal FX calibration file and its cells come from
// devices and files: their readers take any bytes and keep their promises.
#include "QuendalFXCalibrationTables.h"
#include "ServiceLog.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // The log, chunk after chunk, as the reading hands it over.
    int entries = 0;
    TServiceLogHandler handler;
    handler.OnEntryComplete = [&](const TServiceLogEntry& e, const QString& text) {
        ++entries;
        // A joined entry holds at most four continued records.
        if (e.Payload.size() > 4 * 254 + 255 || (IsOutputValidationCode(e.Code) && text.isEmpty()))
            std::abort();
        const TValidationResult r = EvaluateValidationEntry(e.Code, e.Payload);
        const qsizetype length = e.Payload.size();
        const qsizetype items = ValidationRange(e.Code) ? length / 4 + (length % 4 ? 2 : 0) : 0;
        if (qsizetype(r.Items.size()) != items)
            std::abort();
    };
    TServiceLogParser parser(handler, QLatin1Char('.'));
    for (qsizetype at = 0; at < raw.size();) {
        QByteArray chunk = raw.mid(at, TServiceLogParser::kChunkBytes);
        chunk.resize(TServiceLogParser::kChunkBytes, '\0');
        const int restart = parser.ParseChunk(reinterpret_cast<const quint8*>(chunk.constData()));
        if (restart == 0 || restart > TServiceLogParser::kChunkBytes || restart < -1)
            std::abort();
        at += restart < 0 ? TServiceLogParser::kChunkBytes : restart;
    }
    parser.Finish();
    if (entries > raw.size() / 7 + 1)
        std::abort();

    // The calibration file: 200 bytes or nothing, and back again.
    if (const auto tables = QuendalFXCalibration::DecodeFile(raw)) {
        if (QuendalFXCalibration::EncodeFile(tables->Temperature, tables->Pressure) != raw.left(200))
            std::abort();
    } else if (raw.size() >= 200) {
        std::abort();
    }

    // A cell's text: a word, or an error, never both; a shown word reads back.
    for (const auto table : {QuendalFXCalibration::TTable::Temperature, QuendalFXCalibration::TTable::Pressure}) {
        const QuendalFXCalibration::TCellValue v = QuendalFXCalibration::ParseCell(table, QString::fromLatin1(raw));
        if (v.Word.has_value() == !v.Error.isEmpty())
            std::abort();
        if (v.Word) {
            const auto again = QuendalFXCalibration::ParseCell(table, QuendalFXCalibration::CellText(table, *v.Word));
            if (again.Word != v.Word)
                std::abort();
        }
    }
    return 0;
}

std::vector<QByteArray> FuzzSeeds()
{
    const auto record = [](quint32 seconds, quint16 code, const QByteArray& payload, int lengthByte) {
        QByteArray r;
        for (int i = 0; i < 4; ++i)
            r += char((seconds >> (8 * i)) & 0xFF);
        r += char(code & 0xFF);
        r += char(code >> 8);
        r += char(lengthByte);
        return r + payload;
    };
    QByteArray joined = record(9, 1006, QByteArray(254, '\x41'), 0xFF) + record(9, 1006, "B", 1);
    QByteArray bare;
    for (int i = 0; i < 70; ++i)
        bare += record(100 + quint32(i), 2, {}, 0);
    return {
        QByteArray(),
        record(1, 1, "made", 4),
        joined,
        bare,
        record(5, 1015, QByteArray(10, '\x3F'), 10) + record(6, 3, "\x5B\x27", 2),
        QByteArray(200, '\xFF'),
        QByteArray("0x1aZZ"),
        QByteArray("-32768"),
    };
}
