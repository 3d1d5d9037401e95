/*
 * Readiness is a single flag: initialising sets it after suspending for one frame, and
 * deinitialising clears it without suspending.
 */
#include "kernel/startup/StandInLanguageService.h"

namespace mirelon::kernel {

platform::Routine StandInLanguageService::Initialize() {
    co_await platform::NextFrame();
    _initialized = true;
}

platform::Routine StandInLanguageService::Deinitialize() {
    _initialized = false;
    // Makes this function a coroutine, which is what produces the Routine it returns.
    co_return;
}

} // namespace mirelon::kernel
