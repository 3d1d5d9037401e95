#pragma once

// The two kinds of parsed value the record readers walk: the object model (DomNode) and simdjson's
// document (FastNode, FastDocument.h). Both give the same view: a kind, a scalar, elements and
// members; the object model gives members sorted by key, the fast document in document order.
// This header does not include simdjson.

#include "platform/json/ObjectModel.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace mirelon::platform::json {

// A scalar as the reading rules see it. An integer is held as unsigned when isUnsigned is set.
struct Scalar {
    JsonKind kind = JsonKind::Null;
    bool boolean = false;
    bool isUnsigned = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double number = 0;
    std::string_view text;
};

// The object a family's Create is asked about; made into the object model only when asked for.
class ObjectSource {
public:
    virtual const nlohmann::json& Json() const = 0;

protected:
    ~ObjectSource() = default;
};

class DomNode {
public:
    explicit DomNode(const nlohmann::json& j) : _j(&j) {}

    JsonKind Kind() const { return KindOf(*_j); }
    Scalar Load() const {
        Scalar s;
        s.kind = Kind();
        switch (s.kind) {
        case JsonKind::Boolean:
            s.boolean = _j->get<bool>();
            break;
        case JsonKind::Integer:
            s.isUnsigned = _j->is_number_unsigned();
            s.integer = _j->get<std::int64_t>();
            s.unsignedInteger = _j->get<std::uint64_t>();
            break;
        case JsonKind::Float:
            s.number = _j->get<double>();
            break;
        case JsonKind::String:
            s.text = _j->get_ref<const std::string&>();
            break;
        default:
            break;
        }
        return s;
    }

    template <class F> void ForEachElement(F&& f) const {
        for (const auto& element : *_j) {
            f(DomNode(element));
        }
    }
    // In key order, the object model's own.
    template <class F> void ForEachMember(F&& f) const {
        for (auto it = _j->begin(); it != _j->end(); ++it) {
            f(std::string_view(it.key()), DomNode(*it));
        }
    }

    const nlohmann::json& Json() const { return *_j; }
    const nlohmann::json& ToJson() const { return *_j; }
    nlohmann::ordered_json ToOrderedJson() const { return nlohmann::ordered_json(*_j); }

private:
    const nlohmann::json* _j;
};

// A cheap stand-in for a key, equal for keys that differ only in letter case: the length and the
// folded first and last letters. Lookups compare it before the key itself.
inline std::uint32_t KeySignature(std::string_view key) {
    const auto fold = [](char c) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c + 32 : c));
    };
    if (key.empty()) {
        return 0;
    }
    return static_cast<std::uint32_t>(key.size() & 0xffff) | fold(key.front()) << 16 | fold(key.back()) << 24;
}

struct FastMember;

// A value inside a FastDocument; valid while the document lives. Cheap to copy.
class FastNode {
public:
    FastNode() = default;

    JsonKind Kind() const { return _kind; }
    Scalar Load() const;

    template <class F> void ForEachElement(F&& f) const {
        Cursor cursor = Begin();
        FastNode element;
        while (cursor.NextElement(element)) {
            f(static_cast<const FastNode&>(element));
        }
    }
    // In document order.
    template <class F> void ForEachMember(F&& f) const {
        Cursor cursor = Begin();
        FastNode value;
        std::string_view key;
        while (cursor.NextMember(key, value)) {
            f(key, static_cast<const FastNode&>(value));
        }
    }

    nlohmann::json ToJson() const;
    nlohmann::ordered_json ToOrderedJson() const;

    // Appends an object's members in document order, in one pass.
    void AppendMembers(std::vector<FastMember>& out) const;

    // Walks an array's elements or an object's members; a simdjson iterator pair underneath.
    class Cursor {
    public:
        bool NextElement(FastNode& out);
        bool NextMember(std::string_view& key, FastNode& out);

    private:
        friend class FastNode;
        alignas(8) unsigned char _at[16]{};
        alignas(8) unsigned char _end[16]{};
    };

private:
    friend struct FastAccess;
    Cursor Begin() const;

    alignas(8) unsigned char _element[16]{};
    JsonKind _kind = JsonKind::Null;
};

struct FastMember {
    std::string_view key;
    std::uint32_t signature; // KeySignature(key)
    FastNode node;
};

} // namespace mirelon::platform::json
