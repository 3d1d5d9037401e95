#pragma once

#include "server/commands/Command.h"
#include "server/seams/IUnlockManager.h"

#include <string>

namespace mirelon::features {

// Tells the server the game itself opened a feature ("unlockFeature" with the feature's name).
// Nothing changes locally until the server confirms: then the unlock manager unlocks it; a failed
// entry leaves it locked.
class UnlockFeatureCommand : public server::Command<UnlockFeatureCommand> {
public:
    // Without an unlock manager the server's answer changes nothing here.
    UnlockFeatureCommand(server::UnlockFeature feature, server::IUnlockManager* unlocks);

    std::string CommandName() const override { return "unlockFeature"; }
    template <class V> void Visit(V& v) { v("feature", _feature); }

    enum class Answer { Pending, Confirmed, Refused };
    server::UnlockFeature Feature() const { return _feature; }
    Answer Answered() const { return _answer; }
    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

protected:
    void ExecuteCommand() override {}

private:
    server::UnlockFeature _feature;
    server::IUnlockManager* _unlocks;
    Answer _answer = Answer::Pending;
};

} // namespace mirelon::features
