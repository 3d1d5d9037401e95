#pragma once

// Wire forms of the value types inside park records: kind texts, base64 bytes and objects kept
// whole. The record headers include this, so every reader of a park record sees the same forms.

#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/records/BuildingType.h"
#include "park/records/SeamRecords.h"
#include "platform/json/Adapter.h"
#include "world/entities/GameEntityType.h"

#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::park {

// A byte sequence; base64 text on the wire.
struct Bytes {
    std::string Data;
    friend bool operator==(const Bytes&, const Bytes&) = default;
};

} // namespace mirelon::park

namespace mirelon::platform::json {

template <> struct Adapter<park::Bytes> {
    // Throws JsonError for anything but base64 text (null gives no bytes).
    static void Read(const nlohmann::json& j, park::Bytes& out);
    static void Write(nlohmann::json& j, const park::Bytes& value);
};

template <> struct Adapter<park::BuildingType> {
    // An unknown text fails the read; null is no kind, and no kind is written as null.
    static void Read(const nlohmann::json& j, park::BuildingType& out);
    static void Write(nlohmann::json& j, const park::BuildingType& value);
};

template <> struct Adapter<world::DecorationType> {
    // "plant" or "object"; an unknown text fails the read; null is no kind, written as null.
    static void Read(const nlohmann::json& j, world::DecorationType& out);
    static void Write(nlohmann::json& j, const world::DecorationType& value);
};

template <> struct Adapter<park::StoreInfoTemplate> {
    static void Read(const nlohmann::json& j, park::StoreInfoTemplate& out) { out.Data = j; }
    static void Write(nlohmann::json& j, const park::StoreInfoTemplate& value) { j = value.Data; }
};

template <> struct Adapter<park::VOEventDecorationInfo> {
    static void Read(const nlohmann::json& j, park::VOEventDecorationInfo& out) { out.Data = j; }
    static void Write(nlohmann::json& j, const park::VOEventDecorationInfo& value) { j = value.Data; }
};

} // namespace mirelon::platform::json
