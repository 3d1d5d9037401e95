/*
 * Shortens a running construction in return for a watched video and prepares the proof sent with
 * it. The constructor fixes the command's name, entity and instance id; validation combines these
 * with the module's present state, and execution takes off the time, reports the video and then
 * stamps and hashes.
 */
#include "park/construction/AccelerateConstructionCommand.h"

#include "kernel/values/EpochTime.h"
#include "park/construction/ConstructionModule.h"
#include "park/construction/IVideoAdsManager.h"
#include "platform/core/Log.h"
#include "server/util/VideoProof.h"
#include "world/entities/GameEntity.h"
#include "world/seams/IParkObjectDataProvider.h"

namespace mirelon::park {

AccelerateConstructionCommand::AccelerateConstructionCommand(ConstructionModule& module,
                                                             park::IVideoAdsManager& videoAds,
                                                             const server::VideoProof& proof,
                                                             const kernel::DateUtils& clock, float minutes)
    : _module(module), _videoAds(videoAds), _proof(proof), _clock(clock), _minutes(minutes),
      _commandName("accelerate" + module.CommandName() + "ConstructionTime") {
    if (world::GameEntity* owner = module.Owner()) {
        // Shared ownership keeps the entity alive as long as the command; without an owner it
        // stays null and validation refuses.
        _entity = owner->shared_from_this();
        if (const world::IParkObjectDataProvider* data = owner->Data()) {
            _instanceId = data->Id();
        }
    }
}

std::string AccelerateConstructionCommand::CommandName() const {
    return _commandName;
}

server::CommandResult AccelerateConstructionCommand::ValidateExecution() const {
    if (!_entity || _instanceId.empty()) {
        return server::CommandResult::Refused("the construction belongs to no placed object");
    }
    if (_module.IsAnimalConstruction()) {
        return server::CommandResult::Refused("a frozen animal is not thawed by videos");
    }
    if (!_module.UnderConstruction()) {
        return server::CommandResult::Refused("the object is not under construction");
    }
    return server::CommandResult::Passed();
}

void AccelerateConstructionCommand::OnRefused(const server::CommandResult& result) {
    platform::EngineLog::Warning("[Construction] " + CommandName() + " refused: " + result.Reason());
}

void AccelerateConstructionCommand::ExecuteCommand() {
    // The module takes seconds, so 5 minutes are passed as 300.
    _module.Accelerate(_minutes * 60.0f);
    _videoAds.VideoWatched(true);
    // The hash is computed from this very timestamp and both are sent, so the time is stored first
    // and must not be read anew for the hash.
    _timestamp = kernel::EpochTime::NOW(_clock).ToLong();
    _videoHash = _proof.Hash(_timestamp);
}

} // namespace mirelon::park
