#pragma once

#include <QString>

#include <functional>
#include <optional>

struct TStoredKeyCodec;

// The codec that protects the program-wide configuration-file key in the
// settings store (value "EncryptionKey"): the key's UTF-8 bytes encrypted
// by TCodec under a fixed password and written as Base64. It obscures the
// key rather than protecting it; the password is a setting (value
// kStoredKeyPasswordSetting) whose default is the one every stored value
// so far was made with.

inline constexpr const char* kStoredKeyPasswordSetting = "StoredKeyCodecPassword";
inline constexpr const char* kStoredKeyPasswordDefault = "D2E4F6A8-1B3C-4D5E-8F70-A1B2C3D4E5F6";

// The Base64 text of the key; empty for an empty key. Differs on each call
// (fresh nonce).
[[nodiscard]] QString EncodeSetting(const QString& key);

// The key back. An empty text gives an empty key; nullopt when the stored
// text cannot be the output of EncodeSetting under the current password
// (it decrypts to bytes that are not UTF-8): the caller treats that as no
// key and warns instead of failing.
[[nodiscard]] std::optional<QString> DecodeSetting(const QString& stored);

// The codec for the settings object (SetDefaultStoredKeyCodec at start-up).
// A damaged stored value gives an empty key, so start-up goes on, and
// onDamaged is called so that the user can be warned
// (Langs::EncryptionManager_StoredKeyDamaged).
[[nodiscard]] TStoredKeyCodec MakeStoredKeyCodec(std::function<void()> onDamaged = {});
