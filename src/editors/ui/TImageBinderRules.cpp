#include "TImageBinder.h"
#include "SingleFloat.h"

#include "HeldValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimeEdit>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

// The rules an editor declares beside its fields, and what the binder keeps
// of each field beside the image.

void TImageBinder::OneWhenSourceChosen(const QString& name, const QString& source, bool zeroText)
{
    SetDependentRule(name, [this, name, source, zeroText](const QByteArray& image) {
        std::optional<TFieldValue> one;
        const TFieldValue chosen = StoredIn(image, source);
        // The source the working copy holds, picked again, is no new
        // choice: it brings nothing.
        if (StoredIn(FImage, source) == chosen)
            return one;
        const TFieldValue held = StoredIn(image, name);
        const auto* code = std::get_if<qint64>(&chosen);
        const auto* value = std::get_if<double>(&held);
        if (zeroText) {
            // Only a multiplier that reads exactly "0.0": one written as 0
            // or 0.00 stays as typed.
            QLocale plain = FLocale;
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            const TBinding* shown = ShownBinding(name);
            const auto* edit = shown ? qobject_cast<const QLineEdit*>(shown->Control.data()) : nullptr;
            if (!edit || edit->text() != plain.toString(0.0, 'f', 1))
                return one;
        }
        if (code && *code > 0 && value && *value == 0)
            one = TFieldValue(1.0);
        return one;
    });
}

void TImageBinder::FlagFollows(const QString& name, const QString& flag)
{
    // At the user's change of the flag the follower's box takes its state at
    // once, as a change of the user's: the write-back writes what the box
    // shows then, so a later click of the follower itself stands.
    // The flag set back to the value the logger holds that its box holds
    // partly checked: the follower goes back to what the logger holds too,
    // partly checked again where it held a value of its own.
    const auto follow = [this, name, flag] {
        const TBinding* follower = ShownBinding(name);
        auto* box = follower ? qobject_cast<QCheckBox*>(follower->Control.data()) : nullptr;
        const TFieldValue value = Value(flag);
        const auto* code = std::get_if<qint64>(&value);
        if (!box || !code)
            return;
        const TBinding* source = ShownBinding(flag);
        if (source && qobject_cast<const QCheckBox*>(source->Control.data()) && HeldTakenBack(source->Control)
            && FLoaded.size() == FImage.size()) {
            const TImageField& f = *follower->Field.Field;
            if (const auto raw = ReadUnsigned(FLoaded, follower->Field.Offset, FieldWidth(f))) {
                const quint64 mask = f.BitCount == 0 ? ~quint64(0) : (quint64(1) << f.BitCount) - 1;
                const quint64 loaded = (*raw >> f.BitShift) & mask;
                if (loaded > 1 && HeldValueOf(box).isValid())
                    return; // already held
                if (loaded > 1)
                    box->setCheckState(Qt::PartiallyChecked);
                else
                    box->setChecked(loaded == 1);
                return;
            }
        }
        box->setChecked(*code != 0);
    };
    QSet<QWidget*> connected;
    for (const TBinding& binding : FBindings)
        if (binding.Field.Name == flag && binding.Control && !connected.contains(binding.Control.data())) {
            connected.insert(binding.Control.data());
            ConnectChange(binding.Control.data(), follow);
        }
}

QStringList DependentsOf(const TImageLayout& layout, const QString& name)
{
    // A row repeated under numbered names ("dtpDIO#Start") is named by its
    // row's name in what depends on it.
    const std::vector<TFieldAt>& fields = FlattenFields(layout);
    QSet<QString> rowNames{name};
    for (const TFieldAt& at : fields)
        if (at.Name == name)
            rowNames.insert(QLatin1String(at.Field->ObjectName));
    QStringList names;
    for (const TFieldAt& at : fields)
        for (const char* dependency : at.Field->DependsOn)
            if (rowNames.contains(QLatin1String(dependency)) && !names.contains(at.Name))
                names.append(at.Name);
    return names;
}

