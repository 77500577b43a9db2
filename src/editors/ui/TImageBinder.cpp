#include "TImageBinder.h"

#include <QCheckBox>
#include <QHash>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimeEdit>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "ConfigHelpers.h"
#include "FieldNames.h"
#include "FormatText.h"
#include "HeldValues.h"
#include "Prompter.h"
#include "TNumericEditFilter.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

namespace {

// A time edit holding a stored value that is no time of day.
bool HeldTime(const QWidget* control)
{
    return qobject_cast<const QTimeEdit*>(control) && IsHeld(control);
}

bool IsIntegerKind(TFieldKind kind)
{
    switch (kind) {
    case TFieldKind::Int8:
    case TFieldKind::UInt8:
    case TFieldKind::Int16:
    case TFieldKind::UInt16:
    case TFieldKind::Int32:
    case TFieldKind::UInt32:
    case TFieldKind::Flag:
    case TFieldKind::FlagPositive:
    case TFieldKind::Bits:
        return true;
    default:
        return false;
    }
}

bool IsTextKind(TFieldKind kind)
{
    return kind == TFieldKind::Text || kind == TFieldKind::TextFull || kind == TFieldKind::IPv4;
}

// The record instance a field's path lies in ("Sensor3" of
// "Sensor3/edtMultiplier"); empty for a plain field.
QString RecordKey(const QString& path)
{
    return path.contains(u'/') ? path.section(u'/', 0, 0) : QString();
}

bool NeverWritten(const TImageField& f)
{
    return f.Has(kFieldDisplayOnly) || f.Has(kFieldStamp) || f.Has(kFieldDerived) || f.Has(kFieldWrittenZero);
}

// A scaled integer as "0.0#": one or two decimals.
QString ScaledText(double value, const QLocale& plain)
{
    QString text = plain.toString(value, 'f', 2);
    if (text.endsWith(plain.zeroDigit()))
        text.chop(1);
    return text;
}

QString NumberText(const TImageField& f, const TFieldValue& value, const QLocale& locale, bool allDigits)
{
    // Numbers show as they are typed: without group separators, which the
    // numeric fields do not read.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    if (const auto* i = std::get_if<qint64>(&value))
        return f.Scale != 1 ? ScaledText(DisplayFromStored(f, *i), plain) : plain.toString(*i);
    if (const auto* d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d))
            return plain.toString(*d);
        QString text;
        if (f.Kind == TFieldKind::Float32 && allDigits) {
            text = plain.toString(*d, 'g', 15);
        } else if (f.Kind == TFieldKind::Float32) {
            text = FloatText(*d, locale);
        } else {
            // The shortest text that reads back as the same number, with at
            // least one decimal, so a whole number is seen to be one.
            text = plain.toString(*d, 'g', QLocale::FloatingPointShortest);
            if (!text.contains(plain.decimalPoint()) && !text.contains(plain.exponential(), Qt::CaseInsensitive))
                text += plain.decimalPoint() + plain.zeroDigit();
        }
        // Written out without an exponent, as the number edits' keys take
        // it; a whole number still shows a decimal.
        if (const QString written = WithoutExponent(text, plain); written != text) {
            text = written;
            if (!text.contains(plain.decimalPoint()))
                text += plain.decimalPoint() + plain.zeroDigit();
        }
        if (*d == 0)
            text = plain.toString(0.0, 'f', 1); // no "-0.0"
        return text;
    }
    return QString();
}

QString DisplayText(const TImageField& f, const TFieldValue& value, const QLocale& locale, bool allDigits = false)
{
    if (const auto* s = std::get_if<QString>(&value))
        return *s;
    if (const auto* t = std::get_if<QTime>(&value))
        return t->isValid() ? t->toString(f.Kind == TFieldKind::Seconds ? "hh:mm:ss" : "hh:mm") : QString();
    return NumberText(f, value, locale, allDigits);
}

// The shortest text that reads back as the stored number: a single's own
// shortest digits ("0.1234567"), else the double's.
QString ShortestText(const TImageField& f, const TFieldValue& value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    if (const auto* i = std::get_if<qint64>(&value)) {
        // A scaled integer only as a decimal that ends: 615 minutes in
        // hours is 10.25, 20 minutes has none (not 0.3333333333333333).
        qint64 tenths = *i;
        for (int decimals = 0; decimals <= 6; ++decimals, tenths *= 10)
            if (tenths % f.Scale == 0)
                return plain.toString(DisplayFromStored(f, *i), 'f', std::max(decimals, f.Scale != 1 ? 1 : 0));
        return QString();
    }
    const auto* d = std::get_if<double>(&value);
    if (!d || !std::isfinite(*d))
        return QString();
    if (f.Kind != TFieldKind::Float32)
        return WithoutExponent(plain.toString(*d, 'g', QLocale::FloatingPointShortest), plain);
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, float(*d));
    if (result.ec != std::errc())
        return QString();
    QString text = QString::fromLatin1(digits, int(result.ptr - digits));
    text.replace(u'.', plain.decimalPoint());
    text.replace(u'e', plain.exponential());
    text.replace(u'-', plain.negativeSign());
    return WithoutExponent(text, plain);
}

// Whether a check box can show the stored value: on for 1 (or a clear
// inverted bit), off for 0; nothing for any other value.
std::optional<bool> CheckBoxState(const TImageField& f, const TFieldValue& value, QByteArrayView image, quint32 offset)
{
    qint64 v = 0;
    if (f.Kind == TFieldKind::Flag || f.Kind == TFieldKind::FlagPositive) {
        const std::optional<quint64> raw = ReadUnsigned(image, offset, FieldWidth(f));
        if (!raw)
            return std::nullopt;
        v = qint64(*raw);
    } else if (const auto* i = std::get_if<qint64>(&value)) {
        v = *i;
    } else {
        return std::nullopt;
    }
    if (v == 0 || v == 1)
        return v == 1;
    return std::nullopt;
}

// What a field a check box shows holds: its bytes, or a bit field's value.
QVariant HeldCheckValue(const TImageField& f, QByteArrayView image, quint32 offset)
{
    const std::optional<quint64> raw = ReadUnsigned(image, offset, FieldWidth(f));
    if (!raw)
        return {};
    if (f.BitCount == 0)
        return QVariant::fromValue(*raw);
    const quint64 mask = (quint64(1) << f.BitCount) - 1;
    return QVariant::fromValue((*raw >> f.BitShift) & mask);
}

