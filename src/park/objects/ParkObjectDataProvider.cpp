#include "park/objects/ParkObjectDataProvider.h"

#include "park/objects/CreateEntityCommands.h"
#include "platform/core/Log.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

namespace mirelon::park {

ParkObjectDataProvider::ParkObjectDataProvider(VOParkObjectTemplate& templ, VOParkObject& data,
                                               world::GameEntityType kind, Actions actions)
    : _template(templ), _data(data), _kind(std::move(kind)), _actions(std::move(actions)),
      _currentUpgrades(data.Upgrades.empty() ? &_ownUpgrades : &data.Upgrades) {
    SetUpgradeTemplates();
}

ParkObjectDataProvider::~ParkObjectDataProvider() = default;

std::string ParkObjectDataProvider::Id() const {
    return _data.InstanceId.ToString();
}

bool ParkObjectDataProvider::UpdatePosition() {
    world::GameEntity* owner = Owner();
    if (owner == nullptr || owner->Spatial() == nullptr) {
        return false;
    }
    const world::ISpatialModule& spatial = *owner->Spatial();
    _data.CellX = spatial.GetCell().X();
    _data.CellY = spatial.GetCell().Y();
    _data.Flipped = spatial.Flipped();
    _data.Rotation = spatial.Rotation();
    return true;
}

void ParkObjectDataProvider::CommitEntityCreation(const IPlaceableProduct& product, IWarehouseStack* stack) {
    if (!UpdatePosition()) {
        return;
    }
    CreateEntityCommand(product, stack)->Execute();
}

void ParkObjectDataProvider::CommitUpdate(bool /*premiumMove*/) {
    if (!UpdatePosition()) {
        return;
    }
    if (auto command = UpdateEntityCommand()) {
        command->Execute();
    }
}

std::shared_ptr<server::AbstractCommand> ParkObjectDataProvider::CreateEntityCommand(const IPlaceableProduct&,
                                                                                     IWarehouseStack*) {
    return std::make_shared<park::CreateEntityCommand>(*this);
}

void ParkObjectDataProvider::SetUpgradeTemplates() {
    for (VOUpgrade& upgrade : *_currentUpgrades) {
        upgrade.Template.reset();
        for (const VOUpgradeTemplate& stage : _template.Upgrades) {
            if (stage.Id == upgrade.UpgradeId) {
                upgrade.Template = stage;
                break;
            }
        }
    }
}

VOUpgrade* ParkObjectDataProvider::GetCurrentUpgrade() {
    for (VOUpgrade& upgrade : *_currentUpgrades) {
        if (!upgrade.Finished) {
            return &upgrade;
        }
    }
    return nullptr;
}

const VOUpgradeTemplate* ParkObjectDataProvider::GetNextPossibleUpgrade() {
    if (GetCurrentUpgrade() != nullptr) {
        return nullptr;
    }
    for (const VOUpgradeTemplate& stage : _template.Upgrades) {
        if (stage.Stage == _data.UpgradeStage + 1) {
            return &stage;
        }
    }
    return nullptr;
}

bool ParkObjectDataProvider::NextUpgradeAllowed(std::int32_t playerLevel) {
    const VOUpgradeTemplate* next = GetNextPossibleUpgrade();
    return next != nullptr && playerLevel >= next->MinLevel;
}

void ParkObjectDataProvider::OverrideUpgrades(const std::vector<VOUpgrade>& upgrades) {
    // A copy first: the given list may be the current one.
    std::vector<VOUpgrade> copy = upgrades;
    _currentUpgrades->clear();
    for (VOUpgrade& upgrade : copy) {
        _currentUpgrades->push_back(std::move(upgrade));
    }
    SetUpgradeTemplates();
}

void ParkObjectDataProvider::ApplyUpgradeBoni(const VOUpgrade& upgrade) {
    if (!upgrade.Template) {
        platform::EngineLog::Warning("Upgrade " + upgrade.UpgradeId + " names no stage; no bonus applied");
        return;
    }
    const VOUpgradeTemplate stage = *upgrade.Template;
    _data.UpgradeStage = stage.Stage;
    std::vector<IUpgradeBonusHandler*> handlers;
    if (world::GameEntity* owner = Owner()) {
        for (IUpgradeBonusHandler* handler : owner->GetModules<IUpgradeBonusHandler>()) {
            handlers.push_back(handler);
        }
    }
    if (stage.UpgradeBoni.empty()) {
        platform::EngineLog::Warning("No UpgradeBoni for Upgrade: " + stage.Id);
        return;
    }
    for (const VOUpgradeBonusTemplate& bonus : stage.UpgradeBoni) {
        for (IUpgradeBonusHandler* handler : handlers) {
            handler->ApplyBonus(bonus);
        }
    }
}

} // namespace mirelon::park
