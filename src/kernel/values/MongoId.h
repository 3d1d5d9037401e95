#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace mirelon::kernel {

// The name of every object the game server stores. An id read from the server holds whatever text
// the server sent; client-made ids (MongoIdGenerator) are 24 lower-case hex digits. An id may hold
// no text at all (the default), which stands for "no id".
//
// Records hold thousands of ids, so a text of up to kInlineCapacity characters (a client-made id's
// included) is kept in the id itself and only a longer one on the heap.
class MongoId {
public:
    static constexpr std::size_t kInlineCapacity = 24;

    MongoId() noexcept : _inline {} {}
    explicit MongoId(std::string_view value) : _inline {} { SetText(value); }
    // The decimal text of the number (42 gives "42").
    explicit MongoId(std::int32_t value);

    MongoId(const MongoId& other) : _inline {} {
        if (other._state == kLong) {
            SetLongText(other.Text());
        } else {
            std::memcpy(_inline, other._inline, kInlineCapacity);
            _state = other._state;
        }
    }
    MongoId(MongoId&& other) noexcept : _state(other._state) {
        std::memcpy(_inline, other._inline, kInlineCapacity);
        other._state = kNull;
    }
    MongoId& operator=(const MongoId& other);
    MongoId& operator=(MongoId&& other) noexcept {
        if (this != &other) {
            Release();
            std::memcpy(_inline, other._inline, kInlineCapacity);
            _state = other._state;
            other._state = kNull;
        }
        return *this;
    }
    ~MongoId() { Release(); }

    // Sets the text in place of the one held, without a temporary id (the readers fill the ids of
    // records this way). The text may be a view into this id's own.
    MongoId& Assign(std::string_view value) {
        char* const old = _state == kLong ? _long.data : nullptr;
        if (value.size() <= kInlineCapacity) {
            CopyInPlace(value.data(), value.size());
            _state = static_cast<std::uint8_t>(value.size());
        } else {
            SetLongText(value);
        }
        delete[] old;
        return *this;
    }

    // The text, viewed in this id: valid while the id lives unchanged.
    std::optional<std::string_view> Value() const {
        return IsNull() ? std::nullopt : std::optional<std::string_view>(Text());
    }
    bool IsNull() const { return _state == kNull; }
    // A copy of the text; std::invalid_argument naming "id" for an id without text.
    std::string ToString() const;

    // Ordinal, case-sensitive; two ids without text are equal.
    friend bool operator==(const MongoId& a, const MongoId& b) {
        // A text is held in place exactly when it is short enough, so equal states mean equal
        // forms, and for texts in place equal lengths.
        return a._state == b._state && (a.IsNull() || a.Text() == b.Text());
    }
    // An id without text equals no text.
    friend bool operator==(const MongoId& a, std::string_view text) {
        return !a.IsNull() && a.Text() == text;
    }

    // The hash of the text as a std::string; 0 for an id without text.
    std::size_t GetHashCode() const { return IsNull() ? 0 : std::hash<std::string_view>{}(Text()); }

    // A string, an integer (its decimal text), or an object whose "$id" or "$oid" member holds a
    // string or integer (the last such value in member order wins). Everything else, an object
    // without either member included, gives an id without text; this never throws.
    static MongoId FromJson(const nlohmann::json& json);
    static MongoId FromJson(const nlohmann::ordered_json& json);
    // The text as a JSON string, or JSON null for an id without text.
    nlohmann::json ToJson() const;

private:
    // _state: the length of a text in place (0 to kInlineCapacity), or one of these.
    static constexpr std::uint8_t kLong = 254;
    static constexpr std::uint8_t kNull = 255;

    struct LongText {
        char* data;
        std::size_t size;
    };

    std::string_view Text() const {
        return _state == kLong ? std::string_view(_long.data, _long.size) : std::string_view(_inline, _state);
    }
    // Only on an id that holds no heap text.
    void SetText(std::string_view value) {
        if (value.size() <= kInlineCapacity) {
            std::memcpy(_inline, value.data(), value.size());
            _state = static_cast<std::uint8_t>(value.size());
        } else {
            SetLongText(value);
        }
    }
    void SetLongText(std::string_view value);
    // n (at most kInlineCapacity) bytes into _inline, from a text that may overlap it: every byte
    // is loaded before any is stored, in two overlapping pieces of 16, 8, 4 or 1 bytes, with no
    // call (ids are filled by the thousand).
    void CopyInPlace(const char* from, std::size_t n) {
        if (n >= 16) {
            CopyTwoPieces<16>(from, n);
        } else if (n >= 8) {
            CopyTwoPieces<8>(from, n);
        } else if (n >= 4) {
            CopyTwoPieces<4>(from, n);
        } else if (n > 0) {
            const char first = from[0];
            const char middle = from[n / 2];
            const char last = from[n - 1];
            _inline[0] = first;
            _inline[n / 2] = middle;
            _inline[n - 1] = last;
        }
    }
    // The first and the last W bytes of n (W <= n <= 2W), both loaded before either is stored.
    template <std::size_t W> void CopyTwoPieces(const char* from, std::size_t n) {
        char head[W];
        char tail[W];
        std::memcpy(head, from, W);
        std::memcpy(tail, from + n - W, W);
        std::memcpy(_inline, head, W);
        std::memcpy(_inline + n - W, tail, W);
    }
    void Release() noexcept {
        if (_state == kLong) {
            delete[] _long.data;
        }
    }

    union {
        char _inline[kInlineCapacity];
        LongText _long;
    };
    std::uint8_t _state = kNull;
};

} // namespace mirelon::kernel

template <> struct std::hash<mirelon::kernel::MongoId> {
    std::size_t operator()(const mirelon::kernel::MongoId& id) const noexcept { return id.GetHashCode(); }
};
