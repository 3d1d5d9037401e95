#pragma once

#include "kernel/packages/IModule.h"
#include "kernel/packages/IService.h"
#include "kernel/packages/RootObjects.h"
#include "platform/scene/SceneObject.h"

#include <memory>

namespace corvane::services::core {

// A package service that wraps one module and passes its lifecycle on to it. The module is held
// here, not entered in the module registry; a scene-component module goes on "MODULES".
template <class T> class ModuleService : public mirelon::platform::Component, public virtual IService {
public:
    T* Module() const { return _module; }

    void OnRegister() override {
        _module = &GetInstance();
        PreRegisterModule();
        _module->OnRegister();
        OnRegisterService();
    }
    void OnUnRegister() override {
        OnUnRegisterService();
        if (_module != nullptr) {
            _module->Dispose();
        }
    }
    void OnAllRegistered() override {
        if (_module != nullptr) {
            _module->OnGameInitialized();
        }
        OnAllServicesRegistered();
    }

protected:
    virtual void OnRegisterService() = 0;
    virtual void PreRegisterModule() {}
    virtual void OnUnRegisterService() = 0;
    virtual void OnAllServicesRegistered() = 0;

private:
    T& GetInstance() {
        if constexpr (IsSceneComponent<T>) {
            return FindOrAddComponent<T>(Owner().Graph(), "MODULES");
        } else {
            _ownedModule = std::make_unique<T>();
            return *_ownedModule;
        }
    }

    T* _module = nullptr;
    std::unique_ptr<T> _ownedModule;
};

} // namespace corvane::services::core