void TImageBinder::SetWriteGate(const QString& name, std::function<bool()> open)
{
    FGates.insert(name, std::move(open));
}

void TImageBinder::ZeroReadsOne(const QString& name, bool on)
{
    if (on)
        FZeroReadsOne.insert(name);
    else
        FZeroReadsOne.remove(name);
}

QString FloatText(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    if (!std::isfinite(value))
        return plain.toString(value);
    if (value == 0)
        return plain.toString(0.0, 'f', 1); // no "-0.0"
    // Four decimals at most, so a single's value shows rather than its
    // double expansion; one at least.
    QString text = plain.toString(value, 'f', 4);
    const QString point = plain.decimalPoint();
    while (text.endsWith(plain.zeroDigit()) && !text.endsWith(point + plain.zeroDigit()))
        text.chop(1);
    return text;
}

QString WithoutExponent(const QString& text, const QLocale& locale)
{
    const QString exponent = locale.exponential();
    const qsizetype e = exponent.isEmpty() ? -1 : text.indexOf(exponent, 0, Qt::CaseInsensitive);
    if (e < 0)
        return text;
    bool ok = false;
    QString power = text.mid(e + exponent.size());
    power.replace(locale.positiveSign(), QString()).replace(locale.negativeSign(), QStringLiteral("-"));
    const int shift = power.toInt(&ok);
    QString mantissa = text.left(e);
    const QString minus = locale.negativeSign();
    const bool negative = mantissa.startsWith(minus);
    if (negative)
        mantissa.remove(0, minus.size());
    const QString point = locale.decimalPoint();
    qsizetype at = mantissa.indexOf(point);
    QString digits = mantissa;
    if (at >= 0)
        digits.remove(at, point.size());
    else
        at = digits.size();
    const QChar zero = locale.zeroDigit().isEmpty() ? QLatin1Char('0') : locale.zeroDigit().at(0);
    if (!ok || digits.isEmpty() || std::any_of(digits.begin(), digits.end(), [](QChar c) { return !c.isDigit(); }))
        return text;
    // The decimal point moved by the exponent, zeros filled in on either side.
    const qsizetype moved = at + shift;
    QString plain;
    if (moved <= 0)
        plain = QString(zero) + point + QString(-moved, zero) + digits;
    else if (moved >= digits.size())
        plain = digits + QString(moved - digits.size(), zero);
    else
        plain = digits.left(moved) + point + digits.mid(moved);
    // No zeros after the point that say nothing, and no leading zeros.
    if (plain.contains(point)) {
        while (plain.endsWith(zero))
            plain.chop(1);
        if (plain.endsWith(point))
            plain.chop(point.size());
    }
    while (plain.size() > 1 && plain.startsWith(zero) && !plain.mid(1).startsWith(point))
        plain.remove(0, 1);
    return negative ? minus + plain : plain;
}

QString ExactFloatText(float value, const QLocale& locale)
{
    const QString text = FloatText(double(value), locale);
    if (!std::isfinite(value))
        return text;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    bool ok = false;
    if (const double read = plain.toDouble(text, &ok); ok && SingleFromDouble(read) == value)
        return text;
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    if (result.ec != std::errc())
        return text;
    QString shortest = QString::fromLatin1(digits, int(result.ptr - digits));
    shortest.replace(u'.', plain.decimalPoint());
    shortest.replace(u'e', plain.exponential());
    shortest.replace(u'-', plain.negativeSign());
    return WithoutExponent(shortest, plain);
}

void TImageBinder::Reset()
{
    FStates.clear();
    FCellsShown.clear();
    FEmptyShownAs.clear();
    ForgetReportedTimes();
    FLoaded = FImage;
    Fill();
}

bool TImageBinder::FirstTimeReport(int offset, const QString& stored)
{
    if (FReportedTimeTexts.contains({offset, stored}))
        return false;
    FReportedTimeTexts.insert({offset, stored});
    return true;
}

