#pragma once

#include "boosters/offers/ISpecialOffersManager.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {
class IVisualizableAction;
}

namespace mirelon::boosters {

class SpecialOffersManager;

// Asks the server for the player's current offers ("getCurrentOffers", instant). The list is
// emptied at once; the answer's "new_offers" (none counts as an empty list) replaces it.
class GetCurrentSpecialOffersCommand : public server::Command<GetCurrentSpecialOffersCommand> {
public:
    explicit GetCurrentSpecialOffersCommand(SpecialOffersManager& manager);

    std::string CommandName() const override { return "getCurrentOffers"; }
    template <class V> void Visit(V&) {}
    void ActionDone(const server::ExecutionBatchResult& result) override;

protected:
    void ExecuteCommand() override;

private:
    SpecialOffersManager& _manager;
};

// Reports offers that ran out ("specialOfferExpired", lazy): each is marked and removed at once,
// so the same offer is never reported twice. The answer may carry the new list.
class SpecialOfferExpiredCommand : public server::Command<SpecialOfferExpiredCommand> {
public:
    SpecialOfferExpiredCommand(SpecialOffersManager& manager, SpecialOfferList offers);

    std::string CommandName() const override { return "specialOfferExpired"; }
    template <class V> void Visit(V& v) { v("offers", _offerIds); }
    void ActionDone(const server::ExecutionBatchResult& result) override;

protected:
    void ExecuteCommand() override;

private:
    SpecialOffersManager& _manager;
    SpecialOfferList _offers;
    std::vector<std::string> _offerIds;
};

// Buys an offer ("buySpecialOffer", paid, lazy): after the charge every reward is granted
// locally and its parameters go to the server as "action_params"; a unique offer leaves the list.
// The rewards fly from where the popup's frame stood. The answer may carry the new list.
class BuySpecialOfferRequest : public server::BasePaymentRequest<BuySpecialOfferRequest> {
public:
    BuySpecialOfferRequest(SpecialOffersManager& manager, std::shared_ptr<VOSpecialOffer> offer,
                           const VOSpecialOfferTemplate& templ, OfferWorldPosition position);

    std::string CommandName() const override { return "buySpecialOffer"; }
    template <class V> void Visit(V& v) {
        v("id", _id);
        v("action_params", _actionParams);
    }
    void ActionDone(const server::ExecutionBatchResult& result) override;

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    platform::Routine PlayExecutionEffects() override;

private:
    SpecialOffersManager& _manager;
    std::shared_ptr<VOSpecialOffer> _offer;
    VOSpecialOfferTemplate _template;
    OfferWorldPosition _position;
    std::string _id;
    nlohmann::json _actionParams = nlohmann::json::array();
    std::vector<std::shared_ptr<server::IVisualizableAction>> _rewards;
};

} // namespace mirelon::boosters
