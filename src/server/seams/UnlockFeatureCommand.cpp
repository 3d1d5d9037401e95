/*
 * Records how the server answered an unlock and, on success, passes the feature to the unlock
 * manager if there is one.
 */
#include "server/seams/UnlockFeatureCommand.h"

namespace mirelon::server {

UnlockFeatureCommand::UnlockFeatureCommand(UnlockFeature feature, IUnlockManager* unlocks)
    : _feature(feature), _unlocks(unlocks) {}

void UnlockFeatureCommand::ActionDone(const ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    _answer = Answer::Confirmed;
    if (_unlocks != nullptr) {
        _unlocks->UnlockFeature(_feature);
    }
}

void UnlockFeatureCommand::ActionFailed(const ExecutionBatchResult& result) {
    // Stored before the base call, so code run by it already finds Refused.
    _answer = Answer::Refused;
    AbstractCommand::ActionFailed(result);
}

} // namespace mirelon::server
