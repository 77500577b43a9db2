/*
 * Lists the names below a model in the local catalogue and uses LastMatch to turn the detected
 * names into list positions.
 */
#include "AutoUpgradeChoices.h"

#include "TUpdateCatalogue.h"

namespace {

// The search runs on after a hit: "a" in {"A", "a"} gives 1. An empty name gives -1.
int LastMatch(const QStringList& items, const QString& wanted)
{
    int match = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (!wanted.isEmpty() && items[i].compare(wanted, Qt::CaseInsensitive) == 0)
            match = i;
    }
    return match;
}

} // namespace

TAutoUpgradeChoices AutoUpgradeChoices(const TUpdateCatalogue& local, const QString& model, const QString& variant,
                                       const QString& commsType)
{
    TAutoUpgradeChoices choices;
    const TCatalogueElement& modelElement = local.Root().Child(model);
    choices.Variants = modelElement.ChildNames();
    choices.VariantIndex = LastMatch(choices.Variants, variant);
    choices.CommsTypes = modelElement.Child(variant).ChildNames();
    choices.CommsTypeIndex = LastMatch(choices.CommsTypes, commsType);
    return choices;
}
