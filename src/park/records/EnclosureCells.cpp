#include "park/records/EnclosureCells.h"

#include "platform/codec/Codec.h"

#include <cstdint>
#include <vector>

namespace mirelon::park::EnclosureCells {

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
} // namespace

std::string Encode(const world::CellSet& cells) {
    const std::vector<std::uint8_t> compact = cells.SerializeCompact();
    const std::string deflated = platform::codec::DeflateRaw(
        std::string_view(reinterpret_cast<const char*>(compact.data()), compact.size()));
    return platform::codec::HexLower(deflated);
}

DecodeResult Decode(std::string_view text) {
    if (text.size() % 2 != 0) {
        return {std::nullopt, "cells text has an odd length (" + std::to_string(text.size()) + ")"};
    }
    std::string deflated;
    deflated.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return {std::nullopt,
                    "cells text has a non-hex digit at " + std::to_string(high < 0 ? i : i + 1)};
        }
        deflated.push_back(static_cast<char>(high * 16 + low));
    }
    std::string compact;
    try {
        compact = platform::codec::InflateRaw(deflated, MaxCompactSize);
    } catch (const platform::codec::CodecError& e) {
        return {std::nullopt, std::string("cells data does not inflate: ") + e.what()};
    }
    world::CellSet cells;
    try {
        cells.DeserializeCompact(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(compact.data()), compact.size()));
    } catch (const world::CellSetFormatError& e) {
        return {std::nullopt, std::string("cells data is no compact cell set: ") + e.what()};
    }
    return {std::move(cells), {}};
}

} // namespace mirelon::park::EnclosureCells
