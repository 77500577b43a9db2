#include "TImageBinder.h"

#include "HeldValues.h"
#include "ImageCodec.h"
#include "TNumericEditFilter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QScopeGuard>

#include <utility>
#include <variant>

#include <algorithm>
#include <cmath>

// What the controls show beside what the image holds: the values the rules
// would give, shown before they are written, and a number typed back as the
// page showed it for the image as loaded.

namespace {
const QString kHeldOfferKey = QStringLiteral("heldOffer");
const QString kHeldKey = QStringLiteral("held:");
} // namespace

// The held states of the controls, in the states of the fields they show.
class TImageBinderHeldStates final : public THeldStates {
public:
    explicit TImageBinderHeldStates(TImageBinder& binder) : FBinder(binder) {}

    [[nodiscard]] std::optional<THeldOffer> Offer(const QWidget* control) const override
    {
        const QVariantList kept = FBinder.State(Key(control), kHeldOfferKey).toList();
        if (kept.size() != 3)
            return std::nullopt;
        return THeldOffer{kept[0].toString(), kept[1], kept[2].toBool()};
    }

    void SetOffer(const QWidget* control, const std::optional<THeldOffer>& offer) override
    {
        if (offer)
            FBinder.SetState(Key(control), kHeldOfferKey, QVariantList{offer->Text, offer->Value, offer->TakenBack});
        else
            FBinder.DropState(Key(control), kHeldOfferKey);
    }

    // Each control's own mark in the field's record: two controls of one
    // field need not both show it held.
    [[nodiscard]] bool Held(const QWidget* control) const override
    {
        // Asked of every bound control at every write-back: the mark's own
        // key is made only for a field that keeps anything.
        const QString key = Key(control);
        return FBinder.KeepsState(key) && FBinder.State(key, HeldKey(control)).toBool();
    }

    void SetHeld(const QWidget* control, bool held) override
    {
        if (held)
            FBinder.SetState(Key(control), HeldKey(control), true);
        else
            FBinder.DropState(Key(control), HeldKey(control));
    }

private:
    // The field the control shows now (a record's in the instance on
    // show), or, for a control the binder does not fill, its own name; a
    // control of no name is kept by its address.
    [[nodiscard]] QString Key(const QWidget* control) const
    {
        if (control->objectName().isEmpty())
            return QStringLiteral("#%1").arg(quintptr(control));
        const QString path = FBinder.ShownPath(control->objectName());
        return path.isEmpty() ? control->objectName() : path;
    }

    [[nodiscard]] static QString HeldKey(const QWidget* control)
    {
        return kHeldKey + (control->objectName().isEmpty() ? QString::number(quintptr(control)) : control->objectName());
    }

    TImageBinder& FBinder;
};

void TImageBinder::KeepHeld(QWidget* control)
{
    if (!FHeldStates)
        FHeldStates = std::make_shared<TImageBinderHeldStates>(*this);
    KeepHeldIn(control, FHeldStates);
}

bool TImageBinder::ShowsAsLoaded(const TBinding& binding, const QByteArray& image, TAsLoaded how) const
{
    // The text a fill gives the number edit for the image as loaded, worked
    // out anew from it: what the page showed then, whatever it showed since.
    const auto* edit = qobject_cast<const QLineEdit*>(binding.Control.data());
    const TImageField& f = *binding.Field.Field;
    const quint32 offset = binding.Field.Offset;
    const quint32 width = FieldWidth(f);
    if (!edit || f.Kind == TFieldKind::Text || f.Kind == TFieldKind::TextFull || f.Kind == TFieldKind::IPv4
        || FLoaded.size() != image.size() || quint64(offset) + width > quint64(image.size()))
        return false;
    const auto bytes = [](const QByteArray& in, const TFieldAt& at) {
        return QByteArrayView(in).sliced(qsizetype(at.Offset), qsizetype(FieldWidth(*at.Field)));
    };
    if (how == TAsLoaded::Again && bytes(image, binding.Field) == bytes(FLoaded, binding.Field))
        return false;
    bool heldAtLoad = false;
    if (edit->text() != EditText(binding, FLoaded, &heldAtLoad))
        return false;
    if (how == TAsLoaded::Held) {
        // Held at load for a value no typing gives back; a stored 0 shown
        // as 1.0, which a 1.0 stored later shows too, is told apart by the
        // fields it depends on (TAsLoaded::Again) instead.
        const TFieldValue loaded = ReadField(FLoaded, f, offset);
        const auto* d = std::get_if<double>(&loaded);
        const bool zeroAsOne = d && *d == 0 && FZeroReadsOne.contains(binding.Field.Name);
        return heldAtLoad && !zeroAsOne && f.BitCount == 0;
    }
    // A value a tool of the editor gave (the scaling calculator's 1.0) is
    // the user's, even where it reads as what the page showed at load.
    TFieldValue typed;
    if (const QVariant calculated = State(binding.Field.Path, QStringLiteral("calculated"));
        calculated.isValid() && ValueFromText(f, edit->text(), typed) == TFieldResult::Ok &&
        typed == TFieldValue(calculated.toDouble()))
        return false;
    return DependsOnAsLoaded(binding.Field, image);
}

