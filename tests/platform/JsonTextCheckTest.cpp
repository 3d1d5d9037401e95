/*
 * Runs JSON texts through a byte-wise check and a block-wise one and demands the same outcome from
 * both. ByBytes and ByBlocks turn two different interfaces, one that throws and one that returns a
 * flag, into a Checked value, and ExpectSame compares those values for each vector width the CPU
 * can run. The byte-wise result is the reference, so no text carries an expected verdict of its
 * own. The last test compares the error messages of CheckText's fastest and byte-wise paths
 * instead.
 */
#include "platform/json/JsonError.h"
#include "platform/json/ObjectModel.h"
#include "platform/json/TextCheck.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace json = mirelon::platform::json;
namespace detail = mirelon::platform::json::detail;

namespace {

// What a check leaves for the reading: the spans, the token and escape bits and the root.
struct Checked {
    // While this is false the other members may be half filled, so they are not compared.
    bool accepted = false;
    std::vector<json::TextSpan> spans;
    std::vector<std::uint64_t> tokens;
    std::vector<std::uint64_t> escapes;
    std::uint32_t root = 0;
};

// A refusal arrives as a JsonError and becomes accepted == false. An exception of another type is
// not caught and fails the test.
Checked ByBytes(const std::string& text) {
    Checked c;
    try {
        c.root = detail::CheckText(text, c.spans, c.tokens, c.escapes, detail::TextCheckPath::Bytes);
        // Reached only if CheckText returned, since a throw skips it.
        c.accepted = true;
    } catch (const json::JsonError&) {
    }
    return c;
}

// Pass only a width that BlockCheckSupported has confirmed, as Widths does.
Checked ByBlocks(const std::string& text, unsigned width) {
    Checked c;
    c.accepted = detail::CheckTextByBlocks(text, c.spans, c.tokens, c.escapes, c.root, width);
    return c;
}

// The vector widths this CPU runs the block check with.
std::vector<unsigned> Widths() {
    // Stays empty on a CPU with neither width. ExpectSame would then compare nothing and still
    // pass, which is why the tests ask for support first and skip.
    std::vector<unsigned> widths;
    for (const unsigned width : {256u, 512u}) {
        if (detail::BlockCheckSupported(width)) {
            widths.push_back(width);
        }
    }
    return widths;
}

// Both checks refuse the text, or both take it and leave the same for the reading.
void ExpectSame(const std::string& text) {
    const Checked bytes = ByBytes(text);
    for (const unsigned width : Widths()) {
        const Checked blocks = ByBlocks(text, width);
        // A failed ASSERT leaves only ExpectSame, so the calling test goes on with its next text.
        ASSERT_EQ(blocks.accepted, bytes.accepted) << width << ": " << text;
        if (!bytes.accepted) {
            continue;
        }
        EXPECT_EQ(blocks.root, bytes.root) << width << ": " << text;
        EXPECT_EQ(blocks.tokens, bytes.tokens) << width << ": " << text;
        EXPECT_EQ(blocks.escapes, bytes.escapes) << width << ": " << text;
        // The sizes must agree before the loop, which indexes the block check's spans by the
        // byte-wise count.
        ASSERT_EQ(blocks.spans.size(), bytes.spans.size()) << width << ": " << text;
        for (std::size_t i = 0; i < bytes.spans.size(); ++i) {
            const json::TextSpan& a = blocks.spans[i];
            const json::TextSpan& b = bytes.spans[i];
            EXPECT_TRUE(a.start == b.start && a.end == b.end && a.next == b.next && a.count == b.count)
                << width << ": " << text << " span " << i;
        }
    }
}

// Pieces where a block check could go wrong, valid and not.
const std::vector<std::string> Pieces = {
    R"("a\"b")",
    R"("\\")",
    R"("\\\"")",
    R"("\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\")",
    R"("\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"\"")",
    R"("\u00e9\ud83e\udd96\/\b\f\n\r\t")",
    "\"\xC3\xA9\xE6\xBC\xA2\xF0\x9F\xA6\x96\"",
    R"({"k\"ey":[1,-2.5e+3,true,false,null,0,-0.0E-0],"":{}})",
    "[ [ ] , { } ,\t\"\" \n, 1\r]",
    R"("[{,:}]")",
    "[0.5,-0.25,10.75,0]",
    // Numbers that run on across one or two block edges.
    std::string(100, '7'),
    "-" + std::string(70, '1') + ".25",
    "1" + std::string(70, '0') + "." + std::string(70, '2'),
    R"({"a":{"b":[]},"c":[{}],"d":"e"})",
    // Not JSON.
    "\"a\x01b\"",
    "\"a\tb\"",
    "\"\x1f\"",
    R"("abc)",
    R"("\x")",
    R"("\u12")",
    R"("\udc00")",
    R"("\ud800x")",
    R"("\ud800\u0041")",
    "\"\\",
    "tru",
    "truex",
    "nul",
    "1.",
    "01",
    "-",
    "1e",
    "1e400",
    "1a",
    "1-2",
    "--1",
    "-a",
    "-01",
    "1 2",
    R"("a" "b")",
    R"("a"x)",
    R"(1"a")",
    "[1,]",
    "[,1]",
    R"({"a"})",
    R"({"a":})",
    R"({"a" 1})",
    R"({1:2})",
    "{,}",
    R"([\"a"])",
    R"(\"a")",
    "[\x01]",
    "[\xC3\xA9]",
    "]",
    "[}",
    "{]",
    "[1:2]",
    "[1 2,]",
    R"({"a" 1,"b"::2})",
    "falsy",
    "1.2.3",
    "00.5",
    ".5",
    "-.5",
    "1..5",
    "0.5e",
    std::string(70, '1') + "." + std::string(70, '2') + ".",
    std::string(100, '3') + "x",
    "-" + std::string(70, '4') + "-",
    "0" + std::string(70, '5'),
    R"({"a":1,})",
    R"({"a":1 "b":2})",
    R"({"a",1})",
    R"(["a":1])",
    R"({"a":"b":"c"})",
    R"({"a":1}x)",
    "[],",
    "[],[]",
    "[]" + std::string(130, ' ') + "1",
    "1,2",
    "[][]",
    "[{]}",
};

