#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace mirelon::platform {

class Component;
class TemplateReadContext;
class TemplateCopyContext;

// Class name -> factory, the replacement for reflection: templates name their components' classes,
// and views are looked up by class name. Each entry also knows how to read the class's fields from
// a template and copy them into an instance; both come from the class's Visit function (see
// TemplateFields.h, whose Register<T> fills an entry).
class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type = typeid(void);
        std::function<std::unique_ptr<Component>()> create;
        // Reads the fields of a template's component; throws TemplateError naming the field.
        std::function<void(Component&, TemplateReadContext&)> read;
        // Copies every field of one instance into another of the same class, mapping references
        // to objects and components of the copied tree onto the copy.
        std::function<void(const Component&, Component&, TemplateCopyContext&)> copy;
        // Hands every reference field's key and target (a SceneObject or a Component) to the callback.
        std::function<void(Component&, const std::function<void(std::string_view, const void*)>&)> references;
    };

    // Registering a name again replaces the entry.
    void Add(Entry entry);
    const Entry* Find(std::string_view name) const;
    const Entry* Find(std::type_index type) const;
    // The registered name of the component's exact class; empty when the class is not registered.
    std::string_view ClassNameOf(const Component& component) const;
    std::size_t Count() const { return _entries.size(); }
    // Every entry, in registration order.
    const std::vector<Entry>& Entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
};

} // namespace mirelon::platform
