#pragma once

// The check of a JSON text before it is read in place (TextNode.h): one byte at a time, or 64
// bytes at a time where the CPU can. Both fill the same spans, token bits and escape bits; the
// byte-wise one alone gives the errors.

#include "platform/json/TextNode.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mirelon::platform::json::detail {

// Checks `text`, its UTF-8 first, and returns the offset of its root value; a text that is not
// JSON throws JsonError naming the position and the reason.
std::uint32_t CheckText(std::string_view text, std::vector<TextSpan>& spans,
                        std::vector<std::uint64_t>& tokens, std::vector<std::uint64_t>& escapes,
                        TextCheckPath path);

// The four hex digits after "\u" at `at` in text[0, size), or -1.
int CodeUnit(const char* text, std::size_t size, std::size_t at);

// Whether this CPU runs the block check with vectors of `width` bits (256 or 512; 0: any).
bool BlockCheckSupported(unsigned width = 0);

// The block check alone, with vectors of `width` bits (0: the widest the CPU has): false for a
// text that is not JSON (the outputs then mean nothing) or when the CPU cannot run it.
bool CheckTextByBlocks(std::string_view text, std::vector<TextSpan>& spans,
                       std::vector<std::uint64_t>& tokens, std::vector<std::uint64_t>& escapes,
                       std::uint32_t& root, unsigned width = 0);

} // namespace mirelon::platform::json::detail
