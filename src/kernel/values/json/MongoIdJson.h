#pragma once

// The wire form of MongoId for the record readers and writers: include beside
// platform/json/Reader.h or Writer.h (server/transport/IJsonConverter.h does).

#include "kernel/values/MongoId.h"
#include "platform/json/Adapter.h"
#include "platform/json/Node.h"
#include "platform/json/TextNode.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

template <> struct mirelon::platform::json::Adapter<mirelon::kernel::MongoId> {
    static void Read(const nlohmann::json& j, kernel::MongoId& out) { out = kernel::MongoId::FromJson(j); }
    // The fast reader keeps members in document order, which the id rules depend on.
    static void ReadOrdered(const nlohmann::ordered_json& j, kernel::MongoId& out) {
        out = kernel::MongoId::FromJson(j);
    }
    // The usual forms straight from a parsed text: a text or number, or an object of scalars
    // (the last "$id"/"$oid" with a text or integer wins). Others go the ordered way above.
    template <platform::json::DocumentNode Node> static void ReadNode(const Node& j, kernel::MongoId& out) {
        using platform::json::JsonKind;
        if (j.IsString()) { // the usual form
            out.Assign(j.Text());
            return;
        }
        // The id text of a string or integer; false for anything else.
        const auto idText = [](const Node& node, kernel::MongoId& id) {
            if (node.IsString()) {
                id.Assign(node.Text());
                return true;
            }
            const platform::json::Scalar s = node.Load();
            if (s.kind == JsonKind::Integer) {
                char digits[kernel::MongoId::kInlineCapacity];
                const auto end = s.isUnsigned
                                     ? std::to_chars(digits, digits + sizeof digits, s.unsignedInteger)
                                     : std::to_chars(digits, digits + sizeof digits, s.integer);
                id.Assign(std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
            } else {
                return false;
            }
            return true;
        };
        if (j.Kind() != JsonKind::Object) {
            if (j.Kind() == JsonKind::Array || !idText(j, out)) {
                out = kernel::MongoId();
            }
            return;
        }
        bool plain = true;
        std::optional<Node> last;
        j.ForEachMember([&](std::string_view key, const Node& value) {
            const JsonKind kind = value.Kind();
            if (kind == JsonKind::Object || kind == JsonKind::Array) {
                plain = false;
            } else if (plain && (key == "$id" || key == "$oid") &&
                       (kind == JsonKind::String || kind == JsonKind::Integer)) {
                last = value;
            }
        });
        if (!plain) {
            ReadOrdered(j.ToOrderedJson(), out);
        } else if (!last || !idText(*last, out)) {
            out = kernel::MongoId();
        }
    }
    static void Write(nlohmann::json& j, const kernel::MongoId& value) { j = value.ToJson(); }
};
