#pragma once

// Reads records and values through their field lists, from the object model (Read) or straight
// from a simdjson document (ReadText, ReadFast). Both readers follow the same rules from one
// template; the fast one sees an object's members in document order. Include this in the .cpp
// files that read; record headers need only their Visit function.

#include "platform/core/Log.h"
#include "platform/json/Adapter.h"
#include "platform/json/EnumNames.h"
#include "platform/json/FieldRule.h"
#include "platform/json/JsonError.h"
#include "platform/json/MemberLookup.h"
#include "platform/json/Node.h"
#include "platform/json/ObjectModel.h"
#include "platform/json/TextMembers.h"
#include "platform/json/TextNode.h"
#include "platform/json/Traits.h"
#include "platform/json/TypeRegistry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace mirelon::platform::json {

struct ReadOptions {
    // False: nested records present in the text are filled in place and list items are appended.
    // True: nested records, lists and maps met in the text are made anew.
    bool replaceValues = false;
    // Receives the warnings of a read (a record of an unknown family type left out); without it
    // they go to the engine log.
    std::function<void(const std::string&)> warn;
};

// The state of one read: the options and the path of the member being read, for error texts.
class ReadContext {
public:
    explicit ReadContext(ReadOptions options = {}) : _options(std::move(options)) {}

    bool ReplaceValues() const { return _options.replaceValues; }
    void Warn(const std::string& text) const;

    // One step of the member path, held by the reader's stack frame while that member is read.
    struct Segment {
        std::string_view key;
        std::size_t index;
        bool isIndex;
        const Segment* parent;
    };
    void Push(Segment& segment) {
        segment.parent = _top;
        _top = &segment;
    }
    void Pop(const Segment& segment) { _top = segment.parent; }

    std::string Path() const;
    [[noreturn]] void Fail(std::string reason) const;
    [[noreturn]] void FailExpected(std::string_view expected, JsonKind got) const;
    [[noreturn]] void FailExpected(std::string_view expected, const Scalar& got) const;
    [[noreturn]] void FailExpected(std::string_view expected, const DomNode& got) const {
        FailExpected(expected, got.Kind());
    }
    [[noreturn]] void FailExpected(std::string_view expected, const FastNode& got) const {
        FailExpected(expected, got.Kind());
    }
    [[noreturn]] void FailExpected(std::string_view expected, const TextNode& got) const {
        FailExpected(expected, got.Kind());
    }

    // The members of the fast documents' objects being read, innermost last.
    std::vector<FastMember>& FastMembers() { return _fastMembers; }
    // The same for texts read in place.
    std::vector<TextMember>& TextMembers() { return _textMembers; }

private:
    ReadOptions _options;
    const Segment* _top = nullptr;
    std::vector<FastMember> _fastMembers;
    std::vector<TextMember> _textMembers;
};

namespace detail {

class PathGuard {
public:
    PathGuard(ReadContext& context, std::string_view key)
        : _context(context), _segment{key, 0, false, nullptr} {
        context.Push(_segment);
    }
    PathGuard(ReadContext& context, std::size_t index)
        : _context(context), _segment{{}, index, true, nullptr} {
        context.Push(_segment);
    }
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;
    ~PathGuard() { _context.Pop(_segment); }

private:
    ReadContext& _context;
    ReadContext::Segment _segment;
};

// The member `key` of an object: the exact key first, then one that differs only in letter case.
const nlohmann::json* FindMember(const nlohmann::json& object, std::string_view key);

// An object's members while a record is filled from it, with the same lookup: the exact key first
// (the last one of that name, as the object model keeps it), then the first one in document order
// that differs only in letter case.
class DomMembers {
public:
    DomMembers(const DomNode& object, ReadContext&) : _object(object.Json()) {}
    std::optional<DomNode> Find(std::string_view key) const {
        const nlohmann::json* j = FindMember(_object, key);
        return j != nullptr ? std::optional<DomNode>(DomNode(*j)) : std::nullopt;
    }

private:
    const nlohmann::json& _object;
};

class FastMembers {
public:
    // Inlined where a record is read, so that the look-up's state stays in registers for its Finds.
    [[gnu::always_inline]] FastMembers(const FastNode& object, ReadContext& context)
        : _tape(object.Tape()), _all(context.FastMembers()) {
        // One pass: each member's entry and its slot. Kept in locals, as the stores to the slots
        // may alias anything else.
        const std::uint64_t word = _tape->words[object.Index()];
        if ((word >> 56) != '{') {
            return; // no members: every Find misses
        }
        const std::size_t first = object.Index() + 1;
        const std::size_t last = static_cast<std::uint32_t>(word) - 1;
        if (((word >> 32) & 0xffffff) > ShortObject) {
            GatherLong(first, last);
            return;
        }
        // The tape's pointers in a local copy: the byte stores to the slots could alias them, and
        // would make every step load them again.
        const FastTape tape = *_tape;
        std::uint64_t signatures = 0;
        bool shared = false;
        std::size_t n = 0;
        std::size_t i = first;
        for (; i < last && n < ShortObject; i = tape.After(i + 1), ++n) {
            const std::uint32_t signature = KeySignature(tape.TextAt(i));
            StoreMember(_short[n], FastMember{static_cast<std::uint32_t>(i), signature});
            const unsigned slot = SignatureSlot(signature);
            const std::uint64_t bit = std::uint64_t{1} << slot;
            if ((signatures & bit) != 0) {
                _slots[slot] = SharedSlot;
                shared = true;
            } else {
                _slots[slot] = static_cast<std::uint8_t>(n);
            }
            signatures |= bit;
        }
        if (i < last) { // more members than the tape's count gave
            GatherLong(first, last);
            return;
        }
        _signatures = signatures;
        _count = n;
        _duplicates = shared && HasRepeatedKey();
    }
    FastMembers(const FastMembers&) = delete;
    FastMembers& operator=(const FastMembers&) = delete;
    ~FastMembers() {
        if (_long) {
            _all.resize(_begin);
        }
    }
    // Inlined where a record's Visit asks for a key, so the key's signature, slot and comparison
    // are worked out at compile time for the two common answers: absent, and the one member on the
    // key's slot (whatever order the fields come in).
    [[gnu::always_inline]] std::optional<FastNode> Find(std::string_view key) {
        const std::uint32_t signature = KeySignature(key);
        const unsigned slot = SignatureSlot(signature);
        if ((_signatures & (std::uint64_t{1} << slot)) == 0) {
            return std::nullopt;
        }
        // A repeated key (and a key in two letter cases) shares a slot, so a slot that holds one
        // member answers whether or not the object repeats some other key.
        const std::uint8_t at = _slots[slot];
        if (at != SharedSlot) {
            const FastMember m = Members()[at];
            if (m.signature != signature) {
                // The key, in any letter case, would have this signature and so this slot.
                return std::nullopt;
            }
            if (SameKey(_tape->TextAt(m.key), key)) {
                return FastNode(_tape, m.key + 1);
            }
        }
        return FindAnywhere(key, signature);
    }

private:
    // Objects of up to this many members keep them here; longer ones in the read's shared list.
    static constexpr std::size_t ShortObject = 16;

