// What a K8 write-back wrote beyond the user's fields, taken back with the
// change that brought it: a text set back to the logger's, a base host's
// "0.0.0.0", a multiplier a chosen source brought, a Period Average's
// duration, a sensor's catalogue codes, a comms slot's Ethernet type word,
// the secondary base, the usual lines shown for ports never set, and the
// measurement blocks an SDI-12 device's address or count or a sensor's
// source moved (with the sensors they moved or took off). What is kept
// between write-backs is the binder's state of the field.
#include "TfrCfgTamrixK8.h"
#include "K8CommsPages.h"
#include "K8SensorPages.h"

#include "HeldValues.h"
#include "K8Dictionary.h"
#include "K8EditorLayout.h"
#include "K8Image.h"
#include "K8PageKit.h"
#include "K8TextFields.h"
#include "Sdi12Remap.h"
#include "TImageBinder.h"
#include "TK8EditorSession.h"
#include "TLoggerProfile.h"

#include <QByteArrayView>
#include <QComboBox>

#include <algorithm>
#include <array>

using namespace K8Kit;

namespace {

// Byte spans [offset, offset + size) of the image.
using TSpans = QList<QPair<int, int>>;

QByteArray SpanBytes(const QByteArray& image, const TSpans& spans)
{
    QByteArray bytes;
    for (const auto& [at, size] : spans)
        bytes += image.mid(at, size);
    return bytes;
}

// Whether two images of one size hold the same bytes in the spans (their
// SpanBytes alike), without copying the bytes out.
bool SameSpans(const QByteArray& a, const QByteArray& b, const TSpans& spans)
{
    for (const auto& [at, size] : spans) {
        // As mid() cuts a span at the image's end.
        const qsizetype from = std::clamp<qsizetype>(at, 0, a.size());
        const qsizetype length = std::clamp<qsizetype>(size, 0, a.size() - from);
        if (QByteArrayView(a).sliced(from, length) != QByteArrayView(b).sliced(from, length))
            return false;
    }
    return true;
}

void PutSpanBytes(QByteArray& image, const TSpans& spans, const QByteArray& bytes)
{
    qsizetype from = 0;
    for (const auto& [at, size] : spans) {
        image.replace(at, size, bytes.mid(from, size));
        from += size;
    }
}

// The image with every text's bytes after its NUL cleared: a text set
// back to a shorter one it held is the same text.
const QList<QPair<int, int>>& K8Texts()
{
    static const QList<QPair<int, int>> texts = [] {
        QList<QPair<int, int>> list;
        for (int index = 0; index < kK8ParameterCount; ++index)
            if (const std::optional<TK8Field> field = K8FieldAt(index); field && field->Kind == TK8Kind::Text)
                list.append({field->Offset, field->Size});
        return list;
    }();
    return texts;
}

QByteArray TextsUpToNul(const QByteArray& image)
{
    QByteArray plain = image;
    for (const auto& [at, size] : K8Texts()) {
        if (at + size > plain.size())
            continue;
        const qsizetype nul = plain.indexOf('\0', at);
        if (nul >= 0 && nul < at + size)
            plain.replace(nul, at + size - nul, QByteArray(at + size - nul, '\0'));
    }
    return plain;
}

// A record (its spans) and what a write-back writes in it beyond the
// user's fields. Typed: the derived fields have controls of their own, so
// only a change in the same write-back as the record's is the record's.
struct TDerivedSpans {
    QString Key;
    TSpans Record;
    TSpans Derived;
    bool Typed = false;
};

QList<TDerivedSpans> DerivedSpans()
{
    QList<TDerivedSpans> spans;
    // A sensor's catalogue codes (record bytes 50-74) follow any field of it.
    for (int sensor = 0; sensor < kK8SensorCount; ++sensor) {
        const int base = kK8SensorBase + kK8SensorSize * sensor;
        spans.append({QStringLiteral("Sensor%1").arg(sensor), {{base, 50}, {base + 75, kK8SensorSize - 75}},
                      {{base + 50, 25}}});
    }
    // A comms slot's Ethernet type word follows any field of the slot.
    for (int slot = 0; slot < 2; ++slot) {
        const int ethernet = 3248 + 360 * slot;
        spans.append({QStringLiteral("CommsSlot%1").arg(slot),
                      {{76 + 262 * slot, 262}, {664 + 32 * slot, 32}, {1840 + 432 * slot, 432}, {ethernet + 4, 356}},
                      {{ethernet, 4}}});
        // The secondary base (host and port) goes with a primary taken away.
        const int module = 76 + 262 * slot;
        spans.append({QStringLiteral("SecondaryBase%1").arg(slot),
                      {{module + 4, 2}, {module + 8, 32}},
                      {{module + 6, 2}, {module + 40, 32}},
                      true});
    }
    return spans;
}

// A value a write-back wrote because others were written: the fields it
// followed as they were before, the bytes it replaced and the ones it
// wrote. Kept as the binder's state of its record or field.
struct TDerivedWrite {
    QByteArray RecordBefore;
    QByteArray DerivedBefore;
    QByteArray DerivedAfter;
};

std::optional<TDerivedWrite> DerivedWriteIn(const TImageBinder& binder, const QString& key, const QString& stateKey)
{
    const QVariantList kept = binder.State(key, stateKey).toList();
    if (kept.size() != 3)
        return std::nullopt;
    return TDerivedWrite{kept[0].toByteArray(), kept[1].toByteArray(), kept[2].toByteArray()};
}

void KeepDerivedWrite(TImageBinder& binder, const QString& key, const QString& stateKey,
                      const std::optional<TDerivedWrite>& write)
{
    if (write)
        binder.SetState(key, stateKey, QVariantList{write->RecordBefore, write->DerivedBefore, write->DerivedAfter});
    else
        binder.DropState(key, stateKey);
}

// What a record (an SDI-12 device, or a sensor's source) moved in the
// measurement map and in the other sensors' sources when the user changed
// it: the record before the first such change and after the last
// write-back, and the bytes it changed (where Before and After differ) as
// they were and as it left them. Kept as the binder's state of the record.
struct TBlockWrite {
    QByteArray RecordBefore;
    QByteArray RecordAfter;
    QByteArray Before;
    QByteArray After;
};

std::optional<TBlockWrite> BlockWriteIn(const TImageBinder& binder, const QString& key)
{
    const QVariantList kept = binder.State(key, kDerivedWrite).toList();
    if (kept.size() != 4)
        return std::nullopt;
    return TBlockWrite{kept[0].toByteArray(), kept[1].toByteArray(), kept[2].toByteArray(), kept[3].toByteArray()};
}

void KeepBlockWrite(TImageBinder& binder, const QString& key, const std::optional<TBlockWrite>& write)
{
    if (write)
        binder.SetState(key, kDerivedWrite, QVariantList{write->RecordBefore, write->RecordAfter, write->Before, write->After});
    else
        binder.DropState(key, kDerivedWrite);
}

// A record whose change moves measurement blocks: its spans, the user's
// record instance that writes it, and what its change may move: the map
// (one whole: a block is its entry's bytes together) and the sources of
// the sensors but the record's own.
struct TBlockSource {
    QString Key;
    QString Record;
    int Instance = 0;
    TSpans Spans;
    TSpans Derived; // the map first, then one span per sensor
};

QList<TBlockSource> BlockSources()
{
    QList<TBlockSource> sources;
    const auto derived = [](int except) {
        TSpans spans{{kK8MapBase, kK8MapEntrySize * kK8MapEntryCount}};
        for (int sensor = 0; sensor < kK8SensorCount; ++sensor)
            if (sensor != except)
                spans.append({kK8SensorBase + kK8SensorSize * sensor + kK8SensorSourceField, 2});
        return spans;
    };
    for (int device = 0; device < kK8Sdi12DeviceCount; ++device)
        sources.append({QStringLiteral("Sdi12Block%1").arg(device), QStringLiteral("Sdi12Device"), device,
                        {{kK8Sdi12DeviceBase + kK8Sdi12DeviceSize * device, kK8Sdi12DeviceSize}}, derived(-1)});
    for (int sensor = 0; sensor < kK8SensorCount; ++sensor)
        sources.append({QStringLiteral("SourceBlock%1").arg(sensor), QStringLiteral("Sensor"), sensor,
                        {{kK8SensorBase + kK8SensorSize * sensor + kK8SensorSourceField, 2}}, derived(sensor)});
    return sources;
}

// How many blocks of the map hold each measurement.
std::array<int, kK8MeasurementSlots> BlockHolders(const QByteArray& image)
{
    std::array<int, kK8MeasurementSlots> holders{};
    for (int e = 0; e < kK8MapEntryCount; ++e) {
        const int at = kK8MapBase + kK8MapEntrySize * e;
        if (K8ReadU32(image, at) == 0)
            continue;
        const int first = quint8(image[at + kK8MapFirstSlotField]);
        for (int m = first; m < std::min(first + quint8(image[at + kK8MapSlotCountField]), kK8MeasurementSlots); ++m)
            ++holders[size_t(m)];
    }
    return holders;
}

// Whether blocks put back leave everything else as it is: no measurement
// held by two blocks that was not before, and every sensor whose source
// stays reads a measurement of the same block owner.
bool PutBackKeepsTheRest(const QByteArray& now, const QByteArray& back)
{
    const auto holdersNow = BlockHolders(now);
    const auto holdersBack = BlockHolders(back);
    for (int m = 0; m < kK8MeasurementSlots; ++m)
        if (holdersBack[size_t(m)] > 1 && holdersNow[size_t(m)] <= 1)
            return false;
    for (int sensor = 0; sensor < kK8SensorCount; ++sensor) {
        const int at = kK8SensorBase + kK8SensorSize * sensor + kK8SensorSourceField;
        const int source = K8ReadU16(now, at);
        const int m = source - kK8MeasurementSource;
        if (source == K8ReadU16(back, at) && m >= 0 && m < kK8MeasurementSlots &&
            MeasurementDeviceCode(now, m) != MeasurementDeviceCode(back, m))
            return false;
    }
    return true;
}

// The SSI line's fields (mode, baud rate, data bits, parity, stop bits,
// protocol).
const TSpans kSsiLine = {{728, 4}, {732, 4}, {736, 4}, {740, 4}, {744, 4}, {752, 4}};

} // namespace

