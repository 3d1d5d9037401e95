#pragma once

#include "kernel/messages/BaseWindowAction.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/values/EpochTime.h"
#include "park/decorations/DecorationSeams.h"
#include "park/factories/IKindDataProviders.h"
#include "park/objects/PlacementSeams.h"
#include "park/objects/TypedParkObjectDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "platform/loop/Routine.h"
#include "world/entities/GameEntityListeners.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/ISimulationListener.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
class IInputManager;
class IMessageBus;
class INavigator;
} // namespace mirelon::kernel
namespace mirelon::park {
enum class AnimalNeedType : std::int32_t;
class IInstanceManager;
class VOAnimal;
class VOAnimalTemplate;
class WarehouseProductInfo;
} // namespace mirelon::park
namespace mirelon::movement {
class AgentModule;
}

namespace mirelon::features {

enum class AnimalGender { Male, Female };

class AnimalDataProvider;

// What the growing-up window shows: the babies just bred (none when an animal grows up), the
// animal that grows up, whether it was frozen, and what runs when the window closes.
class BabyWindowAction : public kernel::BaseWindowAction {
public:
    std::vector<std::string> NewBabies;
    AnimalDataProvider* Animal = nullptr;
    bool WasFrozen = false;
    std::function<void()> CloseAction;
};

// "male" or "female".
std::string_view TypeString(AnimalGender gender);
// std::invalid_argument, naming the text, for anything but "male" or "female".
AnimalGender AnimalGenderFromString(std::string_view text);

// The data provider of an animal entity: its record and species template, its gender, youth,
// render state, need flags and the enclosure that holds it, and the commands that place, move and
// store it.
class AnimalDataProvider : public park::TypedParkObjectDataProvider<park::VOAnimalTemplate, park::VOAnimal>,
                           public world::IAnimalDataProvider,
                           public park::IAnimalRenderSource,
                           public park::IPlacedAnimal,
                           public park::IWarehouseInfoProvider,
                           public park::IPopularityProvider,
                           public world::ISimulationListener,
                           public world::IEntityDragOverHandler {
public:
    static constexpr const char* CreateActionName = "createAnimalInEnclosure";
    static constexpr const char* UpdateActionName = "updateAnimal";
    static constexpr const char* RemoveActionName = "collectAnimalFromEnclosure";

    // A uniform draw in [0, 1].
    using RandomDraw = std::function<float()>;

    struct Services {
        // The server-corrected clock; without it youth and cool-downs are read as over.
        const kernel::DateUtils* Clock = nullptr;
        RandomDraw Random;
        // The factory's setting, read once, so the states asked for are the ones it registered.
        bool LowGraphics = false;
        // The input-mode switchboard; without it the pose is never refreshed.
        kernel::Later<kernel::IInputManager> Input{};
        // The game constants of the native-park bonuses; without them there is no bonus.
        kernel::Later<kernel::IGameConstants> Constants{};
        // The park shown, whose type decides the native park; without it no park is native.
        kernel::Later<park::IInstanceManager> Instances{};
        // The growing-up window is asked for through these; without them it is never asked for.
        kernel::Later<kernel::INavigator> Navigator{};
        kernel::Later<kernel::IMessageBus> Bus{};
    };

    static constexpr const char* BabyWindow = "BabyWindow";

    static constexpr const char* ParkXpBonusConstant = kernel::constkeys::ParkXpBonusPercentage;
    static constexpr const char* ParkBreedingBonusConstant = kernel::constkeys::ParkBreedingBonusPercentage;

    AnimalDataProvider(park::VOAnimalTemplate& templ, park::VOAnimal& animal, Services services);
    ~AnimalDataProvider() override;
    AnimalDataProvider(const AnimalDataProvider&) = delete;
    AnimalDataProvider& operator=(const AnimalDataProvider&) = delete;

    // The providers alive now (a leak shows as a count that keeps growing over park switches).
    static std::int32_t InstanceCount() { return _instanceCount; }

    park::VOAnimal& GetAnimalData() const { return Data(); }
    std::int32_t Popularity() const override;
    std::int32_t MaxRoommates() const;
    std::int32_t NeededSpace() const;

    // world::IAnimalDataProvider
    std::string AllowedEnclosureType() const override;
    std::string AnimalTemplateId() const override;
    // Held weakly: the enclosure holds its contents.
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return _enclosureEntity.lock(); }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>& enclosure) override {
        _enclosureEntity = enclosure;
    }
    std::optional<std::string> EnclosureInstanceId() const override;
    void SetEnclosureInstanceId(std::optional<std::string> id) override;
    // Only in the park's default camera mode: the actor starts and at once ends its context-menu
    // pose, which puts a model that has just been shown into its idle animation. In any other
    // mode (an object being moved, a menu open) the actor is left alone.
    void RefreshAnimations() override;

    // Gender. A record gender other than the two (a server's fault) is logged and replaced, as a
    // placement would choose it: the rarer one among the room mates, else at random.
    AnimalGender GetGender() const;
    // Up to and including 0.5 is male.
    AnimalGender GetRandomGender() const;
    // Random outside an enclosure; inside one that holds other animals the rarer gender, male on a
    // tie; otherwise unchanged.
    AnimalGender ChooseNextGender();
    // "male" becomes "female", anything else "male".
    void ToggleGender();

    // Youth.
    bool IsBaby() const override;
    // Less than one second of baby time left; asked for babies only.
    bool YouthEnded() const;
    // Adds one grow duration to the baby time left (none left: from now).
    void ExtendBabyTime();
    // The entity's current visual is the adult model: its actor, with an animator, sits on an
    // object whose name has no "_baby".
    bool IsAnimalGrownUp() const;
    // Turns a baby into an adult: the adult state and footprint at once, then, in the first frame
    // the adult model is shown, the view's components and the idle pose. Run it on a routine
    // host; it ends early when the entity goes.
    platform::Routine GrowAnimal();

    // Render state: "_baby" for a baby, then "_low" in low graphics, led by the record's variant
    // without the template id; none when all of it is empty.
    std::optional<std::string> GetRenderState() const override;
    // Applies GetRenderState to the owner's renderer while it stands finished in the park.
    void UpdateRendererState();
    void SetRendererState(const std::optional<std::string>& state);

    // Needs: which of the enclosure's needs are pending for this animal (Care, Food, Play).
    const std::map<park::AnimalNeedType, bool>& ActiveNeeds() const { return _activeNeeds; }
    // Records the flag; for a need that became active (and no mini game running) plays the sad
    // animation now, or once the actor exists.
    void ToggleNeed(park::AnimalNeedType needType, bool needActive, bool playMinigameInProgress);
    // The game tick, in the own park only: plays an owed sad animation once the actor exists, then
    // CheckYouth.
    void UpdateSimulation() override;
    void AdvanceSimulation(world::ParkState& /*state*/) override {}
    // In the own park, for a baby whose youth has ended: asks for the growing-up window unless one
    // is open or waits in the queue (so it is asked for once), or tells once that the client has no
    // such window; then refreshes the render state.
    void CheckYouth();
    bool NeedFulfilledInMinigame = false;
    bool SadAnimationOwed() const { return _needActivation; }

    // park::IPlacedAnimal
    void SetNextGender() override { ChooseNextGender(); }
    bool HasActiveNeed() const override;
    world::Vector3 ActorPosition() const override;
    void Cheer(bool cancelCurrent) override;
    void WalkThenCheer(std::vector<world::Vector3> path) override;

    // The species' call: the template id without "animal_", then "_sound", on the dino channel,
    // through the entity's sound module (silent without one).
    std::string SpeciesSound() const;
    void PlaySound() const;

    // Feeding by hand: a food bucket of this animal's enclosure, dragged over it while it is hungry
    // and its enclosure has no trough, feeds it and announces AnimalFedMessage.
    void HandleDragOver(const void* draggedObject) override;

    // Native park: the current park's type is one the species thrives in ("buffed_parks").
    bool IsInNativePark() const;
    // The bonus part only of the native-park XP and breeding chance: base × (constant + 100) / 100
    // − base, truncating. Callers add it only in the native park.
    std::int32_t GetParkXpBonus(std::int32_t baseXp) const;
    std::int32_t GetParkBreedingBonus(std::int32_t basePercent) const;

    // An average need level that nothing sets; the mood factor maps it: above 0.75 gives 2,
    // above 0.5 gives 1, above 0.25 gives 0.5, else 0.1.
    float AverageNeed = 0.0f;
    float CurrentMoodFactor() const;

    // What the warehouse keeps: frozen only; cool-down; baby; level 2 and up, or shiny; else none.
    std::optional<park::WarehouseProductInfo> GetWarehouseProductInfo() const override;

    // Into the enclosure found at the animal's cell in the current park.
    std::shared_ptr<server::AbstractCommand> CreateEntityCommand(const park::IPlaceableProduct& product,
                                                                 park::IWarehouseStack* stack) override;
    std::shared_ptr<server::AbstractCommand> UpdateEntityCommand() override;
    // Leaves its enclosure first (which clears the enclosure's need times when it was the last
    // animal), then builds the removal with the record's variant.
    std::shared_ptr<server::AbstractCommand>
    RemoveEntityCommand(RemovalCallback callback, std::optional<std::string> variantId) override;

private:
    static platform::Routine GrowUp(std::weak_ptr<world::GameEntity> held);
    // No baby time, the adult look, and at the record's cell the definition's adult footprint.
    void BecomeAdult();
    movement::AgentModule* Agent() const;
    bool PlaySad();
    std::int64_t RemainingSeconds(const std::optional<kernel::EpochTime>& time) const;

    // The rarer gender among the other animals of the enclosure (male on a tie); none outside an
    // enclosure or in one without other animals.
    std::optional<AnimalGender> BalancedGender() const;
    std::int32_t BonusOnly(std::int32_t base, const char* constant) const;

    static inline std::int32_t _instanceCount = 0;
    Services _services;
    std::weak_ptr<world::GameEntity> _enclosureEntity;
    std::map<park::AnimalNeedType, bool> _activeNeeds;
    bool _needActivation = false;
    bool _youthWindowMissingTold = false;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
