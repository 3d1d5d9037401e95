#pragma once

// The wire form of a kind carried as its text (a building kind, a decoration kind): the text, with
// null for no kind, so a written record reads back. The kind type gives a default of none,
// `IsNone()`, `TypeString()` and `FromString(text)`, which throws CastError for an unknown text.

#include "platform/json/JsonError.h"

#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::platform::json {

template <class Kind, class CastError>
void ReadKindText(const nlohmann::json& j, Kind& out, const char* kindName) {
    if (j.is_null()) {
        out = Kind();
        return;
    }
    if (!j.is_string()) {
        throw JsonError(std::string("expected ") + kindName + " text, got " + j.type_name());
    }
    try {
        out = Kind::FromString(j.get_ref<const std::string&>());
    } catch (const CastError& e) {
        throw JsonError(e.what());
    }
}

template <class Kind> void WriteKindText(nlohmann::json& j, const Kind& value) {
    j = value.IsNone() ? nlohmann::json() : nlohmann::json(value.TypeString());
}

} // namespace mirelon::platform::json
