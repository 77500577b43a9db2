#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <limits>
#include <optional>

namespace {
QString& AppKeyFile()
{
    static QString path;
    return path;
}

// Values keep their kind in the store, as registry values do: an integer (or
// switch) is written as "dword:<n>", a text as itself. The ini form of
// QSettings would otherwise lose the kind, and a text must not read back as
// a number or the other way round.
const QString kDwordTag = QStringLiteral("dword:");
// A text that itself begins with a tag is written behind this one.
const QString kTextTag = QStringLiteral("sz:");

std::optional<qint64> AsInteger(const QVariant& v)
{
    if (!v.isValid() || v.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString s = v.toString();
    if (!s.startsWith(kDwordTag))
        return std::nullopt;
    bool ok = false;
    const qint64 n = s.mid(kDwordTag.size()).toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return n;
}
// The store holds secrets (the obscured encryption key, the database and
// module passwords): only its owner may read it. A new file is made 0600
// before the store first writes it (the store keeps a file's permissions
// when it replaces it); an existing one is set back to 0600.
void RestrictToOwner(const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (!file.exists()) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
            return;
        file.close();
        return;
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (file.permissions() & others)
        (void)file.setPermissions(ownerOnly);
}
} // namespace

std::unique_ptr<QSettings> OpenAppKey(const QString& subKey)
{
    std::unique_ptr<QSettings> key;
    if (AppKeyFile().isEmpty())
        key = std::make_unique<QSettings>(QStringLiteral("Torvesk Solutions"), QStringLiteral("Vantelo3"));
    else
        key = std::make_unique<QSettings>(AppKeyFile(), QSettings::IniFormat);
    RestrictToOwner(key->fileName());
    if (!subKey.isEmpty())
        key->beginGroup(subKey);
    return key;
}

void SetAppKeyFile(const QString& iniPath)
{
    AppKeyFile() = iniPath;
}

QString CurrentAppKeyFile()
{
    return AppKeyFile();
}

QString SettingsFilePath()
{
    if (!AppKeyFile().isEmpty())
        return AppKeyFile();
    return QSettings(QStringLiteral("Torvesk Solutions"), QStringLiteral("Vantelo3")).fileName();
}

QString ReadKeyString(QSettings& key, const QString& name, const QString& def)
{
    const QVariant v = key.value(name);
    if (!v.isValid() || v.metaType().id() != QMetaType::QString || AsInteger(v))
        return def;
    QString s = v.toString();
    if (s.startsWith(kTextTag))
        s = s.mid(kTextTag.size());
    return s.isEmpty() ? def : s;
}

int ReadKeyInt(QSettings& key, const QString& name, int def)
{
    const auto n = AsInteger(key.value(name));
    // A DWORD read as a signed 32-bit number.
    return n ? static_cast<qint32>(static_cast<quint32>(*n)) : def;
}

std::optional<int> TryReadKeyInt(QSettings& key, const QString& name)
{
    const auto n = AsInteger(key.value(name));
    if (!n)
        return std::nullopt;
    return static_cast<qint32>(static_cast<quint32>(*n));
}

std::optional<bool> TryReadKeyBool(QSettings& key, const QString& name)
{
    const QVariant v = key.value(name);
    if (const auto n = AsInteger(v))
        return *n != 0;
    // A switch written by hand into the settings file reads as the person
    // meant it: true/false, yes/no, on/off or a plain 1/0, in any case.
    if (!v.isValid() || v.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("yes") || s == QLatin1String("on") || s == QLatin1String("1"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("no") || s == QLatin1String("off") || s == QLatin1String("0"))
        return false;
    return std::nullopt;
}

bool ReadKeyBool(QSettings& key, const QString& name, bool def)
{
    return TryReadKeyBool(key, name).value_or(def);
}

QString UnreadableSwitchText(QSettings& key, const QString& name, bool def)
{
    const QVariant v = key.value(name);
    if (!v.isValid() || TryReadKeyBool(key, name))
        return QString();
    const QString text = v.metaType().id() == QMetaType::QString ? v.toString() : v.toStringList().join(QLatin1Char(','));
    return QStringLiteral("The setting %1=%2 is neither on nor off: it is taken as %3. Write %1=true (or 1, yes, "
                          "on) or %1=false (or 0, no, off).")
        .arg(name, text, def ? QStringLiteral("on") : QStringLiteral("off"));
}

void WriteKeyString(QSettings& key, const QString& name, const QString& value)
{
    const bool tagged = value.startsWith(kDwordTag) || value.startsWith(kTextTag);
    key.setValue(name, tagged ? kTextTag + value : value);
}

void WriteKeyInt(QSettings& key, const QString& name, int value)
{
    key.setValue(name, kDwordTag + QString::number(value));
}

void WriteKeyBool(QSettings& key, const QString& name, bool value)
{
    key.setValue(name, kDwordTag + QString::number(value ? 1 : 0));
}

QString ReadRegString(const QString& name, const QString& def)
{
    auto key = OpenAppKey();
    return ReadKeyString(*key, name, def);
}

int ReadRegInt(const QString& name, int def)
{
    auto key = OpenAppKey();
    return ReadKeyInt(*key, name, def);
}

bool ReadRegBool(const QString& name, bool def)
{
    auto key = OpenAppKey();
    return ReadKeyBool(*key, name, def);
}

void WriteRegString(const QString& name, const QString& value)
{
    auto key = OpenAppKey();
    WriteKeyString(*key, name, value);
}

void WriteRegInt(const QString& name, int value)
{
    auto key = OpenAppKey();
    WriteKeyInt(*key, name, value);
}

void WriteRegBool(const QString& name, bool value)
{
    auto key = OpenAppKey();
    WriteKeyBool(*key, name, value);
}
