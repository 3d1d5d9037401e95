#pragma once

#include "world/grid/CellSet.h"

#include <optional>
#include <string>
#include <string_view>

namespace mirelon::park {

// The text form of an enclosure's shape: the compact cell-set bytes, raw DEFLATE at level 9, two
// lower-case hex digits per byte. The text comes from the server, so reading checks every step.
namespace EnclosureCells {

// The compact form holds at most 255 rectangles of 4 bytes after the count byte.
inline constexpr std::size_t MaxCompactSize = 1 + 4 * 255;

// Throws world::CellSetFormatError for a shape the compact form cannot hold.
std::string Encode(const world::CellSet& cells);

// The shape of the text, or the reason it was refused: odd length or a non-hex digit, DEFLATE data
// that is corrupt or inflates past MaxCompactSize, bytes that are no whole compact form, rectangles
// reaching past coordinate 127 or covering more cells than the coordinates hold, or a shape the
// compact form could not write back.
struct DecodeResult {
    std::optional<world::CellSet> cells;
    std::string error;
};
DecodeResult Decode(std::string_view text);

} // namespace EnclosureCells

} // namespace mirelon::park
