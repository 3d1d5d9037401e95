#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace mirelon::platform::json {

class ReadContext;
class Writer;
class FastNode;
class TextNode;
class ObjectSource;

namespace detail {
class FastMembers;
// Defined in Reader.h and Writer.h; instantiated where a family registers its classes.
template <class T> void FillRecord(T& record, const nlohmann::json& object, ReadContext& context);
template <class T> void FillRecordFast(T& record, FastMembers& members, ReadContext& context);
template <class T> void FillRecordText(T& record, const TextNode& object, ReadContext& context);
template <class T> void WriteRecord(const T& record, Writer& writer);
} // namespace detail

// The classes of one polymorphic record family, by the simple class name a record carries in its
// "type" member. Each entry reads and writes through its class's own field list, inherited fields
// included. Registries are built once and never change afterwards.
template <class Base> class TypeRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type;
        const std::type_info* info; // the class's own type_info, compared by address first
        std::unique_ptr<Base> (*create)();
        void (*fill)(Base&, const nlohmann::json&, ReadContext&);
        void (*fillFast)(Base&, detail::FastMembers&, ReadContext&); // the object's members
        void (*fillText)(Base&, const TextNode&, ReadContext&);
        void (*write)(const Base&, Writer&);
    };

    explicit TypeRegistry(std::string baseName) : _baseName(std::move(baseName)) {}
    TypeRegistry(TypeRegistry&&) noexcept = default;
    TypeRegistry& operator=(TypeRegistry&&) noexcept = default;
    virtual ~TypeRegistry() = default;

    template <class Derived> TypeRegistry& Add(std::string typeName) {
        static_assert(std::is_base_of_v<Base, Derived>, "a family holds only classes derived from its base");
        _entries.push_back(
            Entry{std::move(typeName), std::type_index(typeid(Derived)), &typeid(Derived),
                  []() -> std::unique_ptr<Base> { return std::make_unique<Derived>(); },
                  [](Base& b, const nlohmann::json& j, ReadContext& c) {
                      detail::FillRecord(static_cast<Derived&>(b), j, c);
                  },
                  [](Base& b, detail::FastMembers& m, ReadContext& c) {
                      detail::FillRecordFast(static_cast<Derived&>(b), m, c);
                  },
                  [](Base& b, const TextNode& j, ReadContext& c) {
                      detail::FillRecordText(static_cast<Derived&>(b), j, c);
                  },
                  [](const Base& b, Writer& w) { detail::WriteRecord(static_cast<const Derived&>(b), w); }});
        return *this;
    }

    // The instance to fill for the object `jObject`, whose "type" member is `type` (empty when it
    // has none); null when the family has no class for it. Families override this for fallbacks;
    // jObject.Json() gives the object itself (made on first use when read from a fast document).
    virtual std::unique_ptr<Base> Create(std::string_view type, const ObjectSource& jObject) const {
        (void)jObject;
        return CreateRegistered(type);
    }

    std::unique_ptr<Base> CreateRegistered(std::string_view type) const {
        for (const Entry& e : _entries) {
            if (SameName(e.name, type)) {
                return e.create();
            }
        }
        return nullptr;
    }

    // The entry of the instance's own class; null when that class is not registered.
    const Entry* EntryOf(const Base& instance) const {
        const std::type_info& info = typeid(instance);
        // The same class has one type_info within a program, so this pass nearly always finds it
        // without comparing names; the second keeps the rule where it does not.
        for (const Entry& e : _entries) {
            if (e.info == &info) {
                return &e;
            }
        }
        const std::type_index type(info);
        for (const Entry& e : _entries) {
            if (e.type == type) {
                return &e;
            }
        }
        return nullptr;
    }

    const std::string& BaseName() const { return _baseName; }
    const std::vector<Entry>& Entries() const { return _entries; }

private:
    // Class names are short: compared a word at a time inline, the last word overlapping the one
    // before, with no call per entry and no loop over the bytes of the tail.
    static bool SameName(std::string_view a, std::string_view b) {
        const std::size_t n = a.size();
        if (n != b.size()) {
            return false;
        }
        const auto load8 = [](const char* p) {
            std::uint64_t v = 0;
            std::memcpy(&v, p, sizeof v);
            return v;
        };
        const auto load4 = [](const char* p) {
            std::uint32_t v = 0;
            std::memcpy(&v, p, sizeof v);
            return v;
        };
        if (n >= 8) {
            for (std::size_t i = 0; i + 8 < n; i += 8) {
                if (load8(a.data() + i) != load8(b.data() + i)) {
                    return false;
                }
            }
            return load8(a.data() + n - 8) == load8(b.data() + n - 8);
        }
        if (n >= 4) {
            return load4(a.data()) == load4(b.data()) && load4(a.data() + n - 4) == load4(b.data() + n - 4);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    std::string _baseName;
    std::vector<Entry> _entries;
};

// Marks `Base` as the base of a family read through a registry: specialise with
//
//   template <> struct Polymorphic<VOAction> { static const TypeRegistry<VOAction>& Registry(); };
//
// and define Registry() in a .cpp (a function-local static, filled by Add<...>() once).
// Members of type std::unique_ptr<Base> and vectors of them then read through it.
template <class Base> struct Polymorphic;

template <class T>
concept PolymorphicBase = requires {
    { Polymorphic<T>::Registry() } -> std::convertible_to<const TypeRegistry<T>&>;
};

} // namespace mirelon::platform::json
