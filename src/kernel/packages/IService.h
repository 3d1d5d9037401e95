#pragma once

namespace corvane::services::core {

// Lifecycle contract of every service held by the package registry.
class IService {
public:
    virtual ~IService() = default;
    virtual void OnRegister() = 0;
    virtual void OnUnRegister() = 0;
    virtual void OnAllRegistered() = 0;
    virtual void OnBeforeSceneChanged() = 0;
    virtual void OnAfterSceneChanged() = 0;
    virtual void OnSceneReady() = 0;
};

} // namespace corvane::services::core