// Whether the user can type every letter of text back as it shows.
bool Typeable(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// A stored text's bytes in hex, up to its end ("FF FF FF"), for the tool
// tip of a text held.
QString StoredTextBytes(const QByteArray& image, quint32 offset, quint32 width)
{
    if (quint64(offset) + width > quint64(image.size()))
        return {};
    QByteArray bytes = image.mid(qsizetype(offset), qsizetype(width));
    if (const qsizetype end = bytes.indexOf('\0'); end >= 0)
        bytes.truncate(end);
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace

TImageBinder::TImageBinder(const TImageLayout& layout, QWidget* root, QByteArray& workingCopy, const QLocale& locale,
                           TPrompter* prompter)
    : FieldTitle([this](const QString& name) { return FieldLabel(Control(name)); }), FLayout(layout),
      FImage(workingCopy), FLocale(locale), FPrompter(prompter)
{
    QSet<QWidget*> prepared;
    const std::vector<TFieldAt> fields = FlattenFields(layout);
    // A record whose instances have controls of their own ("dtpDIO2End")
    // shows all instances at once; only shared controls switch instance.
    QHash<QString, int> nameCounts;
    for (const TFieldAt& at : fields)
        ++nameCounts[at.Name];
    // The page tree's controls by name, gathered in one pass: a search of the
    // whole tree for each of a large layout's fields made an editor slow to
    // open. A name given to more than one control is searched for as before,
    // so the same control is bound.
    QHash<QString, QWidget*> controlsByName;
    QSet<QString> sharedNames;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (name.isEmpty())
            continue;
        if (controlsByName.contains(name))
            sharedNames.insert(name);
        else
            controlsByName.insert(name, widget);
    }
    for (const TFieldAt& at : fields) {
        if (at.Field->Has(kFieldWrittenZero))
            FZeroFields.push_back(at);
        if (!at.Field->DependsOn.empty())
            FDependents.push_back(at);
        QWidget* control = sharedNames.contains(at.Name) ? root->findChild<QWidget*>(at.Name)
                                                         : controlsByName.value(at.Name);
        if (!control)
            continue;
        TBinding binding{at, QString(), -1, control};
        if (at.Path.contains(u'/') && nameCounts.value(at.Name) > 1) {
            QString record = at.Path.section(u'/', 0, 0);
            while (!record.isEmpty() && record.back().isDigit())
                record.chop(1);
            binding.Record = record;
            binding.Instance = at.Index[0];
            binding.RecordSlot = AddRecordSlot(record);
        }
        FBindingsByName[at.Name].push_back(FBindings.size());
        FBindings.push_back(binding);
        if (!prepared.contains(control)) {
            prepared.insert(control);
            Prepare(FBindings.back());
            Connect(control, at.Name);
        }
    }
}

void TImageBinder::Prepare(TBinding& binding)
{
    const TImageField& f = *binding.Field.Field;
    QWidget* control = binding.Control;
    KeepHeld(control);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (f.Kind == TFieldKind::Text || f.Kind == TFieldKind::TextFull)
            edit->setMaxLength(int(FieldMax(f)));
        if (f.Has(kFieldSecret))
            edit->setEchoMode(QLineEdit::Password);
        if (!IsTextKind(f.Kind))
            TNumericEditFilter::Install(edit, !IsIntegerKind(f.Kind) || f.Scale != 1, FLocale);
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        constexpr qint64 lo = std::numeric_limits<int>::min();
        constexpr qint64 hi = std::numeric_limits<int>::max();
        spin->setRange(int(std::clamp(FieldMin(f) / f.Scale, lo, hi)), int(std::clamp(FieldMax(f) / f.Scale, lo, hi)));
        FSpinRanges.insert(spin, {spin->minimum(), spin->maximum()});
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
        if (IsIntegerKind(f.Kind)) {
            spin->setRange(DisplayFromStored(f, FieldMin(f)), DisplayFromStored(f, FieldMax(f)));
            spin->setDecimals(f.Scale == 1 ? 0 : 2);
        } else {
            spin->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
        }
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        if (box->count() == 0)
            for (qsizetype i = 0; i < qsizetype(f.Choices.size()); ++i)
                box->addItem(ChoiceText(FLayout, f, i), QVariant::fromValue(qint64(f.Choices[i].Value)));
    } else if (auto* time = qobject_cast<QTimeEdit*>(control)) {
        time->setDisplayFormat(f.Kind == TFieldKind::Seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    }
}

TImageBinder::~TImageBinder()
{
    for (const QMetaObject::Connection& connection : FConnections)
        QObject::disconnect(connection);
}

void TImageBinder::Connect(QWidget* control, const QString& name)
{
    ConnectChange(control, [this, name, control] {
        FRuleShown.remove(control);
        if (OnChanged)
            OnChanged(name);
    });
    // A pick is an edit even of the entry on show: a code the list shows
    // as its first entry is then written as that entry's. A pick that a
    // handler of the pick wrote back at once (before this one runs) is
    // taken: marked again, the next write-back would write it a second
    // time, and the rules of the fields that follow it would run again on
    // what the first write-back left (a stored multiplier of 0 put back
    // with the source taken back would become 1 again).
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        FConnections.append(QObject::connect(box, &QComboBox::currentIndexChanged, box, [this, box] {
            if (!FFilling)
                FStoredPicks.remove(box);
        }));
        FConnections.append(QObject::connect(box, &QComboBox::activated, box, [this, box, name] {
            if (!FStoredPicks.remove(box))
                FFilled.remove(box);
            // A pick of another code than the working copy holds, noted
            // until a write-back takes the picks: picked back before one
            // did (a write-back refused meanwhile), it was still taken back.
            if (const TBinding* binding = ShownBinding(name);
                binding && ReadField(FImage, *binding->Field.Field, binding->Field.Offset) !=
                               TFieldValue(box->currentData().toLongLong()))
                FPickedAway.insert(binding->Field.Path);
            if (!FFilling && OnChanged)
                OnChanged(name);
        }));
    }
}

void TImageBinder::ConnectChange(QWidget* control, const std::function<void()>& changed)
{
    const auto user = [this, changed] {
        if (!FFilling)
            changed();
    };
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        FConnections.append(QObject::connect(edit, &QLineEdit::textEdited, edit, user));
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        FConnections.append(QObject::connect(spin, &QSpinBox::valueChanged, spin, user));
    else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control))
        FConnections.append(QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, user));
    else if (auto* box = qobject_cast<QComboBox*>(control))
        FConnections.append(QObject::connect(box, &QComboBox::currentIndexChanged, box, user));
    else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        // From partly checked (a held value) to ticked is a change too, and
        // so is partly checked again; the box's held state follows first.
        WatchCheck(check);
        FConnections.append(QObject::connect(check, &QCheckBox::stateChanged, check, user));
    }
    else if (auto* time = qobject_cast<QTimeEdit*>(control))
        FConnections.append(QObject::connect(time, &QTimeEdit::timeChanged, time, user));
}