    const FastMember* Members() const { return _long ? _all.data() + _begin : _short; }
    // One 8-byte store: Find loads a member whole, often while the store is still in flight, and a
    // load that spans two smaller stores waits for both to complete instead of taking their value.
    [[gnu::always_inline]] static void StoreMember(FastMember& to, const FastMember& member) {
        const auto bits = std::bit_cast<std::uint64_t>(member);
        std::memcpy(&to, &bits, sizeof bits);
    }
    [[gnu::always_inline]] static bool SameKey(std::string_view a, std::string_view key) {
        return a.size() == key.size() && SameKeyBytes(a.data(), key.data(), key.size());
    }
    void GatherLong(std::size_t first, std::size_t last);
    bool HasRepeatedKey() const;
    [[gnu::noinline]] std::optional<FastNode> FindAnywhere(std::string_view key, std::uint32_t signature);

    const FastTape* _tape;
    std::vector<FastMember>& _all;
    std::size_t _begin = 0;        // a long object's first member in _all
    std::size_t _count = 0;        // members
    std::size_t _next = 0;         // where the next search starts
    std::uint64_t _signatures = 0; // SignatureBit of every member
    bool _long = false;            // the members are in _all
    bool _duplicates = false;      // a key appears more than once
    // By signature slot, the member that is the only one on it, or SharedSlot. Set only for the
    // slots whose bit is in _signatures; only those are read.
    std::uint8_t _slots[64];
    FastMember _short[ShortObject];
};

template <class Node> struct MembersOf;
template <> struct MembersOf<DomNode> { using type = DomMembers; };
template <> struct MembersOf<FastNode> { using type = FastMembers; };
template <> struct MembersOf<TextNode> { using type = TextMembers; };

// Nodes whose common scalars are read without the full rules (ReadCommonScalar).
template <class Node>
constexpr bool HasDirectScalars = std::is_same_v<Node, FastNode> || std::is_same_v<Node, TextNode>;

void ReadBool(const Scalar& j, bool& out, ReadContext& context);
void ReadString(const Scalar& j, std::string& out, ReadContext& context);
std::int64_t ReadSigned(const Scalar& j, std::int64_t min, std::int64_t max, ReadContext& context);
std::uint64_t ReadUnsigned(const Scalar& j, std::uint64_t max, ReadContext& context);
double ReadDouble(const Scalar& j, ReadContext& context);
float ReadFloat(const Scalar& j, ReadContext& context);
// An enumeration: the index of the member whose name matches in any letter case, else the number.
struct EnumText {
    const std::string_view* names;
    const std::int64_t* values;
    std::size_t count;
    bool flags;
};
std::int64_t ReadEnumValue(const Scalar& j, const EnumText& table, std::int64_t min, std::uint64_t max,
                           ReadContext& context);
void WarnUnknownType(std::string_view type, std::string_view baseName, const ReadContext& context);
void WarnRefusedFamilyRecord(std::string_view type, std::string_view baseName, const std::string& path,
                             const std::string& reason, const ReadContext& context);
// The text of a "type" member: a string as it is, a number as its text, anything else empty.
std::string TypeText(const Scalar& type);

template <class F> void CallAdapter(ReadContext& context, F&& call) {
    try {
        call();
    } catch (const JsonError& e) {
        if (!e.Path().empty()) {
            throw;
        }
        context.Fail(e.Reason());
    } catch (const nlohmann::json::exception& e) {
        context.Fail(e.what());
    }
}

// By signature slot: no name, or the one name on it, or SharedName.
inline constexpr std::uint8_t NoName = 0xfe;
inline constexpr std::uint8_t SharedName = 0xff;

template <class E> struct EnumTable {
    static constexpr std::size_t Count = std::size(EnumNames<E>::Members);
    std::string_view names[Count];
    std::int64_t values[Count];
    std::uint32_t signatures[Count];
    std::uint8_t slots[64];
    constexpr EnumTable() : names{}, values{}, signatures{}, slots{} {
        for (std::uint8_t& slot : slots) {
            slot = NoName;
        }
        for (std::size_t i = 0; i < Count; ++i) {
            names[i] = EnumNames<E>::Members[i].name;
            values[i] = static_cast<std::int64_t>(EnumNames<E>::Members[i].value);
            signatures[i] = KeySignature(names[i]);
            std::uint8_t& slot = slots[SignatureSlot(signatures[i])];
            slot = slot == NoName && i < NoName ? static_cast<std::uint8_t>(i) : SharedName;
        }
    }
};
template <class E> inline constexpr EnumTable<E> EnumTableOf{};

// Whether n bytes are equal once ASCII capitals are made small: a word at a time, each byte
// folded by a few masks (only 'A' to 'Z' change, so bytes of other texts never match by folding).
[[gnu::always_inline]] inline bool SameBytesIgnoringCase(const char* a, const char* b, std::size_t n) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const auto fold = [](std::uint64_t x) {
        const std::uint64_t low = x & (0x7f * ones);
        const std::uint64_t upper =
            (low + (0x80 - 'A') * ones) & ~(low + (0x80 - 'Z' - 1) * ones) & ~x & (0x80 * ones);
        return x | (upper >> 2);
    };
    return SameWords(a, b, n, fold);
}

