#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "ui/binding/IViewModel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
class IServiceLocator;
} // namespace mirelon::kernel

namespace mirelon::ui {

// Base of every view. Its services are resolved once when it comes to life; Init runs on every
// enable and LateInit 0.4 s of game time later (dropped when the object is deactivated first);
// DeInit and the release of every token handed to AddSubscribtionForCleanup run on every disable,
// so subscriptions made in Init live exactly while the view is enabled.
//
// The repeating timer runs on the application root, not on the view: it goes on while the view
// is disabled and ends with StopTimer or the view's destruction. A view has one timer; starting
// it again replaces the running one.
class ViewModelBehavior : public platform::Component, public IViewModel {
public:
    static constexpr float LateInitDelaySeconds = 0.4f;

    // The creation steps: services, events, OnAwake. Derived views hook in through OnAwake.
    void Awake() final;
    void OnEnable() override;
    void OnDisable() override;

    void AddSubscribtionForCleanup(kernel::MessageSubscriptionToken token);
    void CleanupSubscriptions();

    // The first tick comes one interval after the call; the interval is read afresh before every
    // wait, so a later call changes the pace at once.
    void StartTimer(float seconds);
    void StopTimer();

    // The registered class name (what templates and window requests use), else the class's own name.
    std::string ClassName() const;

    virtual std::string GetAdvisorText() const { return "no advisor text defined"; }
    void DebugLog(std::string_view /*text*/, bool /*clear*/) const {}

protected:
    virtual void OnAwake() {}
    virtual void Init() {}
    virtual void LateInit() {}
    virtual void DeInit() {}
    // The base stops the timer once the view's object is on its way out.
    virtual void OnTimerTick();
    // Derived views call the base first, then resolve what they need from _serviceLocator.
    virtual void RegisterServices();
    virtual void RegisterEvents() {}

    kernel::IMessageBus* _bus = nullptr;
    kernel::IServiceLocator* _serviceLocator = nullptr;

private:
    platform::Routine TriggerLateInit();
    platform::Routine TimerEvent(platform::SceneRef<ViewModelBehavior> view);

    std::optional<std::vector<kernel::MessageSubscriptionToken>> _tokens;
    float _timerInterval = 0.0f;
    platform::RoutineHandle _timer;
};

} // namespace mirelon::ui
