/*
 * Moves a store's coins from its till to the wallet in two stages. ExecuteCommand empties the till
 * and fixes the amount, then PublishExecutionMessages sends the coin effect whose completion calls
 * CreditCollectedMoney. The two share _collectMoney and _bonusPercent, so publishing has to come
 * after executing. ExecuteCommand in turn relies on ValidateExecution having found a till, since
 * it dereferences StoreData without asking again.
 */
#include "features/buildings/money/CollectMoneyCommand.h"

#include "features/buildings/money/StoreModule.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/TriggerPremiumAccountEffectMessage.h"
#include "park/records/SeamRecords.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <cmath>

namespace mirelon::features {

namespace {

template <class T> T* Located() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

} // namespace

void CreditCollectedMoney(std::int64_t amount, const char* source) {
    // Resolved when the coins land: the wallet may be gone by then (the client's end).
    if (auto* wallet = Located<server::IBalanceProvider>()) {
        wallet->UpdateBalance(server::BalanceChange(amount, 0));
    } else {
        platform::EngineLog::Warning(std::string("[") + source + "] no wallet to credit " +
                                     std::to_string(amount) + " coins");
    }
}

// The command holds the owner by shared pointer, so the entity stays alive as long as the command
// does, while the store itself is only a reference. The owner has to be managed by a shared_ptr
// already, or shared_from_this throws.
CollectMoneyCommand::CollectMoneyCommand(StoreModule& store) : _store(store) {
    if (world::GameEntity* owner = store.Owner()) {
        _entity = owner->shared_from_this();
    }
    _buildingInstanceId = store.Building().Id();
    _premium = Located<park::IPremiumAccountBonusManager>();
}

server::CommandResult CollectMoneyCommand::ValidateExecution() const {
    const park::StoreInfo* till = _store.StoreData();
    if (till == nullptr || _buildingInstanceId.empty()) {
        return server::CommandResult::Refused("the store has no till or no record id");
    }
    // The negated comparison also refuses a NaN amount, which a plain test for <= 0 would let
    // through.
    if (!(till->Money > 0)) {
        return server::CommandResult::Refused("the till is empty");
    }
    return server::CommandResult::Passed();
}

void CollectMoneyCommand::OnRefused(const server::CommandResult& result) {
    platform::EngineLog::Warning("[Store] collectMoneyFromStore refused: " + result.Reason());
}

void CollectMoneyCommand::ExecuteCommand() {
    park::StoreInfo& till = *_store.StoreData();
    // The fraction is dropped before the bonus is worked out: a till of 250.8 gives 250, and a
    // bonus of 25 on that makes 275 coins.
    _collectMoney = static_cast<std::int64_t>(std::trunc(till.Money));
    if (_premium != nullptr) {
        if (const auto bonus = _premium->GetActiveBalanceBonus(park::PremiumBalanceBonusType::Store)) {
            _collectMoney += bonus->GetBonusAmount(_collectMoney);
            _bonusPercent = bonus->BalancePercent;
        }
    }
    till.Money = 0;
    if (_statistics != nullptr) {
        _statistics->IncrementStat(CollectedStatistic, 1);
    }
    platform::EngineLog::Info("[Store] collected " + std::to_string(_collectMoney) + " coins from " +
                              _store.Building().TemplateId() + " " + _buildingInstanceId);
}

void CollectMoneyCommand::PublishExecutionMessages() {
    const world::ISpatialModule* spatial = _entity ? _entity->Spatial() : nullptr;
    // Tests that a bonus was recorded, not its size, so an active bonus of 0 percent would still
    // be announced.
    if (_messageBus != nullptr && _bonusPercent) {
        const world::Cell centre = spatial != nullptr ? spatial->OccupiedCells().CenterCell() : world::Cell();
        _messageBus->Publish(park::TriggerPremiumAccountEffectMessage(
            shared_from_this(), park::PremiumAccountBalanceBonus{*_bonusPercent}, "balance_bonus_store",
            centre.X(), centre.Y()));
    }
    server::CollectEffect effect = server::DropCollectEffect("coin_big", _collectMoney);
    if (const auto* anchors = Located<server::IEffectAnchors>()) {
        float x = 0;
        float y = 0;
        if (spatial != nullptr) {
            spatial->OccupiedCells().CalcBarycenter(x, y);
        }
        // The casts cut the barycentre to a whole cell, so 12.5, 7.5 becomes cell 12, 7. Without a
        // spatial module the coins start from cell 0, 0.
        effect.Start =
            anchors->CellToScreenPosition(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        effect.Target = anchors->DefaultCurrencyTarget();
    }
    // The amount is copied into the closure, so the credit does not depend on the command still
    // being alive when the coins land.
    effect.Done = std::make_shared<server::EffectCompletion>(
        [amount = _collectMoney] { CreditCollectedMoney(amount, "Store"); });
    if (_messageBus != nullptr) {
        _messageBus->Publish(server::EffectMessage(shared_from_this(), std::move(effect)));
    }
    // Without a bus the effect is dropped here, and its completion credits the wallet.
}

} // namespace mirelon::features
