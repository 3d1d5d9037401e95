#pragma once

#include "kernel/messages/MessageSender.h"
#include "world/entities/SilentEntityManager.h"

namespace mirelon::world {

class IParkInstanceView;

// The own park's entity index: it also announces what enters and leaves, so that rendering and
// the park simulator follow. Additions are announced only while this is the current instance's
// manager (otherwise with the silent message nobody hears); removals always, before they happen.
class EntityManager : public SilentEntityManager {
public:
    // The cell the park's spawning starts from: entities are announced nearest first.
    static constexpr std::int32_t SpawnCenterX = 74;
    static constexpr std::int32_t SpawnCenterY = 80;

    // `instances` tells whether this is the current instance's manager; without it (a manager
    // outside any instance) additions go out silently.
    EntityManager(kernel::IMessageBus& bus, const IParkInstanceView* instances);

    // EntitiesAddedMessage after the entities are indexed and hold this manager.
    void AddEntities(const EntitySequence& entities, std::string_view layer, bool sendMessage) override;
    // EntitiesRemovedMessage first, always (even for entities not held), with the entities still
    // indexed and whole.
    void RemoveEntities(const EntitySequence& entities, bool isPreview, bool soft) override;
    // Announces every entity in one message with layer "GameObject", nearest to the spawn centre
    // first (ties keep their order), then waits for the end of the frame.
    platform::Routine Spawn() override;

private:
    bool IsCurrentInstanceManager() const;

    kernel::IMessageBus& _bus;
    const IParkInstanceView* _instances;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::world
