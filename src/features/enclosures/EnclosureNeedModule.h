#pragma once

#include "features/enclosures/EnclosureNeedSeams.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceManager.h"
#include "park/offline/OfflineWorkplace.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/popularity/IPopularityManager.h"
#include "park/records/AnimalNeedType.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/grid/Cell.h"
#include "world/grid/Vector3.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class EpochTime;
class IInputManager;
} // namespace mirelon::kernel
namespace mirelon::park {
struct AnimalNeedInfo;
class IInstanceManager;
} // namespace mirelon::park
namespace mirelon::platform {
class RoutineHost;
}
namespace mirelon::server {
class ISoundManager;
}
namespace mirelon::world {
class GameEntity;
class PinModule;
} // namespace mirelon::world

namespace mirelon::features {

class AnimalDataProvider;
class EnclosureContainerModule;
class EnclosureDataProvider;
class EnclosureNeedModule;

// An enclosure object that can meet a need of its enclosure in the player's place (trough, water
// hole, toy). True when it met it; it then resets the need itself.
class IEnclosureNeedHandler : public virtual world::EntityModule {
public:
    virtual bool HandleEnclosureNeed(EnclosureNeedModule& module) = 0;
};

// One recurring need of an enclosure's animals (cleaning, feeding or playing). Its due time lives
// in the enclosure's record; on every game tick a due need is offered to the enclosure's objects
// first and otherwise raised on the animals, with a pin over the enclosure. Every change of
// NeedActive is announced once (EnclosureNeedChangedMessage) and re-evaluates the enclosure's
// other needs two frames later.
class EnclosureNeedModule : public world::GameEntityModule,
                            public world::ISimulationListener,
                            public world::IPinActionHandler,
                            public world::IDisposable,
                            public park::IEnclosureNeedModule,
                            public park::IEnclosureNeedState,
                            public park::IOfflineNeed,
                            public IEnclosureNeed {
public:
    struct Services {
        kernel::IMessageBus& Bus;
        // The server-corrected clock; without it no need is ever due.
        const kernel::DateUtils* Clock = nullptr;
        // Without one no pin is shown.
        world::PinModule* Pins = nullptr;
        kernel::Later<kernel::IInputManager> Input{};
        kernel::Later<server::ISoundManager> Sounds{};
        // Runs the siblings' re-evaluation; without it they wait for their own next tick.
        kernel::Later<platform::RoutineHost> Routines{};
        // The parks whose path network and entities the footprints read (care only).
        park::IInstanceManager* Instances = nullptr;
        // A uniform integer in [0, n) (footprint shuffles); without it the first is taken.
        std::function<std::int32_t(std::int32_t)> Draw{};
    };

    static constexpr const char* PinSound = "back-button-03";

    EnclosureNeedModule(EnclosureDataProvider& dataProvider, EnclosureContainerModule& container,
                        Services services);
    ~EnclosureNeedModule() override;
    EnclosureNeedModule(const EnclosureNeedModule&) = delete;
    EnclosureNeedModule& operator=(const EnclosureNeedModule&) = delete;

    park::AnimalNeedType NeedType() const override = 0;
    // Less than one whole second left until the due time.
    bool HasNeed() const override;
    const std::optional<kernel::EpochTime>& DueTime() const;
    void SetNeed(std::optional<kernel::EpochTime> time);

    // The need was met: the next one is scheduled from the animal's species (left as it was when
    // the species lacks the need), every animal calmed and the pin hidden.
    virtual void ResetNeed(AnimalDataProvider* animal);
    void ResetNeed(world::GameEntity& animal) override;
    // park::IOfflineNeed: met for the enclosure's first animal.
    void ResetNeed() override;
    // Meets the need at once for every animal, stops the input mode and closes the need panel.
    void Accelerate();
    // Closes the need panel (its toggle message with show false).
    void ClosePanel() { PublishInterface(false); }

    bool NeedActive() const override { return _needActive; }
    void SetNeedActive(bool value);
    // Written by the need panel while it is shown: the tick then leaves the pin hidden.
    bool IsHandlingNeed = false;

    void AdvanceSimulation(world::ParkState& state) override;
    void UpdateSimulation() override;
    void CommitPinAction(world::PinConfig& pinConfig) override;
    void HideNeedPin();
    world::PinConfig& NeedPinConfig() { return _needPinConfig; }
    void Dispose() override;

    EnclosureDataProvider& DataProvider() const { return _dataProvider; }
    EnclosureContainerModule& Container() const { return _container; }

    // The enclosure objects whose stored XP holds the stacked XP pin, in container order.
    std::vector<IEnclosureNeedXpHolder*> XpStack() const;
    // A click on the XP pin of one of the stack: collects every holder's XP and tells true; false
    // for any other pin.
    bool CollectStackedXp(world::PinConfig& pinConfig);

protected:
    virtual std::optional<kernel::EpochTime>& DueField() const = 0;
    virtual void OnNeedActiveChanged();
    // Opens the need panel; the need must still be due.
    virtual void PinClicked() = 0;
    // The panel's toggle message; show false closes it.
    virtual void PublishInterface(bool show) = 0;
    bool PinStillDue();
    void PlayPinSound(bool careStyle);

    world::PinConfig _needPinConfig;
    Services _services;
    kernel::MessageSender _sender{this};

private:
    bool TryHandleByNeedHandler();
    void RefreshSiblingsLater();

    EnclosureDataProvider& _dataProvider;
    EnclosureContainerModule& _container;
    kernel::MessageSubscriptionToken _subToken;
    bool _returnFromFriend = false;
    bool _needActive = false;
    // Logs the hold-back by stored XP once per spell.
    bool _heldByXp = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Cleaning: footprints show on the ground while the need is active.
class EnclosureCareModule : public EnclosureNeedModule {
public:
    EnclosureCareModule(EnclosureDataProvider& dataProvider, EnclosureContainerModule& container,
                        Services services);

    park::AnimalNeedType NeedType() const override { return park::AnimalNeedType::Care; }
    // Also takes the footprints away, even when none were out.
    void ResetNeed(AnimalDataProvider* animal) override;
    using EnclosureNeedModule::ResetNeed;
    // Counts a wiped footprint and tells the cleaning panel.
    void OnFootPrintRemoved(world::Vector3 position);
    // The cells for target footprints on the enclosure's current shape and contents (see
    // ChooseFootPrintCells).
    std::vector<world::Cell> ChooseCells(std::int32_t target) const;
    // A uniform integer in [0, n) from the module's draw; 0 without one.
    std::int32_t Draw(std::int32_t n) const;

    std::int32_t SpawnedFootPrints = 0;
    std::int32_t RemovedFootPrints = 0;
    // Local cells of the enclosure; empty while no footprints are out.
    std::vector<world::Cell> SpawnedFootPrintCells;

protected:
    std::optional<kernel::EpochTime>& DueField() const override;
    void OnNeedActiveChanged() override;
    void PinClicked() override;
    void PublishInterface(bool show) override;
};

class EnclosureFeedModule : public EnclosureNeedModule {
public:
    park::AnimalNeedType NeedType() const override { return park::AnimalNeedType::Food; }
    EnclosureFeedModule(EnclosureDataProvider& dataProvider, EnclosureContainerModule& container,
                        Services services);

protected:
    std::optional<kernel::EpochTime>& DueField() const override;
    void PinClicked() override;
    void PublishInterface(bool show) override;
};

class EnclosurePlayModule : public EnclosureNeedModule {
public:
    park::AnimalNeedType NeedType() const override { return park::AnimalNeedType::Play; }
    EnclosurePlayModule(EnclosureDataProvider& dataProvider, EnclosureContainerModule& container,
                        Services services);

protected:
    std::optional<kernel::EpochTime>& DueField() const override;
    void PinClicked() override;
    void PublishInterface(bool show) override;
};

// The need info of a species for a need; null when it lists none.
const park::AnimalNeedInfo* NeedInfoOf(const AnimalDataProvider& animal, park::AnimalNeedType need);

} // namespace mirelon::features
