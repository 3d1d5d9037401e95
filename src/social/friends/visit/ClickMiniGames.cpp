/*
 * Runs the two tap games of a park visit, in which objects on the map are tapped until they are
 * done. A game's AddModules puts a tap module on an entity, and the module keeps a reference back
 * to that game. EntityClicked counts the taps, asks the module's virtual hooks for a particle
 * effect and, on the final tap, calls FinishStep, which hands the owning entity to the game. The
 * count lives in the module, so entities progress independently, while bus, sound and tweens come
 * from the game's Services().
 */
#include "social/friends/visit/ClickMiniGames.h"

#include "movement/PathGroups.h"
#include "movement/PathNetwork.h"
#include "movement/strolls/AnimalStrollBehaviour.h"
#include "park/instances/Instance.h"
#include "platform/core/RandomSeed.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/ISoundManager.h"
#include "ui/widgets/ProgressBar.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/GameObjectDefinition.h"

#include <random>

namespace mirelon::social {

namespace {

// Null covers two cases: the entity has no component, or its component is of another kind, since
// dynamic_cast yields null for both.
platform::SceneObject* SceneObjectOf(const world::GameEntity& entity) {
    auto* view = dynamic_cast<world::GameEntityComponent*>(entity.EntityComponent());
    return view != nullptr ? &view->Owner() : nullptr;
}

} // namespace

// With preferFigure set but no figure, the call falls through to the cells instead of failing. An
// entity without a spatial module gives the origin, as x and y keep their zeros.
platform::Vector3 MiniGameWorldPoint(const world::GameEntity& entity, bool preferFigure) {
    if (preferFigure) {
        if (const platform::SceneObject* figure = SceneObjectOf(entity)) {
            return figure->Position();
        }
    }
    float x = 0.0f;
    float y = 0.0f;
    if (const world::ISpatialModule* spatial = entity.Spatial()) {
        spatial->OccupiedCells().CalcBarycenter(x, y);
    }
    // The barycenter lies on the flat grid, so its second coordinate becomes world z: (4, 7) gives
    // {4, 0, 7}.
    return {x, 0.0f, y};
}

// --- the tap module ----------------------------------------------------------------------------------

bool BaseClickedModule::EntityClicked(bool) {
    if (_clicked >= TIMES_TO_CLICK()) {
        return false;
    }
    _clicked += 1;
    std::optional<MiniGameParticle> effect;
    // The count has already been raised, so with the default of three, taps one and two (1 < 3, 2
    // < 3) take the step effect and tap three goes to the finish branch.
    if (_clicked < TIMES_TO_CLICK()) {
        effect = StepParticleEffect();
    } else {
        effect = FinishParticleEffect();
        Publish(effect);
        FinishStep();
    }
    Publish(effect);
    PlayTapSound();
    return false;
}

// An empty effect or a module without an owner publishes nothing, so a hook may return nullopt for
// a tap without particles.
void BaseClickedModule::Publish(const std::optional<MiniGameParticle>& effect) {
    if (effect && Owner() != nullptr) {
        PublishMiniGameParticle(_game.Services().Bus, _sender, *Owner(), effect->Name, effect->Offset,
                                effect->Scale);
    }
}

void BaseClickedModule::PlayTapSound() {
    if (server::ISoundManager* sound = _game.Services().Sound) {
        sound->PlaySound(TapSound, server::SoundType::SFX);
    }
}

std::optional<MiniGameParticle> FossilModule::StepParticleEffect() {
    return MiniGameParticle{"FossilDustParticleEffect", {0.5f, 1.0f, 0.5f}, 1.0f};
}

std::optional<MiniGameParticle> FossilModule::FinishParticleEffect() {
    PlayTapSound();
    return MiniGameParticle{"FossilDustParticleEffect", {0.5f, 1.0f, 0.5f}, 1.0f};
}

void FossilModule::FinishStep() {
    if (Owner() != nullptr) {
        _game.FinishStep(*Owner());
    }
}

std::optional<MiniGameParticle> ChaseIntruderModule::StepParticleEffect() {
    // The intruder hops once in place.
    if (platform::SceneObject* figure = Owner() != nullptr ? SceneObjectOf(*Owner()) : nullptr) {
        if (platform::TweenManager* tweens = _game.Services().Tweens) {
            // Running tweens are stopped first so that quick taps don't leave two hops driving the
            // same figure.
            tweens->KillAll(*figure);
            const platform::Vector3 at = figure->LocalPosition();
            auto hop = tweens->MakeSequence();
            // The two moves run in turn: from y 0 the figure is at 1 after 0.175 s and back at 0
            // after 0.35 s.
            hop->Append(tweens->LocalMoveY(*figure, at.y + 1.0f, 0.175f));
            hop->Append(tweens->LocalMoveY(*figure, at.y, 0.175f));
        }
    }
    return MiniGameParticle{"FeatherParticleEffect", {1.0f, 1.0f, 0.5f}, 1.0f};
}

std::optional<MiniGameParticle> ChaseIntruderModule::FinishParticleEffect() {
    PlayTapSound();
    return MiniGameParticle{"DustCloudParticleEffect", {1.0f, 1.0f, 1.5f}, 0.15f};
}

void ChaseIntruderModule::FinishStep() {
    if (Owner() != nullptr) {
        _game.FinishStep(*Owner());
    }
}

// --- fossils -----------------------------------------------------------------------------------------

void FossilsMiniGame::ToggleVisible(bool visible) {
    OnPathesSpawnedMiniGame::ToggleVisible(visible);
    SetAdvisor("friend_visit_mini_game_fossils_description");
}

std::shared_ptr<world::GameObjectDefinition> FossilsMiniGame::GetMiniGameObjectDefinition() {
    std::mt19937 random(platform::NextRandomSeed());
    // Both bounds are inclusive, so three names give index 0, 1 or 2.
    std::uniform_int_distribution<std::size_t> pick(0, _prefabNames.size() - 1);
    // Stored first, because the next line reads the name back through PrefabName().
    SetPrefabName(_prefabNames[pick(random)]);
    return ObjectDefinition(PrefabName());
}

void FossilsMiniGame::AddModules(world::GameEntity& entity) {
    entity.AddModule(std::make_shared<FossilModule>(*this));
}

void FossilsMiniGame::JumpToOnClick() {
    FocusFirstRemaining(false);
}

// --- intruders ---------------------------------------------------------------------------------------

void ChaseIntruderMiniGame::ToggleVisible(bool visible) {
    InEnclosuresSpawnedMiniGame::ToggleVisible(visible);
    SetAdvisor("friend_visit_mini_game_chase_intruder_description");
}

void ChaseIntruderMiniGame::AddModules(world::GameEntity& entity) {
    AddStroll(entity, [](movement::PathNetwork& network) -> std::unique_ptr<movement::IAgentBehaviour> {
        // The generator is shared by pointer, so copies of the lambda advance one sequence instead
        // of repeating each other's numbers.
        auto random = std::make_shared<std::mt19937>(platform::NextRandomSeed());
        return std::make_unique<movement::AnimalStrollBehaviour>(
            network, movement::PathGroups::Enclosure, false, [random](std::int32_t min, std::int32_t max) {
                // The upper bound is exclusive here but inclusive in the distribution, hence max -
                // 1: (0, 3) gives 0, 1 or 2. An empty range such as (2, 2) returns min, because
                // the distribution requires its lower bound not to exceed its upper one.
                return max > min ? std::uniform_int_distribution<std::int32_t>(min, max - 1)(*random) : min;
            });
    });
    entity.AddModule(std::make_shared<ChaseIntruderModule>(*this));
    entity.AddModule(std::make_shared<MiniGameFigureData>());
}

void ChaseIntruderMiniGame::JumpToOnClick() {
    FocusFirstRemaining(true);
}

void RegisterClickMiniGameViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<FossilsMiniGame>(registry, "FossilsMiniGame");
    platform::RegisterComponent<ChaseIntruderMiniGame>(registry, "ChaseIntruderMiniGame");
}

} // namespace mirelon::social