bool TImageBinder::Shown(const TBinding& binding) const
{
    return binding.Control &&
           (binding.RecordSlot < 0 || binding.Instance == FRecordInstances[std::size_t(binding.RecordSlot)]);
}

int TImageBinder::RecordSlot(const QString& recordName) const
{
    for (std::size_t slot = 0; slot < FRecordNames.size(); ++slot)
        if (FRecordNames[slot] == recordName)
            return int(slot);
    return -1;
}

int TImageBinder::AddRecordSlot(const QString& recordName)
{
    if (const int slot = RecordSlot(recordName); slot >= 0)
        return slot;
    FRecordNames.push_back(recordName);
    FRecordInstances.push_back(0);
    return int(FRecordNames.size()) - 1;
}

int TImageBinder::RecordInstance(const QString& recordName) const
{
    const int slot = RecordSlot(recordName);
    return slot < 0 ? 0 : FRecordInstances[std::size_t(slot)];
}

void TImageBinder::FillShown(const std::function<bool(const TBinding&)>& filter, const QByteArray* image)
{
    const bool filling = FFilling;
    FFilling = true;
    for (const bool ranged : {false, true})
        for (TBinding& binding : FBindings)
            if (Shown(binding) && FRangeRules.contains(binding.Field.Name) == ranged && filter(binding))
                FillOne(binding, image ? *image : FImage);
    FFilling = filling;
    // Told once the outermost fill is done (a page's rule may fill again
    // while the binder fills).
    if (!filling)
        ReportTimes();
}

void TImageBinder::Fill()
{
    FWrittenRecords.clear();
    FillShown([](const TBinding&) { return true; });
    ShowComposites([](const TComposite&) { return true; });
}

void TImageBinder::Refill(const QString& name)
{
    FillShown([&name](const TBinding& binding) { return binding.Field.Name == name; });
    ShowComposites([&name](const TComposite& composite) { return composite.Name == name; });
}

void TImageBinder::ShowComposites(const std::function<bool(const TComposite&)>& filter)
{
    const bool filling = FFilling;
    FFilling = true;
    for (TComposite& composite : FComposites) {
        if (!filter(composite))
            continue;
        if (composite.Field.Show)
            composite.Field.Show(FImage, InstanceOf(composite));
        composite.Changed = false;
        NoteLoadedShown(composite);
    }
    FFilling = filling;
}

void TImageBinder::AddComposite(const QString& name, TCompositeField field)
{
    FComposites.push_back({name, std::move(field), false});
    for (QWidget* control : FComposites.back().Field.Controls)
        KeepHeld(control);
    for (QWidget* control : FComposites.back().Field.Controls)
        ConnectChange(control, [this, name] {
            if (TComposite* composite = FindComposite(name))
                composite->Changed = true;
            if (OnChanged)
                OnChanged(name);
        });
}

QStringList TImageBinder::CompositeNames() const
{
    QStringList names;
    for (const TComposite& composite : FComposites)
        names.append(composite.Name);
    return names;
}

const TImageBinder::TComposite* TImageBinder::FindComposite(const QString& name) const
{
    for (const TComposite& composite : FComposites)
        if (composite.Name == name)
            return &composite;
    return nullptr;
}

TImageBinder::TComposite* TImageBinder::FindComposite(const QString& name)
{
    for (TComposite& composite : FComposites)
        if (composite.Name == name)
            return &composite;
    return nullptr;
}

int TImageBinder::InstanceOf(const TComposite& composite) const
{
    return composite.Field.Record.isEmpty() ? 0 : RecordInstance(composite.Field.Record);
}

QString TImageBinder::RecordKeyOf(const TComposite& composite) const
{
    if (composite.Field.Record.isEmpty())
        return {};
    const int instance = InstanceOf(composite);
    for (const TBinding& binding : FBindings)
        if (binding.Record == composite.Field.Record && binding.Instance == instance)
            return RecordKey(binding.Field.Path);
    return composite.Field.Record + QString::number(instance + 1);
}

