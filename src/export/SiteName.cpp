#include "SiteName.h"

#include "SeriesCatalogue.h"
#include "TLoggerProfile.h"

QString GetSiteName(const TLoggerProfile& profile)
{
    // The export names files by the site of these models only; the others
    // (the Brellow GT and K8 family among them) by the serial number.
    const int type = profile.Type;
    const bool named = type == 5 || type == 8 || (type >= 10 && type <= 15);
    const std::optional<TTextField> field = named ? SiteNameField(type) : std::nullopt;
    const QByteArray* image = profile.ModelImage();
    QString text;
    if (field && image)
        text = ImageText(*image, field->At, field->Width);
    return text.isEmpty() ? profile.SerialNo : text;
}
