#pragma once

#include "server/commands/Command.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mirelon::kernel {
class DateUtils;
}
namespace mirelon::server {
class VideoProof;
} // namespace mirelon::server

namespace mirelon::park {
class IVideoAdsManager;
} // namespace mirelon::park
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::park {

class ConstructionModule;

// A watched video takes the game constant "bonus_video_ad_acceleration_time_minutes" off a
// building's or enclosure's construction ("accelerate" + the kind + "ConstructionTime", lazy);
// the object finishes when no time is left. It counts one bonus video and is proven to the
// server by "video_hash" and "timestamp" (see server::VideoProof). Refused for animals and for
// objects no longer under construction.
class AccelerateConstructionCommand : public server::Command<AccelerateConstructionCommand> {
public:
    // The module belongs to an entity, which the command keeps alive until it is answered.
    AccelerateConstructionCommand(ConstructionModule& module, park::IVideoAdsManager& videoAds,
                                  const server::VideoProof& proof, const kernel::DateUtils& clock,
                                  float minutes);

    std::string CommandName() const override;
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("video_hash", _videoHash);
        v("timestamp", _timestamp);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void OnRefused(const server::CommandResult& result) override;
    void ExecuteCommand() override;

private:
    ConstructionModule& _module;
    park::IVideoAdsManager& _videoAds;
    const server::VideoProof& _proof;
    const kernel::DateUtils& _clock;
    float _minutes;
    std::shared_ptr<world::GameEntity> _entity;
    // Kept: the batch names the command when it goes, which may be after a reload freed the module.
    std::string _commandName;
    std::string _instanceId;
    std::string _videoHash;
    std::int64_t _timestamp = 0;
};

} // namespace mirelon::park
