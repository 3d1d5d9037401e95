/*
 * Pays out rewards: wallet currency, player XP, premium-account XP and whole promo rewards, each
 * with an optional icon flight to a counter on screen. Currency reaches the wallet inside Execute,
 * while both kinds of XP are packed into an XpGrantStep and applied by a coroutine once the frame
 * ends. Services are looked up at the moment of use, and a missing one drops its part of the work,
 * mostly with a log warning. The placement grants at the end build a short-lived XP action and run
 * it through the same deferred path.
 */
#include "tasks/actions/GrantActions.h"

#include "content/localisation/Loca.h"
#include "features/products/ProductManager.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LevelUpCommand.h"
#include "server/account/UserMessages.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/PromoReferrerRewardNotificationData.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/conditions/ConditionServices.h"
#include "tasks/engine/ui/TaskBarScrollTargets.h"
#include "tasks/seams/EventCurrencyTarget.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace mirelon::tasks {

namespace {

std::string FormatNumber(std::int64_t value) {
    return kernel::StringUtils::FormatNumber(
        value, [] { return content::Loca::Get("string_format_separator_thousand"); });
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The frame-end step of an XP grant, with the values of the action at Execute: the action itself
// may be gone by then.
struct XpGrantStep {
    std::int32_t Amount = 0;
    // FlyIn and Start hold real values only while this is true; both Execute methods clear it when
    // there are no anchors to compute them from.
    bool PlayEffect = false;
    RewardFlyIn FlyIn;
    server::ScreenPoint Start;
};

// The step is taken by value, so the coroutine frame owns its copy across the suspension. A
// reference would dangle, since the caller's step is gone by the time the frame ends.
platform::Routine GrantXpAtEndOfFrame(XpGrantStep step) {
    co_await platform::EndOfFrame();
    const int owner = 0;
    kernel::MessageSender sender(&owner);
    if (step.PlayEffect) {
        // No completion is passed because nothing waits for this flight: the XP is applied right
        // after it is published, not when the icon lands.
        PublishRewardFlyIn(step.FlyIn, step.Amount, step.Start, VisualizableAction::ExecuteSortingOrder,
                           nullptr, sender, Service<kernel::IMessageBus>());
    }
    GrantXpAction::ApplyXp(step.Amount, sender);
}

constexpr float PremiumScrollSeconds = 0.5f;

platform::Routine GrantPmaXpAtEndOfFrame(XpGrantStep step) {
    co_await platform::EndOfFrame();
    const int owner = 0;
    kernel::MessageSender sender(&owner);
    // The task bar brings the premium button into view first; only the flight waits for it, the
    // XP below is granted at once, so a scroll cut short loses nothing.
    if (step.PlayEffect) {
        // The callback may run after this coroutine has finished, so it captures copies of the
        // values and builds its own sender instead of borrowing the locals above.
        auto flight = [flyIn = step.FlyIn, amount = step.Amount, start = step.Start] {
            const int flightOwner = 0;
            kernel::MessageSender flightSender(&flightOwner);
            PublishRewardFlyIn(flyIn, amount, start, VisualizableAction::ExecuteSortingOrder, nullptr,
                               flightSender, Service<kernel::IMessageBus>());
        };
        if (const auto* targets = Service<TaskBarScrollTargets>()) {
            targets->ScrollToThen(TaskBarScrollTargets::PremiumAccount, PremiumScrollSeconds,
                                  std::move(flight));
        } else {
            // With no task bar to scroll, the flight starts at once rather than being lost.
            flight();
        }
    }
    if (auto* premium = Service<IPremiumAccountXp>()) {
        premium->GrantXp(step.Amount);
    } else {
        platform::EngineLog::Warning("[Actions] no premium account to take " + std::to_string(step.Amount) +
                                     " premium XP");
    }
    if (auto* bus = Service<kernel::IMessageBus>()) {
        bus->Publish(PremiumAccountXpReceivedMessage(sender, step.Amount));
    }
}

} // namespace

// Takes the first decoration event in the order the event manager lists them, so icon, name and
// description agree when several run. The getters below ask again on each call, so their answers
// change when an event starts or ends.
std::optional<server::EventCurrencyLook> ActiveDecorationEventCurrency() {
    const auto* events = Service<server::IEventManager>();
    if (events == nullptr) {
        return std::nullopt;
    }
    for (const server::ActiveEvent& event : events->ActiveEvents()) {
        if (event.Kind == server::EventKind::DecoEvent) {
            return events->EventCurrency(event);
        }
    }
    return std::nullopt;
}

// --- GrantBalanceAction ------------------------------------------------------------------------

std::string GrantBalanceAction::CurrencyWord() const {
    return Lower(server::CurrencyName(Currency));
}

// The event currency borrows the running event's icon: an IconName of "shell" gives
// "cardimage_currency_shell". Other currencies, and the event currency between events, use the
// currency word, as in "cardimage_currency_premium".
std::string GrantBalanceAction::GetIconName() const {
    if (Currency == server::Currency::Event) {
        if (auto look = ActiveDecorationEventCurrency()) {
            return "cardimage_currency_" + look->IconName;
        }
    }
    return "cardimage_currency_" + CurrencyWord();
}

std::string GrantBalanceAction::GetSubIcon() const {
    switch (Currency) {
    case server::Currency::Default:
        return "coin_big";
    case server::Currency::Premium:
        return "ammonit_big";
    case server::Currency::Amber:
        return "amber";
    case server::Currency::Fuel:
        return "fuel";
    case server::Currency::Event:
        if (auto look = ActiveDecorationEventCurrency()) {
            return look->IconName;
        }
        return {};
    // There is no default label, so a compiler that checks enum switches can point out a currency
    // added later. Leaving by break ends at the return below.
    case server::Currency::Friend_point:
        break;
    }
    return {};
}

std::string GrantBalanceAction::GetParticleMaterial() const {
    switch (Currency) {
    case server::Currency::Default:
        return "Materials/RewardParticlesCoin";
    case server::Currency::Premium:
        return "Materials/RewardParticlesAmmonit";
    default:
        return {};
    }
}

std::string GrantBalanceAction::GetAmountText() const {
    // This is the text with thousands separators; GetDescription and GetAmountWithName print the
    // plain digits, so 12500 reads "12500x" there.
    return FormatNumber(_amount);
}

std::string GrantBalanceAction::GetDescription() const {
    if (Currency == server::Currency::Event) {
        if (auto look = ActiveDecorationEventCurrency()) {
            return look->Name;
        }
    }
    return content::Loca::Get(
        "grantbalanceaction_text",
        content::TokenDictionary{{"currency", content::Loca::Get("currency_" + CurrencyWord())},
                                 {"amount", std::to_string(_amount)}});
}

std::string GrantBalanceAction::GetAmountWithName() const {
    std::string name;
    // The lookup is made for the event currency alone; an empty result, from another currency or
    // from no running event, leads to the localised currency name.
    if (auto look = Currency == server::Currency::Event ? ActiveDecorationEventCurrency() : std::nullopt) {
        name = look->Name;
    } else {
        name = content::Loca::Get("currency_" + CurrencyWord());
    }
    return kernel::StringUtils::WithBlankBetween(std::to_string(_amount) + "x", name);
}

// Paying and showing are independent steps. With ChangeBalanceOnExecute cleared the flight can
// still play without touching the wallet, and a flight that finds no target does not undo a
// payment.
void GrantBalanceAction::Execute(server::GlobalActionParams&) {
    if (ChangeBalanceOnExecute) {
        if (auto* wallet = Service<server::IBalanceProvider>()) {
            server::BalanceChange change;
            change.UpdateBalanceChange(Currency, _amount);
            wallet->UpdateBalance(change);
        } else {
            platform::EngineLog::Warning("[Actions] no wallet to pay " + std::to_string(_amount) + " " +
                                         CurrencyWord());
        }
    }
    if (PlayEffect()) {
        PlayExecuteEffect(nullptr, ExecuteSortingOrder);
    }
}

// Shows the flight only and never changes the balance. The early false returns leave effectDone
// unused, so a caller waiting on it must check the result.
bool GrantBalanceAction::PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                                           std::int32_t sortingOrder) {
    const auto* anchors = Service<server::IEffectAnchors>();
    if (_amount == 0 || anchors == nullptr) {
        return false;
    }
    server::ScreenPoint target;
    switch (Currency) {
    case server::Currency::Event: {
        // The decoration event's button; without one the currency is credited without a flight.
        const auto* events = Service<tasks::IEventCurrencyTarget>();
        const auto button = events != nullptr ? events->EventCurrencyTarget() : std::nullopt;
        if (!button.has_value()) {
            return false;
        }
        target = *button;
        break;
    }
    case server::Currency::Premium:
        target = anchors->PremiumCurrencyTarget();
        break;
    case server::Currency::Amber:
        // The product-part target is preferred when there is one; otherwise amber flies to the
        // same place as fuel.
        target = anchors->ProductPartDropTarget().value_or(anchors->ProductDropTarget());
        break;
    case server::Currency::Fuel:
        target = anchors->ProductDropTarget();
        break;
    default:
        target = anchors->DefaultCurrencyTarget();
        break;
    }
    return FlyIn({GetSubIcon(), target, "CollectEffect", 0.75f, std::nullopt}, _amount, std::move(effectDone),
                 sortingOrder);
}