std::pair<int, int> TImageBinder::SpinRange(const QWidget* spin) const
{
    for (const TBinding& binding : FBindings)
        if (binding.Control == spin)
            if (const auto rule = FRangeRules.constFind(binding.Field.Name); rule != FRangeRules.constEnd())
                return (*rule)();
    const auto range = FSpinRanges.constFind(spin);
    return range != FSpinRanges.constEnd() ? std::pair{range->first, range->second}
                                           : std::pair{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
}

void TImageBinder::HoldTimeReports(bool hold)
{
    FHoldTimeReports = hold;
    ReportTimes();
}

void TImageBinder::ReportTimes()
{
    // One warning for all the times of what was shown, naming each field as
    // the page on show now presents it.
    if (FHoldTimeReports || FPendingTimes.isEmpty() || !FPrompter)
        return;
    QStringList titles;
    for (const QString& name : std::as_const(FPendingTimes)) {
        const QString title = FieldTitle ? FieldTitle(name) : name;
        if (!titles.contains(title))
            titles << title;
    }
    FPendingTimes.clear();
    FPrompter->ShowMessageBox(FormatText(Tr(Cfgstr::InvalidTimeFormat), {titles.join(QStringLiteral(", "))}),
                              TDialogType::Warning, TButton::Ok);
}

void TImageBinder::FillOne(TBinding& binding, const QByteArray& image)
{
    const TImageField& f = *binding.Field.Field;
    QWidget* control = binding.Control;
    const quint32 offset = binding.Field.Offset;
    TFieldValue value = ReadField(image, f, offset);
    if (std::holds_alternative<std::monostate>(value))
        return;
    // A stored zero that counts as one shows as 1.0, held: it is written
    // only once the user changes it.
    const bool zeroAsOne = [&] {
        const auto* d = std::get_if<double>(&value);
        return d && *d == 0 && FZeroReadsOne.contains(binding.Field.Name);
    }();
    if (zeroAsOne)
        value = 1.0;
    const bool allDigits = FAllDigits.contains(binding.Field.Name);
    // A time stamp is shown by the editor in its own words ("Configuration
    // Version: ..."), never as the number it is stored as.
    if (f.Has(kFieldStamp) && qobject_cast<QLabel*>(control))
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        bool held = false;
        QString stored; // what a held number's tool tip names
        const QString text = EditText(binding, image, &held, &stored);
        ShowInEdit(edit, text, held, stored);
        if (!IsTextKind(f.Kind))
            TNumericEditFilter::Offer(edit, EditOffer(binding));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(DisplayText(f, value, FLocale, allDigits));
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        if (const auto* i = std::get_if<qint64>(&value))
            FillSpin(spin, binding, image, *i);
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
        if (const auto* i = std::get_if<qint64>(&value))
            spin->setValue(DisplayFromStored(f, *i));
        else if (const auto* d = std::get_if<double>(&value))
            spin->setValue(*d);
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        // A code the list does not have is held in an entry of its own; a
        // row whose unknown codes stand for its first entry names that too.
        DropHeldEntry(box);
        const auto* code = std::get_if<qint64>(&value);
        bool standsIn = false;
        const std::optional<QString> held = code ? HeldEntryText(binding, box, *code, &standsIn) : std::nullopt;
        if (held && standsIn)
            HoldInList(box, *code, *held);
        else if (code)
            ShowInList(box, *code, held.value_or(QString()));
        else
            box->setCurrentIndex(-1);
        OfferLoadedEntry(box, binding, image);
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        // A value neither on nor off stays on offer as the box's third
        // state: the one it holds, or else the one the image loaded held.
        const std::optional<bool> on = CheckBoxState(f, value, image, offset);
        QVariant held = !on ? HeldCheckValue(f, image, offset) : QVariant();
        if (on && FLoaded.size() == image.size()
            && !CheckBoxState(f, ReadField(FLoaded, f, offset), FLoaded, offset))
            held = HeldCheckValue(f, FLoaded, offset);
        ShowInCheck(check, on, held);
    } else if (auto* time = qobject_cast<QTimeEdit*>(control)) {
        const QTime shown = std::get<QTime>(value);
        const auto signedRaw = [&f](quint64 raw) {
            return f.Kind == TFieldKind::Hhmm ? qint64(qint16(raw)) : qint64(qint32(raw));
        };
        if (shown.isValid()) {
            // A time the image loaded held as none stays on offer: the user
            // puts it back one step down from 00:00.
            const auto loaded = FLoaded.size() == image.size() ? ReadUnsigned(FLoaded, offset, FieldWidth(f))
                                                               : std::nullopt;
            const TFieldValue loadedTime = loaded ? ReadField(FLoaded, f, offset) : TFieldValue();
            const auto* was = std::get_if<QTime>(&loadedTime);
            if (loaded && was && !was->isValid())
                ShowInTime(time, shown, HeldText(signedRaw(*loaded)), QVariant::fromValue(quint64(*loaded)));
            else
                ShowInTime(time, shown);
        } else {
            // A time the image holds as none is held, and told of once per
            // stored value, however often the image is shown again (a
            // refill, another page of the same record); the warning names
            // the field as the page on show presents it.
            const auto raw = ReadUnsigned(image, offset, FieldWidth(f));
            const qint64 stored = raw ? signedRaw(*raw) : 0;
            HoldInTime(time, HeldText(stored), raw ? QVariant::fromValue(quint64(*raw)) : QVariant());
            if (FPrompter && raw && !FReportedTimes.contains({int(offset), quint64(*raw)})) {
                FReportedTimes.insert({int(offset), quint64(*raw)});
                if (!FPendingTimes.contains(binding.Field.Name))
                    FPendingTimes.append(binding.Field.Name);
            }
        }
    }
    FStoredPicks.remove(control);
    FRuleShown.remove(control);
    const QVariant shown = ControlValue(control);
    // A held time shows its special text on 00:00: it was filled with no
    // time of its own, so once the user changes it the time shown is the
    // user's, 00:00 too. (Other held forms cannot be set by the user to what
    // they sit on; a held text the user types back as shown stays as stored.)
    FFilled.insert(control, HeldTime(control) ? QVariant() : shown);
    if (IsHeld(control))
        FExact.remove(control);
    else
        FExact.insert(control, shown);
}

QString TImageBinder::NumberShown(const TImageField& f, const TFieldValue& value) const
{
    return NumberText(f, value, FLocale, false);
}

QString TImageBinder::EditText(const TBinding& binding, const QByteArray& image, bool* heldOut, QString* storedOut) const
{
    // What a fill shows in a line edit for the field in image: the text,
    // whether it is held, and the stored value a held number's tool tip
    // names.
    const TImageField& f = *binding.Field.Field;
    const auto* edit = qobject_cast<const QLineEdit*>(binding.Control.data());
    const quint32 offset = binding.Field.Offset;
    TFieldValue value = ReadField(image, f, offset);
    if (!edit || std::holds_alternative<std::monostate>(value))
        return QString();
    // A stored zero that counts as one shows as 1.0, held.
    bool zeroAsOne = false;
    if (const auto* d = std::get_if<double>(&value); d && *d == 0 && FZeroReadsOne.contains(binding.Field.Name)) {
        value = 1.0;
        zeroAsOne = true;
    }
    const bool allDigits = FAllDigits.contains(binding.Field.Name);
    // Whether a value read from the control writes the stored bytes back.
    const auto writesBack = [&](const TFieldValue& shown) {
        QByteArray copy = image;
        const quint32 width = FieldWidth(f);
        return WriteField(copy, f, offset, shown) == TFieldResult::Ok
               && QByteArrayView(copy).sliced(offset, width) == QByteArrayView(image).sliced(offset, width);
    };
    QString text = DisplayText(f, value, FLocale, allDigits);
    bool held = false;
    QString stored; // what a held number's tool tip names
    if (f.Kind == TFieldKind::Text || f.Kind == TFieldKind::TextFull) {
        // A text the edit cannot show exactly is held, its bytes in the
        // tool tip: one longer than the edit takes, one without its end
        // (0xFF bytes), one with a byte no letter stands for. Typed back
        // as shown it gives the bytes loaded (WriteShown).
        text.truncate(edit->maxLength());
        held = !Typeable(text) || !writesBack(text);
        if (held)
            stored = StoredTextBytes(image, offset, FieldWidth(f));
        else if (text.isEmpty()) // the default its page shows for it
            text = EmptyShownAs(binding.Field.Name);
    } else if (IsTextKind(f.Kind)) {
        // An address shows its four bytes exactly.
    } else {
        // A number shows as the model formats it, or else with the
        // digits it takes to read back as what is stored, whole in the
        // edit. Otherwise it is held: the model's form, with fewer
        // decimals where the edit is too short for it, and the stored
        // value in the edit's tool tip; typed back as shown it stays.
        const auto exact = [&](const QString& shown) {
            TFieldValue typed;
            return shown.size() <= edit->maxLength() && ValueFromText(f, shown, typed) == TFieldResult::Ok &&
                   writesBack(typed);
        };
        if (!zeroAsOne && !exact(text)) {
            const QString shortest = ShortestText(f, value, FLocale);
            if (!shortest.isEmpty() && exact(shortest)) {
                text = shortest;
            } else {
                held = true;
                stored = shortest;
                if (const auto* i = std::get_if<qint64>(&value); i && f.Scale != 1) {
                    QLocale plain = FLocale;
                    plain.setNumberOptions(QLocale::OmitGroupSeparator);
                    const double shown = DisplayFromStored(f, *i);
                    if (stored.isEmpty())
                        stored = plain.toString(shown, 'g', 10);
                    for (int decimals = 1; text.size() > edit->maxLength() && decimals >= 0; --decimals)
                        text = plain.toString(shown, 'f', decimals);
                }
            }
        }
    }
    if (heldOut)
        *heldOut = held || zeroAsOne;
    if (storedOut)
        *storedOut = stored;
    return text;
}

