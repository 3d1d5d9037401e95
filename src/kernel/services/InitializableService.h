#pragma once

#include "kernel/services/IInitializable.h"
#include "kernel/services/MessageSubscriptionToken.h"

#include <vector>

namespace mirelon::kernel {

class IMessageBus;
class InitializedMessage;
struct WebError;

// Base of the game's managers. Initialize starts the declared dependencies first and runs the
// service's own InitializeSelf once all of them have been announced as initialised; the service
// marks itself initialised (usually when its server reply has been handled). Subscriptions kept
// with AddSubscribtionForCleanup are released when the service de-initialises.
class InitializableService : public IInitializable {
public:
    explicit InitializableService(IMessageBus& messageBus);
    ~InitializableService() override;

    InitPriority Priority() const override { return InitPriority::Init; }
    bool IsInitialized() const final { return _isInitializedSelf; }
    void Initialize() final;
    void InitPhase(InitPriority) override {}
    void DeInitialize() final;

    // Whether the service may be started automatically; nothing reads it.
    virtual bool NickPageAutoInit() const { return true; }

    // Services that must be initialised before this one; they must not lie in a later phase.
    virtual std::vector<IInitializable*> Dependencies() const { return {}; }

    void AddSubscribtionForCleanup(MessageSubscriptionToken token);

    // The hook for a failed start-up request; the base ignores the error.
    virtual void InitFailed(const WebError& error);

protected:
    virtual void InitializeSelf() = 0;
    virtual void DeInitializeSelf() = 0;

    bool IsInitializedSelf() const { return _isInitializedSelf; }
    void IsInitializedSelf(bool initialized) { _isInitializedSelf = initialized; }

    IMessageBus* const _bus; // never null

private:
    void OnComponentInitialized(const InitializedMessage& message);
    void CheckInit();

    bool _initializing = false;
    bool _isInitializedSelf = false;
    std::vector<IInitializable*> _waitingForDependencies;
    MessageSubscriptionToken _subscription;
    std::vector<MessageSubscriptionToken> _tokens;
};

} // namespace mirelon::kernel