namespace {
const QString kLoadedShownKey = QStringLiteral("loadedShown/");

// Whether every span lies in both images and holds the same bytes.
bool SpansAlike(const QByteArray& a, const QByteArray& b, const QList<std::pair<int, int>>& spans)
{
    return std::all_of(spans.begin(), spans.end(), [&](const std::pair<int, int>& span) {
        const auto [at, length] = span;
        return at >= 0 && length >= 0 && qint64(at) + length <= a.size() && qint64(at) + length <= b.size()
               && QByteArrayView(a).sliced(at, length) == QByteArrayView(b).sliced(at, length);
    });
}
} // namespace

void TImageBinder::TakeAsLoaded(int offset, int size)
{
    if (offset < 0 || size <= 0 || FLoaded.size() != FImage.size() || qint64(offset) + size > FImage.size())
        return;
    FLoaded.replace(offset, size, FImage.mid(offset, size));
    for (const TFieldAt& at : FlattenFields(FLayout))
        if (at.Offset >= quint32(offset) && at.Offset < quint32(offset + size)) {
            FStates.remove(at.Path);
            FCellsShown.remove(at.Path);
        }
}

void TImageBinder::TakeLoggerImage(const QByteArray& held)
{
    if (held.size() != FImage.size())
        return;
    const QByteArray before = FLoaded;
    FLoaded = held;
    // What the logger took is where a cell's set-back goes from now on.
    FCellsShown.clear();
    // A control that offered what the logger held before beside what it
    // shows (a list's held entry, a held marker) offers what it holds now,
    // as on an editor newly opened; one the user changed meanwhile stays.
    if (before.size() == held.size())
        FillShown([this, &before, &held](const TBinding& binding) {
            const qsizetype at = qsizetype(binding.Field.Offset);
            const qsizetype width = qsizetype(FieldWidth(*binding.Field.Field));
            if (at + width > held.size())
                return false;
            const QByteArrayView was = QByteArrayView(before).sliced(at, width);
            const QByteArrayView now = QByteArrayView(held).sliced(at, width);
            return was != now && QByteArrayView(FImage).sliced(at, width) == now && !Edited(binding.Field.Name);
        });
    // So does a field a page shows itself (a date byte's held format): its
    // bytes where it names them, else the value it stores.
    if (before.size() == held.size())
        ShowComposites([this, &before, &held](const TComposite& composite) {
            if (composite.Changed || (!composite.Field.Record.isEmpty() && RecordKeyOf(composite).isEmpty()))
                return false;
            const int instance = InstanceOf(composite);
            if (composite.Field.Bytes) {
                const QList<std::pair<int, int>> spans = composite.Field.Bytes(instance);
                return !SpansAlike(before, held, spans) && SpansAlike(FImage, held, spans);
            }
            if (!composite.Field.Stored)
                return false;
            const TFieldValue now = composite.Field.Stored(held, instance);
            return composite.Field.Stored(before, instance) != now && composite.Field.Stored(FImage, instance) == now;
        });
    for (const TFieldAt& at : FlattenFields(FLayout)) {
        const qsizetype width = qsizetype(FieldWidth(*at.Field));
        if (!Following(at.Path) || qint64(at.Offset) + width > held.size())
            continue;
        if (QByteArrayView(FImage).sliced(qsizetype(at.Offset), width) ==
            QByteArrayView(held).sliced(qsizetype(at.Offset), width))
            DropFollowing(at.Path);
    }
}

void TImageBinder::DropStates(const std::function<bool(const QString& key)>& which)
{
    for (auto field = FStates.begin(); field != FStates.end();) {
        field->removeIf([&which](const auto& kept) { return which(kept.key()); });
        field = field->isEmpty() ? FStates.erase(field) : std::next(field);
    }
}

QVariant TImageBinder::State(const QString& name, const QString& key) const
{
    const auto field = FStates.constFind(name);
    return field == FStates.constEnd() ? QVariant() : field->value(key);
}

