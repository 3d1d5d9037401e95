/*
 * Turns the bytes of a PNG file into a texture in two stages. The first walks the chunks, takes
 * the size and colour type from the header and joins the image data. The second inflates that data
 * and undoes the row filters, writing each finished row to the texture. A row is rebuilt from the
 * one above it, so rows must be handled top to bottom. The size is checked before the pixel
 * buffers are sized from it.
 */
#include "platform/assets/PngReader.h"

#include "platform/codec/Codec.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace mirelon::platform {
namespace {

constexpr std::array<unsigned char, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG stores integers high byte first, so 00 00 01 00 reads as 256. The unsigned char casts keep a
// negative char from spreading its sign over the higher bits. The caller must have checked that
// four bytes exist at this offset.
std::uint32_t ReadBe32(std::string_view bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Samples per pixel, which is also bytes per pixel because only 8-bit channels get through.
// Palette images (type 3) end in the default case.
int Channels(int colourType) {
    switch (colourType) {
    case 0:
        return 1;
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        throw PngError("unsupported PNG colour type " + std::to_string(colourType));
    }
}

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. Ties must
// go to a, then b, or the result differs from the encoder's. With a=100, b=110, c=100 the estimate
// is 110, so b wins.
unsigned char Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return static_cast<unsigned char>(a);
    }
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

} // namespace

std::shared_ptr<Texture> ReadPng(std::string name, std::string_view bytes) {
    if (bytes.size() < Signature.size() ||
        !std::equal(Signature.begin(), Signature.end(),
                    reinterpret_cast<const unsigned char*>(bytes.data()))) {
        throw PngError("not a PNG file");
    }
    std::size_t at = Signature.size();
    int width = 0;
    int height = 0;
    int colourType = -1;
    std::string compressed;
    bool sawHeader = false;
    bool sawEnd = false;
    while (!sawEnd) {
        // A chunk takes 12 bytes besides its data: length, type and CRC, four each. The length
        // check below keeps the offset within the file, so this subtraction cannot wrap. A file
        // without IEND ends up here as well.
        if (bytes.size() - at < 12) {
            throw PngError("truncated PNG chunk");
        }
        const std::uint32_t length = ReadBe32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        if (length > bytes.size() - at - 12) {
            throw PngError("PNG chunk longer than the file");
        }
        const std::string_view data = bytes.substr(at + 8, length);
        if (type == "IHDR") {
            if (length != 13) {
                throw PngError("bad PNG header");
            }
            const std::uint32_t w = ReadBe32(data, 0);
            const std::uint32_t h = ReadBe32(data, 4);
            if (w == 0 || h == 0 || w > MaxPngSide || h > MaxPngSide) {
                throw PngError("PNG size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
            }
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            if (static_cast<unsigned char>(data[8]) != 8) {
                throw PngError("only 8-bit PNG channels are read");
            }
            colourType = static_cast<unsigned char>(data[9]);
            // Called only for its throw, so an unsupported colour type fails before anything is
            // inflated.
            Channels(colourType);
            if (data[10] != 0 || data[11] != 0 || data[12] != 0) {
                throw PngError("unsupported PNG compression, filter or interlace method");
            }
            sawHeader = true;
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks at any byte, so the pieces are
            // joined before inflating.
            compressed.append(data);
        } else if (type == "IEND") {
            sawEnd = true;
        }
        at += 12 + length;
    }
    if (!sawHeader || compressed.size() < 6) {
        throw PngError("PNG without header or image data");
    }
    const int channels = Channels(colourType);
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    // Each row carries one filter byte in front of its pixels: a 2x2 RGB image has a stride of 6
    // and needs 14 bytes. The figure is inflate's output limit and then the exact size required.
    const std::size_t expected = (stride + 1) * static_cast<std::size_t>(height);
    std::string raw;
    try {
        // A zlib stream: two header bytes, raw DEFLATE, a four-byte checksum.
        raw = codec::InflateRaw(std::string_view(compressed).substr(2, compressed.size() - 6), expected);
    } catch (const codec::CodecError& e) {
        throw PngError(std::string("PNG image data: ") + e.what());
    }
    if (raw.size() != expected) {
        throw PngError("PNG image data has the wrong size");
    }
    // The row above the first one counts as zeros.
    std::vector<unsigned char> previous(stride, 0);
    std::vector<unsigned char> row(stride);
    auto texture = std::make_shared<Texture>(std::move(name), width, height);
    for (int y = 0; y < height; ++y) {
        const std::size_t base = static_cast<std::size_t>(y) * (stride + 1);
        const int filter = static_cast<unsigned char>(raw[base]);
        for (std::size_t i = 0; i < stride; ++i) {
            const int x = static_cast<unsigned char>(raw[base + 1 + i]);
            // The left neighbour is a whole pixel back, not one byte, and is already unfiltered.
            const int a = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0;
            const int b = previous[i];
            const int c = i >= static_cast<std::size_t>(channels) ? previous[i - channels] : 0;
            int value = 0;
            switch (filter) {
            case 0:
                value = x;
                break;
            case 1:
                value = x + a;
                break;
            case 2:
                value = x + b;
                break;
            case 3:
                value = x + (a + b) / 2;
                break;
            case 4:
                value = x + Paeth(a, b, c);
                break;
            default:
                throw PngError("bad PNG row filter " + std::to_string(filter));
            }
            // Filters work modulo 256: x=250 with a=10 gives 260, stored as 4.
            row[i] = static_cast<unsigned char>(value & 0xff);
        }
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &row[static_cast<std::size_t>(x) * channels];
            Rgba colour;
            switch (channels) {
            case 1:
                colour = {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, 1.0f};
                break;
            case 2:
                colour = {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, p[1] / 255.0f};
                break;
            case 3:
                colour = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
                break;
            default:
                colour = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
                break;
            }
            // PNG rows run top to bottom; textures count rows from the bottom.
            texture->SetPixel(x, height - 1 - y, colour);
        }
        // The finished row becomes the one above; the old buffer is overwritten before it is read.
        previous.swap(row);
    }
    texture->Apply();
    return texture;
}

} // namespace mirelon::platform
