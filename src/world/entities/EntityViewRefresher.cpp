/*
 * Gathers state-change messages so that a view is refreshed at the end of the frame and not once
 * per message. A registered view holds a slot and a bit in _listening. OnStateChanged walks the
 * set bits, marks the active views as pending, queues an end-of-frame hook where none is due and
 * clears their bits, so further messages skip them. RunEndOfFrame refreshes the view and lets it
 * listen again. Hooks remember slot numbers, so vacated slots stay empty until CompactIfSparse
 * finds no hook outstanding.
 */
#include "world/entities/EntityViewRefresher.h"

#include "kernel/services/IMessageBus.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntityComponent.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace mirelon::world {
namespace {

constexpr std::size_t WordBits = 64;

// The refreshers of one scene graph; they go with the graph, before its objects.
struct EntityViewRefreshers {
    explicit EntityViewRefreshers(platform::SceneGraph& graph) : loop(graph.Loop()) {}

    platform::IFrameLoop& loop;
    // Shared ownership is needed because the end-of-frame hooks hold a weak_ptr to their
    // refresher.
    std::vector<std::shared_ptr<EntityViewRefresher>> all;
};

} // namespace

EntityViewRefresher::EntityViewRefresher(kernel::IMessageBus& bus, platform::IFrameLoop& loop)
    : _bus(&bus), _loop(loop) {
    _stateChanged = bus.Subscribe<EntityStateChangedMessage>(
        [this](const EntityStateChangedMessage&) { OnStateChanged(); });
}

EntityViewRefresher::~EntityViewRefresher() {
    // Views may outlive the refresher; Register ignores a view whose pointer is still set.
    for (GameEntityComponent* view : _slots) {
        if (view) {
            view->_refresher = nullptr;
        }
    }
}

EntityViewRefresher& EntityViewRefresher::Of(platform::SceneGraph& graph, kernel::IMessageBus& bus) {
    auto& refreshers = graph.Extension<EntityViewRefreshers>().all;
    // A refresher that no longer hears but still has views is kept, since destroying it would
    // detach them.
    std::erase_if(refreshers,
                  [](const auto& refresher) { return !refresher->Hears() && refresher->ViewCount() == 0; });
    for (const auto& refresher : refreshers) {
        if (refresher->Bus() == &bus && refresher->Hears()) {
            return *refresher;
        }
    }
    // The reference is to the refresher itself, not to the vector element, so it survives growth
    // of the vector.
    return *refreshers.emplace_back(std::make_shared<EntityViewRefresher>(bus, graph.Loop()));
}

void EntityViewRefresher::Register(GameEntityComponent& view) {
    if (view._refresher) {
        return;
    }
    const auto slot = static_cast<std::uint32_t>(_slots.size());
    _slots.push_back(&view);
    // One word covers 64 slots: the 65th view adds the second word.
    if (_listening.size() * WordBits < _slots.size()) {
        _listening.push_back(0);
    }
    view._refresher = this;
    view._refresherSlot = slot;
    view._endOfFrameDue = false;
    Update(view);
}

void EntityViewRefresher::Unregister(GameEntityComponent& view) {
    if (view._refresher != this) {
        return;
    }
    const std::uint32_t slot = view._refresherSlot;
    SetListening(slot, false);
    // Emptied, not erased, so the other views and the outstanding hooks keep their slot numbers.
    _slots[slot] = nullptr;
    ++_vacant;
    view._refresher = nullptr;
    // The hook already queued still runs; it finds nothing to refresh and lowers _endOfFrameDue,
    // so the count is not touched here.
    view._endOfFrameDue = false;
    CompactIfSparse();
}

void EntityViewRefresher::Update(GameEntityComponent& view) {
    if (view._refresher == this) {
        // A view is deaf only while it is both pending and due, when another message could add
        // nothing.
        SetListening(view._refresherSlot, !(view._refreshPending && view._endOfFrameDue));
    }
}

void EntityViewRefresher::CancelEndOfFrame(GameEntityComponent& view) {
    if (view._refresher == this && view._endOfFrameDue) {
        // The queued hook cannot be matched to the view any more once this is false; the view can
        // listen and be scheduled anew.
        view._endOfFrameDue = false;
        Update(view);
    }
}

