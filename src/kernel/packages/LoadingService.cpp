/*
 * Runs the start-up work of the registered services one after another in a frame-loop routine and
 * mirrors its progress on an optional loading screen. InitializeLocation starts the routine, which
 * switches to the loading frame rate; normal completion, Fail and StopLoading each put the usual
 * target back. A load may be split over two calls that share one progress bar, with _splitLoading
 * carrying that fact from the first call to the second.
 */
#include "kernel/packages/LoadingService.h"

#include "kernel/packages/TypeNames.h"
#include "platform/core/Log.h"
#include "platform/loop/GuardedCall.h"

#include <algorithm>
#include <vector>

namespace corvane::services::initializeable {

using mirelon::platform::Routine;

LoadingService::LoadingService(core::ServiceManager& registry, mirelon::platform::IFrameLoop& loop)
    : _registry(registry), _loop(loop), _routines(loop),
      _eventEverythingInitialized(std::make_unique<mirelon::platform::Event<>>()) {}

LoadingService::~LoadingService() = default;

void LoadingService::OnRegister() {
    SetFpsTarget(FpsTargetMobile);
    if (_defaultLoadingScreen != nullptr) {
        _currentLoadingScreen = _defaultLoadingScreen;
    }
}

void LoadingService::OnAllRegistered() {
    if (_currentLoadingScreen != nullptr) {
        _currentLoadingScreen->Hide();
        _currentLoadingScreen->SetLoadingScreenTip("");
    }
}

void LoadingService::OnBeforeSceneChanged() {
    ShowLoadingScreen();
}

void LoadingService::ShowLoadingScreen() {
    if (_currentLoadingScreen != nullptr) {
        _currentLoadingScreen->Show();
        // After a split first half the bar keeps its value, so the second half continues from
        // there instead of jumping back to zero.
        if (!_splitLoading) {
            _currentLoadingScreen->SetProgress(0.0f);
        }
    }
    SetLoadingScreenTip(true);
}

void LoadingService::SetLoadingScreenTip(bool forceReload) {
    if (_currentLoadingScreen == nullptr) {
        return;
    }
    // Without forceReload a tip already on the screen stays; a missing new tip also leaves the old
    // one.
    if (forceReload || _currentLoadingScreen->LoadingScreenTip().empty()) {
        if (auto tip = GetLoadingScreenTip()) {
            _currentLoadingScreen->SetLoadingScreenTip(*tip);
        }
    }
}

void LoadingService::HideLoadingScreen() {
    if (_currentLoadingScreen != nullptr) {
        _currentLoadingScreen->SetMessage("");
        _currentLoadingScreen->Hide();
    }
}

void LoadingService::OnPreInitialization() {
    _loop.SetTargetFrameRate(LoadingFrameRate);
}

void LoadingService::OnPostInitialization() {
    _loop.SetTargetFrameRate(FpsTarget());
}

void LoadingService::InitializeLocation(bool splitLoading) {
    int progress = 0;
    int max = 1;
    // A split call covers 0 to 0.5 of the bar (part 0 of 2), the next ordinary call 0.5 to 1 (part
    // 1 of 2), and a call with no split before it the whole bar.
    if (splitLoading) {
        max = 2;
    } else if (_splitLoading) {
        progress = 1;
        max = 2;
    }
    _routines.Start(InitializeRoutine(progress, max));
    _splitLoading = splitLoading;
}

void LoadingService::StopLoading() {
    // Read before StopAll, because a stopped routine never reaches its own frame-rate reset and
    // this method must do it instead.
    bool running = _routines.RunningCount() > 0;
    _routines.StopAll();
    if (running) {
        _loop.SetTargetFrameRate(FpsTarget());
    }
}

void LoadingService::Fail(IInitializeableService& service, const std::exception_ptr& error) {
    std::string text =
        core::RuntimeTypeName(service) + ": \"" + mirelon::platform::DescribeException(error) + "\"";
    // A throwing logger must not escape, or the error hook, the frame-rate reset and the failure
    // event below would be skipped.
    try {
        _registry.Logger().Log(*this, text, core::LogTypes::Error);
    } catch (...) {
        mirelon::platform::EngineLog::Error(text);
    }
    OnError(error);
    // Leaving the loading frame rate in place would keep the device at full speed for the rest of
    // the session.
    _loop.SetTargetFrameRate(FpsTarget());
    _eventInitializationFailed.Raise();
}

Routine LoadingService::InitializeRoutine(int progress, int max) {
    co_await mirelon::platform::NextFrame();
    OnPreInitialization();
    _everyThingInitialized = false;

    std::vector<IInitializeableService*> services = _registry.GetServices<IInitializeableService>();
    // The stable sort keeps services of equal priority in the order the registry returned them.
    std::stable_sort(services.begin(), services.end(), [](const auto* a, const auto* b) {
        return static_cast<int>(a->Priority()) < static_cast<int>(b->Priority());
    });
    // Only uninitialised services are run and counted for the bar; the full list is kept for the
    // final OnEverythingInitialized calls.
    std::vector<IInitializeableService*> pending;
    std::copy_if(services.begin(), services.end(), std::back_inserter(pending),
                 [](const auto* s) { return !s->IsInitialized(); });

    const float total = static_cast<float>(pending.size());
    float current = 0.0f;
    // With four pending services, one done and the second at 0.5, the share is (0.5 + 1) / 4 =
    // 0.375; in the first half of a split load the bar shows 0.1875. An empty list gives share 0
    // rather than a division by zero.
    auto barValue = [&](float serviceProgress) {
        float share = total > 0.0f ? (serviceProgress + current) / total : 0.0f;
        return (share + static_cast<float>(progress)) / static_cast<float>(max);
    };
    if (_currentLoadingScreen != nullptr) {
        _currentLoadingScreen->SetProgress(barValue(0.0f));
    }

    for (IInitializeableService* service : pending) {
        Routine initRoutine;
        try {
            // Initialize can throw before it hands back a routine; that ends the run just as a
            // failed step does, leaving later services unstarted.
            initRoutine = service->Initialize();
        } catch (...) {
            Fail(*service, std::current_exception());
            co_return;
        }
        while (true) {
            mirelon::platform::RoutineStep step = initRoutine.Step();
            if (step.failed) {
                Fail(*service, step.exception);
                co_return;
            }
            if (_currentLoadingScreen != nullptr) {
                _currentLoadingScreen->SetProgress(barValue(service->Progress()));
                _currentLoadingScreen->SetMessage(service->InitializeMessage());
            }
            // The finishing step's wait is awaited too, since finished is tested only afterwards.
            co_await initRoutine.CurrentWait();
            if (step.finished) {
                break;
            }
        }
        OnServiceInitialized(*service);
        _eventServiceInitialized.Raise(*service);
        current += 1.0f;
    }

    for (IInitializeableService* service : services) {
        service->OnEverythingInitialized();
    }
    _everyThingInitialized = true;
    OnPostInitialization();
    // Swapping in an empty event before raising makes the handlers serve one run only; while they
    // execute, the member already holds the event for the next run.
    auto taken = std::exchange(_eventEverythingInitialized, std::make_unique<mirelon::platform::Event<>>());
    taken->Raise();
}

} // namespace corvane::services::initializeable
