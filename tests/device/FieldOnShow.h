#pragma once

// Which field of a layout a bound control shows now.

#include "ImageCodec.h"
#include "TImageBinder.h"

#include <QString>

#include <optional>
#include <vector>

// The field a bound control of the name shows now: for a control shared by
// the instances of a record, that of the instance the page is on.
inline std::optional<TFieldAt> FieldOnShow(const TImageLayout& layout, const TImageBinder& binder,
                                           const QString& name)
{
    std::vector<TFieldAt> matches;
    for (const TFieldAt& at : FlattenFields(layout))
        if (at.Name == name)
            matches.push_back(at);
    if (matches.size() == 1)
        return matches.front();
    for (const TFieldAt& at : matches) {
        QString record = at.Path.section(u'/', 0, 0);
        while (!record.isEmpty() && record.back().isDigit())
            record.chop(1);
        if (at.Index[0] == binder.RecordInstance(record))
            return at;
    }
    return std::nullopt;
}
