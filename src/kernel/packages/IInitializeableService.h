#pragma once

#include "kernel/packages/IService.h"
#include "platform/loop/Routine.h"

#include <climits>
#include <string>

namespace corvane::services::initializeable {

// Position in the loading order; lower runs first. Services may answer values between members.
enum class GameInitializingPriorities : int {
    LanguageService = INT_MIN,
    LocalizationService = INT_MIN + 1,
    SavegameService = -2200,
    SaveLoadService = -2100,
    SavegameOther = -2050,
    ConfigService = -2001,
    SerializationService = -2000,
    PreInitialization = -1000,
    NormalInitialization = 0,
    DelayedInitialization = 1000,
    PostInitialization = 2000,
    OfflineTimeSimulation = 99999999,
};

// A package service with start-up work, run by the loading service.
class IInitializeableService : public virtual core::IService {
public:
    virtual bool IsInitialized() const = 0;
    virtual float Progress() const = 0;
    virtual std::string InitializeMessage() const = 0;
    virtual GameInitializingPriorities Priority() const = 0;
    virtual mirelon::platform::Routine Initialize() = 0;
    virtual mirelon::platform::Routine Deinitialize() = 0;
    virtual void OnEverythingInitialized() = 0;
};

} // namespace corvane::services::initializeable
