/*
 * Gives the player XP for a met need: an optional collect effect first, then the amount on the
 * player record, then a level-up if thresholds were passed. GrantXp puts this off to the next
 * frame when there is a routine host and otherwise runs it at once. The effect is display only, so
 * a missing bus or missing anchors skip it without touching the grant.
 */
#include "features/enclosures/NeedXpGrant.h"

#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LevelUpCommand.h"
#include "server/account/UserMessages.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "ui/hud/HUDWidget.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::features {

void NeedXpGrant::GrantXp(std::int32_t amount, std::optional<world::Vector3> position, bool playEffect) {
    // Amount and position are captured by value, because GrantXp has returned by the time a
    // deferred grant runs.
    auto grant = [this, amount, position, playEffect] {
        if (playEffect) {
            PlayEffect(amount, position);
        }
        AddToPlayer(amount);
    };
    platform::RoutineHost* routines = _services.Routines.Get();
    if (routines == nullptr) {
        grant();
        return;
    }
    // The grant uses this, so it runs only while _alive still holds its object. If that is gone
    // before the next frame, the effect and the XP are both dropped.
    routines->WaitTillNextFrame([alive = std::weak_ptr<int>(_alive), grant = std::move(grant)] {
        if (!alive.expired()) {
            grant();
        }
    });
}

void NeedXpGrant::PlayEffect(std::int32_t amount, std::optional<world::Vector3> position) {
    kernel::IMessageBus* bus = _services.Bus.Get();
    const server::IEffectAnchors* anchors = _services.Anchors.Get();
    if (bus == nullptr || anchors == nullptr) {
        return;
    }
    server::CollectEffect effect = server::DropCollectEffect("xp_big", amount);
    if (position) {
        // The ground cell comes from x and z. Rounding down puts -0.5 in cell -1, where a plain
        // cast would give 0.
        effect.Start = anchors->CellToScreenPosition(static_cast<std::int32_t>(std::floor(position->x)),
                                                     static_cast<std::int32_t>(std::floor(position->z)));
    } else {
        const server::ScreenPoint size = anchors->CanvasMainSize();
        effect.Start = {size.X / 2, size.Y / 2};
    }
    // The HUD is the anchors' owner and keeps the XP counter's place.
    if (const auto* hud = dynamic_cast<const ui::HUDWidget*>(anchors)) {
        effect.Target = hud->XpTargetPosition();
    }
    bus->Publish(server::EffectMessage(_sender, std::move(effect)));
}

void NeedXpGrant::AddToPlayer(std::int32_t amount) {
    server::IUserManager* users = _services.Users.Get();
    server::IUser* player = users != nullptr ? users->User() : nullptr;
    if (player == nullptr) {
        platform::EngineLog::Warning("[EnclosureNeeds] no player record: " + std::to_string(amount) +
                                     " XP not granted");
        return;
    }
    // At the highest level nothing is added or published, although the effect may already have
    // played.
    if (player->MaxLevelReached()) {
        return;
    }
    const double xp = player->CurrentXP() + amount;
    player->CurrentXP(xp);
    // Sent before the levels are checked, so listeners get the new XP even when no level is
    // reached or the level-up fails.
    if (kernel::IMessageBus* bus = _services.Bus.Get()) {
        bus->Publish(server::UpdatedUserDataMessage(_sender, *player));
    }
    std::vector<server::VOLevelTemplate> reached;
    for (const server::VOLevelTemplate& level : users->LevelTemplates()) {
        // One grant can pass several levels. At level 3 with 90 XP, adding 60 gives 150: level 4
        // at 100 and level 5 at 140 are collected, level 6 at 200 is not.
        if (static_cast<double>(level.NeededXP()) <= xp && level.Level() > player->CurrentLevel()) {
            reached.push_back(level);
        }
    }
    if (reached.empty()) {
        return;
    }
    // Puts the reached levels in ascending order for the command, whatever order the templates
    // came in.
    std::stable_sort(reached.begin(), reached.end(),
                     [](const auto& a, const auto& b) { return a.Level() < b.Level(); });
    try {
        std::make_shared<server::LevelUpCommand>(std::move(reached), xp, std::vector<std::string>{""})
            ->Execute();
    } catch (const std::exception& error) {
        // The XP stays; the level follows with the server's next player record.
        platform::EngineLog::Error(std::string("[EnclosureNeeds] level-up after a met need failed: ") +
                                   error.what());
    }
}

} // namespace mirelon::features
