#pragma once

// The wire form of MongoId for the record readers and writers: include beside
// platform/json/Reader.h or Writer.h (server/transport/IJsonConverter.h does).

#include "kernel/values/MongoId.h"
#include "platform/json/Adapter.h"
#include "platform/json/Node.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

template <> struct mirelon::platform::json::Adapter<mirelon::kernel::MongoId> {
    static void Read(const nlohmann::json& j, kernel::MongoId& out) { out = kernel::MongoId::FromJson(j); }
    // The fast reader keeps members in document order, which the id rules depend on.
    static void ReadOrdered(const nlohmann::ordered_json& j, kernel::MongoId& out) {
        out = kernel::MongoId::FromJson(j);
    }
    // The usual forms straight from a fast document: a text or number, or an object of scalars
    // (the last "$id"/"$oid" with a text or integer wins). Others go the ordered way above.
    static void ReadNode(const platform::json::FastNode& j, kernel::MongoId& out) {
        using platform::json::JsonKind;
        const auto idText = [](const platform::json::Scalar& s) -> std::optional<std::string> {
            if (s.kind == JsonKind::String) {
                return std::string(s.text);
            }
            if (s.kind == JsonKind::Integer) {
                return s.isUnsigned ? std::to_string(s.unsignedInteger) : std::to_string(s.integer);
            }
            return std::nullopt;
        };
        if (j.Kind() != JsonKind::Object) {
            const auto text = j.Kind() == JsonKind::Array ? std::nullopt : idText(j.Load());
            out = text ? kernel::MongoId(*text) : kernel::MongoId();
            return;
        }
        bool plain = true;
        std::optional<std::string> last;
        j.ForEachMember([&](std::string_view key, const platform::json::FastNode& value) {
            if (value.Kind() == JsonKind::Object || value.Kind() == JsonKind::Array) {
                plain = false;
            } else if (plain && (key == "$id" || key == "$oid")) {
                if (auto text = idText(value.Load())) {
                    last = std::move(text);
                }
            }
        });
        if (!plain) {
            ReadOrdered(j.ToOrderedJson(), out);
            return;
        }
        out = last ? kernel::MongoId(std::move(*last)) : kernel::MongoId();
    }
    static void Write(nlohmann::json& j, const kernel::MongoId& value) { j = value.ToJson(); }
};
