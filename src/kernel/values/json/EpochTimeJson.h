#pragma once

// The wire forms of EpochTime and of plain date-times (Unix seconds) for the record readers and
// writers: include beside platform/json/Reader.h or Writer.h (server/transport/IJsonConverter.h does).

#include "kernel/values/EpochTime.h"
#include "platform/json/Adapter.h"
#include "platform/json/JsonError.h"
#include "platform/json/Node.h"
#include "platform/json/ObjectModel.h"
#include "platform/json/TextNode.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::kernel::detail {
// The usual forms of a time straight from a parsed text, as EpochTime::FromJson reads them:
// false for a float, an object holding objects or arrays, and a "$numberLong" that is no text or
// null (an error), which go the ordered way.
template <platform::json::DocumentNode Node>
bool ReadScalarTime(const Node& j, std::optional<EpochTime>& out) {
    using platform::json::JsonKind;
    // A text or an integer in one look at the value; other numbers are told apart below.
    if (j.IsString()) {
        out = EpochTime::FromJsonText(j.Text());
        return true;
    }
    if constexpr (requires { j.IsSigned(); }) {
        if (j.IsSigned()) {
            out = EpochTime::FromJsonInteger(j.Signed());
            return true;
        }
    } else {
        std::int64_t seconds = 0;
        if (j.TrySigned(seconds)) {
            out = EpochTime::FromJsonInteger(seconds);
            return true;
        }
    }
    const JsonKind kind = j.Kind();
    if (kind == JsonKind::Float) {
        return false;
    }
    if (kind == JsonKind::Object) {
        bool flat = true;
        std::string_view milliseconds; // the last "$numberLong" text counts
        j.ForEachMember([&](std::string_view key, const Node& value) {
            const JsonKind valueKind = value.Kind();
            if (valueKind == JsonKind::Object || valueKind == JsonKind::Array) {
                flat = false;
            } else if (key == "$numberLong" && valueKind != JsonKind::Null) {
                if (valueKind == JsonKind::String) {
                    milliseconds = value.Text();
                } else {
                    flat = false;
                }
            }
        });
        if (!flat) {
            return false;
        }
        out = EpochTime::FromJsonMilliseconds(milliseconds);
        return true;
    }
    const platform::json::Scalar s = j.Load();
    if (kind == JsonKind::Integer) {
        out = s.isUnsigned ? EpochTime::FromJsonInteger(s.unsignedInteger)
                           : EpochTime::FromJsonInteger(s.integer);
    } else if (kind == JsonKind::String) {
        out = EpochTime::FromJsonText(s.text);
    } else {
        out.reset(); // null, a boolean or an array
    }
    return true;
}
} // namespace mirelon::kernel::detail

// A member that may hold no time: every form the time reader does not take reads as no time.
template <> struct mirelon::platform::json::Adapter<std::optional<mirelon::kernel::EpochTime>> {
    static void Read(const nlohmann::json& j, std::optional<kernel::EpochTime>& out) {
        out = kernel::EpochTime::FromJson(j);
    }
    // The fast reader keeps members in document order.
    static void ReadOrdered(const nlohmann::ordered_json& j, std::optional<kernel::EpochTime>& out) {
        out = kernel::EpochTime::FromJson(j);
    }
    template <platform::json::DocumentNode Node>
    static void ReadNode(const Node& j, std::optional<kernel::EpochTime>& out) {
        if (!kernel::detail::ReadScalarTime(j, out)) {
            ReadOrdered(j.ToOrderedJson(), out);
        }
    }
    static void Write(nlohmann::json& j, const std::optional<kernel::EpochTime>& value) {
        j = value ? value->ToJson() : nlohmann::json(nullptr);
    }
};

// A member that must hold a time (list items, say): a form that gives no time is an error.
template <> struct mirelon::platform::json::Adapter<mirelon::kernel::EpochTime> {
    static kernel::EpochTime Empty() { return kernel::EpochTime(0); }
    static void Read(const nlohmann::json& j, kernel::EpochTime& out) { ReadOrdered(j, out); }
    template <class Json> static void ReadOrdered(const Json& j, kernel::EpochTime& out) {
        const auto time = kernel::EpochTime::FromJson(j);
        if (!time) {
            throw JsonError(std::string("expected time, got ") + KindName(KindOf(nlohmann::json(j))));
        }
        out = *time;
    }
    template <platform::json::DocumentNode Node> static void ReadNode(const Node& j, kernel::EpochTime& out) {
        std::optional<kernel::EpochTime> time;
        if (!kernel::detail::ReadScalarTime(j, time)) {
            ReadOrdered(j.ToOrderedJson(), out);
        } else if (!time) {
            throw JsonError(std::string("expected time, got ") + KindName(j.Kind()));
        } else {
            out = *time;
        }
    }
    static void Write(nlohmann::json& j, const kernel::EpochTime& value) { j = value.ToJson(); }
};

// Plain date-time members (a server clock, say): a form that gives no time leaves the member as
// it was, so an absent or unreadable time reads like a missing key.
template <> struct mirelon::platform::json::Adapter<mirelon::kernel::UtcTime> {
    static void Read(const nlohmann::json& j, kernel::UtcTime& out) {
        if (const auto time = kernel::DateTimeFromUnixConverter::ReadJson(j)) {
            out = *time;
        }
    }
    static void Write(nlohmann::json& j, const kernel::UtcTime& value) {
        j = kernel::DateTimeFromUnixConverter::WriteJson(value);
    }
};

template <> struct mirelon::platform::json::Adapter<std::optional<mirelon::kernel::UtcTime>> {
    static void Read(const nlohmann::json& j, std::optional<kernel::UtcTime>& out) {
        out = kernel::DateTimeFromUnixConverter::ReadJson(j);
    }
    static void Write(nlohmann::json& j, const std::optional<kernel::UtcTime>& value) {
        j = value ? kernel::DateTimeFromUnixConverter::WriteJson(*value) : nlohmann::json(nullptr);
    }
};
