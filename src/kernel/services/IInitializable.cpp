/*
 * Taking typeid of *this gives the object's dynamic type, so each subclass logs under its own
 * name.
 */
#include "kernel/services/IInitializable.h"

#include "kernel/services/TypeName.h"

#include <typeinfo>

namespace mirelon::kernel {

std::string IInitializable::ToString() const {
    return TypeName(typeid(*this));
}

} // namespace mirelon::kernel
