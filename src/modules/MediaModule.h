#pragma once

// The sound output module (libvantelo_media): Qt Multimedia, loaded at the
// first Play. Its one entry makes a media player with an audio output on the
// default device, owned by parent, and calls onError with the player's text
// when a file cannot be played. The caller drives it through its properties
// and slots (source, play(), stop()), so it needs no Qt Multimedia header.
#include <functional>

class QObject;
class QString;

inline constexpr char kMediaModule[] = "media";
inline constexpr char kMediaCreatePlayerEntry[] = "VanteloCreateMediaPlayer";
using TCreateMediaPlayer = QObject* (*)(QObject* parent, const std::function<void(const QString&)>& onError);