// --- GrantXpAction -----------------------------------------------------------------------------

std::string GrantXpAction::GetAmountText() const {
    return FormatNumber(_amount);
}

std::string GrantXpAction::GetDescription() const {
    return content::Loca::Get("grantxpaction_text");
}

std::string GrantXpAction::GetAmountWithName() const {
    return std::to_string(_amount) + "x " + content::Loca::Get("xp");
}

// Plays the flight without granting XP. Execute does not come through here: it stores the same
// fly-in data for the end of the frame, so a change to the icon, target or effect has to be made
// in both.
bool GrantXpAction::PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                                      std::int32_t sortingOrder) {
    const auto* anchors = Service<server::IEffectAnchors>();
    if (anchors == nullptr) {
        return false;
    }
    return FlyIn({"xp_big", anchors->XpCounterTarget(), "CollectXPEffect", 0.75f,
                  IsEvent ? std::optional<std::int32_t>(1) : std::nullopt},
                 _amount, std::move(effectDone), sortingOrder);
}

// Reads everything it needs from the action now, including the start position, because the
// coroutine must not touch the action later.
void GrantXpAction::Execute(server::GlobalActionParams&) {
    XpGrantStep step{_amount, PlayEffect(), {}, {}};
    if (const auto* anchors = Service<server::IEffectAnchors>(); anchors != nullptr && step.PlayEffect) {
        step.FlyIn = {"xp_big", anchors->XpCounterTarget(), "CollectXPEffect", 0.75f,
                      IsEvent ? std::optional<std::int32_t>(1) : std::nullopt};
        step.Start = FlyInStart(ScreenPosition(), WorldPosition(), anchors);
    } else {
        // Also reached when an effect was wanted but there are no anchors. Clearing the flag keeps
        // the deferred step from publishing an empty fly-in, and the XP is still granted.
        step.PlayEffect = false;
    }
    StartActionRoutine(GrantXpAtEndOfFrame(std::move(step)));
}

