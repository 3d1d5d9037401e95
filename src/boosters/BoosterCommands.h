#pragma once

#include "boosters/BoosterRecords.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::boosters {

class BoosterManager;

// Buys boosters of a template ("buyBooster", paid: price × amount): `amount` boosters are added,
// so every booster paid for arrives, and all their ids are sent ("booster_instance_id" is the
// first). A template the manager does not know is refused before anything is paid.
class BuyBoosterCommand : public server::BasePaymentRequest<BuyBoosterCommand> {
public:
    BuyBoosterCommand(std::string templateId, const server::VOPrice& price, std::uint32_t amount,
                      BoosterManager& manager);

    std::string CommandName() const override { return "buyBooster"; }
    template <class V> void Visit(V& v) {
        v("booster_instance_id", _boosterInstanceId);
        v("template_id", _templateId);
        v("is_product", _isProduct);
        v("booster_ids", _boosterIds);
    }
    // The first booster added (none before the command ran).
    std::shared_ptr<VOBooster> Booster() const { return _boosters.empty() ? nullptr : _boosters.front(); }
    const std::vector<std::shared_ptr<VOBooster>>& Boosters() const { return _boosters; }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    std::string _templateId;
    BoosterManager& _manager;
    std::string _boosterInstanceId;
    bool _isProduct = false;
    std::vector<std::string> _boosterIds;
    std::vector<std::shared_ptr<VOBooster>> _boosters;
};

// A booster-event offer as the purchase needs it.
struct EventBoosterOffer {
    std::string Id;
    std::int32_t BoosterAmount = 0;
    // The booster template.
    std::string BoosterId;
};

// Buys a booster-event offer ("buyEventBooster", paid): the offer's amount of boosters of its
// template. Refused before paying when the template is unknown or the amount below 1.
class BuyEventBoosterCommand : public server::BasePaymentRequest<BuyEventBoosterCommand> {
public:
    BuyEventBoosterCommand(std::string eventId, EventBoosterOffer offer, const server::VOPrice& price,
                           std::uint32_t amount, BoosterManager& manager);

    std::string CommandName() const override { return "buyEventBooster"; }
    template <class V> void Visit(V& v) {
        v("booster_item", _offer.Id);
        v("event_id", _eventId);
        v("booster_ids", _boosterIds);
    }
    const std::vector<std::shared_ptr<VOBooster>>& Boosters() const { return _boosters; }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    std::string _eventId;
    EventBoosterOffer _offer;
    BoosterManager& _manager;
    std::vector<std::string> _boosterIds;
    std::vector<std::shared_ptr<VOBooster>> _boosters;
};

// Buys a pack of keys ("buyBoosterKeys"): the pack's price is paid once; `count` keys join the
// key stack, whose buy count grows by as many.
class BuyBoosterKeys : public server::BasePaymentRequest<BuyBoosterKeys> {
public:
    BuyBoosterKeys(std::string keyProductId, const server::VOPrice& price, std::uint32_t count,
                   BoosterManager& manager);

    std::string CommandName() const override { return "buyBoosterKeys"; }
    template <class V> void Visit(V& v) {
        v("amount", _count);
        v("user_product_id", _stackId);
    }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    // The keys fly from the screen's middle to the bottom menu's products.
    void PublishExecutionMessages() override;

private:
    std::string _keyProductId;
    std::uint32_t _count;
    BoosterManager& _manager;
    std::string _stackId;
};

// Opens a booster on the server ("openBooster", sent at once); the reply's "items" become its
// cards. The caller marks the booster opened before; a failed answer clears that mark again so
// the player can retry.
class OpenBoosterCommand : public server::Command<OpenBoosterCommand> {
public:
    using OpenedHandler = std::function<void(const std::vector<VOBoosterItem>&)>;
    OpenBoosterCommand(std::shared_ptr<VOBooster> booster, BoosterManager& manager,
                       OpenedHandler onOpened = {});

    std::string CommandName() const override { return "openBooster"; }
    template <class V> void Visit(V& v) { v("booster_instance_id", _boosterInstanceId); }

    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override {}

private:
    std::shared_ptr<VOBooster> _booster;
    BoosterManager& _manager;
    OpenedHandler _onOpened;
    std::string _boosterInstanceId;
};

// Turns one card face up ("revealBoosterItem", sent at once); with useKey one key is taken first.
// A reveal that needs a key when none can be taken is refused: no key, no command, and the key
// purchase popup opens.
class RevealBoosterItemCommand : public server::Command<RevealBoosterItemCommand> {
public:
    RevealBoosterItemCommand(std::string boosterInstanceId, VOBoosterItem& item, BoosterManager& manager,
                             bool useKey);

    std::string CommandName() const override { return "revealBoosterItem"; }
    template <class V> void Visit(V& v) {
        v("booster_id", _boosterId);
        v("item_id", _itemId);
        v("product_id", _productId);
    }

    void ActionDone(const server::ExecutionBatchResult& result) override;

protected:
    server::CommandResult ValidateExecution() const override;
    void OnRefused(const server::CommandResult& result) override;
    void ExecuteCommand() override;

private:
    BoosterManager& _manager;
    bool _useKey;
    std::string _boosterId;
    std::string _itemId;
    std::string _productId;
};

// Redeems a booster's turned cards ("redeemBoosterItems"): one product per turned card joins the
// warehouse, its stack id sent once per card (repeats allowed); the booster is then redeemed.
class RedeemBoosterItemsCommand : public server::Command<RedeemBoosterItemsCommand> {
public:
    RedeemBoosterItemsCommand(std::shared_ptr<VOBooster> booster, BoosterManager& manager);

    std::string CommandName() const override { return "redeemBoosterItems"; }
    template <class V> void Visit(V& v) {
        v("booster_id", _boosterId);
        v("user_product_ids", _userProductIds);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    std::shared_ptr<VOBooster> _booster;
    BoosterManager& _manager;
    std::string _boosterId;
    std::vector<std::string> _userProductIds;
};

// Claims a friend's chest ("claimFriendBooster"): a friend booster carrying the given instance id
// joins the player's boosters, unless one with that id is there already.
class ClaimFriendBoosterCommand : public server::Command<ClaimFriendBoosterCommand> {
public:
    ClaimFriendBoosterCommand(std::string boosterInstanceId, BoosterManager& manager);

    std::string CommandName() const override { return "claimFriendBooster"; }
    template <class V> void Visit(V& v) { v("booster_instance_id", _boosterInstanceId); }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    std::string _boosterInstanceId;
    BoosterManager& _manager;
};

} // namespace mirelon::boosters
