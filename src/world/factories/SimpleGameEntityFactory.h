#pragma once

#include <memory>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::world {

class GameEntity;

// Makes bare decorative entities (the video billboard) from a visual template name: renderer on
// layer "GameObject", an uninitialised spatial module (no cells until its owner places it),
// state Default, in no entity manager. The caller adds the rest.
class SimpleGameEntityFactory {
public:
    explicit SimpleGameEntityFactory(kernel::IMessageBus& messageBus) : _messageBus(messageBus) {}
    std::shared_ptr<GameEntity> CreateEntity(const std::string& templateName) const;

private:
    kernel::IMessageBus& _messageBus;
};

} // namespace mirelon::world
