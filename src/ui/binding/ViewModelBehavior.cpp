/*
 * Drives the life cycle of a view model. Awake registers services, then events, then calls
 * OnAwake; each enable runs Init and later LateInit, and each disable runs DeInit and drops the
 * collected subscriptions. The timer runs apart from this on the application root, so a disable
 * alone does not stop it here.
 */
#include "ui/binding/ViewModelBehavior.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/services/TypeName.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "ui/binding/RootRoutines.h"

#include <typeinfo>
#include <utility>

namespace mirelon::ui {

std::string ViewModelBehavior::ClassName() const {
    const std::string_view registered = Owner().Graph().Components().ClassNameOf(*this);
    if (!registered.empty()) {
        return std::string(registered);
    }
    // Falls back to the runtime type without its namespaces: "mirelon::ui::StatisticsWindow"
    // becomes "StatisticsWindow".
    const std::string qualified = kernel::TypeName(typeid(*this));
    const auto colon = qualified.rfind("::");
    return colon == std::string::npos ? qualified : qualified.substr(colon + 2);
}

void ViewModelBehavior::Awake() {
    const std::string className = ClassName();
    _serviceLocator = kernel::ServiceLocator::Instance();
    if (_serviceLocator != nullptr) {
        RegisterServices();
    } else {
        platform::EngineLog::Warning("No service locator found for:" + className);
    }
    if (_bus != nullptr) {
        RegisterEvents();
    } else {
        platform::EngineLog::Warning("No bus system registered for " + className);
    }
    OnAwake();
}

// Called only with a locator present. An override must call this base version, or _bus stays null
// and RegisterEvents is skipped.
void ViewModelBehavior::RegisterServices() {
    _bus = _serviceLocator->GetService<kernel::IMessageBus>();
}

void ViewModelBehavior::OnEnable() {
    Init();
    // Checked after Init, which may itself have deactivated the object; in that case only the late
    // step is skipped.
    if (!Owner().ActiveInHierarchy()) {
        platform::EngineLog::Warning("Tried to start Coroutine but gameobject is not active: " +
                                     Owner().Name());
        return;
    }
    StartRoutine(TriggerLateInit());
}

platform::Routine ViewModelBehavior::TriggerLateInit() {
    co_await platform::WaitSeconds(LateInitDelaySeconds);
    LateInit();
}

void ViewModelBehavior::OnDisable() {
    // DeInit runs while the subscriptions are still alive; they are disposed afterwards.
    DeInit();
    CleanupSubscriptions();
}

void ViewModelBehavior::AddSubscribtionForCleanup(kernel::MessageSubscriptionToken token) {
    if (!_tokens) {
        _tokens.emplace();
    }
    _tokens->push_back(std::move(token));
}

void ViewModelBehavior::CleanupSubscriptions() {
    if (!_tokens) {
        return;
    }
    for (auto& token : *_tokens) {
        token.Dispose();
    }
    _tokens->clear();
}

void ViewModelBehavior::StartTimer(float seconds) {
    _timerInterval = seconds;
    // One timer per view: a view that starts it in every Init would otherwise tick once more per enable.
    _timer.Stop();
    _timer = StartRootRoutine(Owner().Graph(), TimerEvent(platform::RefTo(*this)));
}

// Runs on the root and outlives the view: it reaches the view only through the reference.
platform::Routine ViewModelBehavior::TimerEvent(platform::SceneRef<ViewModelBehavior> view) {
    while (!view.Destroyed()) {
        co_await platform::WaitSeconds(view->_timerInterval);
        // The view can be destroyed during the wait, so it is checked again before the tick.
        if (view.Destroyed()) {
            co_return;
        }
        view->OnTimerTick();
    }
}

void ViewModelBehavior::StopTimer() {
    _timer.Stop();
}

void ViewModelBehavior::OnTimerTick() {
    // Ends the timer as soon as destruction is requested, without waiting for the reference to
    // report it.
    if (Owner().DestroyRequested()) {
        StopTimer();
    }
}

} // namespace mirelon::ui
