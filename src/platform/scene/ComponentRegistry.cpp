/*
 * Keeps component classes in a flat list searched linearly by registered name or by C++ type. Add
 * keeps names unique, and the finders return pointers into the list, so a later Add may invalidate
 * or overwrite what they point to.
 */
#include "platform/scene/ComponentRegistry.h"

#include "platform/scene/Component.h"

#include <algorithm>

namespace mirelon::platform {

void ComponentRegistry::Add(Entry entry) {
    auto it =
        std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.name == entry.name; });
    if (it != _entries.end()) {
        *it = std::move(entry);
    } else {
        _entries.push_back(std::move(entry));
    }
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.name == name; });
    return it == _entries.end() ? nullptr : &*it;
}

// Types are not kept unique: a class registered under two names is found under the earlier entry.
const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) const {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.type == type; });
    return it == _entries.end() ? nullptr : &*it;
}

std::string_view ComponentRegistry::ClassNameOf(const Component& component) const {
    // typeid on a polymorphic reference gives the dynamic type, so a subclass does not match its
    // base's entry.
    const Entry* entry = Find(std::type_index(typeid(component)));
    return entry ? std::string_view(entry->name) : std::string_view{};
}

} // namespace mirelon::platform