void TfrCfgTamrixK8::TakeBackDerivedWrites(const QByteArray& before)
{
    if (!FSession || before.size() != FSession->WorkingCopy().size())
        return;
    QByteArray& image = FSession->WorkingCopy();
    const QByteArray* held = LoggerProfile ? LoggerProfile->K8Image.get() : nullptr;
    if (held && held->size() != image.size())
        held = nullptr;
    TakeBackBlockWrites(before);
    // A text written with the value the logger holds keeps the logger's
    // bytes: set back to a shorter one, nothing of the longer one typed
    // before stays behind its NUL, which would count as a change.
    if (held)
        for (const auto& [at, size] : K8Texts()) {
            if (at + size > image.size() || QByteArrayView(image).sliced(at, size) == QByteArrayView(*held).sliced(at, size))
                continue;
            if (ReadK8Text(image, at, size) == ReadK8Text(*held, at, size))
                image.replace(at, size, held->mid(at, size));
        }
    // A base host the logger holds empty shows as "0.0.0.0": set back to
    // that, it is stored empty as the logger holds it.
    if (held)
        for (int slot = 0; slot < 2; ++slot)
            for (const int field : {8, 40}) {
                const int at = 76 + 262 * slot + field;
                if (ReadK8Text(*held, at, 32).isEmpty() && ReadK8Text(image, at, 32) == QLatin1String("0.0.0.0"))
                    image.replace(at, 32, held->mid(at, 32));
            }
    // A multiplier a chosen source brought (1.0 for a stored 0, the binder's
    // rule) goes back with the source: once the sensor's source is back as
    // it was, so is the multiplier (as it was before the rule ran: a value
    // typed with the source stays). A multiplier the user set stands.
    static const std::vector<TFieldAt> kMultipliers = [] {
        std::vector<TFieldAt> fields;
        for (const TFieldAt& at : FlattenFields(kK8EditorLayout))
            if (at.Name == QLatin1String("edtMultiplier"))
                fields.push_back(at);
        return fields;
    }();
    for (const TFieldAt& at : kMultipliers) {
        const int multiplier = int(at.Offset);
        const int source = kK8SensorBase + (multiplier - kK8SensorBase) / kK8SensorSize * kK8SensorSize +
                           kK8SensorSourceField;
        if (std::max(multiplier + 4, source + 2) > image.size())
            continue;
        const QByteArray was = before.mid(multiplier, 4);
        const QByteArray now = image.mid(multiplier, 4);
        const QByteArray sourceNow = image.mid(source, 2);
        const TImageBinder::TWriter writer = FBinder->LastWriter(at.Path);
        std::optional<TDerivedWrite> kept = DerivedWriteIn(*FBinder, at.Path, kDerivedWrite);
        if (kept && (was != kept->DerivedAfter || writer == TImageBinder::TWriter::Control))
            kept.reset();
        if (now != was && writer == TImageBinder::TWriter::Rule && sourceNow != before.mid(source, 2)) {
            if (!kept) {
                const QByteArray under = FBinder->UnderRule(at.Path);
                kept = TDerivedWrite{before.mid(source, 2), under.size() == 4 ? under : was, now};
            } else {
                kept->DerivedAfter = now;
            }
        }
        if (kept && sourceNow == kept->RecordBefore) {
            image.replace(multiplier, 4, kept->DerivedBefore);
            kept.reset();
            FBinder->Refill(QStringLiteral("edtMultiplier"));
        } else if (held && writer == TImageBinder::TWriter::Rule && sourceNow == held->mid(source, 2) &&
                   FBinder->UnderRule(at.Path) == held->mid(multiplier, 4) && now != held->mid(multiplier, 4)) {
            // The source the logger holds, picked again (after one switched
            // off, which brought nothing), is no new choice: the multiplier
            // the logger holds under the rule's 1.0 comes back.
            image.replace(multiplier, 4, held->mid(multiplier, 4));
            kept.reset();
            FBinder->Refill(QStringLiteral("edtMultiplier"));
        }
        KeepDerivedWrite(*FBinder, at.Path, kDerivedWrite, kept);
    }
    // A duration the process mode's choice wrote (a Period Average's is its
    // normal log rate) goes back with the mode and the rate: once both are
    // back as they were, so is the duration. A duration the user set stands.
    static const std::vector<TFieldAt> kDurations = [] {
        std::vector<TFieldAt> fields;
        for (const TFieldAt& at : FlattenFields(kK8EditorLayout))
            if (at.Name == QLatin1String("spnDuration"))
                fields.push_back(at);
        return fields;
    }();
    for (const TFieldAt& at : kDurations) {
        const int duration = int(at.Offset);
        const int base = duration - kDurationField;
        if (base + kProcessModeField + 4 > image.size())
            continue;
        // The mode as the list shows it (a Period Average and a Partial one
        // store the same mode) and the rate.
        const int sensor = (base - kK8SensorBase) / kK8SensorSize;
        const auto causesIn = [&](const QByteArray& in, int item) {
            return QByteArray::number(item) + ':' + in.mid(base + kNormalLogRateField, 2);
        };
        const QComboBox* modes = FSensors->ProcessModeBox();
        const int shownItem = sensor == FSensors->Current() && modes->currentIndex() >= 0 &&
                                      !IsHeldEntry(modes, modes->currentIndex())
                                  ? modes->currentIndex()
                                  : ProcessItemAt(image, base);
        const QByteArray was = before.mid(duration, 2);
        const QByteArray now = image.mid(duration, 2);
        const QByteArray causesBefore = causesIn(before, ProcessItemAt(before, base));
        const QByteArray causesNow = causesIn(image, shownItem);
        const bool typed = FBinder->LastWriter(at.Path) == TImageBinder::TWriter::Control;
        std::optional<TDerivedWrite> kept = DerivedWriteIn(*FBinder, at.Path, kDerivedWrite);
        if (kept && (was != kept->DerivedAfter || typed))
            kept.reset();
        if (now != was && !typed && causesNow != causesBefore) {
            if (!kept)
                kept = TDerivedWrite{causesBefore, was, now};
            else
                kept->DerivedAfter = now;
        }
        if (kept && causesNow == kept->RecordBefore) {
            image.replace(duration, 2, kept->DerivedBefore);
            kept.reset();
            FBinder->Refill(at.Name);
        }
        KeepDerivedWrite(*FBinder, at.Path, kDerivedWrite, kept);
    }
    // The usual line a comms slot's serial port never set (no data bits)
    // showed, written once the user changed any of it, goes the same way;
    // before the slot's other writes are judged, which follow its record.
    for (int slot = 0; slot < 2; ++slot) {
        const int port = 664 + 32 * slot;
        TakeBackUsualLine(before, kUnsetSerialLine, QString::number(slot), {{port, 28}}, {{port + 28, 4}},
                          [port](const QByteArray& in) { return K8ReadU32(in, port + 8) == 0; });
    }
    static const QList<TDerivedSpans> kSpans = DerivedSpans();
    const QByteArray plainBefore = TextsUpToNul(before);
    QByteArray plainNow = TextsUpToNul(image);
    for (const TDerivedSpans& spans : kSpans) {
        if (before.size() < spans.Derived.last().first + spans.Derived.last().second)
            continue;
        const QByteArray was = SpanBytes(before, spans.Derived);
        const QByteArray now = SpanBytes(image, spans.Derived);
        std::optional<TDerivedWrite> kept = DerivedWriteIn(*FBinder, spans.Key, kDerivedWrite);
        // Changed since by something else (the catalogue codes dialog): what
        // stands there now is no write-back's.
        if (kept && was != kept->DerivedAfter)
            kept.reset();
        if (now != was) {
            const bool followed = !spans.Typed || SpanBytes(plainBefore, spans.Record) != SpanBytes(plainNow, spans.Record);
            if (!followed)
                kept.reset(); // the user's own value: it stands
            else if (!kept)
                kept = TDerivedWrite{SpanBytes(plainBefore, spans.Record), was, now};
            else
                kept->DerivedAfter = now;
        }
        if (kept && SpanBytes(plainNow, spans.Record) == kept->RecordBefore) {
            PutSpanBytes(image, spans.Derived, kept->DerivedBefore);
            PutSpanBytes(plainNow, spans.Derived, kept->DerivedBefore);
            kept.reset();
            if (spans.Typed) {
                FBinder->Refill(QStringLiteral("edtSecondaryHostName"));
                FBinder->Refill(QStringLiteral("spnSecondaryPort"));
            }
        }
        KeepDerivedWrite(*FBinder, spans.Key, kDerivedWrite, kept);
    }
    // The usual Modbus line shown for a port never set, written once the
    // user changed any of it: with every one of its controls showing the
    // usual line again, the port is as it was, never set.
    TakeBackUsualLine(before, kUnsetSsiLine, QString(), kSsiLine, {}, [](const QByteArray& in) {
        return qint32(K8ReadU32(in, 736)) <= 0;
    });
}

