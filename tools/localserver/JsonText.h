#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {

// The compact JSON text every reply is written in; bytes that are not UTF-8 become U+FFFD.
std::string DumpJson(const nlohmann::json& value);

// Appends the same text as DumpJson to `out`. Plain texts, integers and the structure are written
// directly; floats and texts that need escaping go through the library's own writer, so the bytes
// are the library's in every case.
void AppendJson(std::string& out, const nlohmann::json& value);

} // namespace mirelon::localserver
