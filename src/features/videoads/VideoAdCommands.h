#pragma once

#include "kernel/services/GameConstantKeys.h"
#include "server/commands/Command.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
} // namespace mirelon::kernel
namespace mirelon::server {
class IBalanceProvider;
class VideoProof;
} // namespace mirelon::server

namespace mirelon::features {
class IVideoAdBonusItems;
} // namespace mirelon::features

namespace mirelon::features {

class VideoAdsManager;

// A user video watched to its end ("receiveVideoRewards", lazy): it joins the day's user videos
// and earns one video point, proven to the server by "video_hash" and "timestamp" (see
// server::VideoProof).
class ReceiveVideoAdRewardsCommand : public server::Command<ReceiveVideoAdRewardsCommand> {
public:
    ReceiveVideoAdRewardsCommand(VideoAdsManager& manager, const server::VideoProof& proof,
                                 const kernel::DateUtils& clock);

    std::string CommandName() const override { return "receiveVideoRewards"; }
    template <class V> void Visit(V& v) {
        v("video_hash", _videoHash);
        v("timestamp", _timestamp);
    }

protected:
    void ExecuteCommand() override;

private:
    VideoAdsManager& _manager;
    const server::VideoProof& _proof;
    const kernel::DateUtils& _clock;
    std::string _videoHash;
    std::int64_t _timestamp = 0;
};

// Turns the video points into premium currency ("redeemVideoPoints", lazy): every
// "videos_per_premium" points make one unit, the rest stays. The units go into the wallet at once
// and fly from the billboard to the HUD's premium counter. The store's bonus items for that many
// units are granted with them; "action_params" lists their grants' parameters, null when no
// store rule applies.
class RedeemVideoPointsCommand : public server::Command<RedeemVideoPointsCommand> {
public:
    static constexpr const char* PerPremiumConstant = kernel::constkeys::VideosPerPremium;

    // Without constants no point is redeemed; without a wallet the units are logged as lost;
    // without the store no bonus item is granted.
    RedeemVideoPointsCommand(VideoAdsManager& manager, const kernel::IGameConstants* constants,
                             server::IBalanceProvider* wallet,
                             features::IVideoAdBonusItems* bonusItems = nullptr);

    std::string CommandName() const override { return "redeemVideoPoints"; }
    template <class V> void Visit(V& v) { v("action_params", _actionParams); }
    std::int32_t Premium() const { return _premium; }

protected:
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    VideoAdsManager& _manager;
    const kernel::IGameConstants* _constants;
    server::IBalanceProvider* _wallet;
    features::IVideoAdBonusItems* _bonusItems;
    std::int32_t _premium = 0;
    nlohmann::json _actionParams;
};

} // namespace mirelon::features
