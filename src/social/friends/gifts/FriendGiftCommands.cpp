/*
 * Runs three commands on friend gifts: paying for a new offer, choosing one offered product, and
 * storing received products in the warehouse. The choice changes local state in ExecuteCommand,
 * which relies on the checks in ValidateExecution. The reroll and the collection wait for
 * ActionDone, because they need the ids in the server's reply. Pending gifts are looked up by id
 * in the user's JSON gift array.
 */
#include "social/friends/gifts/FriendGiftCommands.h"

#include "features/products/ProductManager.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/json/MongoIdJson.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/commands/ExecutionBatchResult.h"
#include "social/friends/FriendGiftPopups.h"
#include "social/friends/IFriendManager.h"

#include <algorithm>
#include <utility>

namespace mirelon::social {

namespace {

// Accepts both forms of an id: {"_id": "a1"} and {"_id": {"$oid": "a1"}} each give "a1". Any other
// shape gives an empty string. The contains checks must come first, since reading a missing key of
// a const JSON object is undefined.
std::string GiftIdOf(const nlohmann::json& gift) {
    if (!gift.is_object() || !gift.contains("_id")) {
        return "";
    }
    const nlohmann::json& id = gift["_id"];
    if (id.is_string()) {
        return id.get<std::string>();
    }
    if (id.is_object() && id.contains("$oid") && id["$oid"].is_string()) {
        return id["$oid"].get<std::string>();
    }
    return "";
}

} // namespace

bool IsGiftPending(const server::IUserManager* users, const kernel::MongoId& giftId) {
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    // Without a user or a gift array nothing counts as pending, so a choice is refused.
    if (user == nullptr || !user->Gifts().is_array()) {
        return false;
    }
    const std::string id = giftId.ToString();
    return std::any_of(user->Gifts().begin(), user->Gifts().end(),
                       [&](const nlohmann::json& gift) { return GiftIdOf(gift) == id; });
}

// --- rerollFriendGifts -------------------------------------------------------------------------------

RerollFriendGiftsCommand::RerollFriendGiftsCommand(std::shared_ptr<VOGift> gift, const server::VOPrice& price)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), 1), _gift(std::move(gift)) {
    _batchType = BatchType::Instant;
    if (_gift != nullptr) {
        _giftId = _gift->Id.ToString();
    }
}

void RerollFriendGiftsCommand::ActionDone(const server::ExecutionBatchResult& result) {
    // The base handles the reply first; the payment result is read through Response() after it.
    PaymentRequestBase::ActionDone(result);
    // An unsuccessful payment leaves the gift's old offer in place.
    if (_gift == nullptr || !Response() || Response()->Result() != server::PaymentResultIdent::Success) {
        return;
    }
    const nlohmann::json& data = result.Data();
    // A reply without an array keeps the old offer. An empty array passes this check, so it clears
    // the offer below and no popup follows.
    if (!data.is_object() || !data.contains("data") || !data["data"].is_array()) {
        platform::EngineLog::Warning("[Friends] the reroll of gift " + _giftId + " answered no offer");
        return;
    }
    std::vector<std::string> offer;
    for (const nlohmann::json& id : data["data"]) {
        // Entries that are not strings are dropped: ["a", 5, "b"] becomes the offer a, b.
        if (id.is_string()) {
            offer.push_back(id.get<std::string>());
        }
    }
    // The gift is shared, so whoever else holds this pointer sees the new offer too, even when no
    // popup is shown.
    _gift->ProductIds = std::move(offer);
    std::string shown;
    for (const std::string& id : _gift->ProductIds) {
        shown += (shown.empty() ? "" : ", ") + id;
    }
    platform::EngineLog::Info("[Friends] gift " + _giftId +
                              " rerolled: " + (shown.empty() ? "no offer" : shown));
    if (_gift->ProductIds.empty() || _messageBus == nullptr) {
        return;
    }
    auto popup = std::make_shared<GiftSelectionNotificationData>(
        kernel::NotificationConfig(GiftSelectionNotificationData::Popup, {}), "choose_friend_gift_title",
        "choose_friend_gift_text", *_gift);
    kernel::ShowPopupOptions options;
    options.Delay = PopupDelaySeconds;
    options.DoublicatsOfTypeAllowed = false;
    // shared_from_this needs the command to be owned by a shared_ptr at this point.
    _messageBus->Publish(kernel::ShowPopupMessage(shared_from_this(), GiftSelectionNotificationData::Popup,
                                                  std::move(popup), options));
}