void GrantXpAction::ApplyXp(std::int32_t amount, kernel::SenderRef sender) {
    auto* users = Service<server::IUserManager>();
    server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (user == nullptr) {
        platform::EngineLog::Warning("[Actions] no player record to add " + std::to_string(amount) +
                                     " XP to");
        return;
    }
    // At the top level the XP is discarded: the record stays as it is and no update message goes
    // out.
    if (user->MaxLevelReached()) {
        return;
    }
    const double xp = user->CurrentXP() + amount;
    user->CurrentXP(xp);
    std::vector<server::VOLevelTemplate> passed;
    for (const server::VOLevelTemplate& level : users->LevelTemplates()) {
        // Collects each level above the current one whose threshold the new total meets. At level
        // 3 with 250 XP, a grant of 300 gives 550; if level 4 needs 300 and level 5 needs 500,
        // both are collected. A total exactly on the threshold counts.
        if (static_cast<double>(level.NeededXP()) <= xp && level.Level() > user->CurrentLevel()) {
            passed.push_back(level);
        }
    }
    // Sent before the level-up command and also when no level is reached, so listeners hear of the
    // new XP either way.
    if (auto* bus = Service<kernel::IMessageBus>()) {
        bus->Publish(server::UpdatedUserDataMessage(sender, *user));
    }
    if (passed.empty()) {
        return;
    }
    // The command receives the levels in ascending order whatever order the templates come in, and
    // back() is then the highest level reached.
    std::stable_sort(passed.begin(), passed.end(),
                     [](const auto& a, const auto& b) { return a.Level() < b.Level(); });
    platform::EngineLog::Info("[Actions] " + std::to_string(amount) + " XP reach level " +
                              std::to_string(passed.back().Level()));
    // A standard exception from the level-up is logged and stops here instead of escaping into the
    // coroutine. The XP set above stays, and so does the message already sent.
    try {
        std::make_shared<server::LevelUpCommand>(std::move(passed), xp, std::vector<std::string>{""})
            ->Execute();
    } catch (const std::exception& error) {
        platform::EngineLog::Error(std::string("[Actions] the level-up did not run: ") + error.what());
    }
}