void TImageBinder::FillSpin(QSpinBox* spin, const TBinding& binding, const QByteArray& image, qint64 stored)
{
    // A stored value outside the range, or between two shown steps, is
    // held: never shown as the nearest limit or step. Held, or held in the
    // image as loaded, it stays on offer one step below the minimum, and
    // put back it writes the bytes it was held from.
    const TImageField& f = *binding.Field.Field;
    const quint32 offset = binding.Field.Offset;
    const auto [lo, hi] = SpinRange(spin);
    const auto shows = [&f, lo = lo, hi = hi](qint64 v) {
        return v % f.Scale == 0 && v / f.Scale >= lo && v / f.Scale <= hi;
    };
    const auto heldText = [&](const TFieldValue& v) { return HeldText(NumberShown(f, v)); };
    const auto bytes = [&](const QByteArray& of) {
        const auto raw = ReadUnsigned(of, offset, FieldWidth(f));
        return raw ? QVariant::fromValue(quint64(*raw)) : QVariant();
    };
    if (!shows(stored)) {
        HoldInSpin(spin, lo, hi, heldText(TFieldValue(stored)), bytes(image));
        return;
    }
    const TFieldValue loaded = FLoaded.size() == image.size() ? ReadField(FLoaded, f, offset) : TFieldValue();
    const auto* was = std::get_if<qint64>(&loaded);
    if (was && !shows(*was))
        ShowInSpin(spin, lo, hi, stored / f.Scale, heldText(loaded), bytes(FLoaded));
    else
        ShowInSpin(spin, lo, hi, stored / f.Scale);
}

bool TImageBinder::LoadedShownValue(const TBinding& binding, TFieldValue& value) const
{
    const quint32 offset = binding.Field.Offset;
    if (!ShowsAsLoaded(binding, FLoaded, TAsLoaded::Held))
        return false;
    TFieldValue loaded = ReadField(FLoaded, *binding.Field.Field, offset);
    if (std::holds_alternative<std::monostate>(loaded))
        return false;
    value = std::move(loaded);
    return true;
}

bool TImageBinder::WriteHeldNumberShown(QByteArray& image, const TBinding& binding) const
{
    // A number edit held at load (a value outside its range, or one it
    // cannot show exactly), typed back as it showed then: the loaded bytes,
    // not the value the text reads as, which the field may refuse.
    const quint32 offset = binding.Field.Offset;
    const quint32 width = FieldWidth(*binding.Field.Field);
    if (!ShowsAsLoaded(binding, image, TAsLoaded::Held))
        return false;
    image.replace(qsizetype(offset), qsizetype(width), FLoaded.mid(qsizetype(offset), qsizetype(width)));
    return true;
}

