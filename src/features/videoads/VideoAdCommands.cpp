/*
 * Runs the two commands behind rewarded videos: one books a watched video as a point, the other
 * exchanges points for premium units. Both change the VideoAdsManager in ExecuteCommand and leave
 * what the server needs in fields that Visit hands out. Redeeming also credits the wallet, asks
 * the store for bonus items and keeps the unit count, which PublishExecutionMessages needs for its
 * flight effect, so that method has to run after ExecuteCommand.
 */
#include "features/videoads/VideoAdCommands.h"

#include "features/videoads/IVideoAdBonusItems.h"
#include "features/videoads/VideoAdsManager.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "platform/core/Log.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/util/VideoProof.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {

namespace {

// The billboard's cell, where the redeemed units start their flight.
constexpr std::int32_t BillboardX = 22;
constexpr std::int32_t BillboardY = 35;

} // namespace

ReceiveVideoAdRewardsCommand::ReceiveVideoAdRewardsCommand(VideoAdsManager& manager,
                                                           const server::VideoProof& proof,
                                                           const kernel::DateUtils& clock)
    : _manager(manager), _proof(proof), _clock(clock) {}

void ReceiveVideoAdRewardsCommand::ExecuteCommand() {
    _manager.VideoWatched(false);
    platform::EngineLog::Info("[Video Ads] video watched: " + std::to_string(_manager.VideoPoints()) +
                              " video points");
    // The hash is made from the very timestamp that is sent along. A second clock reading for
    // either of them could differ and the pair would no longer match.
    _timestamp = kernel::EpochTime::NOW(_clock).ToLong();
    _videoHash = _proof.Hash(_timestamp);
}

RedeemVideoPointsCommand::RedeemVideoPointsCommand(VideoAdsManager& manager,
                                                   const kernel::IGameConstants* constants,
                                                   server::IBalanceProvider* wallet,
                                                   features::IVideoAdBonusItems* bonusItems)
    : _manager(manager), _constants(constants), _wallet(wallet), _bonusItems(bonusItems) {}

void RedeemVideoPointsCommand::ExecuteCommand() {
    // A missing constants service or constant gives 0, which the check below turns into no units,
    // so there is never a division by zero.
    const std::int32_t per = _constants != nullptr && _constants->HasConstant(PerPremiumConstant)
                                 ? static_cast<std::int32_t>(_constants->GetNumber(PerPremiumConstant))
                                 : 0;
    const std::int32_t points = _manager.VideoPoints();
    // Whole units only: with 7 points and 3 per unit, 7 / 3 gives 2 units and 7 - 2 * 3 leaves 1
    // point. With per at 0 the points stay as they were.
    _premium = per > 0 ? points / per : 0;
    _manager.VideoPoints(points - _premium * per);
    if (_wallet != nullptr) {
        _wallet->UpdateBalance(server::BalanceChange(0, _premium));
    } else {
        platform::EngineLog::Warning("[Video Ads] no wallet to credit " + std::to_string(_premium) +
                                     " premium");
    }
    _actionParams = nullptr;
    if (_bonusItems == nullptr) {
        return;
    }
    if (std::optional<std::vector<nlohmann::json>> granted = _bonusItems->GrantVideoAdRewards(_premium)) {
        // From here the value is an array even if the rule granted no items, which keeps that case
        // apart from the null that stands for no rule.
        _actionParams = nlohmann::json::array();
        for (nlohmann::json& params : *granted) {
            _actionParams.push_back(std::move(params));
        }
        platform::EngineLog::Info("[Video Ads] " + std::to_string(_premium) + " premium redeemed with " +
                                  std::to_string(_actionParams.size()) + " bonus items");
    }
}

void RedeemVideoPointsCommand::PublishExecutionMessages() {
    server::CollectEffect effect = server::DropCollectEffect("ammonit_big", _premium);
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    // Without a locator or anchors the effect is still published, with the start and target it was
    // built with.
    if (const auto* anchors = locator != nullptr ? locator->GetService<server::IEffectAnchors>() : nullptr) {
        effect.Start = anchors->CellToScreenPosition(BillboardX, BillboardY);
        effect.Target = anchors->PremiumCurrencyTarget();
    }
    if (_messageBus != nullptr) {
        // shared_from_this requires that a shared_ptr already owns the command.
        _messageBus->Publish(server::EffectMessage(shared_from_this(), std::move(effect)));
    }
}

} // namespace mirelon::features
