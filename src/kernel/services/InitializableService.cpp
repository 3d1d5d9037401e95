/*
 * Drives a service's start: Initialize starts the dependencies, and those not ready at once are
 * awaited through InitializedMessage on the bus. Both the immediate and the awaited path end in
 * CheckInit, which calls InitializeSelf when the waiting list is empty. DeInitialize resets both
 * flags, so Initialize can run again afterwards.
 */
#include "kernel/services/InitializableService.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/IMessageBus.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::kernel {

InitializableService::InitializableService(IMessageBus& messageBus) : _bus(&messageBus) {}

InitializableService::~InitializableService() = default;

void InitializableService::Initialize() {
    // The flag is set before the dependencies start, so a call that comes back through one of them
    // returns here instead of recursing.
    if (_initializing || _isInitializedSelf) {
        return;
    }
    _initializing = true;

    const std::vector<IInitializable*> dependencies = Dependencies();
    for (IInitializable* dependency : dependencies) {
        if (!dependency->IsInitialized()) {
            dependency->Initialize();
        }
    }
    // Checked afresh after the loop, because a dependency may finish inside its own Initialize: if
    // one of three does, two are left to wait for.
    _waitingForDependencies.clear();
    std::copy_if(dependencies.begin(), dependencies.end(), std::back_inserter(_waitingForDependencies),
                 [](IInitializable* dependency) { return !dependency->IsInitialized(); });

    if (_waitingForDependencies.empty()) {
        CheckInit();
        return;
    }
    _subscription = _bus->Subscribe<InitializedMessage>(
        [this](const InitializedMessage& message) { OnComponentInitialized(message); });
}

void InitializableService::OnComponentInitialized(const InitializedMessage& message) {
    // The bus delivers the announcements of other services too, so an object not in the list is
    // ignored.
    auto it = std::find(_waitingForDependencies.begin(), _waitingForDependencies.end(),
                        message.InitializedObject());
    if (it == _waitingForDependencies.end()) {
        return;
    }
    _waitingForDependencies.erase(it);
    CheckInit();
}

void InitializableService::CheckInit() {
    if (!_waitingForDependencies.empty()) {
        return;
    }
    _subscription.Dispose();
    InitializeSelf();
}

void InitializableService::DeInitialize() {
    // The service's own teardown runs while its kept subscriptions are still live and
    // IsInitialized still gives its old answer.
    DeInitializeSelf();
    // Moved out first: a token's disposal must not see the list change under it.
    std::vector<MessageSubscriptionToken> tokens = std::move(_tokens);
    _tokens.clear();
    for (auto& token : tokens) {
        token.Dispose();
    }
    _initializing = false;
    _isInitializedSelf = false;
}

void InitializableService::AddSubscribtionForCleanup(MessageSubscriptionToken token) {
    _tokens.push_back(std::move(token));
}

void InitializableService::InitFailed(const WebError&) {}

} // namespace mirelon::kernel
