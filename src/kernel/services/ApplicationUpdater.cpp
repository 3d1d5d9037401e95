#include "kernel/services/ApplicationUpdater.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::kernel {

void ApplicationUpdater::AddUpdatable(IUpdatable* updatable) {
    if (updatable == nullptr) {
        throw std::invalid_argument("updatable");
    }
    if (std::find(_updatables.begin(), _updatables.end(), updatable) == _updatables.end()) {
        _updatables.push_back(updatable);
    }
}

void ApplicationUpdater::RemoveUpdatable(IUpdatable* updatable) {
    auto it = std::find(_updatables.begin(), _updatables.end(), updatable);
    if (it != _updatables.end()) {
        _updatables.erase(it);
    }
}

void ApplicationUpdater::Update(float dtime, bool calledFromBackground) {
    for (std::size_t i = 0; i < _updatables.size(); ++i) {
        IUpdatable* current = _updatables[i];
        if (current->TimedUpdate(dtime, calledFromBackground)) {
            continue;
        }
        // Remove the object that answered, wherever its tick has moved it (or not at all when
        // it already left): a tick may have removed itself or a lower entry.
        auto it = std::find(_updatables.begin(), _updatables.end(), current);
        if (it == _updatables.end()) {
            continue;
        }
        const auto position = static_cast<std::size_t>(it - _updatables.begin());
        _updatables.erase(it);
        if (position <= i) {
            --i; // wraps at 0 and is brought back by the loop's increment
        }
    }
}

bool ApplicationUpdater::Contains(const IUpdatable* updatable) const {
    return std::find(_updatables.begin(), _updatables.end(), updatable) != _updatables.end();
}

} // namespace mirelon::kernel
