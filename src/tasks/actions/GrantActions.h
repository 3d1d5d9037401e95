#pragma once

#include "kernel/messages/MessageBase.h"
#include "park/objects/PlacementSeams.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IGrantXpAction.h"
#include "server/wallet/Currency.h"
#include "tasks/actions/Action.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::tasks {

// The currency icon and name of the first running decoration event, the event currency's face;
// none while no decoration event runs.
std::optional<server::EventCurrencyLook> ActiveDecorationEventCurrency();

// Pays an amount of one currency (negative amounts spend). The lottery shows a prize without
// paying it by clearing ChangeBalanceOnExecute.
class GrantBalanceAction : public VisualizableAction {
public:
    GrantBalanceAction() : VisualizableAction(true) {}
    GrantBalanceAction(server::Currency currency, std::int32_t amount) : GrantBalanceAction() {
        Currency = currency;
        _amount = amount;
    }
    template <class V> void Visit(V& v) {
        v("amount", _amount);
        v("currency", Currency);
    }
    std::string TypeName() const override { return "GrantBalanceAction"; }
    server::ActionType Type() const override { return server::ActionType::GrantBalance; }
    void Execute(server::GlobalActionParams&) override;

    std::string GetIconName() const override;
    std::string GetSubIcon() const override;
    std::string GetParticleMaterial() const override;
    std::string GetAmountText() const override;
    std::string GetDescription() const override;
    std::string GetAmountWithName() const override;
    ActionSortValue Sort() const override { return ActionSortValue::Balance; }
    bool PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                           std::int32_t sortingOrder) override;

    server::Currency Currency = server::Currency::Default;
    bool ChangeBalanceOnExecute = true;

protected:
    void DescribeCell(ui::RewardCellLook& look) const override {
        look.kind = ui::RewardCellLook::Kind::Currency;
    }

private:
    // "default", "premium", ... as the sprite and text keys spell the currency.
    std::string CurrencyWord() const;
};

// Adds player XP one frame after Execute and levels up through every threshold passed.
class GrantXpAction : public VisualizableAction, public server::IGrantXpAction {
public:
    GrantXpAction() : VisualizableAction(true) {}
    template <class V> void Visit(V& v) { v("amount", _amount); }
    std::string TypeName() const override { return "GrantXpAction"; }
    void Execute(server::GlobalActionParams&) override;

    std::string GetIconName() const override { return "xp_big"; }
    std::string GetIcon() const override { return "cardimage_xp"; }
    std::string GetSubIcon() const override { return "xp_big"; }
    std::string GetParticleMaterial() const override { return "Materials/RewardParticlesXp"; }
    std::string GetAmountText() const override;
    std::string GetDescription() const override;
    std::string GetAmountWithName() const override;
    ActionSortValue Sort() const override { return ActionSortValue::Xp; }
    bool PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                           std::int32_t sortingOrder) override;

    // The bonus XP of a running XP event flies as an event drop.
    bool IsEvent = false;

    // The deferred step, run at the end of the frame: adds the XP, announces the record and runs
    // one level-up over every level passed above the current one.
    static void ApplyXp(std::int32_t amount, kernel::SenderRef sender);

protected:
    void DescribeCell(ui::RewardCellLook& look) const override { look.kind = ui::RewardCellLook::Kind::Xp; }
};

// The premium account's level manager, as the XP grant sees it.
class IPremiumAccountXp {
public:
    virtual ~IPremiumAccountXp() = default;
    virtual void GrantXp(std::int32_t amount) = 0;
};

// Premium-account XP was granted.
class PremiumAccountXpReceivedMessage : public kernel::MessageBase {
public:
    PremiumAccountXpReceivedMessage(kernel::SenderRef sender, std::int32_t amount)
        : MessageBase(std::move(sender)), Amount(amount) {}
    std::int32_t Amount;
};

// Adds premium-account XP one frame after Execute.
class GrantPmaXpAction : public VisualizableAction {
public:
    GrantPmaXpAction() : VisualizableAction(true) {}
    template <class V> void Visit(V& v) { v("amount", _amount); }
    std::string TypeName() const override { return "GrantPmaXpAction"; }
    void Execute(server::GlobalActionParams&) override;

    std::string GetIconName() const override { return "master_xp_big"; }
    std::string GetParticleMaterial() const override { return "Materials/RewardParticlesXp"; }
    std::string GetAmountText() const override;
    std::string GetDescription() const override;
    std::string GetAmountWithName() const override;
    ActionSortValue Sort() const override { return ActionSortValue::Products; }
    // Always from the middle of the main canvas.
    bool PlayExecuteEffect(std::shared_ptr<server::EffectCompletion> effectDone,
                           std::int32_t sortingOrder) override;
};

// Pays a promo or referrer reward: its popup, its currencies and its products.
class GrantReferrerRewardAction : public VOAction {
public:
    template <class V> void Visit(V& v) { v("promo_reward_id", PromoRewardId); }
    std::string TypeName() const override { return "GrantReferrerRewardAction"; }
    void Execute(server::GlobalActionParams&) override;

    std::string PromoRewardId;

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    std::vector<std::string> _stackIds;
};

// The XP of a first placement, a watering or a collection, flown from the object's cell.
class PlacementXpGrants : public park::IPlacementXpGrant {
public:
    void GrantXp(std::int32_t amount, world::Cell cell) override;
    void GrantXpFromScreen(std::int32_t amount, const server::ScreenPoint& start) override;
    void GrantEventXp(std::int32_t amount, world::Cell cell) override;

private:
    static void GrantAtCell(std::int32_t amount, world::Cell cell, bool isEvent);
};

} // namespace mirelon::tasks