void TImageBinder::ShowRuleResults()
{
    // Once at a time, and never inside a write-back: a control this fills
    // whose handler asks again finds it running.
    if (FPreviewing || FReading)
        return;
    FPreviewing = true;
    // The working copy as it is: whatever a field's Write, a rule or a
    // control's handler does to it while the results are shown is undone.
    const QByteArray stored = FImage;
    const auto restore = qScopeGuard([this, stored] {
        if (FImage != stored)
            FImage = stored;
        FPreviewing = false;
    });
    // What an earlier preview showed shows what is stored again: the rules
    // are worked out anew from the user's own changes (a source set back
    // brings nothing any more).
    if (!FRuleShown.isEmpty()) {
        const QSet<const QWidget*> shown = FRuleShown;
        FillShown([&shown](const TBinding& binding) { return shown.contains(binding.Control.data()); });
    }
    QByteArray image = FImage;
    QList<const TBinding*> written;
    QList<TComposite*> composed;
    QList<TWritten> writtenNames;
    std::vector<const TFieldAt*> worked;
    const bool composedAll = Compose(image, written, composed, writtenNames, worked).isEmpty();
    if (!composedAll || worked.empty())
        return;
    // The dependents show what their rules give in the composed copy, as
    // the user's changes: the next write-back writes them (their rules give
    // the same then). The controls are filled from the copy itself: the
    // working copy never holds it.
    const auto isWorked = [&worked](const TBinding& binding) {
        return std::any_of(worked.begin(), worked.end(),
                           [&binding](const TFieldAt* at) { return at->Path == binding.Field.Path; });
    };
    QHash<const QWidget*, QVariant> exact;
    for (const TBinding& binding : FBindings)
        if (isWorked(binding) && FExact.contains(binding.Control.data()))
            exact.insert(binding.Control.data(), FExact.value(binding.Control.data()));
    FillShown(isWorked, &image);
    for (const TBinding& binding : FBindings) {
        if (!Shown(binding) || !isWorked(binding))
            continue;
        FExact.remove(binding.Control.data());
        if (const auto was = exact.constFind(binding.Control.data()); was != exact.constEnd())
            FExact.insert(binding.Control.data(), *was);
        if (!IsHeld(binding.Control))
            FFilled.remove(binding.Control.data());
        FRuleShown.insert(binding.Control.data());
    }
}

bool TImageBinder::DependsOnAsLoaded(const TFieldAt& field, const QByteArray& image) const
{
    // Every field the given one depends on, in its record, holds its loaded
    // bytes.
    if (FLoaded.size() != image.size())
        return false;
    const auto bytes = [](const QByteArray& in, const TFieldAt& at) {
        return QByteArrayView(in).sliced(qsizetype(at.Offset), qsizetype(FieldWidth(*at.Field)));
    };
    const QString record = field.Path.contains(u'/') ? field.Path.section(u'/', 0, 0) : QString();
    for (const char* name : field.Field->DependsOn) {
        const QLatin1String cause(name);
        if (const TComposite* composite = FindComposite(cause); composite && composite->Field.Stored) {
            const int instance = InstanceOf(*composite);
            if (composite->Field.Stored(image, instance) != composite->Field.Stored(FLoaded, instance))
                return false;
            continue;
        }
        for (const TFieldAt& at : FlattenFields(FLayout)) {
            const QString atRecord = at.Path.contains(u'/') ? at.Path.section(u'/', 0, 0) : QString();
            if (atRecord == record && (at.Name == cause || QLatin1String(at.Field->ObjectName) == cause) &&
                bytes(image, at) != bytes(FLoaded, at))
                return false;
        }
    }
    return true;
}

std::optional<QString> TImageBinder::HeldEntryText(const TBinding& binding, const QComboBox* box, qint64 code,
                                                   bool* standsIn) const
{
    // A row whose unknown codes stand for its first entry names that too.
    const TImageField& f = *binding.Field.Field;
    const std::optional<qint64> shownCode = ShownCode ? ShownCode(binding.Field.Name, code) : std::nullopt;
    const int shownEntry = shownCode && *shownCode != code ? box->findData(QVariant::fromValue(*shownCode)) : -1;
    if (standsIn)
        *standsIn = shownEntry >= 0;
    if (shownEntry >= 0)
        return box->itemText(shownEntry);
    for (int i = 0; i < box->count(); ++i)
        if (!IsHeldEntry(box, i) && box->itemData(i).isValid() && box->itemData(i).toLongLong() == code)
            return std::nullopt;
    QString text = HeldListText ? HeldListText(binding.Field.Name, code) : QString();
    if (text.isEmpty())
        text = HeldText(code);
    if (f.Has(kFieldUnknownFirst) && !f.Choices.empty())
        text = ChoiceText(FLayout, f, 0) + u' ' + text;
    return text;
}

void TImageBinder::OfferLoadedEntry(QComboBox* box, const TBinding& binding, const QByteArray& image) const
{
    if (FLoaded.size() != image.size())
        return;
    const TImageField& f = *binding.Field.Field;
    const TFieldValue loaded = ReadField(FLoaded, f, binding.Field.Offset);
    const TFieldValue now = ReadField(image, f, binding.Field.Offset);
    const auto* was = std::get_if<qint64>(&loaded);
    const auto* is = std::get_if<qint64>(&now);
    if (!was || !is || *was == *is)
        return;
    // Offered only while what the field depends on is as loaded: a code the
    // logger held beside another source (a derivation source kept while the
    // sensor was not derived) would point, under the user's source, at a
    // record that is off.
    if (!DependsOnAsLoaded(binding.Field, image))
        return;
    // An entry named for the one the code stands for is taken back by that
    // entry itself; an entry of the list's own needs no offer.
    bool standsIn = false;
    const std::optional<QString> text = HeldEntryText(binding, box, *was, &standsIn);
    if (text && !standsIn)
        OfferInList(box, *was, *text);
}