// The exact name wherever it is, else the first that differs only in ASCII letter case, in one
// pass; null when neither is there.
inline const std::int64_t* MatchEnumName(std::string_view text, const std::string_view* names,
                                         const std::int64_t* values, std::size_t count) {
    const std::int64_t* folded = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view name = names[i];
        if (name.size() != text.size()) {
            continue;
        }
        if (SameKeyBytes(name.data(), text.data(), text.size())) {
            return &values[i];
        }
        if (folded == nullptr && SameBytesIgnoringCase(name.data(), text.data(), text.size())) {
            folded = &values[i];
        }
    }
    return folded;
}

// MatchEnumName's rule over the names of E that share the text's signature slot (SharedName).
template <class E>
[[gnu::noinline]] const std::int64_t* MatchEnumNameOnSharedSlot(std::string_view text,
                                                                std::uint32_t signature) {
    constexpr const EnumTable<E>& table = EnumTableOf<E>;
    const std::int64_t* folded = nullptr;
    for (std::size_t i = 0; i < table.Count; ++i) {
        // The signature keeps the length modulo 65536 only.
        if (table.signatures[i] != signature || table.names[i].size() != text.size()) {
            continue;
        }
        if (SameKeyBytes(table.names[i].data(), text.data(), text.size())) {
            return &table.values[i];
        }
        if (folded == nullptr && SameBytesIgnoringCase(table.names[i].data(), text.data(), text.size())) {
            folded = &table.values[i];
        }
    }
    return folded;
}

// MatchEnumName's rule over E's names, looking only at those with the text's signature (only they
// can match it, exactly or in another letter case); most signature slots hold one name or none.
// Inlined where a name is read: the one candidate is compared byte for byte before in any letter
// case (names come in their own case), and only a shared slot costs a call.
template <class E>
[[gnu::always_inline]] inline const std::int64_t* MatchEnumNameBySignature(std::string_view text) {
    constexpr const EnumTable<E>& table = EnumTableOf<E>;
    const std::uint32_t signature = KeySignature(text);
    const std::uint8_t only = table.slots[SignatureSlot(signature)];
    if (only == NoName) {
        return nullptr;
    }
    if (only != SharedName) {
        // The one candidate, whether the text is its name exactly or in another letter case.
        const std::string_view name = table.names[only];
        if (table.signatures[only] != signature || name.size() != text.size()) {
            return nullptr;
        }
        if (SameKeyBytes(name.data(), text.data(), text.size()) ||
            SameBytesIgnoringCase(name.data(), text.data(), text.size())) {
            return &table.values[only];
        }
        return nullptr;
    }
    return MatchEnumNameOnSharedSlot<E>(text, signature);
}

// An enumeration name as it usually comes (no blank at either end, not a number), matched by
// MatchEnumName's rule, with the names' signatures worked out at compile time. Null leaves the text
// to ReadEnumValue.
template <class E> const std::int64_t* MatchPlainEnumName(std::string_view text) {
    if (text.empty()) {
        return nullptr;
    }
    const char first = text.front();
    const char last = text.back();
    if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == ' ' || first == '\t' ||
        last == ' ' || last == '\t') {
        return nullptr;
    }
    return MatchEnumNameBySignature<E>(text);
}

// A document's text matched by MatchPlainEnumName; false leaves the value to the full rules.
template <class E>
constexpr bool IsPlainEnum = [] {
    if constexpr (std::is_enum_v<E>) {
        return NamedEnum<E> && !IsFlagsEnum<E>();
    } else {
        return false;
    }
}();
template <class E, class Node> [[gnu::always_inline]] inline bool ReadPlainEnumName(const Node& j, E& out) {
    if (j.IsString()) {
        if (const std::int64_t* value = MatchPlainEnumName<E>(j.Text())) {
            out = static_cast<E>(static_cast<std::underlying_type_t<E>>(*value));
            return true;
        }
    }
    return false;
}

// The last flag list a thread matched for one flag set, and its value: a catalogue's products
// repeat a few lists, and comparing a list's bytes costs less than splitting and matching it again.
struct FlagListMemo {
    static constexpr std::size_t Capacity = 64;
    std::size_t length = 0; // 0: none kept
    std::int64_t value = 0;
    char text[Capacity];
};
template <class E> inline constinit thread_local FlagListMemo LastFlagList{};

// A flag set's text as a comma list of names ("a, b"), each part without its blanks matched by
// MatchEnumName's rule, combined as the full rules combine them; false leaves the text to
// ReadEnumValue (a number, an empty part, a part that names no flag), which gives its errors.
template <class E> bool MatchFlagNames(std::string_view text, std::int64_t& out) {
    FlagListMemo& memo = LastFlagList<E>;
    if (memo.length == text.size() && memo.length != 0 && SameKeyBytes(memo.text, text.data(), text.size())) {
        out = memo.value;
        return true;
    }
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::int64_t combined = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = start;
        while (end < text.size() && text[end] != ',') {
            ++end;
        }
        std::size_t first = start;
        std::size_t last = end;
        while (first < last && blank(text[first])) {
            ++first;
        }
        while (last > first && blank(text[last - 1])) {
            --last;
        }
        if (first == last) {
            return false;
        }
        const char lead = text[first];
        if (start == 0 && ((lead >= '0' && lead <= '9') || lead == '-' || lead == '+')) {
            return false; // a number text
        }
        const std::int64_t* value = MatchEnumNameBySignature<E>(text.substr(first, last - first));
        if (value == nullptr) {
            return false;
        }
        combined |= *value;
        if (end == text.size()) {
            out = combined;
            if (text.size() <= FlagListMemo::Capacity) {
                std::memcpy(memo.text, text.data(), text.size());
                memo.length = text.size();
                memo.value = combined;
            }
            return true;
        }
        start = end + 1;
    }
}

template <class E, class Node> [[gnu::always_inline]] inline bool ReadPlainFlagNames(const Node& j, E& out) {
    std::int64_t value = 0;
    if (j.IsString() && MatchFlagNames<E>(j.Text(), value)) {
        out = static_cast<E>(static_cast<std::underlying_type_t<E>>(value));
        return true;
    }
    return false;
}

