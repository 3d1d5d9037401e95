/*
 * Keeps a list of named maker functions, searched from the front. Register holds each name at most
 * once, so Make can stop at the first usable match.
 */
#include "park/factories/BuildingModuleMakers.h"

#include <algorithm>

namespace mirelon::park {

void BuildingModuleMakers::Register(const std::string& moduleName, Maker maker) {
    const auto held = std::find_if(_makers.begin(), _makers.end(),
                                   [&](const auto& entry) { return entry.first == moduleName; });
    if (held != _makers.end()) {
        // The entry is replaced where it stands, so no duplicate name arises.
        held->second = std::move(maker);
        return;
    }
    _makers.emplace_back(moduleName, std::move(maker));
}

std::shared_ptr<world::EntityModule> BuildingModuleMakers::Make(const std::string& moduleName,
                                                                world::GameEntity& owner,
                                                                BuildingDataProvider& building,
                                                                world::PinModule& pin) const {
    for (const auto& [name, maker] : _makers) {
        // Calling an empty std::function would throw, so an entry holding one is passed over and
        // the result is null.
        if (name == moduleName && maker) {
            return maker(owner, building, pin);
        }
    }
    return nullptr;
}

} // namespace mirelon::park
