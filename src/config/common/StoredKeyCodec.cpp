/*
 * Turns a key string into its stored form and back with TCodec, and bundles both directions into a
 * TStoredKeyCodec. Both read the same password setting on each call and use UTF-8, so change them
 * together.
 */
#include "StoredKeyCodec.h"

#include "Burn.h"
#include "TCodec.h"

#include "Registry.h"
#include "TVanteloConfig.h"

namespace {

QString StoredKeyPassword()
{
    return ReadRegString(QString::fromLatin1(kStoredKeyPasswordSetting),
                         QString::fromLatin1(kStoredKeyPasswordDefault));
}

} // namespace

QString EncodeSetting(const QString& key)
{
    TCodec codec;
    QString password = StoredKeyPassword();
    codec.SetPassword(password);
    BurnText(password);
    return codec.EncryptString(key, TTextEncoding::Utf8);
}

std::optional<QString> DecodeSetting(const QString& stored)
{
    // No stored value counts as no key, not as damage, so onDamaged stays silent.
    if (stored.isEmpty())
        return QString();
    TCodec codec;
    QString password = StoredKeyPassword();
    codec.SetPassword(password);
    BurnText(password);
    return codec.DecryptString(stored, TTextEncoding::Utf8);
}

TStoredKeyCodec MakeStoredKeyCodec(std::function<void()> onDamaged)
{
    TStoredKeyCodec codec;
    codec.Encode = [](const QString& plain) { return EncodeSetting(plain); };
    codec.Decode = [onDamaged = std::move(onDamaged)](const QString& stored) {
        std::optional<QString> key = DecodeSetting(stored);
        if (key)
            return *key;
        // Damage and a missing key both return an empty string; only this callback tells them
        // apart.
        if (onDamaged)
            onDamaged();
        return QString();
    };
    return codec;
}
