/*
 * Carries out the three server commands for special offers: fetching the list, reporting expired
 * offers and buying one. Each changes the manager's list locally in its execute step, and
 * ActionDone later applies the list the server sends back. Buying also grants the rewards in the
 * execute step and keeps them, so that PlayExecutionEffects can show them afterwards.
 */
#include "boosters/offers/SpecialOfferCommands.h"

#include "boosters/offers/SpecialOffersManager.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/loop/Routine.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IAction.h"
#include "server/seams/IEffectAnchors.h"
#include "tasks/actions/Action.h"

#include <memory>
#include <utility>

namespace mirelon::boosters {

namespace {

constexpr std::int32_t kRewardSortingOrder = 10;
constexpr float kRewardEffectGap = 0.25f;

} // namespace

GetCurrentSpecialOffersCommand::GetCurrentSpecialOffersCommand(SpecialOffersManager& manager)
    : _manager(manager) {
    _batchType = BatchType::Instant;
}

void GetCurrentSpecialOffersCommand::ExecuteCommand() {
    _manager.ClearAllSpecialOffers();
}

void GetCurrentSpecialOffersCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    // An answer without a list counts as an empty one here, since this command asked for the full
    // state. The other two commands leave the current offers alone in that case.
    _manager.AddSpecialOffers(ReadNewSpecialOffers(result.Data()).value_or(SpecialOfferList{}));
}

SpecialOfferExpiredCommand::SpecialOfferExpiredCommand(SpecialOffersManager& manager, SpecialOfferList offers)
    : _manager(manager), _offers(std::move(offers)) {
    // The ids are taken as text now because they are what Visit sends. No offer in the list may be
    // null.
    for (const auto& offer : _offers) {
        _offerIds.push_back(offer->Id.ToString());
    }
}

void SpecialOfferExpiredCommand::ExecuteCommand() {
    // All are marked before any leaves the list: each removal announces the rest, and a listener
    // must not report the others a second time.
    for (const auto& offer : _offers) {
        offer->Expiring = true;
    }
    // Walks the command's own list, so removals from the manager's list do not disturb the loop.
    for (const auto& offer : _offers) {
        _manager.RemoveSpecialOffer(offer->Id.ToString());
    }
}

void SpecialOfferExpiredCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    if (auto offers = ReadNewSpecialOffers(result.Data())) {
        _manager.AddSpecialOffers(*offers);
    }
}

// The price is charged for a quantity of 1. _id is read from _offer, not from the parameter, which
// has been moved from by then; this needs _offer to stay declared before _id. The template is
// copied, so the request does not depend on the manager keeping it.
BuySpecialOfferRequest::BuySpecialOfferRequest(SpecialOffersManager& manager,
                                               std::shared_ptr<VOSpecialOffer> offer,
                                               const VOSpecialOfferTemplate& templ,
                                               OfferWorldPosition position)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(templ.BasePrice), 1), _manager(manager),
      _offer(std::move(offer)), _template(templ), _position(position), _id(_offer->Id.ToString()) {}

// Without a factory no reward could be created, so an offer that has rewards is refused; one with
// none still passes.
server::CommandResult BuySpecialOfferRequest::ValidatePaidCommand() const {
    if (_manager.Actions() == nullptr && !_template.Actions.empty()) {
        return server::CommandResult::Refused("no action factory to grant the offer's rewards",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    return server::CommandResult::Passed();
}

void BuySpecialOfferRequest::ExecutePaidCommand() {
    server::IActionFactory* factory = _manager.Actions();
    for (const nlohmann::json& record : _template.Actions) {
        std::shared_ptr<server::IVisualizableAction> reward =
            factory != nullptr ? factory->CreateAction(record) : nullptr;
        // An unreadable reward is logged and skipped, and adds no entry to the parameters: three
        // records with one unreadable send two entries.
        if (reward == nullptr) {
            platform::EngineLog::Warning("[SpecialOffers] offer " + _id +
                                         " has an unknown reward: " + platform::LogExcerpt(record.dump()));
            continue;
        }
        // Effects are off during the grant because PlayExecutionEffects plays them later, one
        // after another.
        reward->PlayEffect(false);
        server::GlobalActionParams params;
        reward->Execute(params);
        // Read after Execute, so the server gets the parameters as they stand once the reward is
        // granted.
        _actionParams.push_back(reward->GetParams());
        _rewards.push_back(std::move(reward));
    }
    // An offer that is not unique stays in the list and only loses its new mark.
    if (_template.Unique) {
        _manager.RemoveSpecialOffer(_id);
    }
    _offer->IsNew = false;
}

platform::Routine BuySpecialOfferRequest::PlayExecutionEffects() {
    // Copied: the routine may outlive nothing but itself.
    std::vector<std::shared_ptr<server::IVisualizableAction>> rewards = _rewards;
    const OfferWorldPosition position = _position;
    const server::IEffectAnchors* anchors = _manager.Anchors();
    for (const auto& reward : rewards) {
        auto* visual = dynamic_cast<tasks::VisualizableAction*>(reward.get());
        // Rewards with nothing to show are passed over without a pause. Three that can be shown
        // start at 0, 0.25 and 0.5 seconds.
        if (visual == nullptr) {
            continue;
        }
        if (anchors != nullptr) {
            const server::ScreenPoint at = anchors->WorldToScreenPosition(position.X, position.Y, position.Z);
            visual->ScreenPosition(at.X, at.Y);
        }
        visual->PlayExecuteEffect(nullptr, kRewardSortingOrder);
        co_await platform::WaitSeconds(kRewardEffectGap);
    }
}

void BuySpecialOfferRequest::ActionDone(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionDone(result);
    if (auto offers = ReadNewSpecialOffers(result.Data())) {
        _manager.AddSpecialOffers(*offers);
    }
}

} // namespace mirelon::boosters
