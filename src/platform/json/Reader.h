#pragma once

// Reads records and values from the object model through their field lists. Include this in the
// .cpp files that read; record headers need only their Visit function.

#include "platform/core/Log.h"
#include "platform/json/Adapter.h"
#include "platform/json/EnumNames.h"
#include "platform/json/JsonError.h"
#include "platform/json/ObjectModel.h"
#include "platform/json/Traits.h"
#include "platform/json/TypeRegistry.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::platform::json {

struct ReadOptions {
    // False: nested records present in the text are filled in place and list items are appended.
    // True: nested records, lists and maps met in the text are made anew.
    bool replaceValues = false;
    // Receives the warnings of a read (a record of an unknown family type left out); without it
    // they go to the engine log.
    std::function<void(const std::string&)> warn;
};

// The state of one read: the options and the path of the member being read, for error texts.
class ReadContext {
public:
    explicit ReadContext(ReadOptions options = {}) : _options(std::move(options)) {}

    bool ReplaceValues() const { return _options.replaceValues; }
    void Warn(const std::string& text) const;

    void PushKey(std::string_view key) { _path.push_back({key, 0, false}); }
    void PushIndex(std::size_t index) { _path.push_back({{}, index, true}); }
    void Pop() { _path.pop_back(); }

    std::string Path() const;
    [[noreturn]] void Fail(std::string reason) const;
    [[noreturn]] void FailExpected(std::string_view expected, const nlohmann::json& got) const;

private:
    struct Segment {
        std::string_view key;
        std::size_t index;
        bool isIndex;
    };
    ReadOptions _options;
    std::vector<Segment> _path;
};

