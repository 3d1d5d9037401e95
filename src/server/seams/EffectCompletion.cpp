/*
 * Runs a stored action at most once, from Complete or at the latest from the destructor.
 */
#include "server/seams/EffectCompletion.h"

#include "platform/core/Log.h"

#include <exception>
#include <string>
#include <utility>

namespace mirelon::server {

EffectCompletion::~EffectCompletion() {
    Complete();
}

void EffectCompletion::Complete() noexcept {
    // Emptied before the call, so a Complete made from inside the action finds nothing to run.
    std::function<void()> action = std::exchange(_action, {});
    if (!action) {
        return;
    }
    try {
        action();
    } catch (const std::exception& e) {
        platform::EngineLog::Error(std::string("[Effects] the end of an effect failed: ") + e.what());
    } catch (...) {
        platform::EngineLog::Error("[Effects] the end of an effect failed");
    }
}

} // namespace mirelon::server
