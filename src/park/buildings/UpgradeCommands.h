#pragma once

#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <functional>
#include <string>

namespace mirelon::kernel {
class DateUtils;
}

namespace mirelon::park {

class ParkObjectDataProvider;
class VOUpgradeTemplate;
struct VOUpgrade;

// The confirmation every upgrade payment shows: the popup of the paid-command base with the
// stage's icon as product image, without toggle, left open on confirm so the handler closes it.
struct UpgradeConfirmation {
    std::string Title;
    std::string Content;
    std::string ProductImage;
    std::string Icon;
    std::function<void()> OnConfirmed;
};

// Starts the next upgrade stage of an object ("startUpgrade", paid): the object's upgrades gain
// the stage, running until now + its duration, and "upgrades_started" is counted. The provider
// belongs to an entity that outlives the request's batch entry.
class StartUpgradeRequest : public server::BasePaymentRequest<StartUpgradeRequest> {
public:
    StartUpgradeRequest(ParkObjectDataProvider& provider, const VOUpgradeTemplate& stage,
                        const server::VOPrice& price, std::string targetType, const kernel::DateUtils& clock);

    std::string CommandName() const override { return "startUpgrade"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("upgrade_id", _upgradeId);
        v("upgrade_target_type", _targetType);
    }
    void ShowConfirmation(UpgradeConfirmation confirmation);

protected:
    void ExecutePaidCommand() override;

private:
    ParkObjectDataProvider& _provider;
    const VOUpgradeTemplate& _stage;
    const kernel::DateUtils& _clock;
    std::string _instanceId;
    std::string _upgradeId;
    std::string _targetType;
};

// Buys the end of the object's running upgrade ("buyAccelerateUpgrade", paid, instant): its
// completion time becomes now and, once the entry is queued, FinishUpgradeCommand finishes it, so
// a refused payment finishes nothing. The running upgrade is the one when the request is built,
// found again by id when it is paid (the list may have changed while the popup was open); without
// one the payment is logged and changes nothing.
class AccelerateUpgradeRequest : public server::BasePaymentRequest<AccelerateUpgradeRequest> {
public:
    AccelerateUpgradeRequest(const server::VOPrice& price, ParkObjectDataProvider& provider,
                             std::string targetType, const kernel::DateUtils& clock);

    std::string CommandName() const override { return "buyAccelerateUpgrade"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("upgrade_id", _upgradeId);
        v("upgrade_target_type", _targetType);
    }
    void ShowConfirmation(UpgradeConfirmation confirmation);

protected:
    void ExecutePaidCommand() override;
    void OnCommandAdded() override;

private:
    ParkObjectDataProvider& _provider;
    const kernel::DateUtils& _clock;
    VOUpgrade* _accelerated = nullptr;
    std::string _instanceId;
    std::string _upgradeId;
    std::string _targetType;
};

// Ends an upgrade ("finishUpgrade", instant): marks it finished and applies its stage (the
// record's upgrade stage and the bonuses); a building counts "<building type>_type_upgraded".
// Refused, changing nothing, for a finished upgrade, one without stage, or an object without id.
class FinishUpgradeCommand : public server::Command<FinishUpgradeCommand> {
public:
    FinishUpgradeCommand(ParkObjectDataProvider& provider, VOUpgrade& upgrade, std::string targetType);

    std::string CommandName() const override { return "finishUpgrade"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("upgrade_id", _upgradeId);
        v("upgrade_target_type", _targetType);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    ParkObjectDataProvider& _provider;
    VOUpgrade& _upgrade;
    std::string _instanceId;
    std::string _upgradeId;
    std::string _targetType;
};

} // namespace mirelon::park
