/*
 * Records the server's reply as the command's answer and unlocks the feature locally only on
 * confirmation.
 */
#include "features/products/UnlockFeatureCommand.h"

namespace mirelon::features {

UnlockFeatureCommand::UnlockFeatureCommand(server::UnlockFeature feature, server::IUnlockManager* unlocks)
    : _feature(feature), _unlocks(unlocks) {}

void UnlockFeatureCommand::ActionDone(const server::ExecutionBatchResult& result) {
    server::AbstractCommand::ActionDone(result);
    // Set before the unlock, so code it triggers already reads Confirmed.
    _answer = Answer::Confirmed;
    if (_unlocks != nullptr) {
        _unlocks->UnlockFeature(_feature);
    }
}

void UnlockFeatureCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    // Set before the base call, which therefore runs with Refused already readable.
    _answer = Answer::Refused;
    server::AbstractCommand::ActionFailed(result);
}

} // namespace mirelon::features
