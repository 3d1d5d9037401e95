/*
 * Answers video requests on the spot: callbacks run before the method returns, so a caller must
 * have its own state ready before it calls.
 */
#include "platform/ads/RewardedVideoNetwork.h"

namespace mirelon::platform {

void LocalVideoNetwork::SetMetaData(const std::string& group, const std::string& key,
                                    const std::string& value) {
    MetaData.push_back(group + "." + key + "=" + value);
}

// NoAnswer and LoadFailure play no part here; initialising succeeds whatever they say.
void LocalVideoNetwork::Initialize(const std::string& /*gameId*/, bool /*testMode*/,
                                   std::function<void()> completed,
                                   std::function<void(const std::string& message)> /*failed*/) {
    if (completed) {
        completed();
    }
}

void LocalVideoNetwork::Load(const std::string& placement,
                             std::function<void(const std::string& placement)> loaded, Failed failed) {
    // Recorded before the outcome is chosen, so unanswered and failed loads are listed too.
    Requests.push_back("load " + placement);
    if (NoAnswer) {
        return;
    }
    if (!LoadFailure.empty()) {
        if (failed) {
            failed(placement, LoadFailure);
        }
    } else if (loaded) {
        loaded(placement);
    }
}

// Does not ask for an earlier load of the placement, and never calls failed.
void LocalVideoNetwork::Show(const std::string& placement, const std::string& /*serverId*/,
                             std::function<void(const std::string& placement, VideoCompletion)> completed,
                             Failed /*failed*/) {
    Requests.push_back("show " + placement);
    if (!NoAnswer && completed) {
        completed(placement, NextCompletion);
    }
}

} // namespace mirelon::platform
