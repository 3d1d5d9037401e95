/*
 * Turns integers and texts into the bytes of a cache record and back, and adds the record's
 * framing: header, named values, optional texts and end mark. The reader walks forward through its
 * input, so reads must follow the order of the writes exactly. Any mismatch or shortage throws
 * CacheFormatError, which leaves the reader somewhere inside the record.
 */
#include "content/cache/CacheRecordFormat.h"

#include <limits>

namespace mirelon::content {

void CacheByteWriter::U16(std::uint16_t value) {
    U8(static_cast<std::uint8_t>(value & 0xFF));
    U8(static_cast<std::uint8_t>(value >> 8));
}

void CacheByteWriter::U32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        U8(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

void CacheByteWriter::Text(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw CacheFormatError("text too long for a cache record");
    }
    U32(static_cast<std::uint32_t>(text.size()));
    Raw(text);
}

void CacheByteReader::Need(std::size_t count, const char* what) const {
    // Comparing with what is left, rather than adding count to the position, keeps a huge length
    // from overflowing the sum.
    if (count > Remaining()) {
        throw CacheFormatError(std::string("cache record cut short in ") + what + " at byte " +
                               std::to_string(_position));
    }
}

std::uint8_t CacheByteReader::U8() {
    Need(1, "a byte");
    return static_cast<std::uint8_t>(_bytes[_position++]);
}

std::uint16_t CacheByteReader::U16() {
    Need(2, "a 16-bit value");
    const auto low = U8();
    const auto high = U8();
    // Low byte first: 0x1234 is stored as 34 12, and 0x34 | (0x12 << 8) gives 0x1234 again.
    return static_cast<std::uint16_t>(low | (high << 8));
}

std::uint32_t CacheByteReader::U32() {
    Need(4, "a 32-bit value");
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        value |= static_cast<std::uint32_t>(U8()) << shift;
    }
    return value;
}

// The view points into the reader's input and is valid only as long as those bytes are; Text
// returns a copy instead.
std::string_view CacheByteReader::Raw(std::size_t count) {
    Need(count, "a byte run");
    const std::string_view run = _bytes.substr(_position, count);
    _position += count;
    return run;
}

std::string CacheByteReader::Text() {
    const std::uint32_t length = U32();
    // Raw would check the length too, but here the error can say that a text was cut short.
    Need(length, "a text");
    return std::string(Raw(length));
}

namespace cacheformat {

void WriteHeader(CacheByteWriter& out, std::string_view tag) {
    out.Raw(Magic);
    out.U16(Version);
    out.Text(tag);
}

void ReadHeader(CacheByteReader& in, std::string_view tag) {
    // The size is tested first so that a very short file is reported as no cache record, not as
    // one cut short.
    if (in.Remaining() < Magic.size() || in.Raw(Magic.size()) != Magic) {
        throw CacheFormatError("not a cache record file");
    }
    if (const std::uint16_t version = in.U16(); version != Version) {
        throw CacheFormatError("cache record version " + std::to_string(version) + " is not " +
                               std::to_string(Version));
    }
    if (const std::string found = in.Text(); found != tag) {
        throw CacheFormatError("cache record holds \"" + found + "\", not \"" + std::string(tag) + "\"");
    }
}

void WriteName(CacheByteWriter& out, std::string_view name) {
    out.Text(name);
}

void ExpectName(CacheByteReader& in, std::string_view name) {
    if (const std::string found = in.Text(); found != name) {
        throw CacheFormatError("cache record has \"" + found + "\" where \"" + std::string(name) +
                               "\" belongs");
    }
}

void WriteOptionalText(CacheByteWriter& out, const std::optional<std::string>& text) {
    out.U8(text ? 1 : 0);
    if (text) {
        out.Text(*text);
    }
}

std::optional<std::string> ReadOptionalText(CacheByteReader& in) {
    switch (in.U8()) {
    case 0:
        return std::nullopt;
    case 1:
        return in.Text();
    // Only the two values that WriteOptionalText produces are accepted; another byte means the
    // reader is not at a flag.
    default:
        throw CacheFormatError("cache record has a bad presence flag");
    }
}

void WriteEnd(CacheByteWriter& out) {
    out.Raw(EndMark);
}

void ExpectEnd(CacheByteReader& in) {
    if (in.Remaining() < EndMark.size() || in.Raw(EndMark.size()) != EndMark) {
        throw CacheFormatError("cache record lacks its end mark");
    }
    if (in.Remaining() != 0) {
        throw CacheFormatError("cache record has " + std::to_string(in.Remaining()) + " bytes after its end");
    }
}

} // namespace cacheformat
} // namespace mirelon::content