namespace {

// Whether a field's value is one no number typed gives: a NaN or an
// infinite level.
bool NoNumberTyped(const TFieldValue& value)
{
    const auto* d = std::get_if<double>(&value);
    return d && !std::isfinite(*d);
}

} // namespace

TFieldResult TImageBinder::WriteCell(const QString& path, const TCellEntry& entry)
{
    const std::optional<TFieldAt> field = FindField(FLayout, path);
    if (!field || !field->Field)
        return TFieldResult::WrongValueType;
    QByteArray image = FImage;
    const TImageField& f = *field->Field;
    const quint32 width = FieldWidth(f);
    const bool inImage = quint64(field->Offset) + width <= quint64(image.size());
    // The field's bytes from: of a bit field only its own bits, the others
    // of the word being other cells'.
    const auto putBack = [&](const QByteArray& from) {
        if (f.BitCount == 0) {
            std::copy_n(from.constData() + field->Offset, width, image.data() + field->Offset);
            return TFieldResult::Ok;
        }
        const TFieldValue value = ReadField(from, f, field->Offset);
        if (std::holds_alternative<std::monostate>(value))
            return TFieldResult::OutOfBounds;
        return WriteField(image, f, field->Offset, value);
    };
    // What the working copy held when the cell was first entered since it
    // was taken (a Load, Discard, a Send the logger took): the grid showed
    // it. Set back to what it showed then, the cell gives those bytes back,
    // also where the image the logger holds shows alike with other bytes
    // (a loaded file's enable word beside another the logger holds).
    if (inImage && !FCellsShown.contains(path))
        FCellsShown.insert(path, image.mid(field->Offset, width));
    QByteArray shownFirst;
    if (inImage) {
        shownFirst = image;
        shownFirst.replace(field->Offset, width, FCellsShown.value(path));
    }
    const bool inLoaded = FLoaded.size() == image.size() && inImage;
    if (inImage && entry.ShownFor && entry.ShownFor(shownFirst) == entry.Shown) {
        if (const TFieldResult result = putBack(shownFirst); result != TFieldResult::Ok)
            return result;
    } else if (inLoaded && entry.ShownFor && entry.ShownFor(FLoaded) == entry.Shown) {
        // As the cell showed what the logger holds: its bytes, whatever
        // the cell says of them.
        if (const TFieldResult result = putBack(FLoaded); result != TFieldResult::Ok)
            return result;
    } else {
        if (!entry.Write)
            return TFieldResult::WrongValueType;
        if (const TFieldResult result = entry.Write(image); result != TFieldResult::Ok)
            return result;
    }
    FImage = image;
    return TFieldResult::Ok;
}

bool TImageBinder::CellHeld(const QString& path, const QByteArray& image) const
{
    const std::optional<TFieldAt> field = FindField(FLayout, path);
    if (!field || !field->Field)
        return false;
    const TImageField& f = *field->Field;
    const TFieldValue value = ReadField(image, f, field->Offset);
    // A count beyond the row's limits, which the cell's spin box cannot show.
    const bool count = f.Kind == TFieldKind::Int8 || f.Kind == TFieldKind::UInt8 || f.Kind == TFieldKind::Int16
                       || f.Kind == TFieldKind::UInt16 || f.Kind == TFieldKind::Int32 || f.Kind == TFieldKind::UInt32;
    if (const auto* n = std::get_if<qint64>(&value); n && count && f.BitCount == 0)
        return *n < FieldMin(f) || *n > FieldMax(f);
    return NoNumberTyped(value);
}

QString TImageBinder::CellOffer(const QString& path, const std::function<QString(const QByteArray& image)>& shownFor) const
{
    if (!shownFor || FLoaded.size() != FImage.size() || !CellHeld(path, FLoaded))
        return QString();
    return shownFor(FLoaded);
}

QString TImageBinder::EditOffer(const TBinding& binding) const
{
    if (FLoaded.size() != FImage.size() || !NoNumberTyped(ReadField(FLoaded, *binding.Field.Field, binding.Field.Offset)))
        return QString();
    return EditText(binding, FLoaded);
}
