#include "TImageBinder.h"

#include <QLineEdit>

#include <utility>
#include <variant>

// What a control showed for the bytes the editor loaded, where typing it
// back would not give those bytes by itself.

namespace {
const QString kHeldNumberShownKey = QStringLiteral("heldNumberShown");
} // namespace

void TImageBinder::NoteHeldNumberShown(const TBinding& binding, const QByteArray& image, const QString& shown)
{
    // Only while the image shown holds the loaded bytes of the field: the
    // text is then what the edit showed at load.
    const TImageField& f = *binding.Field.Field;
    const quint32 offset = binding.Field.Offset;
    const quint32 width = FieldWidth(f);
    const bool text = f.Kind == TFieldKind::Text || f.Kind == TFieldKind::TextFull || f.Kind == TFieldKind::IPv4;
    if (text || f.BitCount != 0 || FLoaded.size() != image.size()
        || quint64(offset) + width > quint64(image.size())
        || QByteArrayView(image).sliced(offset, width) != QByteArrayView(FLoaded).sliced(offset, width))
        return;
    SetState(binding.Field.Path, kHeldNumberShownKey, shown);
}

bool TImageBinder::ShowsHeldNumberAtLoad(const TBinding& binding) const
{
    const auto* edit = qobject_cast<const QLineEdit*>(binding.Control.data());
    const QVariant shown = State(binding.Field.Path, kHeldNumberShownKey);
    return edit && shown.isValid() && shown.toString() == edit->text();
}

bool TImageBinder::LoadedShownValue(const TBinding& binding, TFieldValue& value) const
{
    const quint32 offset = binding.Field.Offset;
    if (!ShowsHeldNumberAtLoad(binding) || quint64(offset) + FieldWidth(*binding.Field.Field) > quint64(FLoaded.size()))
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
    if (!ShowsHeldNumberAtLoad(binding) || FLoaded.size() != image.size()
        || quint64(offset) + width > quint64(image.size()))
        return false;
    image.replace(qsizetype(offset), qsizetype(width), FLoaded.mid(qsizetype(offset), qsizetype(width)));
    return true;
}
