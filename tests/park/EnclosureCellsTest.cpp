/*
 * Checks the text form that stores an enclosure's cells: a count byte and four bytes per
 * rectangle, raw-deflated and written as lower-case hex. Some tests pass shapes through Encode and
 * back. Others build compact bytes by hand and deflate them, so Decode also meets input that
 * Encode did not write. Decode reports a refusal with empty `cells` and a filled `error`, while
 * storing a shape outside the format throws. The last two tests work through VOEnclosure, which
 * falls back to the caller's footprint when its text is empty or unreadable.
 */
#include "park/records/EnclosureCells.h"

#include "park/records/VOParkObject.h"
#include "platform/codec/Codec.h"
#include "platform/core/Log.h"
#include "world/grid/Cell.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

// Covers x to x + w - 1 and y to y + h - 1, so Rect(-5, -7, 3, 9) holds x -5 to -3 and y -7 to 1,
// 27 cells. A width or height of zero or less gives an empty set.
world::CellSet Rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    world::CellSet set;
    for (std::int32_t i = 0; i < w; ++i) {
        for (std::int32_t j = 0; j < h; ++j) {
            set.Add(world::Cell::GetCell(x + i, y + j));
        }
    }
    return set;
}

// Applies just the outer packing and checks nothing about the bytes, so a test can give Decode
// text that inflates properly but holds a broken rectangle list.
std::string HexOfDeflated(std::string_view bytes) {
    return platform::codec::HexLower(platform::codec::DeflateRaw(bytes));
}

TEST(EnclosureCells, ShapesRoundTripThroughLowerCaseHex) {
    // 48 cells plus 6 in a shape that no single rectangle covers, so the text must carry at least
    // two.
    world::CellSet lShape = Rect(0, 0, 8, 6);
    lShape.AddSet(Rect(8, 0, 2, 3));
    world::CellSet negative = Rect(-5, -7, 3, 9);
    // The empty set is a legal shape and must get a text of its own, because Decode refuses the
    // empty string.
    const world::CellSet shapes[] = {Rect(0, 0, 6, 6), lShape, negative, world::CellSet()};
    for (const world::CellSet& shape : shapes) {
        const std::string text = EnclosureCells::Encode(shape);
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) { return std::isupper(c) != 0; }))
            << text;
        const auto decoded = EnclosureCells::Decode(text);
        ASSERT_TRUE(decoded.cells.has_value()) << decoded.error;
        EXPECT_EQ(*decoded.cells, shape);
    }
}

TEST(EnclosureCells, KnownCompactBytesAndUpperCaseTextRead) {
    // One rectangle at (0, 0), 3 wide and 2 high.
    const std::string compact("\x01\x00\x00\x03\x02", 5);
    std::string text = HexOfDeflated(compact);
    // Fixes the exact bytes: count, x, y, width, height. A round trip alone would still pass if
    // writer and reader changed their layout together.
    EXPECT_EQ(EnclosureCells::Encode(Rect(0, 0, 3, 2)), text);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::toupper(c)); });
    const auto decoded = EnclosureCells::Decode(text);
    ASSERT_TRUE(decoded.cells.has_value()) << decoded.error;
    EXPECT_EQ(*decoded.cells, Rect(0, 0, 3, 2));
}

TEST(EnclosureCells, MalformedOrOversizedTextIsRefused) {
    // The explicit length 5 keeps the zero bytes; built from a plain C string, the text would end
    // after the count.
    const std::string valid = HexOfDeflated(std::string("\x01\x00\x00\x03\x02", 5));
    // 256 rectangles would be 1 + 4 × 256 bytes: past the largest compact form.
    const std::string oversized = HexOfDeflated(std::string(1 + 4 * 256, '\x01'));
    // A count of 2 with one rectangle's bytes.
    const std::string shortForm = HexOfDeflated(std::string("\x02\x00\x00\x03\x02", 5));
    // `reason` is searched for inside the error, so the wording around it may change.
    struct Case {
        std::string text;
        const char* reason;
    };
    // "zz" and "g0" keep the length even, so the digit check is what refuses them. The oversized
    // form unpacks to 1025 bytes against a cap of 1021 and is reported like a broken stream.
    const Case cases[] = {
        {valid.substr(1), "odd length"},
        {"zz" + valid, "non-hex"},
        {valid.substr(0, valid.size() - 2) + "g0", "non-hex"},
        {"ffffffff", "does not inflate"},
        {valid.substr(0, valid.size() - 4), "does not inflate"},
        {oversized, "does not inflate"},
        {shortForm, "no compact cell set"},
        {"", "does not inflate"},
    };
    for (const Case& c : cases) {
        const auto decoded = EnclosureCells::Decode(c.text);
        EXPECT_FALSE(decoded.cells.has_value()) << c.text;
        EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << c.text << ": " << decoded.error;
    }
}

