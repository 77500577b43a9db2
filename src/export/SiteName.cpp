#include "SiteName.h"

#include "TLoggerProfile.h"
#include "Windows1252.h"

namespace {

// Byte of the model's image at which its site name starts; -1: none kept.
int SiteNameOffset(int loggerType)
{
    switch (loggerType) {
    case 5:
        return 1082;
    case 8:
        return 664;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return 0;
    default:
        return -1;
    }
}

} // namespace

QString GetSiteName(const TLoggerProfile& profile)
{
    const int offset = SiteNameOffset(profile.Type);
    const QByteArray* image = profile.ModelImage();
    QString text;
    if (offset >= 0 && image && offset < image->size()) {
        const QByteArrayView rest = QByteArrayView(*image).sliced(offset);
        const qsizetype end = rest.indexOf('\0');
        text = FromWindows1252(end < 0 ? rest : rest.first(end));
    }
    return text.isEmpty() ? profile.SerialNo : text;
}
