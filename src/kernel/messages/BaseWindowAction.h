#pragma once

namespace mirelon::kernel {

// Base of the parameter objects windows take; each window that takes parameters declares its
// own subclass. Layers below the UI, which cannot name those subclasses, send text instead.
class BaseWindowAction {
public:
    virtual ~BaseWindowAction() = default;
};

} // namespace mirelon::kernel
