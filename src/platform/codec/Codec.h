#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Byte codecs. Every function works on byte strings (std::string holding arbitrary bytes).
namespace mirelon::platform::codec {

class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The output would pass the caller's maxOutput: the data may be sound, it is only too large.
class CodecOutputLimit : public CodecError {
public:
    using CodecError::CodecError;
};

// gzip container, default level.
std::string GzipCompress(std::string_view data);
// gzip data (magic 1f 8b) is inflated; anything else is returned unchanged, because servers may
// answer in plain text. Throws CodecError on corrupt gzip, CodecOutputLimit on output past maxOutput.
std::string GzipDecompressOrPassThrough(std::string_view data, std::size_t maxOutput = 256u << 20);

// Raw DEFLATE (no header, window -15), level 9.
std::string DeflateRaw(std::string_view data);
// Throws CodecOutputLimit past maxOutput, CodecError on corrupt or truncated input.
std::string InflateRaw(std::string_view data, std::size_t maxOutput);

// Standard alphabet with '=' padding.
std::string Base64Encode(std::string_view bytes);
// nullopt on malformed text (bad character, bad length, bad padding, non-zero trailing bits).
std::optional<std::string> Base64Decode(std::string_view text);

std::string HexLower(std::string_view bytes);
std::string HexUpper(std::string_view bytes);
// The value of one hex digit of either case, -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// UTF-8 text to UTF-16 little-endian code units (2 bytes each, no byte-order mark) and back.
// Malformed UTF-8 or unpaired surrogates become U+FFFD.
std::string Utf16LeEncode(std::string_view utf8);
// Throws CodecError on an odd byte count.
std::string Utf16LeDecode(std::string_view utf16le);
// One byte per code point: ASCII stays, every other code point becomes '?'.
std::string AsciiEncode(std::string_view utf8);
// Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool IsValidUtf8(std::string_view text);

} // namespace mirelon::platform::codec
