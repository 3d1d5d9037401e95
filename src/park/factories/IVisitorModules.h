#pragma once

#include <memory>

namespace mirelon::world {
class EntityModule;
class GameEntity;
class IAgentModule;
class PinModule;
} // namespace mirelon::world

namespace mirelon::park {
class IPathNetwork;
} // namespace mirelon::park

namespace mirelon::park {

// Makes a visitor's own modules and its agent; the visitors' area sits above the park layer and
// implements it. A factory without one, or a null answer, keeps the pending stand-ins.
class IVisitorModules {
public:
    virtual ~IVisitorModules() = default;
    // Adds the visitor's modules to the entity (they land between its pin and its agent) and
    // answers its agent; a null answer adds nothing.
    virtual std::shared_ptr<world::IAgentModule>
    MakeVisitor(world::GameEntity& visitor, park::IPathNetwork* pathNetwork, world::PinModule& pin) const = 0;
    // An enclosure's (enclosure true) or a decoration's share of the visitors' influence map;
    // null keeps the pending stand-in.
    virtual std::shared_ptr<world::EntityModule> MakeInfluenceModule(bool /*enclosure*/) const {
        return nullptr;
    }
};

} // namespace mirelon::park
