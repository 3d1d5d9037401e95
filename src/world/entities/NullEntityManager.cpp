/*
 * Supplies the one-frame coroutine of a manager that holds nothing.
 */
#include "world/entities/NullEntityManager.h"

namespace mirelon::world {

platform::Routine NullEntityManager::Spawn() {
    co_await platform::NextFrame();
}

} // namespace mirelon::world
