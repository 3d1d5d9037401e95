// The byte codecs on arbitrary bytes: corrupt input ends in CodecError or nullopt, never in a
// crash or an output past the cap, and every decoder agrees with its encoder.

#include "FuzzSupport.h"
#include "platform/codec/Codec.h"

#include <string>

namespace codec = mirelon::platform::codec;
using mirelon::fuzz::Input;

namespace {

// Bounds the output of arbitrary input, since a few compressed bytes can inflate to a huge size.
constexpr std::size_t Cap = 1u << 20;

void Gzip(std::string_view bytes) {
    FUZZ_CHECK(codec::GzipDecompressOrPassThrough(codec::GzipCompress(bytes)) == bytes, "gzip round trip");
    // Gzip data is known by its first two bytes. The size test comes first so that shorter input
    // is never indexed past its end.
    const bool gzip = bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
    try {
        const std::string out = codec::GzipDecompressOrPassThrough(bytes, Cap);
        FUZZ_CHECK(gzip || out == bytes, "plain text passes unchanged");
        FUZZ_CHECK(out.size() <= Cap, "inflated past the cap");
    } catch (const codec::CodecError&) {
        // A failed FUZZ_CHECK aborts and does not throw, so these catch blocks cannot hide one.
        FUZZ_CHECK(gzip, "only gzip input can be corrupt");
    }
}

void Deflate(std::string_view bytes) {
    // The limit is one above the expected size, so it is not zero even for empty input.
    FUZZ_CHECK(codec::InflateRaw(codec::DeflateRaw(bytes), bytes.size() + 1) == bytes, "deflate round trip");
    try {
        const std::string out = codec::InflateRaw(bytes, Cap);
        FUZZ_CHECK(out.size() <= Cap, "inflated past the cap");
    } catch (const codec::CodecError&) {
    }
}

void Base64(std::string_view bytes) {
    const std::string encoded = codec::Base64Encode(bytes);
    FUZZ_CHECK(codec::Base64Decode(encoded) == std::string(bytes), "base64 round trip");
    // Decoding is strict, so whatever decodes has exactly one text form.
    if (const auto decoded = codec::Base64Decode(bytes)) {
        // "QQ==" and "QR==" differ only in unused bits, and a lenient decoder reads both as "A".
        // Only the first is what the encoder writes, so the second must be refused.
        FUZZ_CHECK(codec::Base64Encode(*decoded) == bytes, "accepted base64 is canonical");
    }
}

void Text(std::string_view bytes) {
    const bool valid = codec::IsValidUtf8(bytes);
    const std::string units = codec::Utf16LeEncode(bytes);
    FUZZ_CHECK(units.size() % 2 == 0, "UTF-16 code units are two bytes");
    // Stands outside the try block: the encoder's output must always decode, even when the
    // original bytes were not valid UTF-8.
    const std::string back = codec::Utf16LeDecode(units);
    FUZZ_CHECK(codec::IsValidUtf8(back), "decoded UTF-16 is valid UTF-8");
    FUZZ_CHECK(!valid || back == bytes, "valid UTF-8 survives UTF-16");
    try {
        FUZZ_CHECK(codec::IsValidUtf8(codec::Utf16LeDecode(bytes)), "any UTF-16 decodes to valid UTF-8");
    } catch (const codec::CodecError&) {
        FUZZ_CHECK(bytes.size() % 2 == 1, "only an odd byte count is refused");
    }
    const std::string ascii = codec::AsciiEncode(bytes);
    for (const char c : ascii) {
        // Where char is signed, the byte 0x80 is -128 and would pass the comparison without the
        // cast.
        FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80, "ASCII output");
    }
    FUZZ_CHECK(codec::HexLower(bytes).size() == 2 * bytes.size(), "two hex digits a byte");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    Input input(data, size);
    const std::uint8_t mode = input.Byte();
    const std::string_view bytes = input.Rest();
    // The first byte picks the codec and is not part of its data: 0, 4 and 8 go to Gzip, 3 and 7
    // to Text. Empty input reads as mode 0 with no bytes.
    switch (mode % 4) {
    case 0:
        Gzip(bytes);
        break;
    case 1:
        Deflate(bytes);
        break;
    case 2:
        Base64(bytes);
        break;
    default:
        Text(bytes);
        break;
    }
    return 0;
}
