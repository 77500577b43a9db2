#include "K8PageHost.h"

#include "Clock.h"
#include "ConfigHelpers.h"
#include "K8PageKit.h"
#include "TImageBinder.h"
#include "TfrCfgTamrixK8.h"

#include <QTimeEdit>

using namespace K8Kit;

QTime TK8PageFamily::ShownFromUtc(QTime utc) const
{
    // Shown and typed as the next occurrence from now: the wall-clock time
    // at which the logger next acts on the stored UTC time, and a time typed
    // as the next instant with that wall-clock time, never read with the
    // offset of the other side of a change the day holds.
    if (!utc.isValid())
        utc = QTime(0, 0);
    return TimeOfDayShown(utc, Services().TimeOption, Zone(), Clock().NowUtc());
}

QTime TK8PageFamily::UtcFromShown(QTime shown) const
{
    return TimeOfDayUtc(shown, Services().TimeOption, Zone(), Clock().NowUtc());
}

QTime TK8PageFamily::UtcOfTime(const QTimeEdit* edit, QTime stored, int shift) const
{
    // What the page showed for the stored time (the binder notes it at each
    // show and each store) is that time: a shift of the zone between does
    // not move it.
    const QVariant shown = Binder() ? Binder()->State(edit->objectName(), kShownTime) : QVariant();
    if (stored.isValid() && shown.isValid() && shown.toTime() == edit->time())
        return stored;
    return UtcFromShown(edit->time().addSecs(shift));
}

int TK8PageFamily::StandardOffsetSeconds() const
{
    // The device keeps these times in UTC; the page shows them in standard
    // time, never shifted for daylight saving.
    return Zone().standardTimeOffset(Clock().NowUtc());
}
