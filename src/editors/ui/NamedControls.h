#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <type_traits>
#include <utility>

// The controls under a root found by their object names. A search walks
// every control under the root, and the editors ask for the same few names
// each time a page is chosen or checked. A control the search found as the
// only one of its name and kind is kept, and given again while it lives,
// keeps that name and stays under the root; a name that two controls share,
// or none, is searched for each time, as findChild picks among them.
class TNamedControls {
public:
    template <typename T>
    [[nodiscard]] T Find(const QObject& root, const QString& name) const
    {
        using TControl = std::remove_cv_t<std::remove_pointer_t<T>>;
        const TKey key{&TControl::staticMetaObject, name};
        if (const auto kept = FKept.constFind(key); kept != FKept.cend()) {
            QObject* control = kept->data();
            if (control && control->objectName() == name && Under(root, control))
                return static_cast<T>(control);
            FKept.erase(kept);
        }
        const QList<T> found = root.template findChildren<T>(name);
        if (found.size() != 1)
            return root.template findChild<T>(name);
        FKept.insert(key, QPointer<QObject>(const_cast<TControl*>(found.first())));
        return found.first();
    }

private:
    using TKey = std::pair<const QMetaObject*, QString>;
    static bool Under(const QObject& root, const QObject* control)
    {
        for (const QObject* up = control->parent(); up; up = up->parent())
            if (up == &root)
                return true;
        return false;
    }
    mutable QHash<TKey, QPointer<QObject>> FKept;
};
