#include "SiteName.h"

#include "SeriesCatalogue.h"
#include "TLoggerProfile.h"

QString GetSiteName(const TLoggerProfile& profile)
{
    const TChannelLayout* layout = ChannelLayout(profile.Type);
    const QByteArray* image = profile.ModelImage();
    QString text;
    if (layout && layout->SiteNameAt >= 0 && image)
        text = ImageText(*image, layout->SiteNameAt, layout->SiteNameWidth);
    return text.isEmpty() ? profile.SerialNo : text;
}