// A flag set whose names are read by ReadPlainFlagNames before the full rules.
template <class E>
constexpr bool IsPlainFlags = [] {
    if constexpr (std::is_enum_v<E>) {
        return NamedEnum<E> && IsFlagsEnum<E>();
    } else {
        return false;
    }
}();

template <class Node, class T> void ReadValue(const Node& j, T& out, ReadContext& context);
template <class T, class Node> void FillRecordFrom(T& record, const Node& object, ReadContext& context);

// A value to read into. Adapted types without a default constructor supply one by Adapter<T>::Empty().
template <class T> T Fresh() {
    if constexpr (std::is_default_constructible_v<T>) {
        return T{};
    } else {
        return Adapter<T>::Empty();
    }
}

template <class T>
constexpr bool ResetsOnNull = std::is_same_v<T, std::string> || IsVector<T>::value || IsSet<T>::value ||
                              StringKeyedMap<T> || Record<T> || IsUniquePtr<T>::value;

template <class T> struct IsStdMap : std::false_type {};
template <class K, class V, class C, class A> struct IsStdMap<std::map<K, V, C, A>> : std::true_type {};

template <class T>
constexpr bool IsScalarTarget =
    Integer<T> || std::is_floating_point_v<T> || std::is_enum_v<T> || std::is_same_v<T, bool>;

// The "type" member of a fast document's object by the members' rule (the last exact key, else the
// first that differs in letter case), in one pass without gathering the members.
std::optional<FastNode> FindTypeMember(const FastNode& object);
std::optional<TextNode> FindTypeMember(const TextNode& object);
inline std::optional<DomNode> FindTypeMember(const DomNode& object) {
    const nlohmann::json* j = FindMember(object.Json(), "type");
    return j != nullptr ? std::optional<DomNode>(DomNode(*j)) : std::nullopt;
}

// The text of a "type" member; `storage` holds it when it is not a text in the document.
template <class Node> std::string_view TypeTextOfScalar(const Node& type, std::string& storage) {
    const Scalar scalar = type.Load();
    if (scalar.kind == JsonKind::String) {
        return scalar.text;
    }
    storage = TypeText(scalar);
    return storage;
}

template <class Node>
[[gnu::always_inline]] inline std::string_view TypeTextOf(const std::optional<Node>& type,
                                                          std::string& storage) {
    if (!type) {
        return {};
    }
    if constexpr (std::is_same_v<Node, FastNode>) {
        if (type->IsString()) { // the usual form, inline and without building a scalar
            return type->Text();
        }
    }
    return TypeTextOfScalar(*type, storage);
}

template <class Node> std::string_view TypeMemberText(const Node& object, std::string& storage) {
    return TypeTextOf(FindTypeMember(object), storage);
}

// The object a family's Create sees: the object model's own value, or one made from the fast
// document on first use.
class DomObjectSource final : public ObjectSource {
public:
    explicit DomObjectSource(const DomNode& node) : _json(node.Json()) {}
    const nlohmann::json& Json() const override { return _json; }

private:
    const nlohmann::json& _json;
};

class FastObjectSource final : public ObjectSource {
public:
    explicit FastObjectSource(const FastNode& node) : _node(node) {}
    const nlohmann::json& Json() const override {
        if (!_json) {
            _json = _node.ToJson();
        }
        return *_json;
    }

private:
    FastNode _node;
    mutable std::optional<nlohmann::json> _json;
};

class TextObjectSource final : public ObjectSource {
public:
    explicit TextObjectSource(const TextNode& node) : _node(node) {}
    const nlohmann::json& Json() const override {
        if (!_json) {
            _json = _node.ToJson();
        }
        return *_json;
    }

private:
    TextNode _node;
    mutable std::optional<nlohmann::json> _json;
};

template <class Node> struct ObjectSourceOf;
template <> struct ObjectSourceOf<DomNode> { using type = DomObjectSource; };
template <> struct ObjectSourceOf<FastNode> { using type = FastObjectSource; };
template <> struct ObjectSourceOf<TextNode> { using type = TextObjectSource; };

// The family's record for `type`, filled by fill(entry, instance). When Create gives nothing, one
// warning; when filling the class that `type` names fails, one warning naming the field, and the
// record is refused (null). Exceptions of Create itself reach the caller.
template <class B, class Node, class Fill>
std::unique_ptr<B> CreateFamilyRecord(const TypeRegistry<B>& registry, const Node& j, std::string_view type,
                                      ReadContext& context, Fill&& fill) {
    const typename ObjectSourceOf<Node>::type source(j);
    std::unique_ptr<B> instance = registry.Create(type, source);
    const auto* entry = instance ? registry.EntryOf(*instance) : nullptr;
    if (entry == nullptr) {
        WarnUnknownType(type, registry.BaseName(), context);
        return instance;
    }
    try {
        fill(*entry, *instance);
    } catch (const std::exception& e) {
        // A family's fallback for a type it does not know keeps what it could read, as it did
        // before; a record of the class its type names is refused whole.
        if (entry->name != type) {
            WarnUnknownType(type, registry.BaseName(), context);
            return instance;
        }
        const auto* json = dynamic_cast<const JsonError*>(&e);
        WarnRefusedFamilyRecord(type, registry.BaseName(), json != nullptr ? json->Path() : context.Path(),
                                json != nullptr ? json->Reason() : std::string(e.what()), context);
        return nullptr;
    }
    return instance;
}

template <class B, class Node>
std::unique_ptr<B> ReadPolymorphicWith(const TypeRegistry<B>& registry, const Node& j, ReadContext& context) {
    if (j.Kind() == JsonKind::Null) {
        return nullptr;
    }
    if (j.Kind() != JsonKind::Object) {
        context.FailExpected("object", j);
    }
    std::string storage;
    using Entry = typename TypeRegistry<B>::Entry;
    if constexpr (std::is_same_v<Node, FastNode>) {
        // A fast document's object is gathered once: for its "type" and then for its fields.
        FastMembers members(j, context);
        const std::string_view type = TypeTextOf(members.Find("type"), storage);
        return CreateFamilyRecord(registry, j, type, context, [&](const Entry& entry, B& instance) {
            entry.fillFast(instance, members, context);
        });
    } else if constexpr (std::is_same_v<Node, TextNode>) {
        return CreateFamilyRecord(
            registry, j, TypeMemberText(j, storage), context,
            [&](const Entry& entry, B& instance) { entry.fillText(instance, j, context); });
    } else {
        return CreateFamilyRecord(
            registry, j, TypeMemberText(j, storage), context,
            [&](const Entry& entry, B& instance) { entry.fill(instance, j.Json(), context); });
    }
}

