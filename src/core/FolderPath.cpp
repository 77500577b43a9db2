#include "FolderPath.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <unistd.h>

#include <optional>
#include <vector>

namespace {

// Links followed within one path before it counts as a loop.
constexpr int kMaxLinks = 40;

// The link's own text, relative targets included; nullopt when path is
// not a link.
std::optional<QString> LinkText(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink(name.constData(), buffer.data(), buffer.size());
    if (n < 0 || std::size_t(n) >= buffer.size())
        return std::nullopt;
    return QFile::decodeName(QByteArray(buffer.data(), n));
}

QString Resolve(const QString& path, int& linksLeft)
{
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    // Invariant: resolved has no links, ".", ".." or doubled separators, so
    // its textual parent is its real parent.
    QString resolved = QStringLiteral("/");
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            const qsizetype slash = resolved.lastIndexOf(QLatin1Char('/'));
            resolved = slash <= 0 ? QStringLiteral("/") : resolved.left(slash);
            continue;
        }
        const QString next = resolved == QLatin1String("/") ? resolved + part : resolved + QLatin1Char('/') + part;
        if (const std::optional<QString> target = LinkText(next)) {
            // Followed by hand, so that a link whose target does not exist
            // yet still counts where it points; a relative target starts
            // from the link's folder.
            if (--linksLeft < 0 || target->isEmpty())
                return QString();
            resolved = Resolve(QDir::isAbsolutePath(*target) ? *target : resolved + QLatin1Char('/') + *target,
                               linksLeft);
            if (resolved.isEmpty())
                return QString();
            continue;
        }
        resolved = next;
    }
    return resolved;
}

} // namespace

QString WithSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString SubFolder(const QString& folder, const QString& name)
{
    // No folder chosen: no folder inside it either, and never one in the
    // process's working folder.
    if (folder.isEmpty())
        return QString();
    return WithSeparator(QDir(folder).filePath(name));
}

QString ResolvedPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    int linksLeft = kMaxLinks;
    return Resolve(path, linksLeft);
}

bool IsPathInside(const QString& path, const QString& folder)
{
    const QString p = ResolvedPath(path);
    const QString f = ResolvedPath(folder);
    if (p.isEmpty() || f.isEmpty())
        return false;
    return p == f || f == QLatin1String("/") || p.startsWith(f + QLatin1Char('/'));
}