bool TImageBinder::KeepsState(const QString& name) const
{
    const auto field = FStates.constFind(name);
    return field != FStates.constEnd() && !field->isEmpty();
}

void TImageBinder::SetState(const QString& name, const QString& key, const QVariant& value)
{
    FStates[name].insert(key, value);
}

void TImageBinder::DropState(const QString& name, const QString& key)
{
    if (const auto field = FStates.find(name); field != FStates.end())
        field->remove(key);
}

QString TImageBinder::ShownPath(const QString& name) const
{
    const TBinding* binding = ShownBinding(name);
    return binding ? binding->Field.Path : QString();
}

namespace {
const QString kFollowingKey = QStringLiteral("following");
} // namespace

std::optional<TImageBinder::TFollowing> TImageBinder::Following(const QString& path) const
{
    const QByteArrayList kept = State(path, kFollowingKey).value<QByteArrayList>();
    if (kept.size() != 4)
        return std::nullopt;
    return TFollowing{kept[0], kept[1], kept[2], !kept[3].isEmpty()};
}

void TImageBinder::SetFollowing(const QString& path, const TFollowing& following)
{
    SetState(path, kFollowingKey, QVariant::fromValue(QByteArrayList{following.CausesBefore, following.Before, following.After,
                                                                      following.Typed ? QByteArray("1") : QByteArray()}));
}

void TImageBinder::DropFollowing(const QString& path)
{
    DropState(path, kFollowingKey);
}

namespace {
const QString kListShownKey = QStringLiteral("listShownAtLoad");
} // namespace

void TImageBinder::NoteShownAsStored(const TBinding& binding, bool asStored)
{
    // A list that shows the loaded code as another entry of its own (any
    // output mode but 0 as "4 - 20mA"): that entry picked again gives the
    // loaded bytes back (WriteShown).
    if (const auto* box = qobject_cast<const QComboBox*>(binding.Control.data())) {
        if (!asStored) {
            DropState(binding.Field.Path, kListShownKey);
            return;
        }
        const TImageField& f = *binding.Field.Field;
        const quint32 width = FieldWidth(f);
        const TFieldValue stored = ReadField(FImage, f, binding.Field.Offset);
        const auto* code = std::get_if<qint64>(&stored);
        const bool asLoaded = FLoaded.size() == FImage.size()
                              && quint64(binding.Field.Offset) + width <= quint64(FImage.size())
                              && QByteArrayView(FImage).sliced(binding.Field.Offset, width)
                                     == QByteArrayView(FLoaded).sliced(binding.Field.Offset, width);
        if (asLoaded && code && !IsHeld(box) && box->currentIndex() >= 0 && box->currentData().isValid()
            && box->currentData().toLongLong() != *code)
            SetState(binding.Field.Path, kListShownKey, box->currentData().toLongLong());
        return;
    }
    const auto* edit = qobject_cast<const QLineEdit*>(binding.Control.data());
    if (!asStored || !edit || edit->text().isEmpty() || IsHeld(edit))
        return;
    const TFieldValue stored = ReadField(FImage, *binding.Field.Field, binding.Field.Offset);
    const auto* text = std::get_if<QString>(&stored);
    if (text && text->isEmpty())
        FEmptyShownAs.insert(binding.Field.Name, edit->text());
}

