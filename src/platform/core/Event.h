#pragma once

#include "platform/core/MarkedList.h"
#include "platform/core/Subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mirelon::platform {

// A multicast event: handlers run in subscription order over a snapshot, so handlers added while
// raising wait for the next raise and handlers removed while raising are skipped.
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{std::move(handler), true});
        _state->entries.Add(entry);
        std::weak_ptr<State> weakState = _state;
        std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([weakState, weakEntry] {
            auto e = weakEntry.lock();
            if (!e) {
                return;
            }
            if (auto s = weakState.lock()) {
                s->entries.Remove(*e);
            } else {
                e->alive = false;
            }
        });
    }

    void Raise(Args... args) const {
        // Held for the pass: a handler may destroy the event itself.
        const std::shared_ptr<State> state = _state;
        state->entries.ForEachLive([&](Entry& entry) { entry.handler(args...); });
    }

    std::size_t Count() const { return _state->entries.Count(); }

private:
    struct Entry {
        Handler handler;
        bool alive;
    };
    struct State {
        MarkedList<Entry> entries;
    };
    std::shared_ptr<State> _state;
};

} // namespace mirelon::platform