void TfrCfgTamrixK8::ForgetUsualLinesTaken(const QByteArray& held)
{
    // A port line written over one never set that the logger took as
    // written is what it holds: the bytes the line replaced are no longer
    // ones to come back to, also while a change elsewhere stays to send.
    // A line edited while the send waited is still the user's.
    const QByteArray& working = FSession->WorkingCopy();
    if (working.size() != held.size())
        return;
    const auto forget = [&](const char* first, const QString& key, const TSpans& spans) {
        if (SameSpans(working, held, spans))
            FBinder->DropState(QLatin1String(first), key);
    };
    forget(kUnsetSsiLine[0].first, kUnsetLine, kSsiLine);
    for (int slot = 0; slot < 2; ++slot) {
        forget(kUnsetSerialLine[0].first, kUnsetLine + QString::number(slot), {{664 + 32 * slot, 32}});
        // So is a line the protocol's rule set: the logger holds it now.
        forget(kGoesSerialLine[0].first, kProtocolLine + QString::number(slot), {{664 + 32 * slot, 32}});
    }
}

void TfrCfgTamrixK8::TakeBackUsualLine(const QByteArray& before, std::span<const std::pair<const char*, const char*>> usual,
                                       const QString& slot, const QList<QPair<int, int>>& line,
                                       const QList<QPair<int, int>>& rest,
                                       const std::function<bool(const QByteArray&)>& neverSet)
{
    QByteArray& image = FSession->WorkingCopy();
    const char* const first = usual.front().first;
    const QString key = kUnsetLine + slot;
    const TSpans whole = line + rest;
    QVariant noted = FBinder->State(QLatin1String(first), key);
    // Noted when a write-back first writes the line of a port never set
    // (the usual line the page showed, with the user's change): the line's
    // bytes and the rest of the port's as they were.
    if (!noted.isValid() && !UsualLineShown(FBinder.get(), first) && SpanBytes(before, line) != SpanBytes(image, line) &&
        neverSet(before)) {
        noted = SpanBytes(before, whole);
        FBinder->SetState(QLatin1String(first), key, noted);
    }
    if (!noted.isValid())
        return;
    const QByteArray was = noted.toByteArray();
    const qsizetype lineSize = SpanBytes(before, line).size();
    // Back as it was by other means: nothing left to take back. (A held
    // entry of the line picked again keeps the port never set while the
    // rest of the line is written: that still goes back.)
    if (SpanBytes(image, whole) == was) {
        FBinder->DropState(QLatin1String(first), key);
        return;
    }
    // The controls show the line only while its page shows that port; the
    // rest of the port must be as it was too (a change of the port's other
    // fields wrote the line with it).
    if (!slot.isEmpty() && QString::number(FComms->Slot()) != slot)
        return;
    if (SpanBytes(image, rest) != was.mid(lineSize))
        return;
    // The protocol (the line's last) may show its held entry instead: the
    // code the port held, which goes back with the line.
    const bool shown = std::all_of(usual.begin(), usual.end(), [this, &usual](const auto& control) {
        const auto* box = findChild<QComboBox*>(QLatin1String(control.first));
        if (!box)
            return false;
        return box->currentText() == QLatin1String(control.second) ||
               (&control == &usual.back() && IsHeldEntry(box, box->currentIndex()));
    });
    if (!shown)
        return;
    PutSpanBytes(image, line, was.left(lineSize));
    FBinder->DropState(QLatin1String(first), key);
    SetUsualLineShown(FBinder.get(), first, true);
    for (const auto& control : usual)
        FBinder->SetUntouched(QLatin1String(control.first));
}

