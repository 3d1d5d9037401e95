/*
 * Logs each refused action and then passes its reason to the listeners, with one process-wide
 * event and one lock shared by Report and Listen.
 */
#include "platform/core/GameDataError.h"

#include "platform/core/Event.h"
#include "platform/core/Log.h"

#include <memory>
#include <mutex>

namespace mirelon::platform {
namespace {

Event<const std::string&>& Listeners() {
    static Event<const std::string&> listeners;
    return listeners;
}

// Recursive, so a listener may itself call Report or drop its subscription while Report holds the
// lock.
std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
}

} // namespace

void RefusedActions::Report(std::string_view reason) {
    EngineLog::Error("[UI] the action is refused: " + std::string(reason));
    std::lock_guard guard(Lock());
    Listeners().Raise(std::string(reason));
}

Subscription RefusedActions::Listen(std::function<void(const std::string&)> listener) {
    std::lock_guard guard(Lock());
    auto sub = Listeners().Subscribe(std::move(listener));
    // Wraps the event's own subscription so that removal also happens under the lock; the event
    // does no locking itself.
    return Subscription([inner = std::make_shared<Subscription>(std::move(sub))] {
        std::lock_guard guard(Lock());
        inner->Dispose();
    });
}

} // namespace mirelon::platform
