// The object model on arbitrary text: a text that is not JSON (or nests too deep) is a JsonError
// and nothing else; the readers over simdjson's document and over the text in place (checked by
// blocks and byte by byte) refuse the same texts and see the same values; the configuration merge
// of two parsed documents keeps its promises.
//
// Input: the target text, a NUL byte, the overlay text.

#include "FuzzSupport.h"
#include "platform/json/FastDocument.h"
#include "platform/json/JsonError.h"
#include "platform/json/ObjectModel.h"
#include "platform/json/TextNode.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace json = mirelon::platform::json;
using mirelon::fuzz::Input;

namespace {

std::optional<nlohmann::json> ParseOrNothing(std::string_view text) {
    try {
        return json::Parse(text);
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

int Depth(const nlohmann::json& value) {
    int deepest = 0;
    if (value.is_structured()) {
        for (const auto& item : value) {
            deepest = std::max(deepest, Depth(item));
        }
        return deepest + 1;
    }
    return 0;
}

// The value each reader of parsed texts sees, or nothing when it refuses the text.
std::optional<nlohmann::json> TextValue(std::string_view text, json::detail::TextCheckPath path) {
    try {
        const json::TextDocument document(text, path);
        return document.Root().ToJson();
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

std::optional<nlohmann::json> FastValue(std::string_view text) {
    try {
        json::FastParser parser;
        const json::FastParser::Document document = parser.Parse(text);
        return document.Root().ToJson();
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

void CheckReadersAgree(std::string_view text, const std::optional<nlohmann::json>& model) {
    for (const auto path : {json::detail::TextCheckPath::Fastest, json::detail::TextCheckPath::Bytes}) {
        const std::optional<nlohmann::json> inPlace = TextValue(text, path);
        FUZZ_CHECK(inPlace.has_value() == model.has_value(),
                   model ? "the text reader refuses JSON" : "the text reader takes a text that is not JSON");
        FUZZ_CHECK(!inPlace || *inPlace == *model, inPlace->dump() + " / " + model->dump());
    }
    const std::optional<nlohmann::json> fast = FastValue(text);
    FUZZ_CHECK(fast.has_value() == model.has_value(), "the simdjson reader and the object model disagree");
    FUZZ_CHECK(!fast || *fast == *model, fast->dump() + " / " + model->dump());
}

// Every non-null overlay value is found in the merged target: an object member by member, an
// array item as an equal item, anything else as itself.
void CheckCovers(const nlohmann::json& merged, const nlohmann::json& overlay) {
    if (overlay.is_object() && merged.is_object()) {
        for (auto it = overlay.begin(); it != overlay.end(); ++it) {
            if (it->is_null()) {
                continue;
            }
            FUZZ_CHECK(merged.contains(it.key()), it.key());
            CheckCovers(merged.at(it.key()), *it);
        }
    } else if (overlay.is_array() && merged.is_array()) {
        for (const auto& item : overlay) {
            FUZZ_CHECK(std::find(merged.begin(), merged.end(), item) != merged.end(), item.dump());
        }
    } else if (!overlay.is_null()) {
        FUZZ_CHECK(merged == overlay, merged.dump() + " / " + overlay.dump());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    Input input(data, size);
    const std::string_view targetText = input.Until('\0');
    const std::string_view overlayText = input.Rest();

    std::optional<nlohmann::json> target = ParseOrNothing(targetText);
    CheckReadersAgree(targetText, target);
    if (!target) {
        return 0;
    }
    FUZZ_CHECK(Depth(*target) <= json::MaxDepth, "a parsed value deeper than the cap");
    // Our own output always parses back to the same value.
    FUZZ_CHECK(json::Parse(target->dump()) == *target, "dump and parse round trip");
    (void)json::FindPath(*target, overlayText);

    const std::optional<nlohmann::json> overlay = ParseOrNothing(overlayText);
    if (!overlay) {
        return 0;
    }
    const nlohmann::json before = *target;
    json::Merge(*target, *overlay);
    CheckCovers(*target, *overlay);
    FUZZ_CHECK(!overlay->is_null() || *target == before, "a null overlay changes nothing");
    if (before.is_object() && overlay->is_object()) {
        for (auto it = before.begin(); it != before.end(); ++it) {
            FUZZ_CHECK(target->contains(it.key()), "a merge drops no member: " + it.key());
        }
    }
    nlohmann::json again = *target;
    json::Merge(again, *overlay);
    FUZZ_CHECK(again == *target, "merging the same overlay twice changes nothing more");
    return 0;
}
