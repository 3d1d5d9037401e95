#pragma once

namespace corvane::modules::core {

// A self-contained feature component of the packages, with its lifecycle calls.
class IModule {
public:
    virtual ~IModule() = default;
    virtual void OnRegister() = 0;
    virtual void OnGameInitialized() = 0;
    virtual void Dispose() = 0;
};

} // namespace corvane::modules::core