TEST(EnclosureCells, ShapesTheCompactFormCouldNotWriteBackAreRefused) {
    // The count is written as one byte, so a list may hold at most 255 rectangles. Values are raw
    // bytes: 0x7f is 127 and 0x80 is -128 when read as a coordinate.
    auto compactRects = [](std::initializer_list<std::array<std::uint8_t, 4>> rects) {
        std::string bytes(1, static_cast<char>(rects.size()));
        for (const auto& r : rects) {
            bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
        }
        return HexOfDeflated(bytes);
    };
    struct Case {
        std::string text;
        const char* what;
    };
    const Case cases[] = {
        // Two rectangles reaching x = 175 and x = 208: no signed 8-bit coordinate holds them.
        {"63626159E3E06030310300", "past x 127"},
        {compactRects({{0x7f, 0x00, 0x02, 0x01}}), "one column past x 127"},
        {compactRects({{0x00, 0x7f, 0x01, 0x02}}), "one row past y 127"},
        // 255 full-range squares piled on each other would be 16 million cells to add.
        {[] {
             // Each square starts at -128 and, being 255 wide, ends at 126, and the whole form is
             // 1021 bytes. Neither the range nor the size limit is broken, so the amount of
             // overlap has to be what refuses it.
             std::string bytes(1, '\xff');
             for (int k = 0; k < 255; ++k) {
                 bytes += std::string{'\x80', '\x80', '\xff', '\xff'};
             }
             return HexOfDeflated(bytes);
         }(),
         "overlapping squares of the whole range"},
    };
    for (const Case& c : cases) {
        const auto decoded = EnclosureCells::Decode(c.text);
        EXPECT_FALSE(decoded.cells.has_value()) << c.what;
        EXPECT_FALSE(decoded.error.empty()) << c.what;
    }
    // The corners of the range still read.
    const auto corners =
        EnclosureCells::Decode(compactRects({{0x80, 0x80, 0x01, 0x01}, {0x7f, 0x7f, 0x01, 0x01}}));
    ASSERT_TRUE(corners.cells.has_value()) << corners.error;
    EXPECT_EQ(corners.cells->Count(), 2);
}

TEST(EnclosureCells, TheLargestCompactFormStillReads) {
    // 255 one-cell rectangles along a row: exactly the cap.
    std::string compact(1, '\xff');
    world::CellSet expected;
    for (int k = 0; k < 255; ++k) {
        // Runs from -128 to 126, so all 255 cells are distinct and fit a signed byte.
        const auto x = static_cast<std::int8_t>(k - 128);
        compact += std::string{static_cast<char>(x), '\x00', '\x01', '\x01'};
        expected.Add(world::Cell::GetCell(x, 0));
    }
    // 1 + 4 × 255 = 1021, and 255 is also the highest count one byte can state.
    ASSERT_EQ(compact.size(), EnclosureCells::MaxCompactSize);
    const auto decoded = EnclosureCells::Decode(HexOfDeflated(compact));
    ASSERT_TRUE(decoded.cells.has_value()) << decoded.error;
    EXPECT_EQ(*decoded.cells, expected);
}

TEST(EnclosureCells, RecordKeepsTheDefinitionFootprintForABadValue) {
    std::vector<std::string> warnings;
    auto listening = platform::EngineLog::Listen([&](const platform::LogEntry& entry) {
        if (entry.type == platform::LogType::Warning) {
            warnings.push_back(entry.text);
        }
    });
    const world::CellSet footprint = Rect(0, 0, 4, 4);
    VOEnclosure enclosure;
    // The warning has to name the record, so it needs a recognisable id.
    enclosure.InstanceId = kernel::MongoId("enc1");

    EXPECT_EQ(enclosure.LocalCells(footprint), footprint); // empty text: nothing to read
    EXPECT_TRUE(warnings.empty());

    // Three digits are an odd length, which Decode refuses; the reader then returns the footprint
    // and logs one warning.
    enclosure.cells = "abc";
    EXPECT_EQ(enclosure.LocalCells(footprint), footprint);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("enc1"), std::string::npos);

    // Writing replaces the bad text, so the next read takes the record's own cells and the warning
    // count stays at one.
    enclosure.SetLocalCells(Rect(2, 2, 5, 1));
    EXPECT_EQ(enclosure.LocalCells(footprint), Rect(2, 2, 5, 1));
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(EnclosureCells, AShapeTheCompactFormCannotHoldChangesNothing) {
    VOEnclosure enclosure;
    enclosure.SetLocalCells(Rect(0, 0, 2, 2));
    const std::string before = enclosure.cells;
    // x = 200 is above 127. The text must be encoded before the field is assigned, or the throw
    // would leave the old shape lost.
    EXPECT_THROW(enclosure.SetLocalCells(Rect(200, 0, 1, 1)), world::CellSetFormatError);
    EXPECT_EQ(enclosure.cells, before);
}

} // namespace
} // namespace mirelon::park