QVariant TImageBinder::ControlValue(const QWidget* control) const
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return spin->value();
    if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(control))
        return spin->value();
    if (const auto* box = qobject_cast<const QComboBox*>(control)) {
        // The code shown, where entries carry one: a list an editor fills
        // again in another order still shows the same.
        const QVariant code = box->currentData();
        return code.isValid() ? code : QVariant(box->currentIndex());
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return int(check->checkState());
    if (const auto* time = qobject_cast<const QTimeEdit*>(control))
        return time->time();
    return QVariant();
}

TFieldResult TImageBinder::ValueFromText(const TImageField& f, const QString& text, TFieldValue& value) const
{
    if (IsTextKind(f.Kind)) {
        value = text;
        return TFieldResult::Ok;
    }
    const std::optional<double> shown = ParseNumber(StripSpaces(text), FLocale);
    if (!shown)
        return TFieldResult::Unrepresentable;
    if (!IsIntegerKind(f.Kind)) {
        value = *shown;
        return TFieldResult::Ok;
    }
    const std::optional<qint64> stored = StoredFromDisplay(f, *shown);
    if (!stored)
        return TFieldResult::OutOfRange;
    value = *stored;
    return TFieldResult::Ok;
}

TFieldResult TImageBinder::ValueFromControl(const TBinding& binding, TFieldValue& value) const
{
    const TImageField& f = *binding.Field.Field;
    const QWidget* control = binding.Control;
    const auto number = [&](double shown) -> TFieldResult {
        if (IsIntegerKind(f.Kind)) {
            const std::optional<qint64> stored = StoredFromDisplay(f, shown);
            if (!stored)
                return TFieldResult::OutOfRange;
            value = *stored;
        } else {
            value = shown;
        }
        return TFieldResult::Ok;
    };
    if (LoadedShownValue(binding, value))
        return TFieldResult::Ok;
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return ValueFromText(f, edit->text(), value);
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return number(spin->value());
    if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(control))
        return number(spin->value());
    if (const auto* box = qobject_cast<const QComboBox*>(control)) {
        if (box->currentIndex() < 0)
            return TFieldResult::OutOfRange;
        value = box->currentData().toLongLong();
        return TFieldResult::Ok;
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
        value = qint64(check->isChecked() ? 1 : 0);
        return TFieldResult::Ok;
    }
    if (const auto* time = qobject_cast<const QTimeEdit*>(control)) {
        value = time->time();
        return TFieldResult::Ok;
    }
    return TFieldResult::WrongValueType;
}

QString TImageBinder::TypedRange(const TBinding& binding) const
{
    const QWidget* control = binding.Control;
    const bool typed = qobject_cast<const QLineEdit*>(control) || qobject_cast<const QSpinBox*>(control) ||
                       qobject_cast<const QDoubleSpinBox*>(control);
    return typed ? FieldRangeText(*binding.Field.Field, FLocale) : QString();
}

QList<TBindError> TImageBinder::Compose(QByteArray& image, QList<const TBinding*>& written,
                                        QList<TComposite*>& composed, QList<TWritten>& writtenNames,
                                        std::vector<const TFieldAt*>& worked)
{
    QList<TBindError> errors;
    FComposedUnder.clear();
    FLoadedBack.clear();
    for (const TBinding& binding : FBindings) {
        const TImageField& f = *binding.Field.Field;
        if (!Shown(binding) || NeverWritten(f) || qobject_cast<const QLabel*>(binding.Control.data()))
            continue;
        if (f.Has(kFieldUnion) && !binding.Control->isEnabled())
            continue;
        if (const auto gate = FGates.constFind(binding.Field.Name); gate != FGates.constEnd() && !(*gate)())
            continue;
        // A held value is written only once the user sets another, or
        // picks a list's held entry again once another code was stored.
        const bool held = IsHeld(binding.Control);
        const bool heldAgain = held && HeldPickedAgain(binding, image);
        if (held && !heldAgain)
            continue;
        // A number shown as it showed at load takes the loaded bytes: typed
        // back so, or left so while this write-back brings what it depends
        // on back as loaded. Left so while those stood as loaded already, it
        // shows the working copy's own value (a file's 1.0 where the logger
        // holds a 0 shown as 1.0), which showing the page must not change.
        const auto filled = FFilled.constFind(binding.Control.data());
        const bool untouched = filled != FFilled.constEnd() && *filled == ControlValue(binding.Control);
        const bool loadedBack = !heldAgain && ShowsAsLoaded(binding, image, TAsLoaded::Again) &&
                                (!untouched || !DependsOnAsLoaded(binding.Field, FImage));
        if (!heldAgain && !loadedBack && untouched)
            continue; // untouched since it was filled
        TFieldValue value;
        TFieldResult result = TFieldResult::Ok;
        if (loadedBack) {
            const auto at = qsizetype(binding.Field.Offset);
            const auto width = qsizetype(FieldWidth(f));
            image.replace(at, width, FLoaded.mid(at, width));
            FLoadedBack.insert(binding.Control.data());
        } else {
            result = heldAgain ? WriteHeldCode(image, binding) : ValueFromControl(binding, value);
            if (!heldAgain && result == TFieldResult::Ok)
                result = WriteShown(image, binding, value);
        }
        if (result != TFieldResult::Ok)
            errors.append({binding.Field.Name, binding.Field.Path, result, {}, TypedRange(binding)});
        else
            written.append(&binding);
    }
    if (!errors.isEmpty())
        return errors;
    // The editor's own fields the user changed, on top of the table's.
    for (TComposite& composite : FComposites) {
        if (!composite.Changed || (!composite.Field.Record.isEmpty() && RecordKeyOf(composite).isEmpty()))
            continue;
        if (WriteLoadedShown(image, composite)) {
            composed.append(&composite);
            continue;
        }
        if (!composite.Field.Shown || !composite.Field.Shown() || !composite.Field.Write)
            continue;
        if (const TFieldResult result = composite.Field.Write(image, InstanceOf(composite)); result != TFieldResult::Ok)
            errors.append({composite.Name, composite.Name, result,
                           composite.Field.Refusal ? composite.Field.Refusal() : QString()});
        else
            composed.append(&composite);
    }
    if (!errors.isEmpty())
        return errors;
    // What was written, by name (as the table names it and as its row is
    // named) and record instance.
    writtenNames.clear();
    for (const TBinding* binding : written)
        writtenNames.append({binding->Field.Name, QLatin1String(binding->Field.Field->ObjectName),
                             RecordKey(binding->Field.Path)});
    for (const TComposite* composite : std::as_const(composed)) {
        const int instance = InstanceOf(*composite);
        const bool same = composite->Field.Stored &&
                          composite->Field.Stored(image, instance) == composite->Field.Stored(FImage, instance);
        writtenNames.append({composite->Name, composite->Name, RecordKeyOf(*composite), same});
    }
    // The dependents of what was written take their rule's value, in the
    // record instance of the field they depend on.
    for (const TFieldAt& dependent : FDependents) {
        const auto rule = FDependentRules.constFind(dependent.Name);
        if (rule == FDependentRules.constEnd())
            continue;
        const QString record = RecordKey(dependent.Path);
        QString cause;
        for (const TWritten& w : writtenNames) {
            if ((!w.Record.isEmpty() && w.Record != record) || w.Same)
                continue;
            for (const char* name : dependent.Field->DependsOn)
                if (w.Name == QLatin1String(name) || w.RowName == QLatin1String(name))
                    cause = w.Name;
            if (!cause.isEmpty())
                break;
        }
        if (cause.isEmpty())
            continue;
        const std::optional<TFieldValue> value = (*rule)(image);
        if (!value)
            continue;
        FComposedUnder.insert(dependent.Path, image.mid(qsizetype(dependent.Offset), qsizetype(FieldWidth(*dependent.Field))));
        const TFieldResult result = WriteRuleValue(image, dependent, *value);
        if (result != TFieldResult::Ok)
            errors.append({cause, dependent.Path, result, {}});
        else
            worked.push_back(&dependent);
    }
    return errors;
}

