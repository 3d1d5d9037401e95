#pragma once

// Reading component fields from template JSON and copying them from a template into an instance,
// both through the component's Visit function. Include in the .cpp files that register
// component classes; component headers need only their Visit.

#include "platform/assets/HtmlColor.h"
#include "platform/json/Reader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Vector3.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace mirelon::platform {

// A template that cannot be read or instantiated; the text names the template and the field.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What reading one component's fields needs: the fields, where the component sits, and the
// references to resolve once the whole template tree exists.
class TemplateReadContext {
public:
    TemplateReadContext(std::string templateName, SceneObject& root, SceneObject& self, std::string className,
                        const nlohmann::json& fields, std::vector<std::function<void()>>& pendingReferences)
        : templateName(std::move(templateName)), root(root), self(self), className(std::move(className)),
          fields(fields), pending(pendingReferences) {}

    [[noreturn]] void Fail(std::string_view field, const std::string& reason) const {
        throw TemplateError("template \"" + templateName + "\", object \"" + self.Path() + "\", " +
                            className + "." + std::string(field) + ": " + reason);
    }

    std::string templateName;
    SceneObject& root;
    SceneObject& self;
    std::string className;
    const nlohmann::json& fields;
    std::vector<std::function<void()>>& pending;
};

// Maps the objects and components of a copied tree onto the copy's.
class TemplateCopyContext {
public:
    std::map<const SceneObject*, SceneObject*> objects;
    std::map<const Component*, Component*> components;

    template <class T> T* Map(T* original) const {
        if constexpr (std::is_same_v<std::remove_const_t<T>, SceneObject>) {
            auto it = objects.find(original);
            return it == objects.end() ? original : it->second;
        } else {
            auto it = components.find(original);
            return it == components.end() ? original : dynamic_cast<T*>(it->second);
        }
    }
};

namespace detail {

template <class T> struct IsReference : std::false_type {};
template <class T>
requires(std::is_same_v<T, SceneObject> || std::is_base_of_v<Component, T>) struct IsReference<T*>
    : std::true_type {
};
template <class T> inline constexpr bool IsReferenceV = IsReference<T>::value;
template <class T> struct IsReferenceList : std::false_type {};
template <class T> struct IsReferenceList<std::vector<T>> : IsReference<T> {};

// A reference in a template: "Path/To/Child" (relative to the template's root; "" is the root)
// or {"object": "Path", "class": "Label"} for a component of that object.
template <class T>
T* ResolveReference(const nlohmann::json& j, const TemplateReadContext& context, std::string_view key) {
    if (j.is_null()) {
        return nullptr;
    }
    std::string path;
    std::string className;
    if (j.is_string()) {
        path = j.get<std::string>();
    } else if (j.is_object() && j.contains("object") && j["object"].is_string()) {
        path = j["object"].get<std::string>();
        if (j.contains("class")) {
            if (!j["class"].is_string()) {
                context.Fail(key, "\"class\" of a reference must be a text");
            }
            className = j["class"].get<std::string>();
        }
    } else {
        context.Fail(key,
                     "a reference is a path text or {\"object\": path, \"class\": name}, got " + j.dump());
    }
    SceneObject* object = path.empty() || path == "." ? &context.root : context.root.FindChild(path);
    if (!object) {
        context.Fail(key, "no object \"" + path + "\" in the template");
    }
    if constexpr (std::is_same_v<T, SceneObject>) {
        return object;
    } else {
        Component* component =
            className.empty() ? object->GetComponent<T>() : object->GetComponentByClassName(className);
        T* typed = dynamic_cast<T*>(component);
        if (!typed) {
            context.Fail(key, "object \"" + path + "\" has no component of the wanted class" +
                                  (className.empty() ? std::string() : " \"" + className + "\""));
        }
        return typed;
    }
}

} // namespace detail

// The visitor a component's Visit receives while its template fields are read. Values go through
// the project's JSON readers (Vector2/Vector3 as [x, y(, z)], colours as "#RRGGBB(AA)"); object
// and component references are resolved after the whole tree has been built.
class TemplateFieldReader {
public:
    explicit TemplateFieldReader(TemplateReadContext& context) : _context(context) {}

    template <class M> void operator()(std::string_view key, M& member) {
        const nlohmann::json* j = json::detail::FindMember(_context.fields, key);
        if (!j) {
            return;
        }
        _seen.emplace_back(key);
        if constexpr (detail::IsReferenceV<M>) {
            using T = std::remove_pointer_t<M>;
            TemplateReadContext* context = &_context;
            const nlohmann::json value = *j;
            const std::string name(key);
            _context.pending.push_back([context, value, name, &member] {
                member = detail::ResolveReference<T>(value, *context, name);
            });
        } else if constexpr (detail::IsReferenceList<M>::value) {
            using T = std::remove_pointer_t<typename M::value_type>;
            if (!j->is_array()) {
                _context.Fail(key, "expected a list of references, got " + j->dump());
            }
            TemplateReadContext* context = &_context;
            const nlohmann::json value = *j;
            const std::string name(key);
            _context.pending.push_back([context, value, name, &member] {
                member.clear();
                for (const auto& item : value) {
                    member.push_back(detail::ResolveReference<T>(item, *context, name));
                }
            });
        } else {
            try {
                json::Read(*j, member);
            } catch (const std::exception& e) {
                _context.Fail(key, e.what());
            }
        }
    }
    template <class M, class C> void operator()(std::string_view key, M& member, const C& converter) {
        if (const nlohmann::json* j = json::detail::FindMember(_context.fields, key)) {
            _seen.emplace_back(key);
            try {
                converter.Read(*j, member);
            } catch (const std::exception& e) {
                _context.Fail(key, e.what());
            }
        }
    }

