#include "TfrCfgTamrixK9FX.h"

#include "TImageBinder.h"

bool TfrCfgTamrixK9FX::ShowsChangeMore()
{
    return SDI12PickSetsUpDevices() || SamplerShownChanged();
}

// The sampler values as the page shows them, composed into a copy: a value
// typed and set back on the page is no change, one that differs (or cannot
// be stored yet) is.
bool TfrCfgTamrixK9FX::SamplerShownChanged()
{
    if (!FSamplerBinder || !SamplerProfile())
        return false;
    QByteArray sampler;
    return !FSamplerBinder->Check(sampler).isEmpty() || sampler != ProfileSampler();
}
