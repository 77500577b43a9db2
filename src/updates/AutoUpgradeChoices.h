#pragma once

#include <QString>
#include <QStringList>

class TUpdateCatalogue;

// The choices of the Auto Upgrade page: the model's variants and the
// detected variant's comms types, in catalogue order, with the detected ones
// selected (-1: none).
struct TAutoUpgradeChoices {
    QStringList Variants;
    int VariantIndex = -1;
    QStringList CommsTypes;
    int CommsTypeIndex = -1;
};

// Fills the choices from the local catalogue. A choice is selected when it
// equals the detected name without regard to letter case (the last such
// item when several do); the comms types are those of the detected variant
// looked up exactly, so a variant written in other letter case is selected
// but offers no comms types.
[[nodiscard]] TAutoUpgradeChoices AutoUpgradeChoices(const TUpdateCatalogue& local, const QString& model,
                                                     const QString& variant, const QString& commsType);