// --- chooseFriendGift --------------------------------------------------------------------------------

ChooseFriendGiftCommand::ChooseFriendGiftCommand(VOGift gift, std::string productId,
                                                 FriendGiftServices services)
    : _gift(std::move(gift)), _giftId(_gift.Id.ToString()), _productId(std::move(productId)),
      _services(services) {
    _batchType = BatchType::Instant;
}

server::CommandResult ChooseFriendGiftCommand::ValidateExecution() const {
    // ExecuteCommand uses Products without a check of its own, so a missing warehouse has to be
    // refused here.
    if (_services.Products == nullptr) {
        return server::CommandResult::Refused("no warehouse for the chosen gift");
    }
    if (std::find(_gift.ProductIds.begin(), _gift.ProductIds.end(), _productId) == _gift.ProductIds.end()) {
        return server::CommandResult::Refused("gift " + _giftId + " does not offer " + _productId);
    }
    // This also proves that Users and its user exist, which ExecuteCommand takes for granted. Once
    // a gift has been chosen it is gone from the user's array, so a second command for the same
    // gift is refused here.
    if (!IsGiftPending(_services.Users, _gift.Id)) {
        return server::CommandResult::Refused("gift " + _giftId + " is no longer pending");
    }
    return server::CommandResult::Passed();
}

void ChooseFriendGiftCommand::ExecuteCommand() {
    features::VOWarehouseProduct& stack = _services.Products->AddWarehouseProduct(
        _productId, 1, true, std::nullopt, std::nullopt, false, false);
    // Keeps the id of the stack that took the product, as text.
    _userProductId = stack.StackId.ToString();
    server::IUser* user = _services.Users->User();
    // Works on a copy and hands it back through the setter, so the user's gifts are replaced in
    // one step. Each entry with this id is removed, not just the first.
    nlohmann::json gifts = user->Gifts();
    gifts.erase(std::remove_if(gifts.begin(), gifts.end(),
                               [&](const nlohmann::json& gift) { return GiftIdOf(gift) == _giftId; }),
                gifts.end());
    user->Gifts(std::move(gifts));
    // The friends service is optional: without it the product is still added and the gift still
    // leaves the user's array.
    if (_services.Friends != nullptr) {
        _services.Friends->RemoveSelectableGift(_gift);
    }
    platform::EngineLog::Info("[Friends] chose " + _productId + " of gift " + _giftId);
}

// --- collectFriendGifts ------------------------------------------------------------------------------

CollectFriendGiftsCommand::CollectFriendGiftsCommand(std::vector<ReceivedFriendGifts> gifts,
                                                     features::ProductManager* products)
    : _receivedGifts(std::move(gifts)), _products(products) {
    _batchType = BatchType::Instant;
}

server::CommandResult CollectFriendGiftsCommand::ValidateExecution() const {
    // Only an empty list is refused. A missing warehouse is not checked until the reply arrives,
    // where it ends in a warning.
    if (_receivedGifts.empty()) {
        return server::CommandResult::Refused("no received gifts to collect");
    }
    return server::CommandResult::Passed();
}

void CollectFriendGiftsCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    const nlohmann::json& records = result.Data();
    // The reply is read as an object from product template id to warehouse record id, such as
    // {"p1": "r7"}.
    if (!records.is_object()) {
        platform::EngineLog::Warning("[Friends] the collected gifts answered no warehouse records");
        return;
    }
    if (_products == nullptr) {
        platform::EngineLog::Warning("[Friends] no warehouse for the collected gifts");
        return;
    }
    std::size_t added = 0;
    for (const ReceivedFriendGifts& gift : _receivedGifts) {
        for (const ReceivedFriendProducts& product : gift.ReceivedProducts) {
            // The lookup is by template id alone. If two friends both sent p1, both find r7, and
            // AddWarehouseProduct runs twice with amount 1 and that same record.
            const auto record = records.find(product.ProductTemplateId);
            if (record == records.end() || !record->is_string()) {
                platform::EngineLog::Warning("[Friends] no warehouse record for the received " +
                                             product.ProductTemplateId);
                // One product without a usable record is left out, and the rest are still stored.
                continue;
            }
            _products->AddWarehouseProduct(product.ProductTemplateId, 1, false, std::nullopt,
                                           record->get<std::string>(), false, true);
            // Counts stored products only: three received with one record missing logs 2.
            ++added;
        }
    }
    platform::EngineLog::Info("[Friends] collected " + std::to_string(added) + " received products");
}

} // namespace mirelon::social
