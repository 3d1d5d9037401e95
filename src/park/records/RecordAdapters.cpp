// The wire forms of park::Bytes and park::BuildingType, declared beside the types.

#include "park/records/BuildingType.h"
#include "park/records/Bytes.h"
#include "platform/codec/Codec.h"
#include "platform/json/JsonError.h"
#include "platform/json/KindText.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace mirelon::platform::json {

void Adapter<park::Bytes>::Read(const nlohmann::json& j, park::Bytes& out) {
    // Null counts as an empty value, not as an error, and clears what the target held before.
    if (j.is_null()) {
        out.Data.clear();
        return;
    }
    if (!j.is_string()) {
        throw JsonError("expected base64 text, got " + std::string(j.type_name()));
    }
    // Decoded into a local first, so malformed text throws before the target is touched.
    // TerrainMapJson catches this JsonError and leaves out that one kind.
    auto bytes = codec::Base64Decode(j.get_ref<const std::string&>());
    if (!bytes) {
        throw JsonError("malformed base64 text");
    }
    out.Data = std::move(*bytes);
}

// Null does not survive a round trip: it is read as no bytes and written back as the encoding of
// no bytes.
void Adapter<park::Bytes>::Write(nlohmann::json& j, const park::Bytes& value) {
    j = codec::Base64Encode(value.Data);
}

void Adapter<park::BuildingType>::Read(const nlohmann::json& j, park::BuildingType& out) {
    ReadKindText<park::BuildingType, std::invalid_argument>(j, out, "BuildingType");
}

void Adapter<park::BuildingType>::Write(nlohmann::json& j, const park::BuildingType& value) {
    WriteKindText(j, value);
}

} // namespace mirelon::platform::json
