#include "platform/json/FastDocument.h"

#include "platform/json/DocumentWalk.h"
#include "platform/json/JsonError.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string>

namespace mirelon::platform::json {

namespace dom = simdjson::dom;
namespace tape = simdjson::internal;

// The letters FastNode reads from the tape (Node.h) are simdjson's own.
static_assert(static_cast<char>(tape::tape_type::ROOT) == 'r');
static_assert(static_cast<char>(tape::tape_type::START_ARRAY) == '[');
static_assert(static_cast<char>(tape::tape_type::START_OBJECT) == '{');
static_assert(static_cast<char>(tape::tape_type::STRING) == '"');
static_assert(static_cast<char>(tape::tape_type::INT64) == 'l');
static_assert(static_cast<char>(tape::tape_type::UINT64) == 'u');
static_assert(static_cast<char>(tape::tape_type::DOUBLE) == 'd');
static_assert(static_cast<char>(tape::tape_type::TRUE_VALUE) == 't');
static_assert(static_cast<char>(tape::tape_type::FALSE_VALUE) == 'f');
static_assert(static_cast<char>(tape::tape_type::NULL_VALUE) == 'n');
static_assert(detail::TapeLetters['n'].words == 1 && detail::TapeLetters['t'].words == 1);
// FastTape::After tells the letters apart by their low six bits and by '[' | 0x20 == '{'.
static_assert([] {
    for (const char c : {'n', 't', 'f', '"', 'l', 'u', 'd', '{', '['}) {
        const unsigned letter = static_cast<unsigned char>(c);
        const bool twoWords = ((FastTape::TwoWordLetters >> (letter & 63)) & 1) != 0;
        const bool container = (letter | 0x20u) == '{';
        if (container != (detail::TapeLetters[letter].words == 0) ||
            (!container && twoWords != (detail::TapeLetters[letter].words == 2))) {
            return false;
        }
    }
    return true;
}());
static_assert(FastParser::Padding >= simdjson::SIMDJSON_PADDING);
static_assert(tape::JSON_VALUE_MASK == 0x00ffffffffffffffULL && tape::JSON_COUNT_MASK == 0xffffff);

namespace {
const std::uint64_t NullWord = std::uint64_t{'n'} << 56;
} // namespace

const FastTape FastNode::NullTape{&NullWord, nullptr};

nlohmann::json FastNode::ToJson() const {
    return detail::ToObjectModel<nlohmann::json>(*this);
}

nlohmann::ordered_json FastNode::ToOrderedJson() const {
    return detail::ToObjectModel<nlohmann::ordered_json>(*this);
}

struct FastParser::Impl {
    dom::parser parser;
    FastTape tape;
};

namespace {

std::unique_ptr<FastParser::Impl> NewParser() {
    auto impl = std::make_unique<FastParser::Impl>();
    // The readers recurse once per level, so the depth is capped as for the object model.
    if (impl->parser.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, MaxDepth) != simdjson::SUCCESS) {
        throw std::bad_alloc();
    }
    return impl;
}

[[noreturn]] void FailParse(std::string_view text, simdjson::error_code error) {
    if (error == simdjson::DEPTH_ERROR) {
        throw JsonError("not JSON: nested deeper than " + std::to_string(MaxDepth) + " levels");
    }
    if (error == simdjson::MEMALLOC || error == simdjson::CAPACITY) {
        throw JsonError(std::string("not JSON: ") + simdjson::error_message(error));
    }
    // simdjson names no position; the object model's parse does, and a text that fails here is
    // the rare case. Neither quotes the text.
    Parse(text);
    throw JsonError(std::string("not JSON: ") + simdjson::error_message(error));
}

} // namespace

FastParser::FastParser() = default;
FastParser::~FastParser() = default;

FastParser::Document::Document(Document&& other) noexcept
    : _own(std::move(other._own)), _busy(other._busy), _root(other._root) {
    other._busy = nullptr;
}

FastParser::Document::~Document() {
    if (_busy != nullptr) {
        *_busy = false;
    }
}

FastParser::Document FastParser::Parse(std::string_view text, bool padded) {
    Document document;
    Impl* impl = nullptr;
    if (!_busy) {
        if (!_impl) {
            _impl = NewParser();
        }
        impl = _impl.get();
    } else {
        document._own = NewParser();
        impl = document._own.get();
    }
    // One leading UTF-8 byte order mark is not part of the value, as for the other readers;
    // simdjson would refuse it. Errors are still told on the whole text.
    std::string_view value = text;
    if (value.starts_with("\xEF\xBB\xBF")) {
        value.remove_prefix(3);
    }
    dom::element root;
    simdjson::error_code error = impl->parser.parse(value.data(), value.size(), !padded).get(root);
    if (error == simdjson::NUMBER_ERROR) {
        // simdjson refuses an integer beyond 64 bits, which the object model reads as a float.
        // Such a rare text is written again in that form (members in their order) so that both
        // readers see the same value; other bad numbers fail here with the object model's text.
        ::mirelon::platform::json::Parse(text);
        const std::string written = nlohmann::ordered_json::parse(text.begin(), text.end()).dump();
        error = impl->parser.parse(written.data(), written.size()).get(root);
    }
    if (error != simdjson::SUCCESS) {
        FailParse(text, error);
    }
    // The root is the value after the tape's first word.
    impl->tape.words = impl->parser.doc.tape.get();
    impl->tape.strings = reinterpret_cast<const char*>(impl->parser.doc.string_buf.get());
    if (static_cast<char>(impl->tape.words[0] >> 56) != 'r') {
        throw JsonError("not JSON: the parser gave no document");
    }
    document._root = FastNode(&impl->tape, 1);
    if (!document._own) {
        _busy = true;
        document._busy = &_busy;
    }
    return document;
}

} // namespace mirelon::platform::json
