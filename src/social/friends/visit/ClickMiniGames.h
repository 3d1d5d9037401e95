#pragma once

#include "platform/scene/Vector3.h"
#include "presentation/IForeignParkTappable.h"
#include "social/friends/visit/FriendVisitMiniGame.h"
#include "world/entities/GameEntityListeners.h"
#include "world/factories/placement/PlacementRoles.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::platform {
class ComponentRegistry;
}

namespace mirelon::social {

// One particle effect of a tapped object: its template, offset from the object's cell centre and
// uniform scale.
struct MiniGameParticle {
    std::string Name;
    platform::Vector3 Offset;
    float Scale = 1.0f;
};

// The figure record of the games' figures: it puts their bodies on the animal layer, where the
// drags look for them. Client-only; it belongs to no enclosure.
class MiniGameFigureData : public world::GameEntityModule, public world::IAnimalDataProvider {
public:
    std::string AnimalTemplateId() const override { return {}; }
    void RefreshAnimations() override {}
    std::optional<std::string> EnclosureInstanceId() const override { return std::nullopt; }
    void SetEnclosureInstanceId(std::optional<std::string>) override {}
    std::string AllowedEnclosureType() const override { return {}; }
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return nullptr; }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>&) override {}
};

// An object that needs three taps: the first two show an effect, the third finishes it (one
// step of its game). Taps after the third are ignored, so an object still on screen until the end
// of its frame counts once.
class BaseClickedModule : public world::GameEntityModule,
                          public world::IEntityClickedModule,
                          public presentation::IForeignParkTappable {
public:
    static constexpr const char* TapSound = "broom_sweeping_34";

    explicit BaseClickedModule(BaseFriendVisitMiniGame& game) : _game(game) {}

    bool EntityClicked(bool ownPark) override;
    bool AvoidContextMenuWhenHandled() const override { return true; }
    virtual std::int32_t TIMES_TO_CLICK() const { return 3; }
    virtual std::optional<MiniGameParticle> StepParticleEffect() { return std::nullopt; }
    virtual std::optional<MiniGameParticle> FinishParticleEffect() { return std::nullopt; }
    virtual void FinishStep() {}

    std::int32_t Clicked() const { return _clicked; }

protected:
    void Publish(const std::optional<MiniGameParticle>& effect);
    void PlayTapSound();

    BaseFriendVisitMiniGame& _game;

private:
    std::int32_t _clicked = 0;
    kernel::MessageSender _sender{this};
};

class FossilModule : public BaseClickedModule {
public:
    using BaseClickedModule::BaseClickedModule;
    std::optional<MiniGameParticle> StepParticleEffect() override;
    std::optional<MiniGameParticle> FinishParticleEffect() override;
    void FinishStep() override;
};

class ChaseIntruderModule : public BaseClickedModule {
public:
    using BaseClickedModule::BaseClickedModule;
    std::optional<MiniGameParticle> StepParticleEffect() override;
    std::optional<MiniGameParticle> FinishParticleEffect() override;
    void FinishStep() override;
};

// "fossils": five fossils on the friend's paths, each of three random kinds, dug out by taps.
class FossilsMiniGame : public OnPathesSpawnedMiniGame {
public:
    static constexpr std::array<const char*, 3> _prefabNames{
        "mini_game_fossil_1_prefab", "mini_game_fossil_2_prefab", "mini_game_fossil_3_prefab"};

    std::string GameName() const override { return "fossils"; }
    std::int32_t MaxMiniGameObjects() const override { return 5; }
    void ToggleVisible(bool visible) override;
    void AddModules(world::GameEntity& entity) override;
    std::shared_ptr<world::GameObjectDefinition> GetMiniGameObjectDefinition() override;
    void JumpToOnClick() override;
};

// "chase_intruder": five flying intruders strolling in the friend's land enclosures, chased away
// by taps.
class ChaseIntruderMiniGame : public InEnclosuresSpawnedMiniGame {
public:
    static constexpr const char* IntruderPrefab = "mini_game_chase_intruderarchaeopteryx_prefab";

    std::string GameName() const override { return "chase_intruder"; }
    std::int32_t MaxMiniGameObjects() const override { return 5; }
    std::string PrefabName() override { return IntruderPrefab; }
    void ToggleVisible(bool visible) override;
    void AddModules(world::GameEntity& entity) override;
    void JumpToOnClick() override;
};

// The object's point in the park: its moving figure's when it has one, else its cell centre.
platform::Vector3 MiniGameWorldPoint(const world::GameEntity& entity, bool preferFigure);

void RegisterClickMiniGameViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
