#pragma once

#include "kernel/packages/IInitializeableService.h"
#include "kernel/packages/ILoadingScreen.h"
#include "kernel/packages/ServiceManager.h"
#include "platform/core/Event.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/Component.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace corvane::services::initializeable {

// Runs the start-up routines of every registered IInitializeableService, one after another in
// priority order (equal priorities keep registration order), one routine step per frame. It
// raises the frame rate while it works, reports progress to an optional loading screen and
// announces completion or failure through its events.
//
// A failing service ends the run: the failure is logged and raised, the frame rate goes back to
// FpsTarget, and no later service is initialised.
class LoadingService : public mirelon::platform::Component, public virtual core::IService {
public:
    static constexpr int LoadingFrameRate = 1000;

    LoadingService(core::ServiceManager& registry, mirelon::platform::IFrameLoop& loop);
    ~LoadingService() override;

    // The screen placed with the service in the scene, taken as the current screen at registration.
    void SetDefaultLoadingScreen(ILoadingScreen* screen) { _defaultLoadingScreen = screen; }

    int FpsTargetStandalone = 60;
    int FpsTargetMobile = 30;

    virtual int FpsTarget() const { return _fpsTarget; }
    virtual void SetFpsTarget(int fps) { _fpsTarget = fps; }

    ILoadingScreen* CurrentLoadingScreen() const { return _currentLoadingScreen; }
    bool EveryThingInitialized() const { return _everyThingInitialized; }

    // Raised once when a run completes; the handlers are then dropped.
    mirelon::platform::Event<>& EventEverythingInitialized() { return *_eventEverythingInitialized; }
    mirelon::platform::Event<>& EventInitializationFailed() { return _eventInitializationFailed; }
    mirelon::platform::Event<IInitializeableService&>& EventServiceInitialized() {
        return _eventServiceInitialized;
    }

    // Starts a run. A split run fills the first half of the bar; the run after it the second half.
    void InitializeLocation(bool splitLoading);
    // Stops every run of this service; a run that was stopped leaves the normal frame rate behind.
    void StopLoading();

    void OnRegister() override;
    void OnUnRegister() override {}
    void OnAllRegistered() override;
    void OnBeforeSceneChanged() override;
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}

    virtual void ShowLoadingScreen();
    virtual void HideLoadingScreen();
    void SetLoadingScreenTip(bool forceReload);
    // No tip by default: a derived service supplies one.
    virtual std::optional<std::string> GetLoadingScreenTip() { return std::nullopt; }

protected:
    virtual void OnPreInitialization();
    virtual void OnPostInitialization();
    virtual void OnError(const std::exception_ptr& /*exception*/) {}
    virtual void OnServiceInitialized(IInitializeableService& /*service*/) {}

private:
    mirelon::platform::Routine InitializeRoutine(int progress, int max);
    void Fail(IInitializeableService& service, const std::exception_ptr& error);

    core::ServiceManager& _registry;
    mirelon::platform::IFrameLoop& _loop;
    mirelon::platform::RoutineHost _routines;
    ILoadingScreen* _defaultLoadingScreen = nullptr;
    ILoadingScreen* _currentLoadingScreen = nullptr;
    int _fpsTarget = 30;
    bool _splitLoading = false;
    bool _everyThingInitialized = false;
    std::unique_ptr<mirelon::platform::Event<>> _eventEverythingInitialized;
    mirelon::platform::Event<> _eventInitializationFailed;
    mirelon::platform::Event<IInitializeableService&> _eventServiceInitialized;
};

} // namespace corvane::services::initializeable