QList<TBindError> TImageBinder::ComposeWriteBack(QByteArray& image, QList<const TBinding*>& written,
                                                 QList<TComposite*>& composed,
                                                 std::vector<const TFieldAt*>& worked, QSet<QString>& touched)
{
    QList<TWritten> writtenNames;
    QList<TBindError> errors = Compose(image, written, composed, writtenNames, worked);
    if (!errors.isEmpty())
        return errors;
    // What no control shows but a write-back clears: the written-zero bits
    // of every record instance (or the plain part of the image) that took
    // a value.
    for (const TWritten& w : writtenNames)
        touched.insert(w.Record);
    for (const TFieldAt& at : FZeroFields)
        if (touched.contains(RecordKey(at.Path)))
            (void)WriteField(image, *at.Field, at.Offset, TFieldValue(qint64(0)));
    ZeroFieldsBackWhereAsLoaded(image);
    return errors;
}

QList<TBindError> TImageBinder::Check(QByteArray& image)
{
    image = FImage;
    if (FPreviewing)
        return {TBindError{QString(), QString(), TFieldResult::WrongValueType,
                           QStringLiteral("The page is still being updated; nothing was stored.")}};
    // The working copy as it is: whatever a field's Write or a rule does to
    // it meanwhile is undone; nothing else of the binder's changes.
    const QByteArray stored = FImage;
    const auto restore = qScopeGuard([this, stored] {
        if (FImage != stored)
            FImage = stored;
    });
    QList<const TBinding*> written;
    QList<TComposite*> composed;
    std::vector<const TFieldAt*> worked;
    QSet<QString> touched;
    QList<TBindError> errors = ComposeWriteBack(image, written, composed, worked, touched);
    if (!errors.isEmpty())
        image = stored;
    return errors;
}

QList<TBindError> TImageBinder::Read()
{
    // A write-back asked for while a rule's result is only being shown (by
    // a handler of a control that preview fills) would write what is not
    // the user's yet: refused, nothing written.
    if (FPreviewing)
        return {TBindError{QString(), QString(), TFieldResult::WrongValueType,
                           QStringLiteral("The page is still being updated; nothing was stored.")}};
    const bool reading = FReading;
    FReading = true;
    const auto done = qScopeGuard([this, reading] { FReading = reading; });
    // Everything goes into a copy first, so a refused value changes nothing
    // (nor does a field that wrote the working copy itself meanwhile).
    FWrittenRecords.clear();
    FStoredPicks.clear();
    FLastWriters.clear();
    FLastRuleUnder.clear();
    const QByteArray before = FImage;
    QByteArray image = FImage;
    QList<const TBinding*> written;
    QList<TComposite*> composed;
    std::vector<const TFieldAt*> worked;
    QSet<QString> touched;
    QList<TBindError> errors = ComposeWriteBack(image, written, composed, worked, touched);
    if (!errors.isEmpty()) {
        if (FImage != before)
            FImage = before;
        return errors;
    }
    FImage = image;
    FWrittenRecords = touched;
    FLastPickedAway = std::exchange(FPickedAway, {});
    for (const TBinding* binding : written) {
        // A held time put back is filled with no time of its own, as a fill leaves it.
        FFilled.insert(binding->Control.data(),
                       HeldTime(binding->Control) ? QVariant() : ControlValue(binding->Control));
        FExact.insert(binding->Control.data(), ControlValue(binding->Control));
        if (qobject_cast<const QComboBox*>(binding->Control.data()))
            FStoredPicks.insert(binding->Control.data());
        // What a preview showed of a rule's value, unchanged since, is the
        // rule's, not the user's.
        if (FRuleShown.remove(binding->Control.data())) {
            FLastWriters.insert(binding->Field.Path, TWriter::Rule);
            FComposedUnder.insert(binding->Field.Path, before.mid(qsizetype(binding->Field.Offset),
                                                                  qsizetype(FieldWidth(*binding->Field.Field))));
        } else {
            FLastWriters.insert(binding->Field.Path, TWriter::Control);
        }
    }
    RefillLoadedTexts(written);
    // A rule's value is the one that stands (rules run after the controls).
    for (const TFieldAt* at : worked)
        FLastWriters.insert(at->Path, TWriter::Rule);
    FLastRuleUnder = FComposedUnder;
    // What the written composites do beyond the image, once the working
    // copy holds them (taken first: a handler may change the composites).
    QList<std::pair<std::function<void(int)>, int>> accepted;
    for (TComposite* composite : std::as_const(composed)) {
        composite->Changed = false;
        if (composite->Field.Accepted)
            accepted.append({composite->Field.Accepted, InstanceOf(*composite)});
    }
    // A dependent's control shows what its rule gave.
    if (!worked.empty())
        FillShown([&worked](const TBinding& binding) {
            return std::any_of(worked.begin(), worked.end(),
                               [&binding](const TFieldAt* at) { return at->Path == binding.Field.Path; });
        });
    for (const auto& [run, instance] : std::as_const(accepted))
        run(instance);
    return errors;
}

