/*
 * Brings registered services up phase by phase across frames. InitializeAll or a late registration
 * starts a walk, which joins the updater; TimedUpdate then runs steps that start services,
 * announce finished ones and move to the next phase. The list of started services holds a phase
 * open until it is empty. A restart message takes the walk off the updater and resets the state,
 * but keeps the registrations for the next InitializeAll.
 */
#include "kernel/services/ApplicationInitializer.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/IInitializable.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/Logger.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::kernel {
namespace {

constexpr const char* InitTag = "<color=#ffd500>[Init]</color> ";

bool Contains(const std::vector<IInitializable*>& list, const IInitializable* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

} // namespace

ApplicationInitializer::ApplicationInitializer(IMessageBus& messageBus) : _messageBus(&messageBus) {
    _restartSubscription = _messageBus->Subscribe<DeInitializeApplicationMessage>(
        [this](const DeInitializeApplicationMessage&) { OnRestartApp(); });
}

ApplicationInitializer::~ApplicationInitializer() {
    // The updater was given a raw pointer to this object, so it must be taken out before the
    // object goes away.
    if (_updater != nullptr) {
        _updater->RemoveUpdatable(this);
    }
}

bool ApplicationInitializer::AllInitialized() const {
    return std::all_of(_toInitialize.begin(), _toInitialize.end(),
                       [](const IInitializable* object) { return object->IsInitialized(); });
}

void ApplicationInitializer::InitializeAll() {
    if (_ready) {
        return;
    }
    _ready = true;
    StartInitialize();
}

void ApplicationInitializer::RegisterInitializable(IInitializable* initializable, int /*priority*/) {
    if (initializable == nullptr) {
        throw std::invalid_argument("initializable");
    }
    _toInitialize.push_back(initializable);
    // Before InitializeAll a registration just joins the list. Afterwards it starts a new walk if
    // the last one has ended; during a walk StartInitialize returns early and the running walk
    // picks the object up.
    if (_ready) {
        StartInitialize();
    }
}

void ApplicationInitializer::StartInitialize() {
    if (_isInitializing) {
        return;
    }
    if (_updater == nullptr) {
        throw std::logic_error("ApplicationInitializer has no updater to walk the phases on");
    }
    platform::EngineLog::Info(std::string(InitTag) + "StartInitialize");
    _isInitializing = true;
    // Each walk begins at the first phase again, so a service registered late with an early
    // priority is still reached.
    _currentPriority = InitPriority::PreInit1;
    _maxPriority = InitPriority::PreInit2;
    _updater->AddUpdatable(this);
}

bool ApplicationInitializer::TimedUpdate(float /*dtime*/, bool /*calledFromBackground*/) {
    // WalkStep comes first in the condition, so a frame does at least one step. Further steps need
    // an advanced phase, the continue setting and a service that is not yet initialised.
    while (WalkStep() && _continueReadyPhases && !AllInitialized()) {
    }
    if (!AllInitialized()) {
        return true;
    }
    if (_isInitializing) {
        _messageBus->Publish(PhaseInitializedMessage(_sender, _maxPriority));
        _messageBus->Publish(MirelonCoreInitializedMessage(_sender));
    }
    _isInitializing = false;
    return false;
}

bool ApplicationInitializer::WalkStep() {
    // By index: starting a service may make the container build and register further ones.
    for (std::size_t i = 0; i < _toInitialize.size(); ++i) {
        IInitializable* object = _toInitialize[i];
        // The end of the walk is raised to the highest priority found, including that of services
        // registered during the walk.
        if (object->Priority() > _maxPriority) {
            _maxPriority = object->Priority();
        }
        // A started service that has finished since the last frame is passed over here too, but is
        // still in _initializing, where AnnounceFinished finds it.
        if (object->IsInitialized()) {
            continue;
        }
        // A service that needs several frames stays in _initializing, and this check keeps it from
        // being started twice.
        if (object->Priority() != _currentPriority || Contains(_initializing, object)) {
            continue;
        }
        platform::EngineLog::Info(std::string(InitTag) + "Initialize Next: " + object->ToString());
        object->Initialize();
        // Added even if Initialize finished at once, because AnnounceFinished looks at this list
        // alone; such a service is announced in the same step.
        _initializing.push_back(object);
    }

    AnnounceFinished();

    if (_initializing.empty() && _currentPriority <= _maxPriority) {
        InitNextPhase();
        return true;
    }
    return false;
}

void ApplicationInitializer::AnnounceFinished() {
    // An announcement can let a dependent finish at once (it waits for exactly these messages);
    // keep announcing until no started service is finished but unannounced, so that none is
    // dropped from the walk silently.
    std::vector<IInitializable*> announced;
    bool announcedAny = true;
    while (announcedAny) {
        announcedAny = false;
        // The loop runs over a copy because OnRestartApp clears _initializing, and a message
        // handler may lead there. If announcing B lets the earlier A finish, the next pass of the
        // outer loop announces A.
        const std::vector<IInitializable*> started = _initializing;
        for (IInitializable* object : started) {
            if (!object->IsInitialized() || Contains(announced, object)) {
                continue;
            }
            announced.push_back(object);
            announcedAny = true;
            const std::string line = std::string(InitTag) + object->ToString() + " initialized";
            Logger::Log(line, LogLevel::Log);
            platform::EngineLog::Info(line);
            _messageBus->Publish(InitializedMessage(_sender, object));
        }
    }
    std::erase_if(_initializing, [](const IInitializable* object) { return object->IsInitialized(); });
}

void ApplicationInitializer::InitNextPhase() {
    if (_lastCompleteInitPriority != _currentPriority) {
        _lastCompleteInitPriority = _currentPriority;
        // Published before the InitPhase calls, so the message goes out ahead of the services' own
        // work for that phase.
        _messageBus->Publish(PhaseInitializedMessage(_sender, _currentPriority));
    }
    // Indexing stays valid if InitPhase registers another service and the vector reallocates; the
    // new one is then visited as well.
    for (std::size_t i = 0; i < _toInitialize.size(); ++i) {
        _toInitialize[i]->InitPhase(_currentPriority);
    }
    // The phase value rises by one, so phases without services are stepped through too.
    _currentPriority = static_cast<InitPriority>(static_cast<std::int32_t>(_currentPriority) + 1);
    platform::EngineLog::Info(std::string(InitTag) +
                              "Initialize next phase: " + InitPriorityName(_currentPriority));
}

void ApplicationInitializer::OnRestartApp() {
    // Leaving the updater first stops the walk from starting services again after they are
    // de-initialised.
    if (_updater != nullptr) {
        _updater->RemoveUpdatable(this);
    }
    for (std::size_t i = 0; i < _toInitialize.size(); ++i) {
        _toInitialize[i]->DeInitialize();
    }
    // A service left in this list would count as already started, and the next walk would skip its
    // Initialize.
    _initializing.clear();
    _ready = false;
    _isInitializing = false;
}

} // namespace mirelon::kernel
