#pragma once

#include "server/commands/Command.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
} // namespace mirelon::kernel
namespace mirelon::park {
class BuildingDataProvider;
class IPremiumAccountBonusManager;
class IVideoAdsManager;
} // namespace mirelon::park
namespace mirelon::server {
class VideoProof;
} // namespace mirelon::server

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

// Empties the ticket office's till ("collectTicketOffice", lazy, unpaid): the till's whole part,
// the premium account's ticket-office bonus on it, and after a watched video
// floor("ticket_office_bonus_multiplier" × both). The till goes to 0 at once; the wallet gets the
// total when the coins land, exactly once also when their flight is dropped. A watched video is
// recorded and proven with "video_hash" and "timestamp"; without a proof source the video's bonus
// is not claimed. The payload names the office ("building_instance_id"). Refused, changing
// nothing, for an office without till.
class CollectTicketOfficeCommand : public server::Command<CollectTicketOfficeCommand> {
public:
    static constexpr const char* CollectedStatistic = "money_collected_from_store";

    CollectTicketOfficeCommand(park::BuildingDataProvider& ticketOffice, park::IVideoAdsManager* videoAds,
                               bool videoWatched);

    std::string CommandName() const override { return "collectTicketOffice"; }
    template <class V> void Visit(V& v) {
        v("collected_money", _collectedMoney);
        std::int64_t bonus = _collectedPremiumBonusMoney + _collectedVideoBonusMoney;
        v("collected_bonus_money", bonus);
        v("video_watched", _videoWatched);
        if (_videoHash) {
            v("video_hash", *_videoHash);
            v("timestamp", _timestamp);
        }
        // A park may hold several offices: the server books the collection on the one tapped.
        v("building_instance_id", _buildingInstanceId);
    }
    std::int64_t Total() const {
        return _collectedMoney + _collectedPremiumBonusMoney + _collectedVideoBonusMoney;
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void OnRefused(const server::CommandResult& result) override;
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    park::BuildingDataProvider& _ticketOffice;
    std::shared_ptr<world::GameEntity> _entity;
    park::IVideoAdsManager* _videoAdsManager;
    const park::IPremiumAccountBonusManager* _premium = nullptr;
    const kernel::IGameConstants* _constants = nullptr;
    const server::VideoProof* _proof = nullptr;
    const kernel::DateUtils* _clock = nullptr;
    bool _videoWatched;
    std::int64_t _collectedMoney = 0;
    std::int64_t _collectedPremiumBonusMoney = 0;
    std::int64_t _collectedVideoBonusMoney = 0;
    std::optional<std::int32_t> _premiumPercent;
    std::optional<std::string> _videoHash;
    std::int64_t _timestamp = 0;
    std::string _buildingInstanceId;
};

} // namespace mirelon::features
