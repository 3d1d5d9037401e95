#pragma once

// Helpers over the JSON object model (nlohmann::json): parsing, path lookup, kind tests and the
// configuration merge.

#include <nlohmann/json_fwd.hpp>
#include <string_view>

namespace mirelon::platform::json {

enum class JsonKind { Null, Boolean, Integer, Float, String, Array, Object };

JsonKind KindOf(const nlohmann::json& value);
const char* KindName(JsonKind kind);

// Parses a whole text; a text that is not JSON (or nests deeper than MaxDepth) throws JsonError.
inline constexpr int MaxDepth = 512;
nlohmann::json Parse(std::string_view text);

// Slash-separated path ("remote/endpoint"): each part, empty ones included, selects the property
// of that name. Null when a part is missing or a step is not an object.
const nlohmann::json* FindPath(const nlohmann::json& root, std::string_view slashPath);

// Merges `overlay` into `target`, key by key: missing keys are added; objects merge recursively;
// arrays are united (overlay items not already present, by deep equality, are appended); a null
// in the overlay never replaces a value; everything else is replaced by the overlay.
void Merge(nlohmann::json& target, const nlohmann::json& overlay);

} // namespace mirelon::platform::json
