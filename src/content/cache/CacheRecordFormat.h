#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirelon::content {

// A cache file that is not a record of the expected form: wrong header, version or data type,
// a length past the end, or bytes after the end mark.
class CacheFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Little-endian building blocks of the cache record file.
class CacheByteWriter {
public:
    void U8(std::uint8_t value) { _bytes.push_back(static_cast<char>(value)); }
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    void Raw(std::string_view bytes) { _bytes.append(bytes); }
    // A 32-bit length, then the bytes.
    void Text(std::string_view text);
    const std::string& Bytes() const { return _bytes; }

private:
    std::string _bytes;
};

// Reads what CacheByteWriter wrote; every length is checked against the bytes that are left.
class CacheByteReader {
public:
    explicit CacheByteReader(std::string_view bytes) : _bytes(bytes) {}
    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::string_view Raw(std::size_t count);
    std::string Text();
    std::size_t Remaining() const { return _bytes.size() - _position; }

private:
    void Need(std::size_t count, const char* what) const;

    std::string_view _bytes;
    std::size_t _position = 0;
};

// How a cached data type is written. Each data type names itself with a fixed tag; a file whose
// tag differs is refused, so the file never decides what is built from it.
template <class T> struct CacheDataCodec; // static constexpr std::string_view Tag; Write; Read

template <> struct CacheDataCodec<std::string> {
    static constexpr std::string_view Tag = "text";
    static void Write(CacheByteWriter& out, const std::string& value) { out.Text(value); }
    static std::string Read(CacheByteReader& in) { return in.Text(); }
};

// The record file: magic "MCRF", format version, the data type's tag, then the three named
// values "Identifier", "Data" and "Checksum" in this order, and the end mark "END.".
namespace cacheformat {
inline constexpr std::string_view Magic = "MCRF";
inline constexpr std::uint16_t Version = 1;
inline constexpr std::string_view EndMark = "END.";

void WriteHeader(CacheByteWriter& out, std::string_view tag);
void ReadHeader(CacheByteReader& in, std::string_view tag);
void WriteName(CacheByteWriter& out, std::string_view name);
void ExpectName(CacheByteReader& in, std::string_view name);
void WriteOptionalText(CacheByteWriter& out, const std::optional<std::string>& text);
std::optional<std::string> ReadOptionalText(CacheByteReader& in);
void WriteEnd(CacheByteWriter& out);
void ExpectEnd(CacheByteReader& in);
} // namespace cacheformat

} // namespace mirelon::content
