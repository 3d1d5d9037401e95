#pragma once

#include "platform/json/Node.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace mirelon::platform::json {

// Parses texts with simdjson, keeping its buffers from one text to the next (its memory grows to
// the largest text parsed). One document at a time: while a document from this parser lives,
// Parse makes a parser of its own for the next one.
class FastParser {
public:
    FastParser();
    ~FastParser();
    FastParser(const FastParser&) = delete;
    FastParser& operator=(const FastParser&) = delete;

    class Document;
    // A text that is not JSON, or nests deeper than MaxDepth, throws JsonError naming the position
    // and the reason only. With `padded`, at least Padding readable bytes follow the text (a
    // string's spare capacity), and simdjson reads it where it is instead of copying it first.
    Document Parse(std::string_view text, bool padded = false);
    static constexpr std::size_t Padding = 64;

    struct Impl; // simdjson's parser

private:
    std::unique_ptr<Impl> _impl;
    bool _busy = false;
};

class FastParser::Document {
public:
    Document(Document&&) noexcept;
    Document& operator=(Document&&) = delete;
    ~Document();

    const FastNode& Root() const { return _root; }

private:
    friend class FastParser;
    Document() = default;

    std::unique_ptr<Impl> _own; // a parser of its own when the shared one was busy
    bool* _busy = nullptr;      // the shared parser's flag, released with the document
    FastNode _root;
};

} // namespace mirelon::platform::json