namespace detail {

class PathGuard {
public:
    PathGuard(ReadContext& context, std::string_view key) : _context(context) { context.PushKey(key); }
    PathGuard(ReadContext& context, std::size_t index) : _context(context) { context.PushIndex(index); }
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;
    ~PathGuard() { _context.Pop(); }

private:
    ReadContext& _context;
};

// The member `key` of an object: the exact key first, then one that differs only in letter case.
const nlohmann::json* FindMember(const nlohmann::json& object, std::string_view key);

void ReadBool(const nlohmann::json& j, bool& out, ReadContext& context);
void ReadString(const nlohmann::json& j, std::string& out, ReadContext& context);
std::int64_t ReadSigned(const nlohmann::json& j, std::int64_t min, std::int64_t max, ReadContext& context);
std::uint64_t ReadUnsigned(const nlohmann::json& j, std::uint64_t max, ReadContext& context);
double ReadDouble(const nlohmann::json& j, ReadContext& context);
float ReadFloat(const nlohmann::json& j, ReadContext& context);
// An enumeration: the index of the member whose name matches in any letter case, else the number.
struct EnumText {
    const std::string_view* names;
    const std::int64_t* values;
    std::size_t count;
    bool flags;
};
std::int64_t ReadEnumValue(const nlohmann::json& j, const EnumText& table, std::int64_t min,
                           std::uint64_t max, ReadContext& context);
void WarnUnknownType(std::string_view type, std::string_view baseName, const ReadContext& context);
std::string TypeMemberText(const nlohmann::json& object);

template <class F> void CallAdapter(ReadContext& context, F&& call) {
    try {
        call();
    } catch (const JsonError& e) {
        if (!e.Path().empty()) {
            throw;
        }
        context.Fail(e.Reason());
    } catch (const nlohmann::json::exception& e) {
        context.Fail(e.what());
    }
}

template <class E> struct EnumTable {
    static constexpr std::size_t Count = std::size(EnumNames<E>::Members);
    std::string_view names[Count];
    std::int64_t values[Count];
    constexpr EnumTable() : names{}, values{} {
        for (std::size_t i = 0; i < Count; ++i) {
            names[i] = EnumNames<E>::Members[i].name;
            values[i] = static_cast<std::int64_t>(EnumNames<E>::Members[i].value);
        }
    }
};

template <class T> void ReadValue(const nlohmann::json& j, T& out, ReadContext& context);

// A value to read into. Adapted types without a default constructor supply one by Adapter<T>::Empty().
template <class T> T Fresh() {
    if constexpr (std::is_default_constructible_v<T>) {
        return T{};
    } else {
        return Adapter<T>::Empty();
    }
}

template <class T>
constexpr bool ResetsOnNull = std::is_same_v<T, std::string> || IsVector<T>::value || IsSet<T>::value ||
                              StringKeyedMap<T> || Record<T> || IsUniquePtr<T>::value;

template <class T>
constexpr bool IsScalarTarget =
    Integer<T> || std::is_floating_point_v<T> || std::is_enum_v<T> || std::is_same_v<T, bool>;

template <class B>
std::unique_ptr<B> ReadPolymorphicWith(const TypeRegistry<B>& registry, const nlohmann::json& j,
                                       ReadContext& context) {
    if (j.is_null()) {
        return nullptr;
    }
    if (!j.is_object()) {
        context.FailExpected("object", j);
    }
    const std::string type = TypeMemberText(j);
    // Exceptions of Create itself reach the caller; only the filling is guarded.
    std::unique_ptr<B> instance = registry.Create(type, j);
    bool filled = false;
    if (instance) {
        if (const auto* entry = registry.EntryOf(*instance)) {
            try {
                entry->fill(*instance, j, context);
                filled = true;
            } catch (const std::exception&) {
                filled = false;
            }
        }
    }
    if (!filled) {
        WarnUnknownType(type, registry.BaseName(), context);
    }
    return instance;
}

template <class B> std::unique_ptr<B> ReadPolymorphic(const nlohmann::json& j, ReadContext& context) {
    return ReadPolymorphicWith<B>(Polymorphic<B>::Registry(), j, context);
}

template <class T> void ReadElement(const nlohmann::json& j, T& container, ReadContext& context) {
    using Item = typename T::value_type;
    Item item = Fresh<Item>();
    if constexpr (PolymorphicBase<typename UniquePtrElement<Item>::type>) {
        item = ReadPolymorphic<typename UniquePtrElement<Item>::type>(j, context);
        if (!item) {
            return; // a record the family could not make is left out; its siblings stay
        }
    } else {
        ReadValue(j, item, context);
    }
    if constexpr (IsVector<T>::value) {
        container.push_back(std::move(item));
    } else {
        container.insert(std::move(item));
    }
}

template <class T> void ReadValue(const nlohmann::json& j, T& out, ReadContext& context) {
    if constexpr (HasAdapter<T>) {
        CallAdapter(context, [&] { Adapter<T>::Read(j, out); });
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        out = j;
    } else if constexpr (IsOptional<T>::value) {
        using Inner = typename T::value_type;
        if (j.is_null() ||
            (IsScalarTarget<Inner> && j.is_string() && j.get_ref<const std::string&>().empty())) {
            out.reset();
        } else if (out.has_value() && !context.ReplaceValues()) {
            ReadValue(j, *out, context);
        } else {
            Inner value = Fresh<Inner>();
            ReadValue(j, value, context);
            out = std::move(value);
        }
    } else if constexpr (ResetsOnNull<T>) {
        if (j.is_null()) {
            out = T{};
            return;
        }
        if constexpr (std::is_same_v<T, std::string>) {
            ReadString(j, out, context);
        } else if constexpr (IsUniquePtr<T>::value) {
            using Element = typename T::element_type;
            if constexpr (PolymorphicBase<Element>) {
                out = ReadPolymorphic<Element>(j, context);
            } else {
                if (!out || context.ReplaceValues()) {
                    out = std::make_unique<Element>();
                }
                ReadValue(j, *out, context);
            }
        } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
            if (!j.is_array()) {
                context.FailExpected("array", j);
            }
            if (context.ReplaceValues()) {
                out.clear();
            }
            std::size_t index = 0;
            for (const auto& element : j) {
                PathGuard guard(context, index++);
                ReadElement(element, out, context);
            }
        } else if constexpr (StringKeyedMap<T>) {
            if (!j.is_object()) {
                context.FailExpected("object", j);
            }
            if (context.ReplaceValues()) {
                out.clear();
            }
            for (auto it = j.begin(); it != j.end(); ++it) {
                const std::string& key = it.key();
                PathGuard guard(context, std::string_view(key));
                typename T::mapped_type value = Fresh<typename T::mapped_type>();
                ReadValue(*it, value, context);
                out.insert_or_assign(key, std::move(value));
            }
        } else {
            if (context.ReplaceValues()) {
                out = T{};
            }
            FillRecord(out, j, context);
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        ReadBool(j, out, context);
    } else if constexpr (Integer<T>) {
        if constexpr (std::is_signed_v<T>) {
            out = static_cast<T>(
                ReadSigned(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), context));
        } else {
            out = static_cast<T>(ReadUnsigned(j, std::numeric_limits<T>::max(), context));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        out = ReadFloat(j, context);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<T>(ReadDouble(j, context));
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(NamedEnum<T>, "declare EnumNames<E> for every enumeration read from JSON");
        using U = std::underlying_type_t<T>;
        static constexpr EnumTable<T> table{};
        const EnumText text{table.names, table.values, table.Count, IsFlagsEnum<T>()};
        const std::int64_t min =
            std::is_signed_v<U> ? static_cast<std::int64_t>(std::numeric_limits<U>::min()) : 0;
        out = static_cast<T>(static_cast<U>(
            ReadEnumValue(j, text, min, static_cast<std::uint64_t>(std::numeric_limits<U>::max()), context)));
    } else {
        static_assert(AlwaysFalse<T>, "no JSON form for this type: give it a Visit function or an Adapter");
    }
}

} // namespace detail

