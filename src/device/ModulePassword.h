#pragma once

#include <QString>

// The password that protects a Brellow GT module's file system: the
// setting "ModulePassword" under the application key, with the value the
// modules leave the factory with as its default. It goes only into the
// module's password commands, never into a log or a message.
[[nodiscard]] QString ModuleFileSystemPassword();

// True for a password that can stand between the quotes of a module
// command (no quote, no control character, not empty).
[[nodiscard]] bool IsUsableModulePassword(const QString& password);
