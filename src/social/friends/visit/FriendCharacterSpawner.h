#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "social/friends/FriendRecords.h"
#include "social/friends/visit/FriendCharacterModule.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace mirelon::park {
class ParkSwitchedMessage;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::social {

// The accepted friends as figures in the park that was current when it was made (the own park):
// one per friend on path cells connected with the entrance, shared when cells run out, none when
// there is no such cell. The figures pause while a friend's park is shown.
class FriendCharacterSpawner {
public:
    static constexpr float NameDelaySeconds = 2.0f;
    static constexpr const char* WomanTemplate = "friend_character_woman_prefab";
    static constexpr const char* ManTemplate = "friend_character_man_prefab";

    FriendCharacterSpawner(const std::vector<VOFriend>& friends, IFriendManager& friendManager,
                           FriendCharacterServices services);
    ~FriendCharacterSpawner();
    FriendCharacterSpawner(const FriendCharacterSpawner&) = delete;
    FriendCharacterSpawner& operator=(const FriendCharacterSpawner&) = delete;

    // Takes the relations of a later list into the figures' records, matched by friend id; no
    // figure is added or removed.
    void UpdateFriendCharacters(const std::vector<VOFriend>& friends);

    const std::vector<std::shared_ptr<VOFriend>>& Friends() const { return _friends; }
    // The figures, in the order of the friend list.
    std::vector<std::shared_ptr<world::GameEntity>> Figures() const;

private:
    void DistributeObjectsToPaths();
    std::shared_ptr<world::GameEntity> SpawnFigure(world::Cell cell, std::int32_t index);
    platform::Routine DelayedShowNames();
    void OnParkSwitched(const park::ParkSwitchedMessage& message);

    std::vector<std::shared_ptr<VOFriend>> _friends;
    struct Figure {
        std::shared_ptr<VOFriend> record;
        std::shared_ptr<world::GameEntity> entity;
        // Also the state provider of the floating name.
        std::shared_ptr<FriendCharacterModule> module;
    };
    std::vector<Figure> _spawnedEntities;
    IFriendManager& _friendManager;
    FriendCharacterServices _services;
    kernel::MessageSubscriptionToken _parkSwitched;
    // Figures taken off the updater while a friend's park is shown.
    bool _paused = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::social
