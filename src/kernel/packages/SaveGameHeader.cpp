#include "kernel/packages/SaveGameHeader.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace corvane::services::serialization {

namespace {

void EraseAll(std::string& text, std::string_view marker) {
    for (auto pos = text.find(marker); pos != std::string::npos; pos = text.find(marker, pos)) {
        text.erase(pos, marker.size());
    }
}

int ParseVersionPart(const DeserializedData& data, std::size_t index) {
    if (data.SplitVersion.size() <= index) {
        throw SaveGameFormatError("save game version \"" + data.Version + "\" has no part " +
                                  std::to_string(index + 1));
    }
    const std::string& part = data.SplitVersion[index];
    int value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc() || end != part.data() + part.size() || part.empty()) {
        throw SaveGameFormatError("save game version \"" + data.Version + "\" has a part that is no integer");
    }
    return value;
}

} // namespace

std::string SaveGameHeader::ToJson() const {
    return std::string(R"({"$id":"1","Version":)") + nlohmann::json(Version).dump() + "}";
}

SaveGameHeader SaveGameHeader::FromJson(std::string_view json) {
    nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        throw SaveGameFormatError("save game header is not a JSON object");
    }
    auto version = parsed.find("Version");
    if (version == parsed.end() || !version->is_string()) {
        throw SaveGameFormatError("save game header has no text \"Version\"");
    }
    return SaveGameHeader{version->get<std::string>()};
}

int DeserializedData::GameVersion() const {
    return ParseVersionPart(*this, 0);
}

int DeserializedData::PatchVersion() const {
    return ParseVersionPart(*this, 1);
}

std::string ComposeSaveGame(std::string_view headerTemplate, std::string_view release,
                            std::string_view payload) {
    std::string content(headerTemplate);
    std::string header = SaveGameHeader{std::string(release)}.ToJson();
    for (auto pos = content.find("{0}"); pos != std::string::npos;
         pos = content.find("{0}", pos + header.size())) {
        content.replace(pos, 3, header);
    }
    content.append(payload);
    return content;
}

DeserializedData ParseSaveGame(std::string_view content) {
    auto end = content.find(HeaderEscapeSymbolEnd);
    if (end == std::string_view::npos) {
        throw SaveGameFormatError("save game has no header end marker");
    }
    std::string header(content.substr(0, end + HeaderEscapeSymbolEnd.size()));
    EraseAll(header, HeaderEscapeSymbolStart);
    EraseAll(header, HeaderEscapeSymbolEnd);

    DeserializedData data;
    data.Json = std::string(content.substr(end + HeaderEscapeSymbolEnd.size()));
    data.Version = SaveGameHeader::FromJson(header).Version;
    std::size_t start = 0;
    while (true) {
        auto dot = data.Version.find('.', start);
        data.SplitVersion.push_back(data.Version.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    return data;
}

} // namespace corvane::services::serialization