TImageBinder::TWriter TImageBinder::LastWriter(const QString& path) const
{
    return FLastWriters.value(path, TWriter::None);
}

QByteArray TImageBinder::UnderRule(const QString& path) const
{
    return FLastRuleUnder.value(path);
}

QList<int> TImageBinder::WrittenInstances(const QString& recordName) const
{
    QList<int> instances;
    for (const QString& key : FWrittenRecords) {
        bool number = false;
        const int instance = key.startsWith(recordName) ? key.mid(recordName.size()).toInt(&number) : 0;
        if (number && instance >= 1)
            instances.append(instance - 1);
    }
    std::sort(instances.begin(), instances.end());
    return instances;
}

QList<TBindError> TImageBinder::SetRecordInstance(const QString& recordName, int instance)
{
    QList<TBindError> errors = Read();
    if (!errors.isEmpty())
        return errors;
    FRecordInstances[std::size_t(AddRecordSlot(recordName))] = instance;
    FillShown([&recordName](const TBinding& binding) { return binding.Record == recordName; });
    ShowComposites([&recordName](const TComposite& composite) { return composite.Field.Record == recordName; });
    return errors;
}

void TImageBinder::SetDependentRule(const QString& name, TDependentRule rule)
{
    FDependentRules.insert(name, std::move(rule));
}

void TImageBinder::SetSpinRange(const QString& name, std::function<std::pair<int, int>()> range)
{
    FRangeRules.insert(name, std::move(range));
}

void TImageBinder::ApplyRanges()
{
    for (TBinding& binding : FBindings) {
        const auto rule = FRangeRules.constFind(binding.Field.Name);
        auto* spin = qobject_cast<QSpinBox*>(binding.Control.data());
        if (rule == FRangeRules.constEnd() || !spin || !Shown(binding))
            continue;
        const auto filled = FFilled.constFind(spin);
        if (IsHeld(spin) || (filled != FFilled.constEnd() && *filled == ControlValue(spin))) {
            // Untouched: the stored value in the new range, or held.
            FillShown([&binding](const TBinding& other) { return &other == &binding; });
        } else {
            // The user's value is cut to the new range, as the user's change.
            const auto [lo, hi] = (*rule)();
            ::SetSpinRange(spin, lo, hi);
        }
    }
}

TImageBinder::TShown TImageBinder::ShownAs(const QString& name) const
{
    if (const TComposite* composite = FindComposite(name)) {
        if (composite->Changed)
            return TShown::Differs;
        const std::optional<TFieldValue> shown = composite->Field.Shown ? composite->Field.Shown() : std::nullopt;
        const bool exact = shown && composite->Field.Stored
                           && *shown == composite->Field.Stored(FImage, InstanceOf(*composite));
        return exact ? TShown::Exact : TShown::Held;
    }
    for (const TBinding& binding : FBindings) {
        if (binding.Field.Name != name || !Shown(binding))
            continue;
        const QWidget* control = binding.Control.data();
        const TImageField& f = *binding.Field.Field;
        if (const auto* label = qobject_cast<const QLabel*>(control))
            return label->text() == DisplayText(f, ReadField(FImage, f, binding.Field.Offset), FLocale,
                                                FAllDigits.contains(name))
                       ? TShown::Exact
                       : TShown::Differs;
        if (IsHeld(control))
            return TShown::Held;
        TFieldValue value;
        if (ValueFromControl(binding, value) == TFieldResult::Ok) {
            QByteArray copy = FImage;
            const quint32 width = FieldWidth(f);
            if (WriteShown(copy, binding, value) == TFieldResult::Ok
                && QByteArrayView(copy).sliced(binding.Field.Offset, width)
                       == QByteArrayView(FImage).sliced(binding.Field.Offset, width))
                return TShown::Exact;
        }
        // A form the page gives the stored value (an empty text for a
        // placeholder) counts as the value while untouched.
        const auto filled = FFilled.constFind(control);
        return filled != FFilled.constEnd() && *filled == ControlValue(control) ? TShown::Held : TShown::Differs;
    }
    return TShown::NoControl;
}

bool TImageBinder::Edited(const QString& name) const
{
    if (const TComposite* composite = FindComposite(name))
        return composite->Changed && composite->Field.Shown && composite->Field.Shown();
    for (const TBinding& binding : FBindings) {
        if (binding.Field.Name != name || !Shown(binding))
            continue;
        const QWidget* control = binding.Control.data();
        if (IsHeld(control))
            return HeldPickedAgain(binding, FImage);
        const auto filled = FFilled.constFind(control);
        return filled == FFilled.constEnd() || *filled != ControlValue(control);
    }
    return false;
}

bool TImageBinder::SameIn(const QString& name, const QByteArray& other) const
{
    if (const TComposite* composite = FindComposite(name))
        return composite->Field.Stored
               && composite->Field.Stored(FImage, InstanceOf(*composite))
                      == composite->Field.Stored(other, InstanceOf(*composite));
    for (const TBinding& binding : FBindings) {
        if (binding.Field.Name != name || !Shown(binding))
            continue;
        const quint32 at = binding.Field.Offset;
        const quint32 width = FieldWidth(*binding.Field.Field);
        return at + width <= quint32(other.size()) && at + width <= quint32(FImage.size())
               && QByteArrayView(other).sliced(at, width) == QByteArrayView(FImage).sliced(at, width);
    }
    return false;
}

const TImageBinder::TBinding* TImageBinder::ShownBinding(const QString& name) const
{
    const auto named = FBindingsByName.constFind(name);
    if (named == FBindingsByName.cend())
        return nullptr;
    for (const std::size_t index : *named)
        if (Shown(FBindings[index]))
            return &FBindings[index];
    return nullptr;
}

bool TImageBinder::PickedAway(const QString& path) const
{
    return FLastPickedAway.contains(path);
}

