#pragma once

#include "kernel/services/MessageSubscriptionToken.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::platform {
class IFrameLoop;
class SceneGraph;
} // namespace mirelon::platform

namespace mirelon::world {

class GameEntityComponent;

// Hears EntityStateChangedMessage once for all the entity views started on one scene graph with
// one bus, and gives each view what its own subscription and end-of-frame routine gave it: every
// change (whichever entity it names) marks every view whose object is active stale, and each view
// so marked is refreshed at the end of that frame, in the order the views were first marked.
//
// A change costs only the views it can still affect: a view already stale with its end-of-frame
// refresh due is skipped without being visited, so a spawn's thousands of changes no longer each
// walk every view.
class EntityViewRefresher : public std::enable_shared_from_this<EntityViewRefresher> {
public:
    EntityViewRefresher(kernel::IMessageBus& bus, platform::IFrameLoop& loop);
    ~EntityViewRefresher();
    EntityViewRefresher(const EntityViewRefresher&) = delete;
    EntityViewRefresher& operator=(const EntityViewRefresher&) = delete;

    // The graph's refresher for bus, made on first use. Once a bus is gone its refresher keeps
    // its views (deaf, as their subscriptions would be) and a new bus gets a new refresher.
    static EntityViewRefresher& Of(platform::SceneGraph& graph, kernel::IMessageBus& bus);

    // In start order, which is the order a change reaches the views.
    void Register(GameEntityComponent& view);
    void Unregister(GameEntityComponent& view);
    // The view's flags changed: it hears the next change unless it is stale with a refresh due.
    void Update(GameEntityComponent& view);
    // The view's object was deactivated: its end-of-frame refresh is dropped, as a routine of
    // the view would be.
    void CancelEndOfFrame(GameEntityComponent& view);

    bool Hears() const { return _stateChanged.Active(); }
    const kernel::IMessageBus* Bus() const { return _bus; }
    std::size_t ViewCount() const { return _slots.size() - _vacant; }

private:
    void OnStateChanged();
    void ScheduleEndOfFrame(std::uint32_t slot, GameEntityComponent& view);
    void RunEndOfFrame(std::uint32_t slot, std::uint32_t serial);
    void SetListening(std::uint32_t slot, bool listening);
    void CompactIfSparse();

    const kernel::IMessageBus* _bus;
    platform::IFrameLoop& _loop;
    kernel::MessageSubscriptionToken _stateChanged;
    // Views by slot in registration order; a left view leaves a null slot until compaction,
    // which waits until no end-of-frame refresh names a slot.
    std::vector<GameEntityComponent*> _slots;
    // Per slot: the view hears the next change (not stale with a refresh due).
    std::vector<std::uint64_t> _listening;
    std::size_t _vacant = 0;
    std::size_t _endOfFrameDue = 0;
};

} // namespace mirelon::world
