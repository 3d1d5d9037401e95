/*
 * Checks raw deflate, gzip, Base64, hex and text conversions against zlib, published vectors and
 * hand-made bad input. Compressed data crosses between the codec and zlib in both directions, so
 * an error made alike in packing and unpacking can't cancel itself out. Malformed input is
 * reported in two ways: Base64Decode returns nullopt, while the inflating functions and the UTF-16
 * decoder throw CodecError. The unpacking calls also take an output limit, which the tests probe
 * at its exact edge.
 */
#include "platform/codec/Codec.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace codec = mirelon::platform::codec;

namespace {

// Reference zlib calls, independent of the code under test.
std::string ZlibInflate(const std::string& data, int windowBits) {
    // Zero initialisation matters: null allocator fields make zlib use its own, and inflateInit2
    // reads next_in and avail_in.
    z_stream zs{};
    // The sign and size of windowBits choose the format: -15 is raw deflate without a header, 16 +
    // 15 is gzip.
    EXPECT_EQ(inflateInit2(&zs, windowBits), Z_OK);
    // Output must fit in this 1 MiB, because inflate is called just once and would not reach
    // Z_STREAM_END otherwise. Payload() makes 528,890 bytes, so enlarging it much means enlarging
    // this too.
    std::string out(1 << 20, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    EXPECT_EQ(rc, Z_STREAM_END);
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

std::string ZlibDeflate(const std::string& data, int windowBits) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the worst case for this stream, so a single deflate call with Z_FINISH
    // can complete.
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Compressible, non-trivial payload larger than one internal chunk.
std::string Payload() {
    std::string s;
    for (int i = 0; i < 20000; ++i) {
        s += "{\"id\":" + std::to_string(i) + ",\"name\":\"dino\"}";
        // As 31 is odd, i * 31 % 256 runs through all 256 byte values, NUL included, so the
        // payload is binary and not just text.
        s.push_back(static_cast<char>(i * 31 % 256));
    }
    return s;
}

} // namespace

TEST(CodecDeflate, RawDeflateInteroperatesWithZlibBothWays) {
    const std::string payload = Payload();
    for (const std::string& input : {std::string(), std::string("a"), payload}) {
        EXPECT_EQ(ZlibInflate(codec::DeflateRaw(input), -15), input);
        // The limit equals the exact size, so the empty string is unpacked with a limit of 0 and
        // must still succeed.
        EXPECT_EQ(codec::InflateRaw(ZlibDeflate(input, -15), input.size()), input);
    }
    // Level 9 on repetitive data is far smaller than the input.
    EXPECT_LT(codec::DeflateRaw(payload).size(), payload.size() / 4);
}

TEST(CodecDeflate, InflateRefusesOutputPastLimit) {
    const std::string packed = codec::DeflateRaw(std::string(1000, 'x'));
    // The limit is inclusive: 1000 bytes pass under 1000 and are refused under 999, with no
    // shortened result.
    EXPECT_EQ(codec::InflateRaw(packed, 1000).size(), 1000u);
    EXPECT_THROW(codec::InflateRaw(packed, 999), codec::CodecError);
    // A bomb: 64 MiB of zeros must be refused early under a small cap.
    const std::string bomb = codec::DeflateRaw(std::string(64u << 20, '\0'));
    EXPECT_THROW(codec::InflateRaw(bomb, 1u << 20), codec::CodecError);
}

TEST(CodecDeflate, InflateRejectsCorruptAndTruncatedInput) {
    const std::string packed = codec::DeflateRaw(Payload());
    // The 16 MiB limit is far above the payload's size, so the missing half of the stream is what
    // causes the throw.
    EXPECT_THROW(codec::InflateRaw(packed.substr(0, packed.size() / 2), 1u << 24), codec::CodecError);
    // The low three bits of 0xff announce a final block of type 3, which deflate reserves as
    // invalid.
    EXPECT_THROW(codec::InflateRaw(std::string("\xff\xff\xff\xff", 4), 1024), codec::CodecError);
    // Empty input is not the packed form of an empty string: even that takes a block with an end
    // marker.
    EXPECT_THROW(codec::InflateRaw("", 1024), codec::CodecError);
}

TEST(CodecGzip, RoundTripsAndIsReadableByZlibGzipMode) {
    const std::string payload = Payload();
    const std::string gz = codec::GzipCompress(payload);
    // An assertion, since the next two lines index these bytes.
    ASSERT_GE(gz.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1F);
    EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8B);
    EXPECT_EQ(ZlibInflate(gz, 16 + 15), payload);
    EXPECT_EQ(codec::GzipDecompressOrPassThrough(gz), payload);
    // Gzip made by zlib itself is read too.
    EXPECT_EQ(codec::GzipDecompressOrPassThrough(ZlibDeflate("hello", 16 + 15)), "hello");
}

TEST(CodecGzip, PlainTextPassesThroughUnchanged) {
    // Only 0x1F followed by 0x8B marks gzip. Half the mark, the swapped pair and the empty string
    // are all plain text.
    for (const std::string& text :
         {std::string(), std::string("{\"result\":1}"), std::string("\x1f"), std::string("\x8b\x1f rest")}) {
        EXPECT_EQ(codec::GzipDecompressOrPassThrough(text), text);
    }
}

TEST(CodecGzip, CorruptOrOversizedGzipThrows) {
    std::string gz = codec::GzipCompress(Payload());
    // A gzip trailer is 8 bytes, CRC then length, so cutting 10 also removes the end of the
    // deflate data.
    std::string truncated = gz.substr(0, gz.size() - 10);
    EXPECT_THROW(codec::GzipDecompressOrPassThrough(truncated), codec::CodecError);
    // The last four bytes hold the length, so size - 5 is the CRC's final byte.
    gz[gz.size() - 5] = static_cast<char>(gz[gz.size() - 5] ^ 0x55); // damages the CRC trailer
    EXPECT_THROW(codec::GzipDecompressOrPassThrough(gz), codec::CodecError);
    // Once the two mark bytes match, a bad header is an error; the text is not passed through as
    // it stands.
    EXPECT_THROW(codec::GzipDecompressOrPassThrough(std::string("\x1f\x8bnot gzip", 10)), codec::CodecError);
    EXPECT_THROW(codec::GzipDecompressOrPassThrough(codec::GzipCompress(std::string(5000, 'a')), 4999),
                 codec::CodecError);
}

TEST(CodecBase64, KnownVectors) {
    // One byte left over gives "==", two give "=". The last row splits into the values 0, 15, 63
    // and 62, which covers '/' and '+' as well as a NUL byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(codec::Base64Encode(plain), encoded);
        EXPECT_EQ(codec::Base64Decode(encoded), plain) << encoded;
    }
}

