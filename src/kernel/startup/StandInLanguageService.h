#pragma once

#include "kernel/packages/IInitializeableService.h"

#include <string>

namespace mirelon::kernel {

// Takes the language service's place in the package registry until the content layer brings
// the real one: the login waits for it, and it is ready one frame after it starts.
class StandInLanguageService : public corvane::services::initializeable::IInitializeableService {
public:
    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnAllRegistered() override {}
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}

    bool IsInitialized() const override { return _initialized; }
    float Progress() const override { return _initialized ? 1.0f : 0.0f; }
    std::string InitializeMessage() const override { return "language"; }
    corvane::services::initializeable::GameInitializingPriorities Priority() const override {
        return corvane::services::initializeable::GameInitializingPriorities::LanguageService;
    }
    mirelon::platform::Routine Initialize() override;
    mirelon::platform::Routine Deinitialize() override;
    void OnEverythingInitialized() override {}

private:
    bool _initialized = false;
};

} // namespace mirelon::kernel