template <class B, class Node> std::unique_ptr<B> ReadPolymorphic(const Node& j, ReadContext& context) {
    return ReadPolymorphicWith<B>(Polymorphic<B>::Registry(), j, context);
}

// A record list item made in the list as `T()` makes it (guaranteed elision from the conversion).
// GCC's generic tuning clears an object of more than 32 bytes with `rep stos`, which costs about
// 15 ns a record on current processors; the cost model of a newer tuning clears it with vector
// stores. A tuning picks no instructions the target lacks.
template <class T> struct NewRecord {
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    [[gnu::target("tune=icelake-server")]]
#endif
    operator T() const {
        return T();
    }
};
struct UnrelatedArgument {};
// Records that a constructor template could build from NewRecord itself take the plain way.
template <class T>
concept MadeAsNewRecord = Record<T> && std::is_default_constructible_v<T> &&
    std::is_move_constructible_v<T> && !std::is_constructible_v<T, UnrelatedArgument>;

// A list's record that reads itself from a parsed document or a text when it holds the record's
// usual form (`bool ReadUsual(const Node&)`: its exact keys, each once, each value in its usual form,
// nothing that could fail or warn), for a large list of one record type where the field list's
// look-ups cost more than the parse. It returns false for anything else, part-filled.
template <class Item, class Node>
concept ReadsUsualForm = HasDirectScalars<Node> && std::is_default_constructible_v<Item> &&
    requires(Item& record, const Node& j) {
    { record.ReadUsual(j) } -> std::same_as<bool>;
};

template <class Node, class T> void ReadElement(const Node& j, T& container, ReadContext& context) {
    using Item = typename T::value_type;
    if constexpr (IsVector<T>::value) {
        // Filled in place; an item that fails to read does not stay in the list.
        if constexpr (MadeAsNewRecord<Item>) {
            container.emplace_back(NewRecord<Item>{});
        } else if constexpr (std::is_default_constructible_v<Item>) {
            container.emplace_back();
        } else {
            container.push_back(Fresh<Item>());
        }
        try {
            if constexpr (ReadsUsualForm<Item, Node>) {
                // What the record refuses is read again into a new one by its field list's rules,
                // so that their errors, warnings and leftovers stay as they are.
                if (container.back().ReadUsual(j)) {
                    return;
                }
                container.back() = Item();
            }
            ReadValue(j, container.back(), context);
        } catch (...) {
            container.pop_back();
            throw;
        }
    } else {
        Item item = Fresh<Item>();
        ReadValue(j, item, context);
        container.insert(container.end(), std::move(item)); // ordered texts append cheaply
    }
}

// An adapter reads from the object model. One with ReadNode(node, out) reads either reader's node
// itself (in whole or for the forms it knows, handing the rest on); otherwise the fast reader hands
// one that reads members in document order (ReadOrdered) an ordered value, any other the plain one.
template <class A, class T, class Node> void ReadAdapted(const Node& j, T& out) {
    if constexpr (requires { A::ReadNode(j, out); }) {
        A::ReadNode(j, out);
    } else if constexpr (std::is_same_v<Node, DomNode>) {
        A::Read(j.Json(), out);
    } else if constexpr (requires(const nlohmann::ordered_json& o) { A::ReadOrdered(o, out); }) {
        A::ReadOrdered(j.ToOrderedJson(), out);
    } else {
        A::Read(j.ToJson(), out);
    }
}

// A member converter: one with ReadNode(node, member) reads through the node view (so the fast
// reader stays on its document); otherwise as for adapters.
template <class C, class T, class Node> void ReadConverted(const C& converter, const Node& j, T& out) {
    if constexpr (requires { converter.ReadNode(j, out); }) {
        converter.ReadNode(j, out);
    } else if constexpr (std::is_same_v<Node, DomNode>) {
        converter.Read(j.Json(), out);
    } else if constexpr (requires(const nlohmann::ordered_json& o) { converter.ReadOrdered(o, out); }) {
        converter.ReadOrdered(j.ToOrderedJson(), out);
    } else {
        converter.Read(j.ToJson(), out);
    }
}

// Room for a list's or map's items before they are read, when it starts empty. The count comes from
// the text, so the room is capped: a short text of many small values must not claim a large heap.
template <class T, class Node> void ReserveFor(T& out, const Node& j) {
    if constexpr (requires { out.reserve(std::size_t{}); }) {
        constexpr std::size_t maxReserved = (std::size_t{16} << 20) / sizeof(typename T::value_type);
        if (out.empty()) {
            out.reserve(std::min(j.Size(), maxReserved));
        }
    }
}

// Sets `out` to v when it is in T's range.
template <class T> [[gnu::always_inline]] inline bool SignedFits(std::int64_t v, T& out) {
    if constexpr (std::is_signed_v<T>) {
        if (v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max()) {
            out = static_cast<T>(v);
            return true;
        }
    } else if (v >= 0 && static_cast<std::uint64_t>(v) <= std::numeric_limits<T>::max()) {
        out = static_cast<T>(v);
        return true;
    }
    return false;
}

// An enumeration given as an integer within its underlying type, taken as the full rules take it;
// false leaves the value to them.
template <class E, class Node> [[gnu::always_inline]] inline bool ReadEnumNumber(const Node& j, E& out) {
    std::int64_t v = 0;
    if constexpr (std::is_same_v<Node, FastNode>) {
        if (!j.IsSigned()) {
            return false;
        }
        v = j.Signed();
    } else if (!j.TrySigned(v)) {
        return false;
    }
    std::underlying_type_t<E> value{};
    if (!SignedFits(v, value)) {
        return false;
    }
    out = static_cast<E>(value);
    return true;
}

