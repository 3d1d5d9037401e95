#pragma once

#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"
#include "social/friends/FriendRecords.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::features {
class ProductManager;
}
namespace mirelon::server {
class IUserManager;
}

namespace mirelon::social {

class IFriendManager;

// What the gift commands act on; a missing service refuses the commands that need it.
struct FriendGiftServices {
    features::ProductManager* Products = nullptr;
    server::IUserManager* Users = nullptr;
    IFriendManager* Friends = nullptr;
};

// The player's pending gift of that id in the player record; false without a record.
bool IsGiftPending(const server::IUserManager* users, const kernel::MongoId& giftId);

// Buys a new offer for a pending gift ("rerollFriendGifts", paid, sent at once). The answer's
// product ids replace the gift's offer; a new offer comes back as a selection popup half a second
// later, an empty one shows nothing.
class RerollFriendGiftsCommand : public server::BasePaymentRequest<RerollFriendGiftsCommand> {
public:
    static constexpr float PopupDelaySeconds = 0.5f;

    RerollFriendGiftsCommand(std::shared_ptr<VOGift> gift, const server::VOPrice& price);

    std::string CommandName() const override { return "rerollFriendGifts"; }
    template <class V> void Visit(V& v) { v("id", _giftId); }

    void ActionDone(const server::ExecutionBatchResult& result) override;
    const std::shared_ptr<VOGift>& Gift() const { return _gift; }

private:
    std::shared_ptr<VOGift> _gift;
    std::string _giftId;
};

// Takes one product of a pending gift ("chooseFriendGift", sent at once): one unit joins the
// warehouse, the gift leaves the player record and the manager forgets it. A gift no longer
// pending, or a product the offer does not hold, is refused before anything changes, so the
// product is never granted twice.
class ChooseFriendGiftCommand : public server::Command<ChooseFriendGiftCommand> {
public:
    ChooseFriendGiftCommand(VOGift gift, std::string productId, FriendGiftServices services);

    std::string CommandName() const override { return "chooseFriendGift"; }
    template <class V> void Visit(V& v) {
        v("id", _giftId);
        v("chosen_product", _productId);
        v("user_product_id", _userProductId);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    VOGift _gift;
    std::string _giftId;
    std::string _productId;
    FriendGiftServices _services;
    std::string _userProductId;
};

// Collects every received gift at once ("collectFriendGifts", sent at once). The answer maps each
// product template to the warehouse record the server booked it in; every received product adds
// one unit there, so two products of one template add two units.
class CollectFriendGiftsCommand : public server::Command<CollectFriendGiftsCommand> {
public:
    CollectFriendGiftsCommand(std::vector<ReceivedFriendGifts> gifts, features::ProductManager* products);

    std::string CommandName() const override { return "collectFriendGifts"; }
    template <class V> void Visit(V& v) { v("received_gifts", _receivedGifts); }

    void ActionDone(const server::ExecutionBatchResult& result) override;

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override {}

private:
    std::vector<ReceivedFriendGifts> _receivedGifts;
    features::ProductManager* _products;
};

} // namespace mirelon::social
