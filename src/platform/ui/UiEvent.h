#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace mirelon::platform {

// A widget's event (a button's click, a toggle's value change) that views add listeners to and
// remove them from. Listeners run in the order added, over a snapshot, so one may remove itself.
template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // The id removes this listener again.
    int AddListener(Listener listener) {
        _listeners.push_back({++_lastId, std::move(listener)});
        return _lastId;
    }
    void RemoveListener(int id) {
        std::erase_if(_listeners, [&](const auto& entry) { return entry.first == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    std::size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const {
        const auto snapshot = _listeners;
        for (const auto& [id, listener] : snapshot) {
            const bool stillThere = std::any_of(_listeners.begin(), _listeners.end(),
                                                [id = id](const auto& entry) { return entry.first == id; });
            if (stillThere) {
                listener(args...);
            }
        }
    }

private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _lastId = 0;
};

} // namespace mirelon::platform
