/*
 * Turns a texture into the bytes of a PNG file, held in a string. EncodeToPng lays the pixels out
 * as rows of bytes, compresses them, wraps the result as a zlib stream and puts it between a
 * header chunk and an end chunk. The helpers supply the two checksums the format asks for,
 * big-endian numbers and the chunk framing. Strings serve as byte buffers here, so zero bytes
 * inside them are ordinary data.
 */
#include "content/cache/PngEncoding.h"

#include "platform/codec/Codec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace mirelon::content {
namespace {

// The value is inverted on entry and again on exit, so an earlier result passed as crc continues
// that checksum over further data.
std::uint32_t Crc32(std::string_view data, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (const char ch : data) {
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFU] ^ (crc >> 8);
    }
    return ~crc;
}

std::uint32_t Adler32(std::string_view data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char ch : data) {
        // Without the cast, a byte such as 0xFF would add -1 where char is signed. Reducing at
        // each step keeps both sums below 65521, so each fits its 16 bits of the result: the
        // single byte 97 gives a = 98, b = 98 and 0x00620062.
        a = (a + static_cast<unsigned char>(ch)) % 65521U;
        b = (b + a) % 65521U;
    }
    return (b << 16) | a;
}

void PutU32(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value >> 24));
    out.push_back(static_cast<char>(value >> 16));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value));
}

// The length counts the body alone, while the CRC covers type and body. IEND therefore has length
// 0 but still a CRC over its four type bytes.
void PutChunk(std::string& out, std::string_view type, std::string_view body) {
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    std::string typed(type);
    typed.append(body);
    out.append(typed);
    PutU32(out, Crc32(typed));
}

// Out-of-range channels are clamped before scaling, so the cast cannot wrap; 0.5 becomes 127.5 and
// rounds to 128.
unsigned char ToByte(float channel) {
    const float clamped = std::clamp(channel, 0.0f, 1.0f);
    return static_cast<unsigned char>(std::lround(clamped * 255.0f));
}

} // namespace

std::string EncodeToPng(const platform::Texture& texture) {
    const int width = texture.Width();
    const int height = texture.Height();
    std::string raw;
    // Four bytes for each pixel plus one filter byte for each row: a 2 by 2 texture needs 18.
    raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 4 + 1));
    const auto pixels = texture.GetPixels(0, 0, width, height);
    // Texture rows run bottom-up; PNG rows run top-down.
    for (int y = height - 1; y >= 0; --y) {
        // Each PNG row starts with its filter type; 0 means the bytes follow unfiltered.
        raw.push_back('\0');
        for (int x = 0; x < width; ++x) {
            const auto& p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)];
            for (const float channel : {p.r, p.g, p.b, p.a}) {
                raw.push_back(static_cast<char>(ToByte(channel)));
            }
        }
    }
    // A zlib stream around the raw DEFLATE data: header for the best compression, Adler-32 after.
    std::string zlib("\x78\xDA", 2);
    zlib.append(platform::codec::DeflateRaw(raw));
    // The checksum is taken over the uncompressed rows, not over the DEFLATE output.
    PutU32(zlib, Adler32(raw));

    std::string header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain C-string append would stop.
    header.append("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, adaptive filters, no interlace

    std::string out("\x89PNG\r\n\x1A\n", 8);
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", zlib);
    PutChunk(out, "IEND", {});
    return out;
}

} // namespace mirelon::content
