#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "ui/binding/IViewModel.h"

#include <string>

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::ui {

// Routes a named call from a control to the nearest view model up the hierarchy: a view model
// that takes every call (IInvoke) ends the climb, one that publishes the operation runs it, and
// otherwise the call climbs on. A call that nothing answers up to the root ends silently.
class Binder : public platform::Component, public IInvoke {
public:
    // Finds the view model when the binder comes to life; derived binders hook in with OnAwake.
    void Awake() final;

    void Invoke(const std::string& functionName, const BinderParameters& parameters) override;
    void Invoke(const std::string& functionName) { Invoke(functionName, {}); }

    // Null when there was none above the binder, or it has gone since.
    IViewModel* GetViewModel() const;
    template <class T> T* GetViewModel() const { return dynamic_cast<T*>(GetViewModel()); }

    // The first view model on object or above it; null up to the root.
    static IViewModel* FindViewModel(const platform::SceneObject* object);

protected:
    virtual void OnAwake() {}

private:
    platform::SceneRef<platform::Component> _viewModelComponent;
    IViewModel* _viewModel = nullptr;
};

} // namespace mirelon::ui
