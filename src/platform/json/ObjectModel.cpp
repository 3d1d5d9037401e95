#include "platform/json/ObjectModel.h"

#include "platform/json/JsonError.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::platform::json {

JsonKind KindOf(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        return JsonKind::Boolean;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return JsonKind::Integer;
    case nlohmann::json::value_t::number_float:
        return JsonKind::Float;
    case nlohmann::json::value_t::string:
        return JsonKind::String;
    case nlohmann::json::value_t::array:
        return JsonKind::Array;
    case nlohmann::json::value_t::object:
        return JsonKind::Object;
    default:
        return JsonKind::Null;
    }
}

const char* KindName(JsonKind kind) {
    switch (kind) {
    case JsonKind::Null:
        return "null";
    case JsonKind::Boolean:
        return "boolean";
    case JsonKind::Integer:
        return "integer";
    case JsonKind::Float:
        return "number";
    case JsonKind::String:
        return "string";
    case JsonKind::Array:
        return "array";
    case JsonKind::Object:
        return "object";
    }
    return "null";
}

namespace {

// The DOM and the record readers recurse, so a hostile text must not nest without limit. A scan
// is much cheaper than the parse it guards.
bool NestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxDepth) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The library's parse errors end with the text of the token it stopped at ("; last read: '...'"),
// which may be a player's identifier cut short. Only the position and the reason are kept.
std::string ParseErrorReason(const nlohmann::json::parse_error& e) {
    std::string text(e.what());
    if (!text.empty() && text.front() == '[') {
        const auto end = text.find("] ");
        if (end != std::string::npos) {
            text.erase(0, end + 2);
        }
    }
    const auto token = text.find("; last read:");
    if (token != std::string::npos) {
        text.erase(token);
    }
    return text;
}

} // namespace

nlohmann::json Parse(std::string_view text) {
    // The library takes a NUL byte for the end of the input and would drop what follows it unread;
    // a NUL byte is never JSON text (a string holds it as an escape).
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        throw ParseErrorAt(text, nul, "unexpected NUL byte");
    }
    if (NestsTooDeep(text)) {
        throw JsonError("not JSON: nested deeper than " + std::to_string(MaxDepth) + " levels");
    }
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw JsonError("not JSON: " + ParseErrorReason(e));
    } catch (const nlohmann::json::exception&) {
        // The only other parse failure is a number beyond the double range (1e400); its text
        // quotes the number, so only the reason is given.
        throw JsonError("not JSON: a number is out of range");
    }
}

const nlohmann::json* FindPath(const nlohmann::json& root, std::string_view slashPath) {
    const nlohmann::json* node = &root;
    while (true) {
        const auto slash = slashPath.find('/');
        const std::string_view part = slashPath.substr(0, slash);
        if (!node->is_object()) {
            return nullptr;
        }
        const auto it = node->find(part);
        if (it == node->end()) {
            return nullptr;
        }
        node = &*it;
        if (slash == std::string_view::npos) {
            return node;
        }
        slashPath.remove_prefix(slash + 1);
    }
}

void Merge(nlohmann::json& target, const nlohmann::json& overlay) {
    if (target.is_object() && overlay.is_object()) {
        for (auto it = overlay.begin(); it != overlay.end(); ++it) {
            const auto existing = target.find(it.key());
            if (existing == target.end()) {
                target[it.key()] = *it;
            } else {
                Merge(*existing, *it);
            }
        }
    } else if (target.is_array() && overlay.is_array()) {
        for (const auto& item : overlay) {
            if (std::find(target.begin(), target.end(), item) == target.end()) {
                target.push_back(item);
            }
        }
    } else if (!overlay.is_null()) {
        target = overlay;
    }
}

} // namespace mirelon::platform::json
