/*
 * Runs the given rewards when the command joins the batch, then stores the starter-pack flag.
 */
#include "store/manager/GrantStarterPackRewardsCommand.h"

#include "platform/storage/IKeyValueStore.h"
#include "server/seams/IAction.h"

#include <utility>

namespace mirelon::store {

GrantStarterPackRewardsCommand::GrantStarterPackRewardsCommand(
    std::vector<std::shared_ptr<server::IAction>> rewards, platform::IKeyValueStore* settings)
    : _rewards(std::move(rewards)), _settings(settings) {
    _batchType = BatchType::Instant;
}

void GrantStarterPackRewardsCommand::OnCommandAdded() {
    for (const std::shared_ptr<server::IAction>& reward : _rewards) {
        if (reward != nullptr) {
            // Each reward gets fresh global parameters, so nothing carries over from one to the
            // next. Null rewards are skipped and do not stop the others.
            server::GlobalActionParams global;
            reward->Execute(global);
        }
    }
    if (_settings != nullptr) {
        _settings->SetInt(HasStarterpackKey, 1);
        _settings->Save();
    }
}

} // namespace mirelon::store