// The usual form of a text, boolean or number member straight from the tape; false leaves the
// value to the full rules (other forms, values out of range, errors).
template <class T> [[gnu::always_inline]] inline bool ReadCommonScalar(const FastNode& j, T& out) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (j.IsString()) {
            // A new record's text is empty, and appending to it skips most of assign's work.
            if (out.empty()) {
                out.append(j.Text());
            } else {
                out.assign(j.Text());
            }
            return true;
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        const int b = j.Boolean();
        if (b >= 0) {
            out = b == 1;
            return true;
        }
    } else if constexpr (Integer<T>) {
        return j.IsSigned() && SignedFits(j.Signed(), out);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.IsDouble()) {
            const double d = j.Double();
            if constexpr (std::is_same_v<T, float>) {
                if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
                    return false;
                }
            }
            out = static_cast<T>(d);
            return true;
        }
        if (j.IsSigned()) {
            out = static_cast<T>(static_cast<double>(j.Signed()));
            return true;
        }
    }
    return false;
}

// The same straight from a text: one look at the value's bytes, inlined where it is read.
template <class T> [[gnu::always_inline]] inline bool ReadCommonScalar(const TextNode& j, T& out) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (j.IsString()) {
            out.assign(j.Text());
            return true;
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        const int b = j.Boolean();
        if (b >= 0) {
            out = b == 1;
            return true;
        }
    } else if constexpr (Integer<T>) {
        std::int64_t v = 0;
        return j.TrySigned(v) && SignedFits(v, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        double d = 0;
        if (j.TryNumber(d)) {
            if constexpr (std::is_same_v<T, float>) {
                if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
                    return false;
                }
            }
            out = static_cast<T>(d);
            return true;
        }
    }
    return false;
}

template <class T>
constexpr bool IsCommonScalar =
    std::is_same_v<T, std::string> || std::is_same_v<T, bool> || Integer<T> || std::is_floating_point_v<T>;

// A list item of a common scalar type in its usual form, appended straight from the tape with no
// path step; false leaves the item to ReadElement.
template <class T, class Node> bool AppendCommonScalar(const Node& j, T& out) {
    using Item = typename T::value_type;
    if constexpr (IsPlainEnum<Item> && !HasAdapter<Item>) {
        Item value{};
        if (!ReadPlainEnumName(j, value) && !ReadEnumNumber(j, value)) {
            return false;
        }
        out.push_back(value);
        return true;
    } else if constexpr (!IsCommonScalar<Item> || HasAdapter<Item>) {
        return false;
    } else if constexpr (std::is_same_v<Item, std::string>) {
        if (!j.IsString()) {
            return false;
        }
        out.emplace_back(j.Text());
        return true;
    } else {
        Item value{};
        if (!ReadCommonScalar(j, value)) {
            return false;
        }
        out.push_back(value);
        return true;
    }
}

// A member of a type with a usual form read straight from the node (a text, boolean or number; an
// enumeration's name or number; a flag set's names); false leaves the value to the full rules.
template <class M>
constexpr bool HasUsualScalarForm =
    !HasAdapter<M> && (IsCommonScalar<M> || IsPlainEnum<M> || IsPlainFlags<M>);
template <class Node, class M> [[gnu::always_inline]] inline bool ReadUsualScalar(const Node& j, M& member) {
    static_assert(HasDirectScalars<Node> && HasUsualScalarForm<M>);
    if constexpr (IsCommonScalar<M>) {
        return ReadCommonScalar(j, member);
    } else if constexpr (IsPlainEnum<M>) {
        return ReadPlainEnumName(j, member) || ReadEnumNumber(j, member);
    } else {
        return ReadPlainFlagNames(j, member);
    }
}