    // A misspelt field would silently keep its default; it is an error instead.
    void RefuseUnknownFields() const {
        for (auto it = _context.fields.begin(); it != _context.fields.end(); ++it) {
            bool known = false;
            for (const std::string& seen : _seen) {
                known = known || seen == it.key() ||
                        json::detail::FindMember(nlohmann::json{{seen, 0}}, it.key());
            }
            if (!known) {
                _context.Fail(it.key(), "no such field");
            }
        }
    }

    static constexpr bool Reading = true;

private:
    TemplateReadContext& _context;
    std::vector<std::string> _seen;
};

// Copies fields member by member: the source's Visit lists its members' addresses, then the
// destination's Visit (the same class, so the same order) takes them over.
class TemplateFieldCollector {
public:
    template <class M> void operator()(std::string_view, M& member) { addresses.push_back(&member); }
    template <class M, class C> void operator()(std::string_view, M& member, const C&) {
        addresses.push_back(&member);
    }
    static constexpr bool Reading = false;
    std::vector<const void*> addresses;
};

class TemplateFieldCopier {
public:
    TemplateFieldCopier(const std::vector<const void*>& source, const TemplateCopyContext& context)
        : _source(source), _context(context) {}

    template <class M> void operator()(std::string_view, M& member) { Copy(member); }
    template <class M, class C> void operator()(std::string_view, M& member, const C&) { Copy(member); }
    static constexpr bool Reading = false;

private:
    template <class M> void Copy(M& member) {
        const M& from = *static_cast<const M*>(_source[_index++]);
        if constexpr (detail::IsReferenceV<M>) {
            member = _context.Map(from);
        } else if constexpr (detail::IsReferenceList<M>::value) {
            member.clear();
            for (auto* item : from) {
                member.push_back(_context.Map(item));
            }
        } else {
            member = from;
        }
    }

    const std::vector<const void*>& _source;
    const TemplateCopyContext& _context;
    std::size_t _index = 0;
};

// Walks the reference fields of a component, handing each non-null target to a callback.
class TemplateReferenceWalker {
public:
    using Callback = std::function<void(std::string_view, const void*)>;
    explicit TemplateReferenceWalker(const Callback& callback) : _callback(callback) {}

    template <class M> void operator()(std::string_view key, M& member) { Take(key, member); }
    template <class M, class C> void operator()(std::string_view key, M& member, const C&) {
        Take(key, member);
    }
    static constexpr bool Reading = false;

private:
    template <class T> static const void* Address(T* target) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return target;
        } else {
            return static_cast<const Component*>(target);
        }
    }
    template <class M> void Take(std::string_view key, M& member) {
        if constexpr (detail::IsReferenceV<M>) {
            if (member != nullptr) {
                _callback(key, Address(member));
            }
        } else if constexpr (detail::IsReferenceList<M>::value) {
            for (auto* item : member) {
                if (item != nullptr) {
                    _callback(key, Address(item));
                }
            }
        }
    }

    const Callback& _callback;
};

// Registers T under name: made by default construction, its fields read and copied through its
// Visit (a class without one takes no fields).
template <class T> void RegisterComponent(ComponentRegistry& registry, std::string name) {
    ComponentRegistry::Entry entry;
    entry.name = std::move(name);
    entry.type = typeid(T);
    entry.create = [] { return std::unique_ptr<Component>(MakeComponent<T>()); };
    entry.read = [](Component& component, TemplateReadContext& context) {
        TemplateFieldReader reader(context);
        if constexpr (requires(T & t, TemplateFieldReader & r) { t.Visit(r); }) {
            static_cast<T&>(component).Visit(reader);
        }
        reader.RefuseUnknownFields();
    };
    entry.copy = [](const Component& from, Component& to, TemplateCopyContext& context) {
        if constexpr (requires(T & t, TemplateFieldCollector & c) { t.Visit(c); }) {
            TemplateFieldCollector collector;
            const_cast<T&>(static_cast<const T&>(from)).Visit(collector);
            TemplateFieldCopier copier(collector.addresses, context);
            static_cast<T&>(to).Visit(copier);
        }
    };
    if constexpr (requires(T & t, TemplateReferenceWalker & w) { t.Visit(w); }) {
        entry.references = [](Component& component, const TemplateReferenceWalker::Callback& callback) {
            TemplateReferenceWalker walker(callback);
            static_cast<T&>(component).Visit(walker);
        };
    }
    registry.Add(std::move(entry));
}

} // namespace mirelon::platform

namespace mirelon::platform::json {

template <> struct Adapter<Vector2> {
    static void Read(const nlohmann::json& j, Vector2& out);
    static void Write(nlohmann::json& j, const Vector2& value) {
        j = nlohmann::json::array({value.x, value.y});
    }
};
template <> struct Adapter<Vector3> {
    static void Read(const nlohmann::json& j, Vector3& out);
    static void Write(nlohmann::json& j, const Vector3& value) {
        j = nlohmann::json::array({value.x, value.y, value.z});
    }
};
template <> struct Adapter<HtmlColor> {
    static void Read(const nlohmann::json& j, HtmlColor& out);
    static void Write(nlohmann::json& j, const HtmlColor& value) {
        j = nlohmann::json::array({value.r, value.g, value.b, value.a});
    }
};

} // namespace mirelon::platform::json
