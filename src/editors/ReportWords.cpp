/*
 * Collects the start offsets of a layout's UInt16 fields once; the returned function shares
 * ownership of that set, so it outlives the call.
 */
#include "ReportWords.h"

#include "ImageCodec.h"
#include "ImageField.h"

#include <QSet>

#include <memory>

std::function<bool(int offset)> UnsignedWordsOf(const TImageLayout& layout)
{
    auto words = std::make_shared<QSet<int>>();
    for (const TFieldAt& at : FlattenFields(layout))
        if (at.Field->Kind == TFieldKind::UInt16)
            words->insert(int(at.Offset));
    return [words](int offset) { return words->contains(offset); };
}