TEST(CodecBase64, MalformedTextIsRejected) {
    // "Zh==" and "Zm9=" have correct length and padding but set bits that decoding would drop, so
    // accepting them would give one value several spellings. "Zm-_" uses the URL-safe alphabet.
    for (const char* bad :
         {"Zg", "Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "=Zg=", "Zh==", "Zm9=", "Zm 9v", "Zm-_"}) {
        EXPECT_EQ(codec::Base64Decode(bad), std::nullopt) << bad;
    }
}

TEST(CodecHex, LowerAndUpper) {
    const std::string bytes("\x00\x0f\xa5\xff", 4);
    EXPECT_EQ(codec::HexLower(bytes), "000fa5ff");
    EXPECT_EQ(codec::HexUpper(bytes), "000FA5FF");
}

TEST(CodecText, Utf16LeAndAscii) {
    // "aé€😀": 1-, 2-, 3- and 4-byte UTF-8; the last needs a surrogate pair.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    // Each unit has its low byte first. For U+1F600, subtracting 0x10000 leaves 0xF600, whose
    // upper and lower ten bits give the pair D83D DE00.
    const std::string units("a\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 10);
    EXPECT_EQ(codec::Utf16LeEncode(text), units);
    EXPECT_EQ(codec::Utf16LeDecode(units), text);
    // One '?' stands for a whole character, not for a byte or a UTF-16 unit.
    EXPECT_EQ(codec::AsciiEncode(text), "a???");
    // Unpaired surrogate and malformed UTF-8 become U+FFFD rather than garbage.
    EXPECT_EQ(codec::Utf16LeDecode(std::string("\x00\xD8"
                                               "b\0",
                                               4)),
              "\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(codec::Utf16LeEncode("\xC3"), std::string("\xFD\xFF", 2));
    // Three bytes can't be split into 16-bit units, which throws, unlike a bad surrogate.
    EXPECT_THROW(codec::Utf16LeDecode(std::string("a\0b", 3)), codec::CodecError);
}

TEST(CodecText, Utf8Validity) {
    // The last entry is U+FFFD itself: valid text, even though the decoders also use it to mark
    // errors.
    for (const char* good : {"", "plain", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xEF\xBF\xBD"}) {
        EXPECT_TRUE(codec::IsValidUtf8(good)) << good;
    }
    // Truncated, stray continuation, overlong '/', encoded surrogate, past U+10FFFF.
    for (const char* bad : {"\xC3", "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ok\xFF"}) {
        EXPECT_FALSE(codec::IsValidUtf8(bad)) << bad;
    }
}