bool TImageBinder::HeldPickedAgain(const TBinding& binding, const QByteArray& image) const
{
    if (const auto* step = qobject_cast<const QAbstractSpinBox*>(binding.Control.data())) {
        // A held time or number the user put back, where the image holds
        // another.
        const QVariant held = HeldValueOf(step);
        const auto raw = ReadUnsigned(image, binding.Field.Offset, FieldWidth(*binding.Field.Field));
        return HeldTakenBack(step) && held.isValid() && raw && *raw != held.toULongLong();
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(binding.Control.data())) {
        // A box the user set back partly checked, where the image holds
        // another value.
        const QVariant held = HeldValueOf(check);
        const TImageField& f = *binding.Field.Field;
        const auto raw = ReadUnsigned(image, binding.Field.Offset, FieldWidth(f));
        if (!HeldTakenBack(check) || !held.isValid() || !raw)
            return false;
        const quint64 mask = f.BitCount == 0 ? ~quint64(0) : (quint64(1) << f.BitCount) - 1;
        return ((*raw >> f.BitShift) & mask) != held.toULongLong();
    }
    const auto* box = qobject_cast<const QComboBox*>(binding.Control.data());
    if (!box || box->currentIndex() < 0 || !IsHeldEntry(box, box->currentIndex()))
        return false;
    // Only the user's pick: a held entry untouched since it was filled
    // stays held when the record under it changes (deleted, or written by
    // a tool of the editor) until the page shows it again.
    const auto filled = FFilled.constFind(box);
    if (filled != FFilled.constEnd() && *filled == ControlValue(box))
        return false;
    const TFieldValue stored = ReadField(image, *binding.Field.Field, binding.Field.Offset);
    const auto* code = std::get_if<qint64>(&stored);
    return code && *code != box->currentData().toLongLong();
}

TFieldResult TImageBinder::WriteHeldCode(QByteArray& image, const TBinding& binding) const
{
    const auto* box = qobject_cast<const QComboBox*>(binding.Control.data());
    const auto* step = qobject_cast<const QAbstractSpinBox*>(binding.Control.data());
    const TImageField& f = *binding.Field.Field;
    const quint32 width = FieldWidth(f);
    const auto raw = ReadUnsigned(image, binding.Field.Offset, width);
    if (step && raw && HeldValueOf(step).isValid())
        return WriteUnsigned(image, binding.Field.Offset, width, HeldValueOf(step).toULongLong())
                   ? TFieldResult::Ok
                   : TFieldResult::WrongValueType;
    const auto* check = qobject_cast<const QCheckBox*>(binding.Control.data());
    const QVariant held = check ? HeldValueOf(check) : QVariant();
    if ((!box && !held.isValid()) || !raw)
        return TFieldResult::WrongValueType;
    // A check box's held value: the field's bytes, or a bit field's value.
    quint64 value = box ? quint64(box->currentData().toLongLong()) : held.toULongLong();
    if (f.BitCount != 0) {
        // The field's bits only; the others of its bytes stay.
        const quint64 mask = ((quint64(1) << f.BitCount) - 1) << f.BitShift;
        value = (*raw & ~mask) | ((value << f.BitShift) & mask);
    }
    return WriteUnsigned(image, binding.Field.Offset, width, value) ? TFieldResult::Ok : TFieldResult::WrongValueType;
}

