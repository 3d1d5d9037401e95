/*
 * Converts byte strings between forms: gzip and raw DEFLATE through zlib, Base64, hex, UTF-16LE
 * and ASCII. The compression functions pick a window setting and share one streaming loop per
 * direction. The functions that take UTF-8 share one strict reader, which turns malformed input
 * into U+FFFD instead of failing. Nothing is kept between calls.
 */
#include "platform/codec/Codec.h"

#include <array>
#include <climits>
#include <cstdint>
#include <zlib.h>

namespace mirelon::platform::codec {
namespace {

// zlib reads the format from this number: negative means bare DEFLATE without header or checksum,
// 16 added means a gzip wrapper. The 15 stands for a 32 KB window.
constexpr int kRawWindow = -15;
constexpr int kGzipWindow = 16 + 15;
constexpr std::size_t kChunk = 64 * 1024;

// zlib counts in uInt; feed large inputs in slices so nothing is truncated.
uInt Slice(std::size_t remaining) {
    return static_cast<uInt>(remaining > UINT_MAX ? UINT_MAX : remaining);
}

// Input goes in by slices and output comes out through a fixed buffer until zlib reports the end
// of the stream. Empty data still yields a complete stream, because the first call already asks to
// finish.
std::string Compress(std::string_view data, int level, int windowBits) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw CodecError("deflate: init failed");
    }
    std::string out;
    std::array<char, kChunk> buffer{};
    const auto* next = reinterpret_cast<const Bytef*>(data.data());
    std::size_t remaining = data.size();
    int rc = Z_OK;
    do {
        // zlib advances next_in and avail_in itself, so a new slice is set only once the last is
        // used up.
        if (zs.avail_in == 0 && remaining > 0) {
            zs.next_in = const_cast<Bytef*>(next);
            zs.avail_in = Slice(remaining);
            next += zs.avail_in;
            remaining -= zs.avail_in;
        }
        // Finishing is asked for once the last slice is handed over, and again until all output is
        // flushed; an earlier Z_FINISH would end the stream before the remaining slices.
        const int flush = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;
        zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
        zs.avail_out = static_cast<uInt>(buffer.size());
        rc = deflate(&zs, flush);
        if (rc == Z_STREAM_ERROR) {
            // z_stream has no destructor, so its state must be freed by hand before throwing.
            deflateEnd(&zs);
            throw CodecError("deflate: stream error");
        }
        out.append(buffer.data(), buffer.size() - zs.avail_out);
    } while (rc != Z_STREAM_END);
    deflateEnd(&zs);
    return out;
}

// Inflates at most maxOutput bytes; what only names the format in error messages. A stream must
// reach its own end marker, so cut-off input throws rather than returning the part decoded so far.
std::string Decompress(std::string_view data, std::size_t maxOutput, int windowBits, const char* what) {
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK) {
        throw CodecError(std::string(what) + ": init failed");
    }
    std::string out;
    std::array<char, kChunk> buffer{};
    const auto* next = reinterpret_cast<const Bytef*>(data.data());
    std::size_t remaining = data.size();
    int rc = Z_OK;
    // Frees zlib's state and throws, so control does not come back from a call to it.
    auto fail = [&](const std::string& message) {
        inflateEnd(&zs);
        throw CodecError(std::string(what) + ": " + message);
    };
    while (true) {
        if (zs.avail_in == 0 && remaining > 0) {
            zs.next_in = const_cast<Bytef*>(next);
            zs.avail_in = Slice(remaining);
            next += zs.avail_in;
            remaining -= zs.avail_in;
        }
        zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
        zs.avail_out = static_cast<uInt>(buffer.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        const std::size_t produced = buffer.size() - zs.avail_out;
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
            fail(zs.msg != nullptr ? zs.msg : "corrupt data");
        }
        // Checked before appending, so out never exceeds the limit and the subtraction cannot
        // wrap. Output of exactly maxOutput bytes passes.
        if (produced > maxOutput - out.size()) {
            inflateEnd(&zs);
            throw CodecOutputLimit(std::string(what) + ": output exceeds " + std::to_string(maxOutput) +
                                   " bytes");
        }
        out.append(buffer.data(), produced);
        if (rc == Z_STREAM_END) {
            break;
        }
        // The output buffer is emptied on each turn, so a lack of progress means that the input
        // ran out before the end marker. Empty input ends here too.
        if (rc == Z_BUF_ERROR || (produced == 0 && zs.avail_in == 0 && remaining == 0)) {
            fail("truncated data");
        }
    }
    inflateEnd(&zs);
    return out;
}

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of the alphabet above, with -1 for other characters, '=' included.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The high half of a byte comes first, so 0x3F gives 3f or 3F depending on digits. Without the
// unsigned char step, bytes above 0x7F could give a negative index.
std::string Hex(std::string_view bytes, const char* digits) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i; rejects overlong forms, surrogates and
// values past U+10FFFF.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this length; a smaller result is an overlong form. C0 80
    // decodes to 0, below 0x80, and is refused.
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        min = 0x10000;
    } else
        return kReplacement;
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it is read next as a lead byte: E2 41 gives
        // U+FFFD and then 'A'.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return kReplacement;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacement;
    return cp;
}

