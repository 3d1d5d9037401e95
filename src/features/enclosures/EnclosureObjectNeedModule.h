#pragma once

#include "features/enclosures/EnclosureNeedSeams.h"
#include "kernel/messages/MessageSender.h"
#include "park/offline/OfflineWorkplace.h"
#include "park/placement/PlacementCommandSeams.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/entities/KeptModule.h"
#include "world/seams/IEnclosureObjectNeedModule.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
class ILoca;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::park {
class IInstanceManager;
class IPlacementXpGrant;
class VOAnimalTemplate;
} // namespace mirelon::park
namespace mirelon::platform {
class RoutineHost;
}
namespace mirelon::world {
class PinModule;
}
namespace mirelon::server {
class IPaymentManager;
class ISettingsManager;
class ISoundManager;
class IStatistics;
} // namespace mirelon::server

namespace mirelon::features {

class AnimalDataProvider;
class EnclosureObjectDataProvider;

// What an enclosure object needs besides its data provider; every pointer may be null, and what
// it serves is then skipped.
struct EnclosureObjectServices {
    kernel::IMessageBus* Bus = nullptr;
    server::IStatistics* Statistics = nullptr;
    const kernel::IGameConstants* Constants = nullptr;
    const kernel::DateUtils* Clock = nullptr;
    server::ISoundManager* Sound = nullptr;
    server::IPaymentManager* Payment = nullptr;
    const kernel::ILoca* Loca = nullptr;
    server::ISettingsManager* Settings = nullptr;
    // Runs the deferred steps of uses and refills at the end of the frame.
    platform::RoutineHost* Routines = nullptr;
    // The task area's experience grant, shown where it is earned.
    park::IPlacementXpGrant* XpGrant = nullptr;
    const park::IInstanceManager* Instances = nullptr;
    // An animal template by id.
    std::function<const park::VOAnimalTemplate*(const std::string&)> AnimalTemplate;
};

// A water hole, trough or toy: it serves one need of its enclosure from a small stock of charges.
// When the need falls due an object with a charge serves it at once: the need restarts, a charge
// goes and the XP the player would have earned waits in the object until collected from its pin.
// Without charges a pin asks for a refill. Charges, stored XP and the XP factor live on the
// object's record.
class EnclosureObjectNeedModule : public world::GameEntityModule,
                                  public world::IEnclosureObjectNeedModule,
                                  public IEnclosureNeedXpHolder,
                                  public park::IEnclosureObjectCharges,
                                  public park::IOfflineNeedObject,
                                  public world::IPinActionHandler,
                                  public world::ISimulationListener,
                                  public ui::IContextMenuProvider {
public:
    EnclosureObjectNeedModule(EnclosureObjectDataProvider& dataProvider, park::AnimalNeedType needType,
                              world::PinConfig needPin, EnclosureObjectServices services);

    std::string Id() const;
    park::AnimalNeedType NeedType() const override { return _needType; }
    EnclosureObjectDataProvider& DataProviderModule() const { return _dataProvider; }
    const EnclosureObjectServices& Services() const { return _services; }

    std::int32_t Xp() const override;
    // Writes the record's XP, then refreshes the pins.
    void Xp(std::int32_t value) override;
    std::int32_t Charges() const;
    bool NeedsXPPin() const { return Xp() > 0; }
    // The XP of one use: b = base x factor, plus floor(bonus_xp_factor / 100 x b) in single precision.
    std::int32_t CalculateXp(std::int32_t baseXp) override;
    void SetXpFactor(float factor) override;
    // Writes the charges; may serve an active need at once (a decrease to 1 or more in a known
    // enclosure, or any value when forced). Leaves the pins to the next refresh.
    void SetCharges(std::int32_t charges, bool forceCheckNeeds) override;
    // One charge less, never below 0; then the pins.
    void ConsumeCharge();
    // Serves a due need of the enclosure when it may, has a charge and the enclosure's first
    // animal has that need: counts it and executes the use. The enclosure's need modules offer
    // their due needs to every object in turn until one takes it.
    bool HandleEnclosureNeed(IEnclosureNeed& need);
    virtual bool MayHandleNeed(park::AnimalNeedType type) const { return type == _needType; }
    void ValidateCharges() override {}
    // A free refill (employees and the offline catch-up).
    void ReCharge() override = 0;

    // Finds the enclosure when it is not known yet, then shows or hides the need and XP pins.
    void UpdatePins() override;
    // A click on the XP pin goes to the enclosure's needs, which collect every object's stored XP
    // at once; without them (or when they leave it) the object collects its own.
    void CommitPinAction(world::PinConfig& pin) override;
    void AdvanceSimulation(world::ParkState&) override {}
    // The game tick: the pins, unless the object is being placed.
    void UpdateSimulation() override;
    // Pays out the stored XP.
    void CollectXp() override;

    // The object's data provider opens its menu; this module only adds its rows.
    std::string ContextMenu() const override { return {}; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override;
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override { return {}; }
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override { return {}; }
    ui::ContextMenuInfoElementConfig GetExpInfo() const;
    // The uses left until the need is due again, counting down; none without animals.
    virtual std::optional<ui::ContextMenuInfoElementConfig> GetChargeInfo() const;

    const kernel::MessageSender& Sender() const { return _sender; }
    world::PinConfig& NeedPinConfig() { return _needPinConfig; }
    world::PinConfig& XpPin() override { return _xpPin; }

    // The animals of the object's enclosure in the container's order; empty without one.
    std::vector<AnimalDataProvider*> Animals() const;
    // The first animal's first need of the type; none without animals or such a need.
    std::optional<park::AnimalNeedInfo> FirstAnimalNeed(park::AnimalNeedType type) const;
    // A game constant truncated to an integer; 0 (logged) when it is missing.
    std::int32_t Constant(const std::string& key) const;

protected:
    virtual void OnChargesChanged() { UpdatePins(); }
    virtual void PinClicked() = 0;
    // Whether the need pin may show while the object has no charges.
    virtual bool ShowsEmptyPin(const std::vector<AnimalDataProvider*>& /*animals*/) const { return true; }
    void PlaySound(const char* name) const;
    // Enclosure due time and icon of this kind's charge info.
    virtual const char* ChargeIcon() const = 0;

private:
    EnclosureObjectDataProvider& _dataProvider;
    EnclosureObjectServices _services;
    world::KeptModule<world::PinModule> _pins;
    world::PinConfig _needPinConfig;
    world::PinConfig _xpPin;
    park::AnimalNeedType _needType;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
