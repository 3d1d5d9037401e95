#pragma once

// The wire form of MongoId for the record readers and writers: include beside
// platform/json/Reader.h or Writer.h (server/transport/IJsonConverter.h does).

#include "kernel/values/MongoId.h"
#include "platform/json/Adapter.h"

#include <nlohmann/json.hpp>

template <> struct mirelon::platform::json::Adapter<mirelon::kernel::MongoId> {
    static void Read(const nlohmann::json& j, kernel::MongoId& out) { out = kernel::MongoId::FromJson(j); }
    static void Write(nlohmann::json& j, const kernel::MongoId& value) { j = value.ToJson(); }
};
