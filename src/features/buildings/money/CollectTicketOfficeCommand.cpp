/*
 * Collects a ticket office's till, with up to two bonuses on top. The constructor settles whether
 * the video counts, ExecuteCommand works out the three parts of the sum and empties the till, and
 * PublishExecutionMessages sends the coin effect that credits their total through
 * CreditCollectedMoney. Executing needs the till that ValidateExecution checks for, and publishing
 * needs the amounts that executing stored.
 */
#include "features/buildings/money/CollectTicketOfficeCommand.h"

#include "features/buildings/money/CollectMoneyCommand.h"
#include "features/buildings/money/TicketOfficeModule.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/construction/IVideoAdsManager.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/TriggerPremiumAccountEffectMessage.h"
#include "park/records/SeamRecords.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/util/VideoProof.h"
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

// The services are looked up once here, and each may come back null. The command keeps the owning
// entity alive, but holds the ticket office record only by reference, so the record has to outlive
// it.
CollectTicketOfficeCommand::CollectTicketOfficeCommand(park::BuildingDataProvider& ticketOffice,
                                                       park::IVideoAdsManager* videoAds, bool videoWatched)
    : _ticketOffice(ticketOffice), _videoAdsManager(videoAds), _videoWatched(videoWatched),
      _buildingInstanceId(ticketOffice.Id()) {
    if (world::GameEntity* owner = ticketOffice.Owner()) {
        _entity = owner->shared_from_this();
    }
    _premium = Located<park::IPremiumAccountBonusManager>();
    _constants = Located<kernel::IGameConstants>();
    _proof = Located<server::VideoProof>();
    _clock = Located<kernel::DateUtils>();
    if (_videoWatched && (_proof == nullptr || _clock == nullptr)) {
        // The server would refuse a bonus it cannot see proven; collect without it.
        platform::EngineLog::Warning("[TicketOffice] no video proof: the video bonus is not claimed");
        // Clearing the flag here is what lets ExecuteCommand use _proof and _clock without null
        // checks. It also keeps the video bonus at 0 and the hash out of the payload.
        _videoWatched = false;
    }
}

server::CommandResult CollectTicketOfficeCommand::ValidateExecution() const {
    // Only a missing till is refused. A till holding 0 passes and makes a collection of 0 coins.
    if (!_ticketOffice.Data().TicketOfficeInfo) {
        return server::CommandResult::Refused("the ticket office has no till");
    }
    return server::CommandResult::Passed();
}

void CollectTicketOfficeCommand::OnRefused(const server::CommandResult& result) {
    platform::EngineLog::Warning("[TicketOffice] collectTicketOffice refused: " + result.Reason());
}

void CollectTicketOfficeCommand::ExecuteCommand() {
    park::TicketOfficeInfo& till = *_ticketOffice.Data().TicketOfficeInfo;
    _collectedMoney = static_cast<std::int64_t>(std::floor(till.Money));
    if (_premium != nullptr) {
        if (const auto bonus = _premium->GetActiveBalanceBonus(park::PremiumBalanceBonusType::TicketOffice)) {
            _collectedPremiumBonusMoney = bonus->GetBonusAmount(_collectedMoney);
            _premiumPercent = bonus->BalancePercent;
        }
    }
    if (_videoWatched) {
        const float multiplier =
            _constants != nullptr ? _constants->GetNumber(TicketOfficeModule::BonusMultiplierConstant) : 0.0f;
        // The video bonus builds on the premium bonus too. With 1000.7 in the till, a premium
        // bonus of 200 and a multiplier of 0.5, the parts are 1000, 200 and floor(0.5 × 1200) =
        // 600, so Total gives 1800. Without the constants service the multiplier is 0 and so is
        // this bonus.
        _collectedVideoBonusMoney = static_cast<std::int64_t>(
            std::floor(multiplier * static_cast<float>(_collectedMoney + _collectedPremiumBonusMoney)));
    }
    platform::EngineLog::Info("[TicketOffice] collected " + std::to_string(_collectedMoney) + " coins" +
                              (_videoWatched ? " with the video bonus" : ""));
    till.Money = 0;
    if (_videoWatched) {
        if (_videoAdsManager != nullptr) {
            _videoAdsManager->VideoWatched(true);
        }
        _timestamp = kernel::EpochTime::NOW(*_clock).ToLong();
        // The hash is made from the very timestamp that Visit writes beside it, so the two have to
        // come from the same clock reading.
        _videoHash = _proof->Hash(_timestamp);
    }
    if (_statistics != nullptr) {
        _statistics->IncrementStat(CollectedStatistic, 1);
    }
}

void CollectTicketOfficeCommand::PublishExecutionMessages() {
    const world::ISpatialModule* spatial = _entity ? _entity->Spatial() : nullptr;
    if (_messageBus != nullptr && _premiumPercent) {
        const world::Cell centre = spatial != nullptr ? spatial->OccupiedCells().CenterCell() : world::Cell();
        _messageBus->Publish(park::TriggerPremiumAccountEffectMessage(
            shared_from_this(), park::PremiumAccountBalanceBonus{*_premiumPercent},
            "balance_bonus_ticketoffice", centre.X(), centre.Y()));
    }
    // Without anchors the effect keeps the start and target that DropCollectEffect gave it.
    server::CollectEffect effect = server::DropCollectEffect("coin_big", Total());
    if (const auto* anchors = Located<server::IEffectAnchors>()) {
        float x = 0;
        float y = 0;
        if (spatial != nullptr) {
            spatial->OccupiedCells().CalcBarycenter(x, y);
        }
        effect.Start =
            anchors->CellToScreenPosition(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        effect.Start.Y += 1;
        effect.Target = anchors->DefaultCurrencyTarget();
    }
    // Total() is evaluated here and the number stored in the closure, so the credit needs neither
    // the command nor the office when it runs.
    effect.Done = std::make_shared<server::EffectCompletion>(
        [amount = Total()] { CreditCollectedMoney(amount, "TicketOffice"); });
    if (_messageBus != nullptr) {
        _messageBus->Publish(server::EffectMessage(shared_from_this(), std::move(effect)));
    }
}

} // namespace mirelon::features