// Each piece as a whole text and inside an array, moved across the 64-byte block edges by blanks
// and by a string before it, so that escapes, strings and numbers run on into the next block.
TEST(JsonTextCheck, BlocksAndBytesAgreeAcrossBlockEdges) {
    if (!detail::BlockCheckSupported()) {
        GTEST_SKIP() << "this CPU has no block check";
    }
    for (const std::string& piece : Pieces) {
        // With nothing around it, a piece such as a number ends exactly where the text ends.
        ExpectSame(piece);
        // Shifts 50 to 139 are 90 offsets in a row, more than the 64 bytes of a block, so the
        // piece starts at every position within a block.
        for (std::size_t shift = 50; shift < 140; ++shift) {
            ExpectSame("[" + std::string(shift, ' ') + piece + "]");
            // Here the piece stays at byte 1 and the blanks move only the last element and the
            // closing bracket.
            ExpectSame("[" + piece + "," + std::string(shift, ' ') + "0]");
            ExpectSame(R"([")" + std::string(shift, 'x') + R"(",)" + piece + "]");
            // The parity of the backslash run decides the text. At shift 50 they form 25 escaped
            // pairs and the quote closes the key; at 51 one is left over, escapes the quote, and
            // the key runs on into the piece.
            ExpectSame(R"({")" + std::string(shift, '\\') + R"(":)" + piece + "}");
        }
    }
}

TEST(JsonTextCheck, BlocksAndBytesAgreeOnWholeTexts) {
    if (!detail::BlockCheckSupported()) {
        GTEST_SKIP() << "this CPU has no block check";
    }
    const std::string bom = "\xEF\xBB\xBF";
    std::string records = "[";
    for (int i = 0; i < 300; ++i) {
        // The name grows by 0 to 69 letters, so the records keep shifting against the 64-byte
        // blocks. For i = 1 this appends a comma and a record with id 7919, the name n\"ame and a
        // list starting with 1.
        records += (i > 0 ? "," : "") + std::string(R"({"id":)") + std::to_string(i * 7919) +
                   R"(,"name":"n\"a)" + std::string(static_cast<std::size_t>(i % 70), 'm') +
                   R"(e","list":[)" + std::to_string(i) + R"(,{"x":[]}],"ok":true})";
    }
    records += "]";
    // Covers nesting at MaxDepth and one level beyond it, and the long text with its last bracket
    // missing or doubled.
    const std::vector<std::string> texts = {
        "",
        "   ",
        bom,
        bom + "[1]",
        bom + " \"x\"",
        bom + bom + "1",
        "7",
        "\"x\"",
        "null ",
        "[" + std::string(70, ' ') + "]",
        "{" + std::string(70, ' ') + "}",
        std::string(json::MaxDepth, '[') + std::string(json::MaxDepth, ']'),
        std::string(json::MaxDepth + 1, '[') + std::string(json::MaxDepth + 1, ']'),
        records,
        records.substr(0, records.size() - 1),
        records + "]",
    };
    for (const std::string& text : texts) {
        ExpectSame(text);
    }
}

// On a text that is not JSON the error is the byte-wise check's: the same line, column and reason.
TEST(JsonTextCheck, ErrorsAreTheByteWiseOnes) {
    // The blanks put the bad spot beyond the first 64 bytes of each text.
    const std::string padding(100, ' ');
    for (const std::string& text :
         {"[" + padding + "\n  \"a\x01\"]", "[" + padding + "1,]", "{\"a\":" + padding + "tru}"}) {
        // Gives the error message, or an empty string if the text was accepted.
        const auto errorOf = [&](detail::TextCheckPath path) {
            try {
                std::vector<json::TextSpan> spans;
                std::vector<std::uint64_t> tokens;
                std::vector<std::uint64_t> escapes;
                detail::CheckText(text, spans, tokens, escapes, path);
            } catch (const json::JsonError& e) {
                return std::string(e.what());
            }
            return std::string();
        };
        const std::string fastest = errorOf(detail::TextCheckPath::Fastest);
        const std::string bytes = errorOf(detail::TextCheckPath::Bytes);
        // Two empty strings would also compare equal, so this first proves that the text was
        // refused with a position.
        EXPECT_NE(bytes.find("line"), std::string::npos) << bytes;
        EXPECT_EQ(fastest, bytes);
    }
}

} // namespace