TFieldValue TImageBinder::StoredIn(const QByteArray& image, const QString& name) const
{
    if (const TComposite* composite = FindComposite(name))
        return composite->Field.Stored ? composite->Field.Stored(image, InstanceOf(*composite)) : TFieldValue();
    if (const TBinding* binding = ShownBinding(name))
        return ReadField(image, *binding->Field.Field, binding->Field.Offset);
    // A field no control shows: the instance on show of its record.
    const std::vector<TFieldAt>& fields = FlattenFields(FLayout);
    const TFieldAt* first = nullptr;
    for (const TFieldAt& at : fields) {
        if (at.Name != name)
            continue;
        if (!first)
            first = &at;
        QString record = RecordKey(at.Path);
        while (!record.isEmpty() && record.back().isDigit())
            record.chop(1);
        if (record.isEmpty() || at.Index[0] == RecordInstance(record))
            return ReadField(image, *at.Field, at.Offset);
    }
    return first ? ReadField(image, *first->Field, first->Offset) : TFieldValue();
}

TFieldValue TImageBinder::Value(const QString& name) const
{
    if (const TComposite* composite = FindComposite(name)) {
        if (composite->Changed && composite->Field.Shown)
            if (const std::optional<TFieldValue> shown = composite->Field.Shown())
                return *shown;
        return StoredIn(FImage, name);
    }
    const TBinding* binding = ShownBinding(name);
    if (!binding)
        return StoredIn(FImage, name);
    const TImageField& f = *binding->Field.Field;
    const QWidget* control = binding->Control.data();
    const TFieldValue stored = ReadField(FImage, f, binding->Field.Offset);
    // Held, shown only, gated shut or untouched: what the image holds.
    if ((IsHeld(control) && !HeldPickedAgain(*binding, FImage)) || qobject_cast<const QLabel*>(control) ||
        NeverWritten(f))
        return stored;
    if (IsHeld(control)) {
        // A held value picked again: what it holds.
        QByteArray copy = FImage;
        return WriteHeldCode(copy, *binding) == TFieldResult::Ok ? ReadField(copy, f, binding->Field.Offset) : stored;
    }
    if (const auto gate = FGates.constFind(name); gate != FGates.constEnd() && !(*gate)())
        return stored;
    const auto filled = FFilled.constFind(control);
    if (filled != FFilled.constEnd() && *filled == ControlValue(control))
        return stored;
    // What the user set, as the field stores it; a value it cannot take
    // leaves the stored one (the write-back refuses it, naming the field).
    TFieldValue value;
    if (ValueFromControl(*binding, value) != TFieldResult::Ok)
        return stored;
    QByteArray copy = FImage;
    if (WriteShown(copy, *binding, value) != TFieldResult::Ok)
        return stored;
    return ReadField(copy, f, binding->Field.Offset);
}

namespace {

std::optional<double> AsNumber(const TFieldValue& value)
{
    if (const auto* i = std::get_if<qint64>(&value))
        return double(*i);
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    if (const auto* t = std::get_if<QTime>(&value); t && t->isValid())
        return double(t->hour() * 60 + t->minute());
    return std::nullopt;
}

} // namespace

QString TImageBinder::ListText(const QString& name) const
{
    const TFieldValue value = Value(name);
    const auto* code = std::get_if<qint64>(&value);
    if (!code)
        return {};
    const TBinding* binding = ShownBinding(name);
    const QWidget* shownControl = binding ? binding->Control.data() : nullptr;
    if (const TComposite* composite = FindComposite(name); composite && !composite->Field.Controls.isEmpty())
        shownControl = composite->Field.Controls.front();
    if (const auto* box = qobject_cast<const QComboBox*>(shownControl)) {
        // Held: the stored code, under the text the page shows for it.
        if (IsHeld(box))
            return box->currentText();
        for (int i = 0; i < box->count(); ++i)
            if (!IsHeldEntry(box, i) && box->itemData(i).isValid() && box->itemData(i).toLongLong() == *code)
                return box->itemText(i);
    }
    std::optional<TFieldAt> field;
    if (binding)
        field = binding->Field;
    else
        field = FindField(FLayout, name);
    if (field) {
        if (const qsizetype index = ChoiceIndex(*field->Field, *code); index >= 0)
            return ChoiceText(FLayout, *field->Field, index);
    }
    QString text = HeldListText ? HeldListText(name, *code) : QString();
    return text.isEmpty() ? HeldText(*code) : text;
}

qint64 TImageBinder::IntValue(const QString& name, qint64 fallback) const
{
    const TFieldValue value = Value(name);
    if (const auto* i = std::get_if<qint64>(&value))
        return *i;
    const std::optional<double> number = AsNumber(value);
    // A number past what a 64-bit integer holds (a single or a six-byte
    // decimal number can be) has no integer: rounding it is unspecified.
    constexpr double kBeyond = 9223372036854775808.0; // 2^63
    return number && std::isfinite(*number) && *number > -kBeyond && *number < kBeyond
               ? qint64(std::llround(*number))
               : fallback;
}

double TImageBinder::NumberValue(const QString& name, double fallback) const
{
    return AsNumber(Value(name)).value_or(fallback);
}

QStringList TImageBinder::BoundNames() const
{
    // A record's fields repeat their names once an instance: the set keeps
    // the list's look-up from walking it for each of the many bindings.
    QStringList names;
    QSet<QString> seen;
    for (const TBinding& binding : FBindings)
        if (!seen.contains(binding.Field.Name)) {
            seen.insert(binding.Field.Name);
            names.append(binding.Field.Name);
        }
    return names;
}

QWidget* TImageBinder::Control(const QString& name) const
{
    if (const TComposite* composite = FindComposite(name))
        return composite->Field.Controls.isEmpty() ? nullptr : composite->Field.Controls.front();
    const auto named = FBindingsByName.constFind(name);
    return named == FBindingsByName.cend() ? nullptr : FBindings[named->front()].Control;
}

void TImageBinder::TakeShownAsStored()
{
    for (const TBinding& binding : FBindings) {
        const QWidget* control = binding.Control.data();
        if (!Shown(binding) || IsHeld(control) || !FFilled.contains(control))
            continue;
        FFilled.insert(control, ControlValue(control));
        NoteShownAsStored(binding);
    }
}

void TImageBinder::ShowAllDigits(const QString& name)
{
    FAllDigits.insert(name);
}

void TImageBinder::SetUntouched(const QString& name, bool untouched)
{
    if (TComposite* composite = FindComposite(name)) {
        composite->Changed = !untouched;
        return;
    }
    for (const TBinding& binding : FBindings) {
        if (binding.Field.Name != name || !Shown(binding))
            continue;
        if (untouched)
            FFilled.insert(binding.Control.data(), HeldTime(binding.Control) ? QVariant() : ControlValue(binding.Control));
        else
            FFilled.remove(binding.Control.data());
        NoteShownAsStored(binding, untouched);
    }
}