template <class Node, class T> void ReadValue(const Node& j, T& out, ReadContext& context) {
    if constexpr (HasDirectScalars<Node> && !HasAdapter<T> && IsCommonScalar<T>) {
        if (ReadCommonScalar(j, out)) {
            return;
        }
    }
    if constexpr (HasAdapter<T>) {
        CallAdapter(context, [&] { ReadAdapted<Adapter<T>>(j, out); });
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        out = j.ToJson();
    } else if constexpr (IsOptional<T>::value) {
        using Inner = typename T::value_type;
        if (j.Kind() == JsonKind::Null ||
            (IsScalarTarget<Inner> && j.Kind() == JsonKind::String && j.Load().text.empty())) {
            out.reset();
        } else if (out.has_value() && !context.ReplaceValues()) {
            ReadValue(j, *out, context);
        } else if (!out.has_value()) {
            // Filled where it stays, with no move of a whole record; a failed read leaves it empty.
            if constexpr (std::is_default_constructible_v<Inner>) {
                out.emplace();
            } else {
                out.emplace(Fresh<Inner>());
            }
            try {
                ReadValue(j, *out, context);
            } catch (...) {
                out.reset();
                throw;
            }
        } else {
            Inner value = Fresh<Inner>();
            ReadValue(j, value, context);
            out = std::move(value);
        }
    } else if constexpr (ResetsOnNull<T>) {
        if (j.Kind() == JsonKind::Null) {
            out = T{};
            return;
        }
        if constexpr (std::is_same_v<T, std::string>) {
            ReadString(j.Load(), out, context);
        } else if constexpr (IsUniquePtr<T>::value) {
            using Element = typename T::element_type;
            if constexpr (PolymorphicBase<Element>) {
                out = ReadPolymorphic<Element>(j, context);
            } else {
                if (!out || context.ReplaceValues()) {
                    out = std::make_unique<Element>();
                }
                ReadValue(j, *out, context);
            }
        } else if constexpr (IsVector<T>::value || IsSet<T>::value) {
            if (j.Kind() != JsonKind::Array) {
                context.FailExpected("array", j);
            }
            if (context.ReplaceValues()) {
                out.clear();
            }
            ReserveFor(out, j);
            if constexpr (std::is_same_v<Node, TextNode> && IsVector<T>::value) {
                using Item = typename T::value_type;
                if constexpr (Integer<Item> && !HasAdapter<Item>) {
                    // A list of numbers: each integer in range is appended in the walk itself.
                    j.ForEachElementOrInteger(
                        [&](std::int64_t v) {
                            Item value{};
                            if (!SignedFits(v, value)) {
                                return false;
                            }
                            out.push_back(value);
                            return true;
                        },
                        [&](const Node& element, std::size_t index) {
                            PathGuard guard(context, index);
                            ReadElement(element, out, context);
                        });
                    return;
                }
            }
            std::size_t index = 0;
            using Family = typename UniquePtrElement<typename T::value_type>::type;
            if constexpr (PolymorphicBase<Family>) {
                // The family's registry is looked up once for the whole list.
                const TypeRegistry<Family>& registry = Polymorphic<Family>::Registry();
                j.ForEachElement([&](const Node& element) {
                    PathGuard guard(context, index++);
                    // A record the family could not make is left out; its siblings stay.
                    if (auto item = ReadPolymorphicWith<Family>(registry, element, context)) {
                        if constexpr (IsVector<T>::value) {
                            out.push_back(std::move(item));
                        } else {
                            out.insert(out.end(), std::move(item));
                        }
                    }
                });
            } else {
                j.ForEachElement([&](const Node& element) {
                    if constexpr (HasDirectScalars<Node> && IsVector<T>::value) {
                        if (AppendCommonScalar(element, out)) {
                            ++index;
                            return;
                        }
                    }
                    PathGuard guard(context, index++);
                    ReadElement(element, out, context);
                });
            }
        } else if constexpr (StringKeyedMap<T>) {
            if (j.Kind() != JsonKind::Object) {
                context.FailExpected("object", j);
            }
            if (context.ReplaceValues()) {
                out.clear();
            }
            ReserveFor(out, j);
            j.ForEachMember([&](std::string_view key, const Node& member) {
                PathGuard guard(context, key);
                typename T::mapped_type value = Fresh<typename T::mapped_type>();
                ReadValue(member, value, context);
                // Keys that arrive in the map's own order append without a search: for std::map
                // with one key comparison, the key made in place in its node; a repeated key keeps
                // the last value, as insert_or_assign would.
                if constexpr (IsStdMap<T>::value &&
                              std::is_default_constructible_v<typename T::mapped_type>) {
                    const auto at = out.emplace_hint(out.end(), std::piecewise_construct,
                                                     std::forward_as_tuple(key), std::tuple<>());
                    at->second = std::move(value);
                } else if constexpr (requires {
                                         out.insert_or_assign(out.end(), std::string(key), std::move(value));
                                     }) {
                    out.insert_or_assign(out.end(), std::string(key), std::move(value));
                } else {
                    out.insert_or_assign(std::string(key), std::move(value));
                }
            });
        } else {
            if (context.ReplaceValues()) {
                out = T{};
            }
            FillRecordFrom(out, j, context);
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        ReadBool(j.Load(), out, context);
    } else if constexpr (Integer<T>) {
        if constexpr (std::is_signed_v<T>) {
            out = static_cast<T>(
                ReadSigned(j.Load(), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), context));
        } else {
            out = static_cast<T>(ReadUnsigned(j.Load(), std::numeric_limits<T>::max(), context));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        out = ReadFloat(j.Load(), context);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<T>(ReadDouble(j.Load(), context));
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(NamedEnum<T>, "declare EnumNames<E> for every enumeration read from JSON");
        using U = std::underlying_type_t<T>;
        constexpr const EnumTable<T>& table = EnumTableOf<T>;
        if constexpr (HasDirectScalars<Node> && IsPlainEnum<T>) {
            if (ReadPlainEnumName(j, out) || ReadEnumNumber(j, out)) {
                return;
            }
        } else if constexpr (HasDirectScalars<Node> && IsPlainFlags<T>) {
            if (ReadPlainFlagNames(j, out)) {
                return;
            }
        }
        const EnumText text{table.names, table.values, table.Count, IsFlagsEnum<T>()};
        const std::int64_t min =
            std::is_signed_v<U> ? static_cast<std::int64_t>(std::numeric_limits<U>::min()) : 0;
        out = static_cast<T>(static_cast<U>(ReadEnumValue(
            j.Load(), text, min, static_cast<std::uint64_t>(std::numeric_limits<U>::max()), context)));
    } else {
        static_assert(AlwaysFalse<T>, "no JSON form for this type: give it a Visit function or an Adapter");
    }
}

// A member whose value is not in the usual form of its type, read by the full rules under its key.
template <class Node, class M>
[[gnu::noinline, gnu::cold]] void ReadMemberByFullRules(const Node& j, std::string_view key, M& member,
                                                        ReadContext& context) {
    PathGuard guard(context, key);
    ReadValue(j, member, context);
}

// The warning for a member read by a FieldRule that failed: the failing member's path, why, and
// what became of it.
void WarnRefusedByRule(const JsonError& error, const std::string& outcome, const ReadContext& context);

template <class T> bool BelowMinimum(const T& value, std::int64_t min) {
    if constexpr (IsOptional<T>::value) {
        return value.has_value() && BelowMinimum(*value, min);
    } else if constexpr (Integer<T> && std::is_signed_v<T>) {
        return static_cast<std::int64_t>(value) < min;
    } else if constexpr (Integer<T>) {
        return min > 0 && static_cast<std::uint64_t>(value) < static_cast<std::uint64_t>(min);
    } else {
        return false;
    }
}

template <class T> constexpr bool KeepsOldValue = IsScalarTarget<T> || std::is_same_v<T, std::string>;
template <class T> constexpr bool KeepsOldValue<std::optional<T>> = KeepsOldValue<T>;

template <class Node, class T>
void ReadByRule(const Node& j, T& out, const FieldRule& rule, ReadContext& context) {
    if (rule.nullRefused && j.Kind() == JsonKind::Null) {
        if (rule.strict) {
            context.Fail("a null");
        }
        WarnRefusedByRule(JsonError("a null"), "it keeps its default", context);
        return;
    }
    if (rule.strict) {
        ReadValue(j, out, context);
        if (BelowMinimum(out, rule.min)) {
            context.Fail("a number below " + std::to_string(rule.min));
        }
        return;
    }
    if constexpr (IsOptional<T>::value) {
        if constexpr (IsVector<typename T::value_type>::value) {
            if (rule.eachItem && j.Kind() == JsonKind::Array) {
                if (!out.has_value() || context.ReplaceValues()) {
                    out.emplace();
                }
                ReadByRule(j, *out, rule, context);
                return;
            }
        }
    }
    if constexpr (IsVector<T>::value) {
        if (rule.eachItem && j.Kind() == JsonKind::Array) {
            if (context.ReplaceValues()) {
                out.clear();
            }
            std::size_t index = 0;
            j.ForEachElement([&](const Node& element) {
                PathGuard guard(context, index++);
                try {
                    ReadElement(element, out, context); // a failed item does not stay
                } catch (const JsonError& e) {
                    WarnRefusedByRule(e, "the item " + context.Path() + " is left out", context);
                }
            });
            return;
        }
    }
    // Scalars and texts go back to the value they had; other members are made anew.
    constexpr bool keepsOld = KeepsOldValue<T>;
    std::optional<T> old;
    if constexpr (keepsOld) {
        old = out;
    }
    try {
        ReadValue(j, out, context);
        if (BelowMinimum(out, rule.min)) {
            context.Fail("a number below " + std::to_string(rule.min));
        }
    } catch (const JsonError& e) {
        if constexpr (keepsOld) {
            out = std::move(*old);
        } else {
            out = Fresh<T>();
        }
        WarnRefusedByRule(e, "it keeps its default", context);
    }
}

} // namespace detail