TFieldResult TImageBinder::WriteShown(QByteArray& image, const TBinding& binding, const TFieldValue& value) const
{
    const TImageField& f = *binding.Field.Field;
    const quint32 offset = binding.Field.Offset;
    const quint32 width = FieldWidth(f);
    const auto* text = std::get_if<QString>(&value);
    const auto* edit = qobject_cast<const QLineEdit*>(binding.Control.data());
    // A list picked back to the entry it showed for a code it has no entry
    // of its own for (NoteShownAsStored): the code loaded, in the field's
    // bits only.
    const auto* code = std::get_if<qint64>(&value);
    const QVariant shownAtLoad = State(binding.Field.Path, kListShownKey);
    if (code && shownAtLoad.isValid() && shownAtLoad.toLongLong() == *code
        && qobject_cast<const QComboBox*>(binding.Control.data()) && FLoaded.size() == image.size()) {
        const auto loaded = ReadUnsigned(FLoaded, offset, width);
        const auto raw = ReadUnsigned(image, offset, width);
        if (loaded && raw) {
            quint64 bytes = *loaded;
            if (f.BitCount != 0) {
                const quint64 mask = ((quint64(1) << f.BitCount) - 1) << f.BitShift;
                bytes = (*raw & ~mask) | (*loaded & mask);
            }
            return WriteUnsigned(image, offset, width, bytes) ? TFieldResult::Ok : TFieldResult::WrongValueType;
        }
    }
    // A box of bits put back to what it showed for the value loaded: the
    // bits loaded. An inverted row shows off for any value but 0 and writes
    // 1 for off, so a byte of 0xFF ticked and unticked again is 0xFF still.
    if (code && f.Kind == TFieldKind::Bits && qobject_cast<const QCheckBox*>(binding.Control.data())
        && FLoaded.size() == image.size() && ReadField(FLoaded, f, offset) == value) {
        const auto loaded = ReadUnsigned(FLoaded, offset, width);
        const auto raw = ReadUnsigned(image, offset, width);
        if (loaded && raw) {
            const quint64 mask = ((quint64(1) << f.BitCount) - 1) << f.BitShift;
            return WriteUnsigned(image, offset, width, (*raw & ~mask) | (*loaded & mask)) ? TFieldResult::Ok
                                                                                          : TFieldResult::WrongValueType;
        }
    }
    if (WriteHeldNumberShown(image, binding))
        return TFieldResult::Ok;
    if (text && edit && (f.Kind == TFieldKind::Text || f.Kind == TFieldKind::TextFull) && FLoaded.size() == image.size()
        && quint64(offset) + width <= quint64(image.size())) {
        const TFieldValue loaded = ReadField(FLoaded, f, offset);
        if (const auto* was = std::get_if<QString>(&loaded); was && was->left(edit->maxLength()) == *text) {
            image.replace(qsizetype(offset), qsizetype(width), FLoaded.mid(qsizetype(offset), qsizetype(width)));
            return TFieldResult::Ok;
        }
    }
    return WriteField(image, f, offset, value);
}

void TImageBinder::RefillLoadedTexts(const QList<const TBinding*>& written)
{
    FillShown([this, &written](const TBinding& binding) {
        const auto* edit = qobject_cast<const QLineEdit*>(binding.Control.data());
        if (!edit)
            return false;
        // A number that took the loaded bytes shows them as a fill does,
        // held where they are.
        if (written.contains(&binding) && FLoadedBack.contains(edit))
            return true;
        // An edit held at its fill (a text or a number it cannot show
        // exactly) that the user typed back as it showed writes nothing: it
        // is held again, as the fill showed it, not left as plain text.
        if (!written.contains(&binding) && !IsHeld(edit) && !FExact.contains(edit)) {
            const auto filled = FFilled.constFind(edit);
            return filled != FFilled.constEnd() && *filled == ControlValue(edit);
        }
        const TImageField& f = *binding.Field.Field;
        // A number typed back to the text it was held at load is held again.
        if (written.contains(&binding) && ShowsAsLoaded(binding, FImage, TAsLoaded::Held))
            return true;
        if ((f.Kind != TFieldKind::Text && f.Kind != TFieldKind::TextFull) || !written.contains(&binding))
            return false;
        const QString text = edit->text();
        if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
            return true;
        QByteArray plain = FImage;
        const quint32 width = FieldWidth(f);
        return WriteField(plain, f, binding.Field.Offset, TFieldValue(text)) != TFieldResult::Ok
               || QByteArrayView(plain).sliced(binding.Field.Offset, width)
                      != QByteArrayView(FImage).sliced(binding.Field.Offset, width);
    });
}

