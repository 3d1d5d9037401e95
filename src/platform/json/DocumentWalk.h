#pragma once

// Walks shared by the two document readers (the simdjson tape and the reply text): included by
// their .cpp files only, so a change here does not rebuild every reading file.

#include "platform/json/Node.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mirelon::platform::json::detail {

// ASCII letters only, as the key and literal rules ask.
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The "type" member by the members' rule (the last exact key, else the first that differs in
// letter case), in one pass without gathering the members.
template <class Node> std::optional<Node> FindTypeMemberOf(const Node& object) {
    std::optional<Node> exact;
    std::optional<Node> variant;
    object.ForEachMember([&](std::string_view key, const Node& value) {
        if (key == "type") {
            exact = value;
        } else if (!variant && EqualsIgnoreCase(key, "type")) {
            variant = value;
        }
    });
    return exact ? exact : variant;
}

// A document's value as the object model holds it.
template <class Json, class Node> Json ToObjectModel(const Node& node) {
    switch (node.Kind()) {
    case JsonKind::Array: {
        Json array = Json::array();
        node.ForEachElement([&](const Node& element) { array.push_back(ToObjectModel<Json>(element)); });
        return array;
    }
    case JsonKind::Object: {
        Json object = Json::object();
        // Duplicate keys: the last one wins, as in the object model's parse.
        node.ForEachMember([&](std::string_view key, const Node& value) {
            object[std::string(key)] = ToObjectModel<Json>(value);
        });
        return object;
    }
    default:
        break;
    }
    const Scalar s = node.Load();
    switch (s.kind) {
    case JsonKind::Boolean:
        return Json(s.boolean);
    case JsonKind::Integer:
        // Non-negative integers are unsigned in the object model.
        if (s.isUnsigned || s.integer >= 0) {
            return Json(s.unsignedInteger);
        }
        return Json(s.integer);
    case JsonKind::Float:
        return Json(s.number);
    case JsonKind::String:
        return Json(std::string(s.text));
    default:
        return Json(nullptr);
    }
}

} // namespace mirelon::platform::json::detail