// The visitor a record's Visit function receives while it is read; Node is DomNode, FastNode or
// TextNode. Members is the object's members, or a reference to ones gathered before.
template <class Node, class Members = typename detail::MembersOf<Node>::type> class BasicReader {
public:
    BasicReader(const Node& object, ReadContext& context) requires(!std::is_reference_v<Members>)
        : _members(object, context), _context(context) {}
    BasicReader(Members members, ReadContext& context) requires std::is_reference_v<Members>
        : _members(members), _context(context) {}

    // Inlined into the record's Visit, where each key is a constant.
    template <class M> [[gnu::always_inline]] void operator()(std::string_view key, M& member) {
        if (const std::optional<Node> j = _members.Find(key)) {
            if constexpr (detail::HasDirectScalars<Node> && detail::HasUsualScalarForm<M>) {
                // The usual forms need no path step: they cannot fail. Any other form takes the
                // full rules out of line, so that the walk's code holds only the usual forms.
                if (!detail::ReadUsualScalar(*j, member)) {
                    detail::ReadMemberByFullRules(*j, key, member, _context);
                }
                return;
            }
            detail::PathGuard guard(_context, key);
            detail::ReadValue(*j, member, _context);
        }
    }

    // A member that falls back to its default instead of failing its record (FieldRule.h).
    template <class M> void operator()(std::string_view key, M& member, const FieldRule& rule) {
        if (const std::optional<Node> j = _members.Find(key)) {
            detail::PathGuard guard(_context, key);
            detail::ReadByRule(*j, member, rule, _context);
        }
    }

    // A member with its own converter, which takes precedence over the member type's form.
    template <class M, class C> void operator()(std::string_view key, M& member, const C& converter) {
        if (const std::optional<Node> j = _members.Find(key)) {
            detail::PathGuard guard(_context, key);
            detail::CallAdapter(_context, [&] { detail::ReadConverted(converter, *j, member); });
        }
    }

    static constexpr bool Reading = true;

private:
    Members _members;
    ReadContext& _context;
};

using Reader = BasicReader<DomNode>;
using FastReader = BasicReader<FastNode>;
using TextReader = BasicReader<TextNode>;

namespace detail {

template <class T, class Node> void FillRecordFrom(T& record, const Node& object, ReadContext& context) {
    if (object.Kind() != JsonKind::Object) {
        context.FailExpected("object", object);
    }
    BasicReader<Node> reader(object, context);
    record.Visit(reader);
    if constexpr (requires { record.AfterRead(); }) {
        record.AfterRead();
    }
}

template <class T> void FillRecord(T& record, const nlohmann::json& object, ReadContext& context) {
    FillRecordFrom(record, DomNode(object), context);
}

template <class T> void FillRecordFast(T& record, FastMembers& members, ReadContext& context) {
    BasicReader<FastNode, FastMembers&> reader(members, context);
    record.Visit(reader);
    if constexpr (requires { record.AfterRead(); }) {
        record.AfterRead();
    }
}

template <class T> void FillRecordText(T& record, const TextNode& object, ReadContext& context) {
    FillRecordFrom(record, object, context);
}

} // namespace detail

// Fills `out` from `j`: present members are read, absent ones keep their values.
template <class T> void Read(const nlohmann::json& j, T& out, ReadOptions options = {}) {
    ReadContext context(options);
    detail::ReadValue(DomNode(j), out, context);
}

template <class T> T Read(const nlohmann::json& j) {
    T out{};
    Read(j, out);
    return out;
}

// The same from a node of a fast document (FastDocument.h).
template <class T> void ReadFast(const FastNode& node, T& out, ReadOptions options = {}) {
    ReadContext context(options);
    detail::ReadValue(node, out, context);
}

// The same from a node of a text read in place (TextNode.h).
template <class T> void ReadFrom(const TextNode& node, T& out, ReadOptions options = {}) {
    ReadContext context(options);
    detail::ReadValue(node, out, context);
}

// Parses with simdjson and reads straight from its document. Each thread keeps one parser, whose
// buffers grow to the largest text it has read and are reused. `spare` is how many readable bytes
// follow the text: enough of them spare simdjson its copy of the text into a padded buffer.
void ReadTextWith(std::string_view text, std::size_t spare, const std::function<void(const FastNode&)>& read);

template <class T> void ReadText(std::string_view text, T& out, ReadOptions options = {}) {
    ReadTextWith(text, 0, [&](const FastNode& root) { ReadFast(root, out, std::move(options)); });
}

// A string is parsed where it is when its spare capacity holds the parser's padding.
template <class T, std::same_as<std::string> S>
void ReadText(const S& text, T& out, ReadOptions options = {}) {
    ReadTextWith(text, text.capacity() - text.size(),
                 [&](const FastNode& root) { ReadFast(root, out, std::move(options)); });
}

template <class T> T ReadText(std::string_view text) {
    T out{};
    ReadText(text, out);
    return out;
}

template <class T, std::same_as<std::string> S> T ReadText(const S& text) {
    T out{};
    ReadText(text, out);
    return out;
}

} // namespace mirelon::platform::json
