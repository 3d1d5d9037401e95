#include "park/records/EnclosureCells.h"

#include "platform/codec/Codec.h"

#include <cstdint>
#include <vector>

namespace mirelon::park::EnclosureCells {

namespace {
// Every rectangle must lie where the compact form's signed 8-bit coordinates can name its cells,
// and together they may cover no more than that range holds: checked on the bytes, before any cell
// is made, so a short text cannot ask for millions of cells.
std::string CheckRectangles(std::string_view compact) {
    if (compact.empty() || compact.size() != 1 + 4 * std::size_t{static_cast<std::uint8_t>(compact[0])}) {
        return {}; // the compact reader reports the length
    }
    constexpr std::int32_t Lowest = -128;
    constexpr std::int32_t Highest = 127;
    constexpr std::int64_t RangeArea = 256 * 256;
    std::int64_t area = 0;
    for (std::size_t at = 1; at < compact.size(); at += 4) {
        const std::int32_t x = static_cast<std::int8_t>(compact[at]);
        const std::int32_t y = static_cast<std::int8_t>(compact[at + 1]);
        const std::int32_t width = static_cast<std::uint8_t>(compact[at + 2]);
        const std::int32_t height = static_cast<std::uint8_t>(compact[at + 3]);
        if (width > 0 && height > 0 && (x + width - 1 > Highest || y + height - 1 > Highest || x < Lowest)) {
            return "rectangle " + std::to_string(at / 4) + " reaches past coordinate " +
                   std::to_string(Highest);
        }
        area += static_cast<std::int64_t>(width) * height;
    }
    if (area > RangeArea) {
        return "rectangles cover " + std::to_string(area) + " cells, more than the " +
               std::to_string(RangeArea) + " the coordinates hold";
    }
    return {};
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
        const int high = platform::codec::HexDigitValue(text[i]);
        const int low = platform::codec::HexDigitValue(text[i + 1]);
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
    if (const std::string bad = CheckRectangles(compact); !bad.empty()) {
        return {std::nullopt, "cells data is no compact cell set: " + bad};
    }
    world::CellSet cells;
    try {
        cells.DeserializeCompact(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(compact.data()), compact.size()));
    } catch (const world::CellSetFormatError& e) {
        return {std::nullopt, std::string("cells data is no compact cell set: ") + e.what()};
    }
    // The greedy split may need more rectangles than the text gave; a shape that cannot be written
    // back would fail the next change of the enclosure instead of this read.
    try {
        (void)cells.SerializeCompact();
    } catch (const world::CellSetFormatError& e) {
        return {std::nullopt, std::string("cells shape cannot be written back: ") + e.what()};
    }
    return {std::move(cells), {}};
}

} // namespace mirelon::park::EnclosureCells
