#pragma once

// The one JSON service: request bodies, replies and filling records. Include this in .cpp files;
// headers that only hold the service forward-declare `class IJsonConverter;`. It brings the record
// readers and writers together with the wire forms of ids, times and enumerations.

#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "server/transport/CustomStringEnumConverter.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace mirelon::server {

// The root of a parsed reply: simdjson's document, or for the largest replies the text read in
// place (StandardJsonConverter).
struct ReplyRoot {
    std::variant<platform::json::FastNode, platform::json::TextNode> node;
};

class IJsonConverter {
public:
    using Inspector = std::function<void(const ReplyRoot& root)>;

    virtual ~IJsonConverter() = default;

    // The compact JSON text of `o`.
    template <class T> std::string SerializeObject(const T& o) const {
        return Serialize(WriteTarget{
            &o, [](const void* p) { return platform::json::WriteText(*static_cast<const T*>(p)); }});
    }

    // A new T read from the text; nothing for an empty text. platform::json::JsonError for a text
    // that is not JSON or does not fit T.
    template <class T> std::optional<T> DeserializeObject(std::string_view text) const {
        return DeserializeObject<T>(text, nullptr);
    }

    // The same, with `inspect` shown the parsed document before T is read from it: a reply's
    // forced-restart check needs no parse of its own.
    template <class T>
    std::optional<T> DeserializeObject(std::string_view text, const Inspector& inspect) const {
        std::optional<T> value(platform::json::detail::Fresh<T>());
        ReadTarget target = MakeReadTarget<T>(*value);
        target.inspect = inspect ? &inspect : nullptr;
        if (!Deserialize(target, text)) {
            return std::nullopt;
        }
        return value;
    }

    // Fills the existing `data` from the text: with replaceValues false nested records are filled
    // in place and list items appended; with true they are made anew.
    template <class T> void PopulateObject(T& data, std::string_view value, bool replaceValues) const {
        Populate(MakeReadTarget<T>(data), value, replaceValues);
    }

protected:
    struct WriteTarget {
        const void* object;
        std::string (*write)(const void*);
    };
    // Replies are read straight from simdjson's document (platform/json/FastDocument.h) or from
    // their text in place (platform/json/TextNode.h).
    struct ReadTarget {
        void* object;
        void (*read)(void*, const platform::json::FastNode&, platform::json::ReadOptions options);
        void (*readText)(void*, const platform::json::TextNode&, platform::json::ReadOptions options);
        const Inspector* inspect = nullptr;
    };

    virtual std::string Serialize(const WriteTarget& target) const = 0;
    // False for an empty text.
    virtual bool Deserialize(const ReadTarget& target, std::string_view text) const = 0;
    virtual void Populate(const ReadTarget& target, std::string_view text, bool replaceValues) const = 0;

private:
    template <class T> static ReadTarget MakeReadTarget(T& object) {
        return ReadTarget{
            &object,
            [](void* p, const platform::json::FastNode& j, platform::json::ReadOptions options) {
                platform::json::ReadFast(j, *static_cast<T*>(p), std::move(options));
            },
            [](void* p, const platform::json::TextNode& j, platform::json::ReadOptions options) {
                platform::json::ReadFrom(j, *static_cast<T*>(p), std::move(options));
            }};
    }
};

} // namespace mirelon::server