void TfrCfgTamrixK8::TakeBackBlockWrites(const QByteArray& before)
{
    // A device's measurement block and the sensors on it follow its address
    // and count; a Modbus device with no block gets one when a sensor's
    // source names it. What such a change moved goes back once the record
    // is back as it was and nothing else changed what it moved since: a
    // count lowered and set back leaves the sensors it took off on their
    // measurements again, a source set back leaves no block it assigned.
    QByteArray& image = FSession->WorkingCopy();
    if (image.size() != kK8ImageSize || before.size() != kK8ImageSize)
        return;
    static const QList<TBlockSource> kSources = BlockSources();
    QList<int> back;
    QStringList lines;
    for (const TBlockSource& source : kSources) {
        std::optional<TBlockWrite> kept = BlockWriteIn(*FBinder, source.Key);
        // Every write-back asks each record: one this write-back left as it
        // was, with nothing kept of an earlier change, has nothing to take
        // back and nothing to keep.
        if (!kept && SameSpans(before, image, source.Spans)) {
            KeepBlockWrite(*FBinder, source.Key, kept);
            continue;
        }
        const QByteArray recordWas = SpanBytes(before, source.Spans);
        const QByteArray recordNow = SpanBytes(image, source.Spans);
        // Changed beyond the write-backs (a delete, an add, a scan), or in
        // this one by something else (a remap of another record): what
        // stands now is no longer this record's change.
        if (kept && recordWas != kept->RecordAfter)
            kept.reset();
        const bool users =
            recordNow != recordWas && FBinder->WrittenInstances(source.Record).contains(source.Instance);
        if (recordNow != recordWas && !users)
            kept.reset();
        const QByteArray was = SpanBytes(before, source.Derived);
        const QByteArray now = SpanBytes(image, source.Derived);
        // What it moved, changed since by something else: the map's bytes
        // take the whole change with them; a sensor's source changed since
        // is the user's and stands.
        qsizetype from = 0;
        for (qsizetype g = 0; kept && g < source.Derived.size(); ++g) {
            const qsizetype size = source.Derived[g].second;
            bool since = false;
            for (qsizetype i = from; i < from + size; ++i)
                since = since || (kept->Before.at(i) != kept->After.at(i) &&
                                  (was.at(i) != kept->After.at(i) || (!users && now.at(i) != was.at(i))));
            if (since) {
                if (g == 0) {
                    kept.reset();
                    break;
                }
                kept->Before.replace(from, size, now.mid(from, size));
                kept->After.replace(from, size, now.mid(from, size));
            }
            from += size;
        }
        if (users && now != was) {
            if (!kept)
                kept = TBlockWrite{recordWas, recordWas, was, was};
            for (qsizetype i = 0; i < now.size(); ++i) {
                if (now[i] == was[i])
                    continue;
                if (kept->Before[i] == kept->After[i])
                    kept->Before[i] = was[i];
                kept->After[i] = now[i];
            }
        }
        if (kept) {
            kept->RecordAfter = recordNow;
            if (kept->Before == kept->After) {
                kept.reset();
            } else if (recordNow == kept->RecordBefore) {
                QByteArray put = now;
                for (qsizetype i = 0; i < put.size(); ++i)
                    if (kept->Before[i] != kept->After[i])
                        put[i] = kept->Before[i];
                QByteArray after = image;
                PutSpanBytes(after, source.Derived, put);
                if (PutBackKeepsTheRest(image, after)) {
                    for (int sensor = 0; sensor < kK8SensorCount; ++sensor) {
                        const int at = kK8SensorBase + kK8SensorSize * sensor + kK8SensorSourceField;
                        if (K8ReadU16(image, at) == K8ReadU16(after, at))
                            continue;
                        lines << QStringLiteral("Updated Sensor %1 from %2 to %3")
                                     .arg(sensor + 1)
                                     .arg(K8ReadU16(image, at))
                                     .arg(K8ReadU16(after, at));
                        back << sensor;
                    }
                    image = after;
                }
                kept.reset();
            }
        }
        KeepBlockWrite(*FBinder, source.Key, kept);
    }
    AppendRemapLog(lines);
    ShowSensorsOff(back);
}
