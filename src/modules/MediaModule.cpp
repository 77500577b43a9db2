/*
 * Builds a media player with its audio output and forwards playback errors to a callback.
 */
#include "MediaModule.h"

#include <QAudioOutput>
#include <QMediaPlayer>

#include <type_traits>

extern "C" __attribute__((visibility("default"))) QObject* VanteloCreateMediaPlayer(QObject* parent,
                                                                                    const std::function<void(const QString&)>& onError)
{
    auto* player = new QMediaPlayer(parent);
    // As the player's child the output is deleted with it; setAudioOutput takes no ownership.
    auto* output = new QAudioOutput(player);
    player->setAudioOutput(output);
    // The lambda holds its own copy of onError, since the caller's reference may be gone when an
    // error comes.
    QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                     [onError](QMediaPlayer::Error, const QString& text) {
                         if (onError)
                             onError(text);
                     });
    return player;
}

// The entry's type is the one the callers cast to.
static_assert(std::is_same_v<decltype(&VanteloCreateMediaPlayer), TCreateMediaPlayer>);
