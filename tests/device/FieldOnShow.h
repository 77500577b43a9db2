#pragma once

// Which field of a layout a bound control shows now.

#include "ImageCodec.h"
#include "TImageBinder.h"

#include <QHash>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

// A layout's fields by control name, each with the record kind it lies in
// ("Sensor" of "Sensor3/edtMultiplier"); built once a layout, as the codec
// flattens it once (layouts are tables of static lifetime; the key holds the
// table too, as the codec's does).
struct TFieldsByName {
    struct TEntry {
        TFieldAt At;
        QString Record;
    };
    QHash<QString, std::vector<TEntry>> ByName;
};

inline const TFieldsByName& FieldsByName(const TImageLayout& layout)
{
    using TKey = std::tuple<const TImageLayout*, const TImageField*, std::size_t, quint32>;
    static std::map<TKey, std::unique_ptr<const TFieldsByName>> cache;
    std::unique_ptr<const TFieldsByName>& held = cache[TKey{&layout, layout.Fields.data(), layout.Fields.size(), layout.Size}];
    if (!held) {
        auto built = std::make_unique<TFieldsByName>();
        for (const TFieldAt& at : FlattenFields(layout)) {
            QString record = at.Path.section(u'/', 0, 0);
            while (!record.isEmpty() && record.back().isDigit())
                record.chop(1);
            built->ByName[at.Name].push_back({at, record});
        }
        held = std::move(built);
    }
    return *held;
}

// The field a bound control of the name shows now: for a control shared by
// the instances of a record, that of the instance the page is on.
inline std::optional<TFieldAt> FieldOnShow(const TImageLayout& layout, const TImageBinder& binder,
                                           const QString& name)
{
    const TFieldsByName& fields = FieldsByName(layout);
    const auto found = fields.ByName.constFind(name);
    if (found == fields.ByName.cend())
        return std::nullopt;
    const std::vector<TFieldsByName::TEntry>& matches = *found;
    if (matches.size() == 1)
        return matches.front().At;
    for (const TFieldsByName::TEntry& entry : matches)
        if (entry.At.Index[0] == binder.RecordInstance(entry.Record))
            return entry.At;
    return std::nullopt;
}
