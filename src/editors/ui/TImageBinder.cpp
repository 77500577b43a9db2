#include "TImageBinder.h"

#include <QCheckBox>
#include <QHash>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QWidget>

#include <cmath>
#include <limits>

#include "ConfigHelpers.h"
#include "FieldNames.h"
#include "FormatText.h"
#include "Prompter.h"
#include "TNumericEditFilter.h"
#include "Texts.h"
#include "texts/Cfgstr.h"

namespace {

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
        }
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
    const auto changed = [this, name] {
        if (!FFilling && OnChanged)
            OnChanged(name);
    };
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        FConnections.append(QObject::connect(edit, &QLineEdit::textEdited, edit, changed));
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        FConnections.append(QObject::connect(spin, &QSpinBox::valueChanged, spin, changed));
    else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control))
        FConnections.append(QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, changed));
    else if (auto* box = qobject_cast<QComboBox*>(control)) {
        FConnections.append(QObject::connect(box, &QComboBox::currentIndexChanged, box, changed));
        // A pick is an edit even of the entry on show: a code the list shows
        // as its first entry is then written as that entry's.
        FConnections.append(QObject::connect(box, &QComboBox::activated, box, [this, box, changed] {
            FFilled.remove(box);
            changed();
        }));
    } else if (auto* check = qobject_cast<QCheckBox*>(control))
        FConnections.append(QObject::connect(check, &QCheckBox::toggled, check, changed));
    else if (auto* time = qobject_cast<QTimeEdit*>(control))
        FConnections.append(QObject::connect(time, &QTimeEdit::timeChanged, time, changed));
}

bool TImageBinder::Shown(const TBinding& binding) const
{
    return binding.Control && (binding.Record.isEmpty() || binding.Instance == RecordInstance(binding.Record));
}

void TImageBinder::Fill()
{
    FFilling = true;
    for (TBinding& binding : FBindings)
        if (Shown(binding))
            FillOne(binding);
    FFilling = false;
    ReportTimes();
}

void TImageBinder::Refill(const QString& name)
{
    FFilling = true;
    for (TBinding& binding : FBindings)
        if (binding.Field.Name == name && Shown(binding))
            FillOne(binding);
    FFilling = false;
    ReportTimes();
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

void TImageBinder::FillOne(TBinding& binding)
{
    const TImageField& f = *binding.Field.Field;
    QWidget* control = binding.Control;
    TFieldValue value = ReadField(FImage, f, binding.Field.Offset);
    if (std::holds_alternative<std::monostate>(value))
        return;
    if (const auto* d = std::get_if<double>(&value); d && *d == 0 && FZeroReadsOne.contains(binding.Field.Name)) {
        // A stored zero counts as one: the working copy takes 1.0 as it is shown.
        if (WriteField(FImage, f, binding.Field.Offset, TFieldValue(1.0)) == TFieldResult::Ok)
            value = 1.0;
    }
    bool substitute = false;
    const bool allDigits = FAllDigits.contains(binding.Field.Name);
    // A time stamp is shown by the editor in its own words ("Configuration
    // Version: ..."), never as the number it is stored as.
    if (f.Has(kFieldStamp) && qobject_cast<QLabel*>(control))
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(DisplayText(f, value, FLocale, allDigits));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(DisplayText(f, value, FLocale, allDigits));
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        if (const auto* i = std::get_if<qint64>(&value)) {
            // A stored value outside the field's range is shown as it is,
            // not as the nearest limit, and stays unless the user changes it.
            constexpr qint64 lo = std::numeric_limits<int>::min();
            constexpr qint64 hi = std::numeric_limits<int>::max();
            const int shown = int(std::clamp(*i / f.Scale, lo, hi));
            const auto range = FSpinRanges.constFind(spin);
            if (range != FSpinRanges.constEnd() && (shown < range->first || shown > range->second))
                spin->setRange(std::min(spin->minimum(), shown), std::max(spin->maximum(), shown));
            spin->setValue(shown);
        }
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
        if (const auto* i = std::get_if<qint64>(&value))
            spin->setValue(DisplayFromStored(f, *i));
        else if (const auto* d = std::get_if<double>(&value))
            spin->setValue(*d);
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        // A code the list does not have shows no entry and is kept as
        // stored, unless the row says it stands for the first entry.
        const auto* code = std::get_if<qint64>(&value);
        int index = code ? box->findData(QVariant::fromValue(*code)) : -1;
        if (index < 0 && f.Has(kFieldUnknownFirst) && box->count() > 0)
            index = 0;
        box->setCurrentIndex(index);
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        if (const auto* i = std::get_if<qint64>(&value))
            check->setChecked(*i != 0);
    } else if (auto* time = qobject_cast<QTimeEdit*>(control)) {
        QTime shown = std::get<QTime>(value);
        if (!shown.isValid()) {
            // A time the image holds as none shows 00:00, says so, and is
            // written as 00:00 once the user keeps it.
            substitute = true;
            const auto raw = ReadUnsigned(FImage, binding.Field.Offset, FieldWidth(f));
            // Told once per stored value, however often the image is shown
            // again (a refill, another page of the same record).
            if (FPrompter && raw && !FReportedTimes.contains({int(binding.Field.Offset), quint64(*raw)})) {
                FReportedTimes.insert({int(binding.Field.Offset), quint64(*raw)});
                if (!FPendingTimes.contains(binding.Field.Name))
                    FPendingTimes.append(binding.Field.Name);
            }
            shown = QTime(0, 0);
        }
        time->setTime(shown);
    }
    if (substitute) {
        FSubstitutes.insert(control);
        FFilled.remove(control);
        return;
    }
    FSubstitutes.remove(control);
    FFilled.insert(control, ControlValue(control));
}

