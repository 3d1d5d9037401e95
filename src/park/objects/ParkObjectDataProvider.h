#pragma once

#include "park/objects/PlacementSeams.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IGameEntityModule.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::server {
class AbstractCommand;
}

namespace mirelon::park {

// The one data module of a park object entity: binds it to its template and server record and
// commits what the player does with it. Placing and moving write the entity's position into the
// record and execute the command the kind builds; nothing here talks to the server directly.
//
// The template and the record are shared with the park record and the template repositories, and
// outlive the provider.
class ParkObjectDataProvider : public world::GameEntityModule, public world::IParkObjectDataProvider {
public:
    struct Actions {
        std::string create;
        std::string update;
        std::string removal;
    };

    ParkObjectDataProvider(VOParkObjectTemplate& templ, VOParkObject& data, world::GameEntityType kind,
                           Actions actions);
    ~ParkObjectDataProvider() override;

    std::string Id() const override;
    std::string TemplateId() const override { return _template.Id; }
    // The kind's string, which keys the entity index (not the template id).
    std::string TemplateName() const override { return _kind.TypeString(); }
    world::GameEntityType GameEntityType() const override { return _kind; }

    VOParkObjectTemplate& Template() const { return _template; }
    VOParkObject& Data() const { return _data; }
    const std::string& CreateAction() const { return _actions.create; }

    // Copies the owner's cell, rotation and flip into the record; false without an owner.
    bool UpdatePosition();
    // Both do nothing without an owner. The stack may be null: the command then takes the first
    // stack of the product without info.
    void CommitEntityCreation(const IPlaceableProduct& product, IWarehouseStack* stack);
    void CommitUpdate(bool premiumMove);

    // The create command of the kind; the base places without a warehouse step.
    virtual std::shared_ptr<server::AbstractCommand> CreateEntityCommand(const IPlaceableProduct& product,
                                                                         IWarehouseStack* stack);
    // Null where the kind's update command is not built yet.
    virtual std::shared_ptr<server::AbstractCommand> UpdateEntityCommand() { return nullptr; }

    // Upgrade stages.
    const std::vector<VOUpgradeTemplate>& UpgradeTemplates() const { return _template.Upgrades; }
    // The record's list when it has one, else the provider's own (the record's field stays empty).
    std::vector<VOUpgrade>& CurrentUpgrades() { return *_currentUpgrades; }
    void SetUpgradeTemplates();
    // The first unfinished upgrade; null when there is none.
    VOUpgrade* GetCurrentUpgrade();
    // One upgrade at a time: none while one runs, else the stage after the record's.
    const VOUpgradeTemplate* GetNextPossibleUpgrade();
    bool NextUpgradeAllowed(std::int32_t playerLevel);
    void OverrideUpgrades(const std::vector<VOUpgrade>& upgrades);
    // Raises the record's stage, then hands each bonus to every bonus handler of the owner.
    void ApplyUpgradeBoni(const VOUpgrade& upgrade);

private:
    VOParkObjectTemplate& _template;
    VOParkObject& _data;
    world::GameEntityType _kind;
    Actions _actions;
    std::vector<VOUpgrade> _ownUpgrades;
    std::vector<VOUpgrade>* _currentUpgrades;
};

} // namespace mirelon::park
