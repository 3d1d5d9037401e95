/*
 * Carries an object's upgrade from its paid start to its end, working on the live entries of the
 * provider's upgrade list. StartUpgradeRequest appends a running entry; AccelerateUpgradeRequest
 * moves the completion time of such an entry to now and hands it to FinishUpgradeCommand, which
 * marks it finished and applies its bonuses. The instance and upgrade ids are copied when each
 * command is built, while provider and entry are held by reference.
 */
#include "park/buildings/UpgradeCommands.h"

#include "kernel/values/EpochTime.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"

#include <memory>
#include <utility>

namespace mirelon::park {

namespace {

// A null id becomes the empty string, which is the form FinishUpgradeCommand's validation tests
// for.
std::string InstanceIdOf(const ParkObjectDataProvider& provider) {
    const kernel::MongoId& id = provider.Data().InstanceId;
    return id.IsNull() ? std::string() : id.ToString();
}

} // namespace

// Price and ids are copied, but the stage is kept by reference and read again when the payment
// executes, so the template has to outlive the request.
StartUpgradeRequest::StartUpgradeRequest(ParkObjectDataProvider& provider, const VOUpgradeTemplate& stage,
                                         const server::VOPrice& price, std::string targetType,
                                         const kernel::DateUtils& clock)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), 1), _provider(provider), _stage(stage),
      _clock(clock), _instanceId(InstanceIdOf(provider)), _upgradeId(stage.Id),
      _targetType(std::move(targetType)) {}

void StartUpgradeRequest::ShowConfirmation(UpgradeConfirmation c) {
    ShowConfirmationPopup(c.Title, c.Content, std::move(c.OnConfirmed), c.ProductImage, c.Icon, "", nullptr,
                          "alert_button_yes", false, false, "", "", false);
}

void StartUpgradeRequest::ExecutePaidCommand() {
    VOUpgrade upgrade;
    upgrade.UpgradeId = _stage.Id;
    // The duration counts from the moment the payment executes, so time spent in the confirmation
    // popup is not taken off it.
    upgrade.CompletionTime = kernel::EpochTime::FromDelta(_stage.UpgradeDuration, _clock);
    upgrade.Finished = false;
    // The entry carries its stage because FinishUpgradeCommand refuses one without it.
    upgrade.Template = _stage;
    _provider.CurrentUpgrades().push_back(std::move(upgrade));
    if (_statistics != nullptr) {
        _statistics->IncrementStat("upgrades_started", 1);
    }
}

AccelerateUpgradeRequest::AccelerateUpgradeRequest(const server::VOPrice& price,
                                                   ParkObjectDataProvider& provider, std::string targetType,
                                                   const kernel::DateUtils& clock)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), 1), _provider(provider), _clock(clock),
      _instanceId(InstanceIdOf(provider)), _targetType(std::move(targetType)) {
    // With nothing running the id stays empty, and ExecutePaidCommand then matches no entry.
    if (const VOUpgrade* running = provider.GetCurrentUpgrade()) {
        _upgradeId = running->UpgradeId;
    }
}

void AccelerateUpgradeRequest::ShowConfirmation(UpgradeConfirmation c) {
    ShowConfirmationPopup(c.Title, c.Content, std::move(c.OnConfirmed), c.ProductImage, c.Icon, "", nullptr,
                          "alert_button_yes", false, false, "", "", false);
}

void AccelerateUpgradeRequest::ExecutePaidCommand() {
    for (VOUpgrade& upgrade : _provider.CurrentUpgrades()) {
        if (!upgrade.Finished && upgrade.UpgradeId == _upgradeId && !_upgradeId.empty()) {
            upgrade.CompletionTime = kernel::EpochTime::NOW(_clock);
            // This points at the live entry, which must stay in place until OnCommandAdded picks
            // it up.
            _accelerated = &upgrade;
            return;
        }
    }
    platform::EngineLog::Error("[Upgrade] acceleration of " + _instanceId + " without a running upgrade");
}

// The exchange empties the pointer, so a second call finishes nothing; it is also null when
// ExecutePaidCommand found no match.
void AccelerateUpgradeRequest::OnCommandAdded() {
    // After the acceleration's entry, so the server reads the finish after the payment.
    if (VOUpgrade* upgrade = std::exchange(_accelerated, nullptr)) {
        std::make_shared<FinishUpgradeCommand>(_provider, *upgrade, _targetType)->Execute();
    }
}

// The id comes from the stage when the entry has one and otherwise from the entry itself, so the
// refusal texts can name an entry without a stage.
FinishUpgradeCommand::FinishUpgradeCommand(ParkObjectDataProvider& provider, VOUpgrade& upgrade,
                                           std::string targetType)
    : _provider(provider), _upgrade(upgrade), _instanceId(InstanceIdOf(provider)),
      _upgradeId(upgrade.Template ? upgrade.Template->Id : upgrade.UpgradeId),
      _targetType(std::move(targetType)) {
    _batchType = BatchType::Instant;
}

server::CommandResult FinishUpgradeCommand::ValidateExecution() const {
    if (_instanceId.empty()) {
        return server::CommandResult::Refused("the object has no server id");
    }
    // Refusing a finished entry keeps its bonuses from being applied a second time.
    if (_upgrade.Finished) {
        return server::CommandResult::Refused("upgrade " + _upgradeId + " is already finished");
    }
    if (!_upgrade.Template) {
        return server::CommandResult::Refused("upgrade " + _upgradeId + " names no stage");
    }
    return server::CommandResult::Passed();
}

void FinishUpgradeCommand::ExecuteCommand() {
    _upgrade.Finished = true;
    _provider.ApplyUpgradeBoni(_upgrade);
    if (_statistics == nullptr) {
        return;
    }
    // For an object whose template is not a building's the cast gives null: its upgrade is
    // finished like the others but not counted here.
    if (const auto* building = dynamic_cast<const VOBuildingTemplate*>(&_provider.Template())) {
        _statistics->IncrementStat(building->BuildingType.TypeString() + "_type_upgraded", 1);
    }
}

} // namespace mirelon::park