QVariant TImageBinder::ControlValue(const QWidget* control) const
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* spin = qobject_cast<const QSpinBox*>(control))
        return spin->value();
    if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(control))
        return spin->value();
    if (const auto* box = qobject_cast<const QComboBox*>(control))
        return box->currentIndex();
    if (const auto* check = qobject_cast<const QCheckBox*>(control))
        return check->isChecked();
    if (const auto* time = qobject_cast<const QTimeEdit*>(control))
        return time->time();
    return QVariant();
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
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        if (IsTextKind(f.Kind)) {
            value = edit->text();
            return TFieldResult::Ok;
        }
        const std::optional<double> shown = ParseNumber(StripSpaces(edit->text()), FLocale);
        return shown ? number(*shown) : TFieldResult::Unrepresentable;
    }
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

QList<TBindError> TImageBinder::Read()
{
    // Everything goes into a copy first, so a refused value changes nothing.
    QList<TBindError> errors;
    QByteArray image = FImage;
    QList<const TBinding*> written;
    for (const TBinding& binding : FBindings) {
        const TImageField& f = *binding.Field.Field;
        if (!Shown(binding) || NeverWritten(f) || qobject_cast<const QLabel*>(binding.Control.data()))
            continue;
        if (f.Has(kFieldUnion) && !binding.Control->isEnabled())
            continue;
        if (const auto gate = FGates.constFind(binding.Field.Name); gate != FGates.constEnd() && !(*gate)())
            continue;
        const auto filled = FFilled.constFind(binding.Control.data());
        if (filled != FFilled.constEnd() && *filled == ControlValue(binding.Control))
            continue; // untouched since it was filled
        TFieldValue value;
        TFieldResult result = ValueFromControl(binding, value);
        if (result == TFieldResult::Ok)
            result = WriteField(image, f, binding.Field.Offset, value);
        if (result != TFieldResult::Ok)
            errors.append({binding.Field.Name, binding.Field.Path, result});
        else
            written.append(&binding);
    }
    if (!errors.isEmpty())
        return errors;
    // What no control shows but a write-back clears: the written-zero bits
    // of every record instance (or the plain part of the image) that took
    // a value.
    QSet<QString> touched;
    for (const TBinding* binding : written)
        touched.insert(RecordKey(binding->Field.Path));
    for (const TFieldAt& at : FZeroFields)
        if (touched.contains(RecordKey(at.Path)))
            (void)WriteField(image, *at.Field, at.Offset, TFieldValue(qint64(0)));
    FImage = image;
    for (const TBinding* binding : written) {
        FFilled.insert(binding->Control.data(), ControlValue(binding->Control));
        FSubstitutes.remove(binding->Control.data());
    }
    return errors;
}

QList<TBindError> TImageBinder::SetRecordInstance(const QString& recordName, int instance)
{
    QList<TBindError> errors = Read();
    if (!errors.isEmpty())
        return errors;
    FInstances.insert(recordName, instance);
    FFilling = true;
    for (TBinding& binding : FBindings)
        if (binding.Record == recordName && Shown(binding))
            FillOne(binding);
    FFilling = false;
    ReportTimes();
    return errors;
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

void OneForZeroMultiplier(QLineEdit* multiplier, int source, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    if (multiplier && source > 0 && multiplier->text() == plain.toString(0.0, 'f', 1)) {
        multiplier->setText(plain.toString(1.0, 'f', 1));
        emit multiplier->textEdited(multiplier->text());
    }
}

QStringList TImageBinder::BoundNames() const
{
    QStringList names;
    for (const TBinding& binding : FBindings)
        if (!names.contains(binding.Field.Name))
            names.append(binding.Field.Name);
    return names;
}

QWidget* TImageBinder::Control(const QString& name) const
{
    for (const TBinding& binding : FBindings)
        if (binding.Field.Name == name)
            return binding.Control;
    return nullptr;
}

bool TImageBinder::ShowsSubstitute(const QString& name) const
{
    for (const TBinding& binding : FBindings)
        if (binding.Field.Name == name && Shown(binding) && FSubstitutes.contains(binding.Control.data()))
            return true;
    return false;
}

void TImageBinder::TakeShownAsStored()
{
    for (const TBinding& binding : FBindings) {
        const QWidget* control = binding.Control.data();
        if (!Shown(binding) || FSubstitutes.contains(control) || !FFilled.contains(control))
            continue;
        FFilled.insert(control, ControlValue(control));
    }
}

void TImageBinder::ShowAllDigits(const QString& name)
{
    FAllDigits.insert(name);
}

void TImageBinder::SetUntouched(const QString& name, bool untouched)
{
    for (const TBinding& binding : FBindings) {
        if (binding.Field.Name != name || !Shown(binding))
            continue;
        if (untouched)
            FFilled.insert(binding.Control.data(), ControlValue(binding.Control));
        else
            FFilled.remove(binding.Control.data());
    }
}