TFieldResult TImageBinder::WriteRuleValue(QByteArray& image, const TFieldAt& at, const TFieldValue& value) const
{
    // A field that already reads as the rule's value, with every field it
    // depends on as loaded, keeps its bytes: an enabled word of 0x0100 read
    // as on stays so when its mode is set back as it showed, and so do the
    // bits no control shows. (A mode picked anew writes the rule's value: a
    // word shared by two meanings takes the new one's.)
    const quint32 width = FieldWidth(*at.Field);
    if (quint64(at.Offset) + width <= quint64(image.size()) && ReadField(image, *at.Field, at.Offset) == value &&
        DependsOnAsLoaded(at, image))
        return TFieldResult::Ok;
    const TFieldResult result = WriteField(image, *at.Field, at.Offset, value);
    // Refused, the value the logger holds (beyond what the field takes):
    // its bytes as loaded. Whole bytes only: a field of a few bits shares
    // its bytes with others.
    if (result != TFieldResult::Ok && at.Field->BitCount == 0 && FLoaded.size() == image.size()
        && quint64(at.Offset) + width <= quint64(image.size()) && ReadField(FLoaded, *at.Field, at.Offset) == value) {
        image.replace(qsizetype(at.Offset), qsizetype(width), FLoaded.mid(qsizetype(at.Offset), qsizetype(width)));
        return TFieldResult::Ok;
    }
    return result;
}

void TImageBinder::NoteLoadedShown(const TComposite& composite)
{
    if (!composite.Field.Bytes || FLoaded.size() != FImage.size())
        return;
    const int instance = InstanceOf(composite);
    if (!SpansAlike(FImage, FLoaded, composite.Field.Bytes(instance)))
        return;
    QVariantList shown;
    for (const QWidget* control : composite.Field.Controls)
        shown.append(ControlValue(control));
    SetState(composite.Name, kLoadedShownKey + QString::number(instance), shown);
}

bool TImageBinder::WriteLoadedShown(QByteArray& image, const TComposite& composite) const
{
    if (!composite.Field.Bytes || FLoaded.size() != image.size())
        return false;
    const int instance = InstanceOf(composite);
    const QVariant loaded = State(composite.Name, kLoadedShownKey + QString::number(instance));
    if (!loaded.isValid())
        return false;
    QVariantList shown;
    for (const QWidget* control : composite.Field.Controls)
        shown.append(ControlValue(control));
    const QList<std::pair<int, int>> spans = composite.Field.Bytes(instance);
    if (shown != loaded.toList() || !SpansAlike(image, image, spans))
        return false;
    for (const auto& [at, length] : spans)
        image.replace(at, length, FLoaded.mid(at, length));
    return true;
}

void TImageBinder::ZeroFieldsBackWhereAsLoaded(QByteArray& image) const
{
    if (FZeroFields.empty() || FLoaded.size() != image.size())
        return;
    const auto keyOf = [](const QString& path) {
        return path.contains(u'/') ? path.section(u'/', 0, 0) : QString();
    };
    // The bytes each record instance with written-zero fields spans.
    QHash<QString, std::pair<quint32, quint32>> spans;
    for (const TFieldAt& at : FZeroFields)
        spans.insert(keyOf(at.Path), {std::numeric_limits<quint32>::max(), 0});
    for (const TFieldAt& at : FlattenFields(FLayout)) {
        const auto span = spans.find(keyOf(at.Path));
        if (span == spans.end())
            continue;
        span->first = std::min(span->first, at.Offset);
        span->second = std::max(span->second, at.Offset + FieldWidth(*at.Field));
    }
    for (auto span = spans.cbegin(); span != spans.cend(); ++span) {
        const auto [begin, end] = span.value();
        if (begin >= end || end > quint32(image.size()))
            continue;
        // The record with the loaded bits in its written-zero fields: as
        // loaded, it is taken whole; else the zeros stand.
        QByteArray record = image.mid(qsizetype(begin), qsizetype(end - begin));
        for (const TFieldAt& at : FZeroFields)
            if (keyOf(at.Path) == span.key())
                (void)WriteField(record, *at.Field, at.Offset - begin, ReadField(FLoaded, *at.Field, at.Offset));
        if (QByteArrayView(record) == QByteArrayView(FLoaded).sliced(qsizetype(begin), qsizetype(end - begin)))
            image.replace(qsizetype(begin), record.size(), record);
    }
}