// The lead byte's high bits tell the length and each further byte carries six bits: U+20AC becomes
// E2 82 AC. The value is not checked here, so callers must not pass surrogates or anything past
// U+10FFFF.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Low byte first, whatever the machine's own byte order.
void AppendUnit(std::string& out, std::uint32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

} // namespace

std::string GzipCompress(std::string_view data) {
    return Compress(data, Z_DEFAULT_COMPRESSION, kGzipWindow);
}

std::string GzipDecompressOrPassThrough(std::string_view data, std::size_t maxOutput) {
    // The gzip magic bytes decide; shorter data, empty included, is returned as it is.
    const bool isGzip = data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1F &&
                        static_cast<unsigned char>(data[1]) == 0x8B;
    if (!isGzip) {
        return std::string(data);
    }
    return Decompress(data, maxOutput, kGzipWindow, "gzip");
}

std::string DeflateRaw(std::string_view data) {
    return Compress(data, 9, kRawWindow);
}

std::string InflateRaw(std::string_view data, std::size_t maxOutput) {
    return Decompress(data, maxOutput, kRawWindow, "inflate");
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                                (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                                static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(kBase64Alphabet[(v >> 6) & 63]);
        out.push_back(kBase64Alphabet[v & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One byte left gives two characters and two '=', two bytes give three and one '='. The
        // missing bytes count as zero, which Base64Decode insists on.
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        // Padding counts only in the last group; '=' elsewhere gets -1 from Base64Value and fails
        // the whole text.
        if (last && text[i + 3] == '=')
            padding = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const int value = k >= 4 - padding ? 0 : Base64Value(text[i + static_cast<std::size_t>(k)]);
            if (value < 0) {
                return std::nullopt;
            }
            // TWE= builds 0x4D6100 and yields the bytes 4D 61; TWF= builds 0x4D6140 and is refused
            // below, since its low byte is not zero.
            v = (v << 6) | static_cast<std::uint32_t>(value);
        }
        // Canonical form only: the bits the padding hides must be zero.
        if ((padding == 1 && (v & 0xFF) != 0) || (padding == 2 && (v & 0xFFFF) != 0)) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>((v >> 16) & 0xFF));
        if (padding < 2)
            out.push_back(static_cast<char>((v >> 8) & 0xFF));
        if (padding < 1)
            out.push_back(static_cast<char>(v & 0xFF));
    }
    return out;
}

std::string HexLower(std::string_view bytes) {
    return Hex(bytes, "0123456789abcdef");
}
std::string HexUpper(std::string_view bytes) {
    return Hex(bytes, "0123456789ABCDEF");
}

std::string Utf16LeEncode(std::string_view utf8) {
    std::string out;
    // Enough for any input: no UTF-8 sequence grows to more than twice its length.
    out.reserve(utf8.size() * 2);
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, which splits into
            // D83D and DE00.
            const std::uint32_t v = static_cast<std::uint32_t>(cp) - 0x10000;
            AppendUnit(out, 0xD800 + (v >> 10));
            AppendUnit(out, 0xDC00 + (v & 0x3FF));
        } else {
            AppendUnit(out, static_cast<std::uint32_t>(cp));
        }
    }
    return out;
}

std::string Utf16LeDecode(std::string_view utf16le) {
    if (utf16le.size() % 2 != 0) {
        throw CodecError("UTF-16LE: odd byte count " + std::to_string(utf16le.size()));
    }
    std::string out;
    const std::size_t units = utf16le.size() / 2;
    auto unitAt = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(utf16le[2 * k])) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(utf16le[2 * k + 1])) << 8);
    };
    for (std::size_t k = 0; k < units; ++k) {
        const std::uint32_t unit = unitAt(k);
        if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < units) {
            const std::uint32_t low = unitAt(k + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                // The low half is used up here as well; otherwise it would be decoded again as a
                // lone surrogate.
                ++k;
                continue;
            }
        }
        // A surrogate without its partner becomes U+FFFD, so the output stays valid UTF-8.
        AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : static_cast<char32_t>(unit));
    }
    return out;
}

std::string AsciiEncode(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        // One '?' for each code point, not each byte: a two-byte letter gives a single '?'.
        out.push_back(cp < 0x80 ? static_cast<char>(cp) : '?');
    }
    return out;
}

// Stops at the first malformed sequence; empty text is valid.
bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        if (NextCodePoint(text, i) == kReplacement) {
            // U+FFFD itself is valid; anything else that decoded to it was malformed.
            if (text.substr(start, i - start) != "\xEF\xBF\xBD")
                return false;
        }
    }
    return true;
}

} // namespace mirelon::platform::codec
