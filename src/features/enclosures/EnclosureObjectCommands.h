#pragma once

#include "kernel/messages/MessageBase.h"
#include "park/records/FoodType.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

class EnclosureObjectFoodModule;
class EnclosureObjectNeedModule;
class IEnclosureNeed;

// An object served a due need of its enclosure ("enclosureObjectUsed"): the need restarts at once
// for the enclosure's first animal and the use's XP (the animals' XP of that need, by the object's
// factor and bonus) is sent as "granted_xp"; at the end of the frame the object stores that XP
// and loses a charge. Refused, changing nothing, without animals or when the first animal has no
// such need.
class EnclosureObjectUsedCommand : public server::Command<EnclosureObjectUsedCommand> {
public:
    EnclosureObjectUsedCommand(IEnclosureNeed& need, EnclosureObjectNeedModule& object);

    std::string CommandName() const override { return "enclosureObjectUsed"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("granted_xp", _grantedXp);
    }

    // The server's answer may come after the object is gone: only the copied id and XP are read.
    void ActionDone(const server::ExecutionBatchResult& result) override;

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    IEnclosureNeed& _need;
    EnclosureObjectNeedModule& _object;
    std::string _instanceId;
    std::int32_t _grantedXp = 0;
};

// The player collects an object's stored XP ("collectEnclosureObjectXp"): it is shared among the
// enclosure's animals (integer shares, the rest at the object), the first animal's native-park
// bonus and the premium account's bonus for the object's ground added, each taken from the stored
// XP; "client_xp" is what was shared, and the stored XP becomes 0. The running events' need bonus
// is granted at the object on top and left out of "client_xp".
class CollectEnclosureObjectXpCommand : public server::Command<CollectEnclosureObjectXpCommand> {
public:
    explicit CollectEnclosureObjectXpCommand(EnclosureObjectNeedModule& object);

    std::string CommandName() const override { return "collectEnclosureObjectXp"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("client_xp", _calculatedXp);
    }

protected:
    void ExecuteCommand() override;

private:
    EnclosureObjectNeedModule& _object;
    std::string _instanceId;
    std::int32_t _calculatedXp = 0;
    std::int32_t _eventXp = 0;
};

// A paid refill of a water hole or toy ("chargeEnclosureObject"): the enclosure's need of that
// type is brought up to date now, and at the end of the frame the object gets the charge gain,
// forced, so that it serves an active need at once.
class ChargeEnclosureObjectRequest : public server::BasePaymentRequest<ChargeEnclosureObjectRequest> {
public:
    ChargeEnclosureObjectRequest(const server::VOPrice& price, EnclosureObjectNeedModule& object);

    std::string CommandName() const override { return "chargeEnclosureObject"; }
    template <class V> void Visit(V& v) { v("instance_id", _instanceId); }
    // The payment confirmation with the hide-this-popup toggle, left open on confirm.
    void ShowConfirmation(const std::string& title, const std::string& toggleText,
                          const std::string& additionalText, std::function<void()> onConfirmed);
    // A refusal by the server re-reads the player record.
    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

protected:
    void ExecutePaidCommand() override;

private:
    EnclosureObjectNeedModule& _object;
    std::string _instanceId;
};

// A paid charge of a trough with a food bucket ("chargeFeedingTrough"): the food type's XP factor
// and the species now, the food type's charges at the end of the frame, not forced.
class ChargeEnclosureObjectFoodRequest : public server::BasePaymentRequest<ChargeEnclosureObjectFoodRequest> {
public:
    ChargeEnclosureObjectFoodRequest(const server::IBasePrice& price, EnclosureObjectFoodModule& trough,
                                     park::FoodType foodType, std::string animalId);

    std::string CommandName() const override { return "chargeFeedingTrough"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("food_type", _foodType);
    }

    // The lower-case member name that keys the food type's constants.
    static std::string FoodTypeName(park::FoodType foodType);
    // A refusal by the server re-reads the player record.
    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

protected:
    void ExecutePaidCommand() override;

private:
    EnclosureObjectFoodModule& _trough;
    park::FoodType _foodType;
    std::string _animalId;
    std::string _instanceId;
};

// A trough was charged; the feeding interface plays its reaction.
class EnclosureObjectFoodChargedMessage : public kernel::MessageBase {
public:
    EnclosureObjectFoodChargedMessage(kernel::SenderRef sender, EnclosureObjectFoodModule& trough)
        : MessageBase(std::move(sender)), FoodNeedModule(trough) {}
    EnclosureObjectFoodModule& FoodNeedModule;
};

} // namespace mirelon::features