// --- GrantPmaXpAction --------------------------------------------------------------------------

std::string GrantPmaXpAction::GetAmountText() const {
    return FormatNumber(_amount);
}

std::string GrantPmaXpAction::GetDescription() const {
    return content::Loca::Get("grantpmaxpaction_text");
}

std::string GrantPmaXpAction::GetAmountWithName() const {
    return std::to_string(_amount) + "x " + content::Loca::Get("master_xp");
}

bool GrantPmaXpAction::PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                                         std::int32_t sortingOrder) {
    const auto* anchors = Service<server::IEffectAnchors>();
    if (anchors == nullptr) {
        return false;
    }
    // The flight starts at half the canvas size on each axis, so a canvas of 1920 by 1080 starts
    // it at 960, 540. The action's own screen or world position plays no part.
    const server::ScreenPoint size = anchors->CanvasMainSize();
    // The task bar's premium button is not built; the XP counter stands in as its target.
    return PublishRewardFlyIn(
        {"master_xp_big", anchors->XpCounterTarget(), "CollectXPEffect", 0.75f, std::nullopt}, _amount,
        {size.X / 2, size.Y / 2}, sortingOrder, std::move(effectDone), _sender,
        Service<kernel::IMessageBus>());
}

// Works like GrantXpAction::Execute, except that the start is the canvas centre and the deferred
// step goes to the premium account instead of the player record.
void GrantPmaXpAction::Execute(server::GlobalActionParams&) {
    XpGrantStep step{_amount, PlayEffect(), {}, {}};
    if (const auto* anchors = Service<server::IEffectAnchors>(); anchors != nullptr && step.PlayEffect) {
        const server::ScreenPoint size = anchors->CanvasMainSize();
        step.FlyIn = {"master_xp_big", anchors->XpCounterTarget(), "CollectXPEffect", 0.75f, std::nullopt};
        step.Start = {size.X / 2, size.Y / 2};
    } else {
        step.PlayEffect = false;
    }
    StartActionRoutine(GrantPmaXpAtEndOfFrame(std::move(step)));
}

// --- GrantReferrerRewardAction -----------------------------------------------------------------

