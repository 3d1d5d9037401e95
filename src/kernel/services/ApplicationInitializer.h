#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/IInitializer.h"
#include "kernel/services/IUpdatable.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"

#include <vector>

namespace mirelon::kernel {

class IInitializable;
class IMessageBus;

// Walks the initialisation phases once the player has logged in, as an updatable: each frame it
// starts the not yet started services of the current phase, announces those that have finished
// (InitializedMessage) and advances at most one phase when nothing of the current one is pending
// (with ContinueReadyPhases, every phase that is ready, in the same order of messages).
// When every registered service is initialised it publishes MirelonCoreInitializedMessage and
// leaves the updater. DeInitializeApplicationMessage de-initialises every service and waits for
// the next InitializeAll.
class ApplicationInitializer : public IInitializer, public IUpdatable {
public:
    using Inject = kernel::Inject<IMessageBus>;

    explicit ApplicationInitializer(IMessageBus& messageBus);
    ~ApplicationInitializer() override;

    bool AllInitialized() const override;
    void InitializeAll() override;
    // The priority argument is ignored: each object's phase is read afresh every frame.
    void RegisterInitializable(IInitializable* initializable, int priority) override;
    InitPriority LoginInitThreshold() const override { return _loginInitThreshold; }
    void LoginInitThreshold(InitPriority threshold) override { _loginInitThreshold = threshold; }
    bool LoggedIn() const override { return _loggedIn; }
    void LoggedIn(bool loggedIn) override { _loggedIn = loggedIn; }
    int GetToInitializeCount() const override { return static_cast<int>(_toInitialize.size()); }
    bool ContinueReadyPhases() const override { return _continueReadyPhases; }
    void ContinueReadyPhases(bool continueReadyPhases) override {
        _continueReadyPhases = continueReadyPhases;
    }

    // Only stores the updater; the initializer joins it when a walk starts.
    void SetUpdater(IUpdater* updater) override { _updater = updater; }
    bool TimedUpdate(float dtime, bool calledFromBackground) override;

private:
    void StartInitialize();
    // Starts the current phase's services and announces the finished ones; true when it advanced.
    bool WalkStep();
    void InitNextPhase();
    void AnnounceFinished();
    void OnRestartApp();

    std::vector<IInitializable*> _toInitialize;
    std::vector<IInitializable*> _initializing;
    IUpdater* _updater = nullptr;
    bool _ready = false;
    bool _isInitializing = false;
    IMessageBus* _messageBus; // never null
    InitPriority _currentPriority = InitPriority::PreInit1;
    InitPriority _maxPriority = InitPriority::PreInit2;
    InitPriority _loginInitThreshold = InitPriority::PreInit1;
    bool _loggedIn = false;
    bool _continueReadyPhases = false;
    // Kept across walks: a second walk does not announce again the phase the first ended on.
    InitPriority _lastCompleteInitPriority = InitPriority{0};
    MessageSender _sender{this};
    MessageSubscriptionToken _restartSubscription;
};

} // namespace mirelon::kernel
