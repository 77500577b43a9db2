#pragma once

#include <functional>
#include <map>

class QWidget;
class TfrContentFrame;

// Makes the frame of a content id. Each view registers its constructor when
// its subsystem is part of the program; an id without a registered frame
// shows nothing, as the ids that name no view.
class TFrameRegistry {
public:
    using TMaker = std::function<TfrContentFrame*(QWidget* owner)>;

    void Register(int contentId, TMaker maker) { FMakers[contentId] = std::move(maker); }
    [[nodiscard]] bool Has(int contentId) const { return FMakers.count(contentId) != 0; }
    // nullptr when no frame is registered for the id.
    [[nodiscard]] TfrContentFrame* Make(int contentId, QWidget* owner) const;

private:
    std::map<int, TMaker> FMakers;
};
