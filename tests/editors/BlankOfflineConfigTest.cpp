// A new offline configuration from the wizard opened in its model's editor:
// every field the wizard wrote is one the editor shows as it is, never held
// as a value it cannot show ("(stored: 0)").
#include "FixedEditorRig.h"
#include "OfflineProfile.h"

#include "TfrCfgBrellow.h"
#include "TfrCfgBrellowFX.h"
#include "TfrCfgBrellowGT.h"
#include "TfrCfgQuendalFX.h"
#include "TfrCfgTamrixK4.h"
#include "TfrCfgTamrixK4FX.h"
#include "TfrCfgTamrixK6.h"
#include "TfrCfgTamrixK9FX.h"
#include "TfrCfgTamrixK9X.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace blank_offline_config_test {

namespace {

// The bound controls that hold their value (marked) on any page of the
// editor, as "page id: control".
template <typename TFrame>
QStringList HeldOnSomePage(int loggerType, const QByteArray& image)
{
    TFixedRig<TFrame> rig(loggerType, image);
    QStringList held;
    constexpr int kLastPageId = 999;
    for (int id = 0; id <= kLastPageId; ++id) {
        if (!rig.Frame->Pages()->Node(id) || !rig.Frame->Pages()->ShowPage(id))
            continue;
        for (const QString& name : rig.Frame->Binder()->BoundNames()) {
            const QWidget* control = rig.Frame->Binder()->Control(name);
            if (control && control->isVisibleTo(rig.Frame.get()) && IsHeld(control))
                held << QStringLiteral("%1: %2").arg(id).arg(name);
        }
    }
    held.removeDuplicates();
    EXPECT_TRUE(rig.Prompter.Calls().empty()) << rig.Prompter.Messages().join('|').toStdString();
    return held;
}

QStringList HeldInBlank(int deviceIndex)
{
    TOfflineChoice choice;
    choice.DeviceIndex = deviceIndex;
    const std::unique_ptr<TLoggerProfile> profile = BuildBlankOfflineProfile(choice);
    if (!profile || !profile->ModelImage())
        return {QStringLiteral("(no image)")};
    const QByteArray image = *profile->ModelImage();
    switch (kOfflineModels[std::size_t(deviceIndex)].LoggerType) {
    case 11: return HeldOnSomePage<TfrCfgBrellow>(11, image);
    case 14: return HeldOnSomePage<TfrCfgBrellowFX>(14, image);
    case 16: return HeldOnSomePage<TfrCfgBrellowGT>(16, image);
    case 8: return HeldOnSomePage<TfrCfgTamrixK4>(8, image);
    case 12: return HeldOnSomePage<TfrCfgTamrixK4FX>(12, image);
    case 5: return HeldOnSomePage<TfrCfgTamrixK6>(5, image);
    case 13: return HeldOnSomePage<TfrCfgTamrixK9FX>(13, image);
    case 10: return HeldOnSomePage<TfrCfgTamrixK9X>(10, image);
    case 15: return HeldOnSomePage<TfrCfgQuendalFX>(15, image);
    default: return {QStringLiteral("(no editor)")};
    }
}

} // namespace

TEST(BlankOfflineConfig, EveryFieldTheWizardWritesIsShownAsItIs)
{
    for (int index = 0; index < int(kOfflineModels.size()); ++index) {
        if (IsK8FamilyIndex(index))
            continue;
        SCOPED_TRACE(kOfflineModels[std::size_t(index)].Text);
        QStringList held = HeldInBlank(index);
        // The fields a wizard's configuration sets up (the timeout of the
        // user's session and the start of the year's totals); the sensors,
        // devices and alarms of a blank image are off and set up on their
        // own pages.
        held = held.filter(QRegularExpression(QStringLiteral(": (spnUserTimeout|cboYearTotalStartMonth)$")));
        EXPECT_TRUE(held.isEmpty()) << held.join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace blank_offline_config_test
