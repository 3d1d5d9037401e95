#pragma once

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::ui {

// What a binder hands to the operation it calls (the payload object of a click, for one).
using BinderParameters = std::vector<std::any>;

// Marks a component that binders below it route their calls to. The operations a binder may
// call by name are the ones the view model publishes here, in place of a lookup by reflection.
class IViewModel {
public:
    using Operation = std::function<void(const BinderParameters&)>;

    virtual ~IViewModel() = default;

    // Publishing a name again replaces its operation.
    void PublishOperation(std::string name, Operation operation);
    // Null when the view model publishes no operation of that name.
    const Operation* FindOperation(std::string_view name) const;

private:
    std::vector<std::pair<std::string, Operation>> _operations;
};

// A view model that takes every binder call itself, whatever the name.
class IInvoke {
public:
    virtual ~IInvoke() = default;
    virtual void Invoke(const std::string& name, const BinderParameters& parameters) = 0;
};

} // namespace mirelon::ui
