/*
 * Turns an initialisation phase into text by a plain switch over the enumerators.
 */
#include "kernel/services/InitPriority.h"

namespace mirelon::kernel {

std::string InitPriorityName(InitPriority phase) {
    switch (phase) {
    case InitPriority::PreInit1:
        return "PreInit1";
    case InitPriority::PreInit2:
        return "PreInit2";
    case InitPriority::PreInit3:
        return "PreInit3";
    case InitPriority::PreInit4:
        return "PreInit4";
    case InitPriority::Init:
        return "Init";
    case InitPriority::PostInit:
        return "PostInit";
    case InitPriority::Done:
        return "Done";
    }
    // Reached only by a number cast to the enum from outside 1 to 7, since every enumerator has
    // returned above.
    return std::to_string(static_cast<std::int32_t>(phase));
}

} // namespace mirelon::kernel
