/*
 * Scoped 32-bit window modes with fixed values; NavigateOptions defaults to FullyModal.
 */
#pragma once

#include <cstdint>

namespace mirelon::kernel {

enum class WindowMode : std::int32_t { FullyModal = 0, RessourcesUsable = 1, NonModal = 2 };

} // namespace mirelon::kernel
