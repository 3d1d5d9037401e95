#pragma once

#include "features/enclosures/EnclosureNeedCommands.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"
#include "server/seams/IEffectAnchors.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::platform {
class RoutineHost;
}
namespace mirelon::server {
class IEffectAnchors;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::features {

// The player's XP for met needs, in the client: at the end of the frame the XP flies to the HUD
// (when asked), then, below the maximum level, it is added to the player record, the changed
// record is announced and every level the new total reaches is taken with one level-up command.
class NeedXpGrant : public INeedXpGrant {
public:
    struct Services {
        kernel::Later<server::IUserManager> Users;
        kernel::Later<kernel::IMessageBus> Bus;
        kernel::Later<platform::RoutineHost> Routines;
        kernel::Later<server::IEffectAnchors> Anchors;
    };
    explicit NeedXpGrant(Services services) : _services(services) {}

    // Without a routine host the grant happens at once.
    void GrantXp(std::int32_t amount, std::optional<world::Vector3> position, bool playEffect) override;

private:
    void PlayEffect(std::int32_t amount, std::optional<world::Vector3> position);
    void AddToPlayer(std::int32_t amount);

    Services _services;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