// The visitor a record's Visit function receives while it is read.
class Reader {
public:
    Reader(const nlohmann::json& object, ReadContext& context) : _object(object), _context(context) {}

    template <class M> void operator()(std::string_view key, M& member) {
        if (const nlohmann::json* j = detail::FindMember(_object, key)) {
            detail::PathGuard guard(_context, key);
            detail::ReadValue(*j, member, _context);
        }
    }

    // A member with its own converter, which takes precedence over the member type's form.
    template <class M, class C> void operator()(std::string_view key, M& member, const C& converter) {
        if (const nlohmann::json* j = detail::FindMember(_object, key)) {
            detail::PathGuard guard(_context, key);
            detail::CallAdapter(_context, [&] { converter.Read(*j, member); });
        }
    }

    static constexpr bool Reading = true;

private:
    const nlohmann::json& _object;
    ReadContext& _context;
};

namespace detail {

template <class T> void FillRecord(T& record, const nlohmann::json& object, ReadContext& context) {
    if (!object.is_object()) {
        context.FailExpected("object", object);
    }
    Reader reader(object, context);
    record.Visit(reader);
    if constexpr (requires { record.AfterRead(); }) {
        record.AfterRead();
    }
}

} // namespace detail

// Fills `out` from `j`: present members are read, absent ones keep their values.
template <class T> void Read(const nlohmann::json& j, T& out, ReadOptions options = {}) {
    ReadContext context(options);
    detail::ReadValue(j, out, context);
}

template <class T> T Read(const nlohmann::json& j) {
    T out{};
    Read(j, out);
    return out;
}

template <class T> void ReadText(std::string_view text, T& out, ReadOptions options = {}) {
    Read(Parse(text), out, options);
}

template <class T> T ReadText(std::string_view text) {
    T out{};
    ReadText(text, out);
    return out;
}

} // namespace mirelon::platform::json