void EntityViewRefresher::SetListening(std::uint32_t slot, bool listening) {
    // Slot 70 is bit 6 of word 1.
    const std::uint64_t bit = std::uint64_t{1} << (slot % WordBits);
    std::uint64_t& word = _listening[slot / WordBits];
    word = listening ? (word | bit) : (word & ~bit);
}

void EntityViewRefresher::OnStateChanged() {
    // Nothing here runs a view's code, so no view comes or goes during the pass.
    for (std::size_t w = 0; w < _listening.size(); ++w) {
        std::uint64_t word = _listening[w];
        std::uint64_t heard = 0;
        while (word != 0) {
            const int bit = std::countr_zero(word);
            // Clears the lowest set bit, the one just read: binary 1100 becomes 1000.
            word &= word - 1;
            const auto slot = static_cast<std::uint32_t>(w * WordBits + static_cast<std::size_t>(bit));
            // A set bit implies a filled slot, because Unregister clears the bit before it empties
            // the slot.
            GameEntityComponent& view = *_slots[slot];
            if (!view.Owner().ActiveInHierarchy()) {
                continue; // an inactive view ignores the change and goes on listening
            }
            view._refreshPending = true;
            // A view can listen while its hook is still due, if it is no longer pending; that hook
            // then serves the new change too.
            if (!view._endOfFrameDue) {
                ScheduleEndOfFrame(slot, view);
            }
            heard |= std::uint64_t{1} << bit;
        }
        _listening[w] &= ~heard;
    }
}

void EntityViewRefresher::ScheduleEndOfFrame(std::uint32_t slot, GameEntityComponent& view) {
    view._endOfFrameDue = true;
    // Tells a current hook from a stale one: after a cancel and a new schedule, the hook with
    // serial 1 meets serial 2 and refreshes nothing.
    const std::uint32_t serial = ++view._endOfFrameSerial;
    ++_endOfFrameDue;
    // One hook per view, as each view's routine had: the refreshes keep their place among the
    // frame's other end-of-frame work.
    _loop.AtEndOfFrame([weak = weak_from_this(), slot, serial] {
        if (const auto self = weak.lock()) {
            self->RunEndOfFrame(slot, serial);
        }
    });
}

void EntityViewRefresher::RunEndOfFrame(std::uint32_t slot, std::uint32_t serial) {
    // This refresh stays counted as due until it has run, so views it makes leave cannot compact
    // the slots under it.
    GameEntityComponent* view = slot < _slots.size() ? _slots[slot] : nullptr;
    if (view && view->_endOfFrameDue && view->_endOfFrameSerial == serial) {
        if (view->Owner().ActiveInHierarchy()) {
            view->RefreshAtEndOfFrame();
        }
        // The refresh may have made the view leave.
        if (_slots[slot] == view) {
            view->_endOfFrameDue = false;
            Update(*view);
        }
    }
    // Stale hooks count down as well, since each scheduling counted up once.
    --_endOfFrameDue;
    CompactIfSparse();
}

void EntityViewRefresher::CompactIfSparse() {
    // Compacts only when more than half the slots are vacant: of 10 slots, 5 vacant ones stay and
    // 6 trigger it.
    if (_endOfFrameDue != 0 || _vacant * 2 <= _slots.size()) {
        return;
    }
    std::vector<GameEntityComponent*> slots;
    slots.reserve(_slots.size() - _vacant);
    for (GameEntityComponent* view : _slots) {
        if (view) {
            view->_refresherSlot = static_cast<std::uint32_t>(slots.size());
            slots.push_back(view);
        }
    }
    _slots = std::move(slots);
    _vacant = 0;
    // Rounds up to whole words, so 65 slots take two. The slot numbers have changed, so the bits
    // are rebuilt from the views' own flags.
    _listening.assign((_slots.size() + WordBits - 1) / WordBits, 0);
    for (GameEntityComponent* view : _slots) {
        Update(*view);
    }
}

} // namespace mirelon::world
