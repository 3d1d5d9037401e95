#include "platform/json/FastDocument.h"

#include "platform/json/JsonError.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <string>
#include <type_traits>

namespace mirelon::platform::json {

namespace dom = simdjson::dom;

// The node and its cursor hold simdjson's own small value types byte for byte, so that the
// readers' headers need not include simdjson.
static_assert(sizeof(dom::element) == 16 && std::is_trivially_copyable_v<dom::element>);
static_assert(sizeof(dom::array::iterator) == 16 && std::is_trivially_copyable_v<dom::array::iterator>);
static_assert(sizeof(dom::object::iterator) == 16 && std::is_trivially_copyable_v<dom::object::iterator>);

struct FastAccess {
    static dom::element Element(const FastNode& node) {
        dom::element e;
        std::memcpy(static_cast<void*>(&e), node._element, sizeof e);
        return e;
    }
    static FastNode Make(const dom::element& e) {
        FastNode node;
        std::memcpy(node._element, static_cast<const void*>(&e), sizeof e);
        switch (e.type()) {
        case dom::element_type::ARRAY:
            node._kind = JsonKind::Array;
            break;
        case dom::element_type::OBJECT:
            node._kind = JsonKind::Object;
            break;
        case dom::element_type::INT64:
        case dom::element_type::UINT64:
            node._kind = JsonKind::Integer;
            break;
        case dom::element_type::DOUBLE:
            node._kind = JsonKind::Float;
            break;
        case dom::element_type::STRING:
            node._kind = JsonKind::String;
            break;
        case dom::element_type::BOOL:
            node._kind = JsonKind::Boolean;
            break;
        case dom::element_type::NULL_VALUE:
            node._kind = JsonKind::Null;
            break;
        }
        return node;
    }
    template <class T> static T Load(const unsigned char* bytes) {
        T value;
        std::memcpy(static_cast<void*>(&value), bytes, sizeof value);
        return value;
    }
    template <class T> static void Store(unsigned char* bytes, const T& value) {
        std::memcpy(bytes, static_cast<const void*>(&value), sizeof value);
    }
};

namespace {

// The element's type was checked before, so the get cannot fail.
template <class R, class T> void Take(R&& result, T& out) {
    if (std::forward<R>(result).get(out) != simdjson::SUCCESS) {
        out = T{};
    }
}

} // namespace

Scalar FastNode::Load() const {
    const dom::element e = FastAccess::Element(*this);
    Scalar s;
    s.kind = _kind;
    // Each get matches the element's type, so none fails.
    switch (e.type()) {
    case dom::element_type::BOOL:
        Take(e.get_bool(), s.boolean);
        break;
    case dom::element_type::INT64:
        Take(e.get_int64(), s.integer);
        s.unsignedInteger = static_cast<std::uint64_t>(s.integer);
        break;
    case dom::element_type::UINT64:
        s.isUnsigned = true;
        Take(e.get_uint64(), s.unsignedInteger);
        s.integer = static_cast<std::int64_t>(s.unsignedInteger);
        break;
    case dom::element_type::DOUBLE:
        Take(e.get_double(), s.number);
        break;
    case dom::element_type::STRING:
        Take(e.get_string(), s.text);
        break;
    default:
        break;
    }
    return s;
}

FastNode::Cursor FastNode::Begin() const {
    Cursor cursor;
    const dom::element e = FastAccess::Element(*this);
    dom::array array;
    dom::object object;
    if (_kind == JsonKind::Array && e.get_array().get(array) == simdjson::SUCCESS) {
        FastAccess::Store(cursor._at, array.begin());
        FastAccess::Store(cursor._end, array.end());
    } else if (_kind == JsonKind::Object && e.get_object().get(object) == simdjson::SUCCESS) {
        FastAccess::Store(cursor._at, object.begin());
        FastAccess::Store(cursor._end, object.end());
    }
    return cursor;
}

bool FastNode::Cursor::NextElement(FastNode& out) {
    auto at = FastAccess::Load<dom::array::iterator>(_at);
    if (at == FastAccess::Load<dom::array::iterator>(_end)) {
        return false;
    }
    out = FastAccess::Make(*at);
    ++at;
    FastAccess::Store(_at, at);
    return true;
}

bool FastNode::Cursor::NextMember(std::string_view& key, FastNode& out) {
    auto at = FastAccess::Load<dom::object::iterator>(_at);
    if (at == FastAccess::Load<dom::object::iterator>(_end)) {
        return false;
    }
    key = at.key();
    out = FastAccess::Make(at.value());
    ++at;
    FastAccess::Store(_at, at);
    return true;
}

void FastNode::AppendMembers(std::vector<FastMember>& out) const {
    dom::object object;
    if (_kind != JsonKind::Object ||
        FastAccess::Element(*this).get_object().get(object) != simdjson::SUCCESS) {
        return;
    }
    for (const dom::key_value_pair member : object) {
        out.push_back({member.key, KeySignature(member.key), FastAccess::Make(member.value)});
    }
}

namespace {

template <class Json> Json Convert(const FastNode& node) {
    switch (node.Kind()) {
    case JsonKind::Array: {
        Json array = Json::array();
        node.ForEachElement([&](const FastNode& element) { array.push_back(Convert<Json>(element)); });
        return array;
    }
    case JsonKind::Object: {
        Json object = Json::object();
        // Duplicate keys: the last one wins, as in the object model's parse.
        node.ForEachMember([&](std::string_view key, const FastNode& value) {
            object[std::string(key)] = Convert<Json>(value);
        });
        return object;
    }
    default:
        break;
    }
    const Scalar s = node.Load();
    switch (s.kind) {
    case JsonKind::Boolean:
        return Json(s.boolean);
    case JsonKind::Integer:
        // Non-negative integers are unsigned in the object model.
        if (s.isUnsigned || s.integer >= 0) {
            return Json(s.unsignedInteger);
        }
        return Json(s.integer);
    case JsonKind::Float:
        return Json(s.number);
    case JsonKind::String:
        return Json(std::string(s.text));
    default:
        return Json(nullptr);
    }
}

} // namespace

nlohmann::json FastNode::ToJson() const {
    return Convert<nlohmann::json>(*this);
}

nlohmann::ordered_json FastNode::ToOrderedJson() const {
    return Convert<nlohmann::ordered_json>(*this);
}

struct FastParser::Impl {
    dom::parser parser;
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

FastParser::Document FastParser::Parse(std::string_view text) {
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
    dom::element root;
    simdjson::error_code error = impl->parser.parse(text.data(), text.size()).get(root);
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
    document._root = FastAccess::Make(root);
    if (!document._own) {
        _busy = true;
        document._busy = &_busy;
    }
    return document;
}

} // namespace mirelon::platform::json