void GrantReferrerRewardAction::Execute(server::GlobalActionParams&) {
    // Cleared before anything can return, so AddParams reports only the stacks of the latest run,
    // and none when the reward is not found.
    _stackIds.clear();
    const auto* payments = Service<server::IPaymentManager>();
    const server::VOPromoRewardTemplate* reward =
        payments != nullptr ? payments->GetPromoReward(PromoRewardId) : nullptr;
    if (reward == nullptr) {
        platform::EngineLog::Warning("[Actions] no promo reward " + PromoRewardId + "; nothing granted");
        return;
    }
    if (auto* bus = Service<kernel::IMessageBus>()) {
        const int owner = 0;
        kernel::MessageSender sender(&owner);
        kernel::NotificationConfig config("PromoReferrerRewardNotification", {});
        bus->Publish(kernel::ShowPopupMessage(sender, "PromoReferrerRewardNotification",
                                              std::make_shared<server::PromoReferrerRewardNotificationData>(
                                                  std::move(config), *reward, "", "")));
    }
    // Grants of one currency add up: a reward of 50 and 70 coins pays 120.
    server::BalanceChange change;
    for (const nlohmann::json& record : reward->GrantedBalance()) {
        auto action = ReadAction(record);
        // The record is read as an action only for its currency and amount; that action is never
        // executed, so it plays no flight of its own. A null action or one of another type casts
        // to null and is skipped.
        if (const auto* grant = dynamic_cast<const GrantBalanceAction*>(action.get())) {
            change.UpdateBalanceChange(grant->Currency,
                                       change.GetBalanceChange(grant->Currency) + grant->Amount());
        }
    }
    // All currencies go to the wallet in one update after the loop.
    if (auto* wallet = Service<server::IBalanceProvider>()) {
        wallet->UpdateBalance(change);
    }
    // AddWarehouseProduct is called on the concrete manager, hence the cast from the interface. If
    // it yields null, the loop skips each product, while the currencies above are already paid.
    auto* products = dynamic_cast<features::ProductManager*>(Service<server::IProductManager>());
    for (const nlohmann::json& record : reward->GrantedProducts()) {
        auto action = ReadAction(record);
        const auto* grant = dynamic_cast<const server::IAddProductAction*>(action.get());
        if (grant == nullptr || products == nullptr) {
            continue;
        }
        features::VOWarehouseProduct& stack =
            products->AddWarehouseProduct(grant->ProductId(), static_cast<std::int32_t>(grant->Amount()),
                                          true, std::nullopt, std::nullopt, false, false);
        _stackIds.push_back(stack.StackId.ToString());
    }
}

void GrantReferrerRewardAction::AddParams(nlohmann::json& params) const {
    // These are the ids of the warehouse stacks returned when the products were added, not product
    // template ids. Before a run the list is an empty array.
    params["user_product_ids"] = _stackIds;
}

// --- PlacementXpGrants -------------------------------------------------------------------------

void PlacementXpGrants::GrantXp(std::int32_t amount, world::Cell cell) {
    GrantAtCell(amount, cell, false);
}

void PlacementXpGrants::GrantEventXp(std::int32_t amount, world::Cell cell) {
    GrantAtCell(amount, cell, true);
}

// The action lives on the stack and is gone when this returns, which works because Execute copies
// its values into the deferred step. The cell is turned into a screen point now, so later camera
// movement does not shift the start. Without anchors no position is set, and Execute grants the XP
// without a flight.
void PlacementXpGrants::GrantAtCell(std::int32_t amount, world::Cell cell, bool isEvent) {
    GrantXpAction grant;
    grant.Amount(amount);
    grant.IsEvent = isEvent;
    if (const auto* anchors = Service<server::IEffectAnchors>()) {
        const server::ScreenPoint at = anchors->CellToScreenPosition(cell.X(), cell.Y());
        grant.ScreenPosition(at.X, at.Y);
    }
    server::GlobalActionParams globals;
    grant.Execute(globals);
}

// The start is already a screen point, so no anchor lookup is needed to convert it. IsEvent keeps
// its default of false, so this XP flies as an ordinary drop.
void PlacementXpGrants::GrantXpFromScreen(std::int32_t amount, const server::ScreenPoint& start) {
    GrantXpAction grant;
    grant.Amount(amount);
    grant.ScreenPosition(start.X, start.Y);
    server::GlobalActionParams globals;
    grant.Execute(globals);
}

} // namespace mirelon::tasks
