#include "ui/binding/Binder.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace mirelon::ui {

namespace {

// One pass of the climb: the view model takes the call (true), or it does not answer it.
bool Deliver(IViewModel& viewModel, const std::string& name, const BinderParameters& parameters) {
    if (auto* invoke = dynamic_cast<IInvoke*>(&viewModel)) {
        invoke->Invoke(name, parameters);
        return true;
    }
    if (const auto* operation = viewModel.FindOperation(name)) {
        (*operation)(parameters);
        return true;
    }
    return false;
}

} // namespace

IViewModel* Binder::FindViewModel(const platform::SceneObject* object) {
    for (; object != nullptr; object = object->Parent()) {
        for (platform::Component* component : object->Components()) {
            if (auto* viewModel = dynamic_cast<IViewModel*>(component)) {
                return viewModel;
            }
        }
    }
    return nullptr;
}

void Binder::Awake() {
    _viewModel = FindViewModel(&Owner());
    if (auto* component = dynamic_cast<platform::Component*>(_viewModel)) {
        _viewModelComponent = platform::RefTo(*component);
    }
    OnAwake();
}

IViewModel* Binder::GetViewModel() const {
    return _viewModelComponent.Destroyed() ? nullptr : _viewModel;
}

void Binder::Invoke(const std::string& functionName, const BinderParameters& parameters) {
    IViewModel* viewModel = GetViewModel();
    if (viewModel == nullptr) {
        platform::EngineLog::Warning("No view model for the call " + functionName + " of " + Owner().Path());
        return;
    }
    // The owner climbs one level per pass while the view model found may sit further up, so one
    // view model may be asked more than once; the climb always ends at the root.
    const platform::SceneObject* owner = &Owner();
    while (!Deliver(*viewModel, functionName, parameters)) {
        viewModel = owner->Parent() != nullptr ? FindViewModel(owner->Parent()) : nullptr;
        if (viewModel == nullptr) {
            return;
        }
        owner = owner->Parent();
    }
}

} // namespace mirelon::ui
