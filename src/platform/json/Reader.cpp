/*
 * Turns JSON scalars into C++ values, finds object members by key and builds the error and warning
 * texts of a read. ReadValue in Reader.h tries inline fast paths first and comes here with a
 * Scalar for the forms those leave, so these functions hold the lenient conversions and the range
 * checks. A refused value throws a JsonError through ReadContext, whose chain of path segments
 * names the failing member. FastMembers indexes an object's keys by signature slot, in its own
 * array or, for long objects, in a list shared by the whole read. ReadTextWith starts a read by
 * parsing a text and handing its root to a callback.
 */
#include "platform/json/Reader.h"

#include "platform/json/DocumentWalk.h"
#include "platform/json/EnumText.h"
#include "platform/json/FastDocument.h"

#include <charconv>

namespace mirelon::platform::json {

void ReadContext::Warn(const std::string& text) const {
    if (_options.warn) {
        _options.warn(text);
    } else {
        EngineLog::Write(LogType::Warning, text, {});
    }
}

// Segments link from the innermost member outwards, so they are collected first and then written
// in reverse. A dot goes only before a key that follows something: key "items", index 2, key
// "name" gives "items[2].name", and a list at the root starts with "[0]". At the root itself the
// path is empty.
std::string ReadContext::Path() const {
    std::vector<const Segment*> steps;
    for (const Segment* s = _top; s != nullptr; s = s->parent) {
        steps.push_back(s);
    }
    std::string path;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        const Segment& s = **it;
        if (s.isIndex) {
            path += '[';
            path += std::to_string(s.index);
            path += ']';
        } else {
            if (!path.empty()) {
                path += '.';
            }
            path += s.key;
        }
    }
    return path;
}

void ReadContext::Fail(std::string reason) const {
    // The path is turned into text before the throw, because unwinding runs the PathGuard
    // destructors, which pop the segments it is built from.
    throw JsonError(Path(), std::move(reason));
}

void ReadContext::FailExpected(std::string_view expected, JsonKind got) const {
    Fail("expected " + std::string(expected) + ", got " + KindName(got));
}

void ReadContext::FailExpected(std::string_view expected, const Scalar& got) const {
    FailExpected(expected, got.kind);
}

namespace detail {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// True only when the whole text is one number in N's range, so "12abc" and "" are refused. After
// "12abc" `out` already holds 12, so callers must ignore it when this returns false.
template <class N> bool ParseWhole(std::string_view text, N& out) {
    if (text.empty()) {
        return false;
    }
    const char* first = text.data();
    if constexpr (std::is_integral_v<N>) {
        // Accept a leading "+" as the server's number texts may carry one.
        if (*first == '+') {
            ++first;
        }
    }
    // from_chars takes no leading blanks, which is why callers trim first. For an unsigned N it
    // takes no minus either, so "-1" is refused there.
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string NumberText(const Scalar& j) {
    if (j.kind == JsonKind::Float) {
        // to_chars writes the shortest text that reads back as the same double, at most 24
        // characters, so 32 are enough.
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, j.number);
        return ec == std::errc() ? std::string(buffer, end) : std::string();
    }
    return j.isUnsigned ? std::to_string(j.unsignedInteger) : std::to_string(j.integer);
}

bool IsInteger(const Scalar& j) {
    return j.kind == JsonKind::Integer;
}

bool IsUnsigned(const Scalar& j) {
    return j.kind == JsonKind::Integer && j.isUnsigned;
}

bool IsNumber(const Scalar& j) {
    return j.kind == JsonKind::Integer || j.kind == JsonKind::Float;
}

double AsDouble(const Scalar& j) {
    if (j.kind == JsonKind::Float) {
        return j.number;
    }
    return j.isUnsigned ? static_cast<double>(j.unsignedInteger) : static_cast<double>(j.integer);
}

} // namespace

// `object` must be a JSON object, as it.key() throws for other kinds of value. The second pass
// follows the object's own order, which nlohmann::json sorts by key: with "NAME" and "Name"
// present, a look-up of "name" gives "NAME".
const nlohmann::json* FindMember(const nlohmann::json& object, std::string_view key) {
    const auto exact = object.find(key);
    if (exact != object.end()) {
        return &*exact;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (EqualsIgnoreCase(it.key(), key)) {
            return &*it;
        }
    }
    return nullptr;
}

// Reads only _short, so it serves objects that fit there; GatherLong does its own check for the
// others.
bool FastMembers::HasRepeatedKey() const {
    // Both members of a repeated key are on one slot, so only the members of shared slots are
    // compared: unrelated keys that happen to share a slot cost one pass, not every pair.
    for (std::size_t a = 1; a < _count; ++a) {
        const std::uint32_t signature = _short[a].signature;
        if (_slots[SignatureSlot(signature)] != SharedSlot) {
            continue;
        }
        for (std::size_t b = 0; b < a; ++b) {
            if (_short[b].signature == signature &&
                SameKey(_tape->TextAt(_short[a].key), _tape->TextAt(_short[b].key))) {
                return true;
            }
        }
    }
    return false;
}

// Members go to the end of the read's shared list and the destructor cuts the list back to _begin,
// so objects must be finished innermost first. The start is kept as an index, not a pointer,
// because a nested long object may make the vector reallocate.
void FastMembers::GatherLong(std::size_t first, std::size_t last) {
    _long = true;
    _begin = _all.size();
    // The constructor may have filled some slots before calling here. A slot counts only once its
    // bit is set, so clearing the bits is enough to discard them.
    _signatures = 0;
    std::size_t n = 0;
    // i stands on a key and i + 1 on its value; After skips that value, however deep, to reach the
    // next key.
    for (std::size_t i = first; i < last; i = _tape->After(i + 1), ++n) {
        const std::string_view key = _tape->TextAt(i);
        const std::uint32_t signature = KeySignature(key);
        _all.push_back(FastMember{static_cast<std::uint32_t>(i), signature});
        const unsigned slot = SignatureSlot(signature);
        const std::uint64_t bit = std::uint64_t{1} << slot;
        if ((_signatures & bit) != 0) {
            _slots[slot] = SharedSlot;
            // One repeat settles the flag for the whole object, so later members skip this scan.
            if (!_duplicates) {
                for (std::size_t k = _begin; k < _begin + n; ++k) {
                    if (_all[k].signature == signature && SameKey(_tape->TextAt(_all[k].key), key)) {
                        _duplicates = true;
                        break;
                    }
                }
            }
        } else {
            // A position too large for the byte is marked as shared too, which sends Find to the
            // full search instead of to a wrong member.
            _slots[slot] = n < SharedSlot ? static_cast<std::uint8_t>(n) : SharedSlot;
        }
        _signatures |= bit;
    }
    _count = n;
}

std::optional<FastNode> FastMembers::FindAnywhere(std::string_view key, std::uint32_t signature) {
    // Fetched anew on each call, since reading a nested long object between two Finds may have
    // moved the shared list.
    const FastMember* const members = Members();
    const std::size_t i = FindMemberIndex(
        members, _count, _slots, _duplicates, _next, signature,
        [&](std::size_t m) { return SameKey(_tape->TextAt(members[m].key), key); },
        [&](std::size_t m) { return EqualsIgnoreCase(_tape->TextAt(members[m].key), key); });
    if (i == NoMember) {
        return std::nullopt;
    }
    // The value follows its key on the tape, hence the + 1.
    return FastNode(_tape, members[i].key + 1);
}

std::optional<FastNode> FindTypeMember(const FastNode& object) {
    return FindTypeMemberOf(object);
}

// Takes booleans, integers (zero is false) and the words "true" and "false" in any letter case
// with blanks around them. The text "1" and floats such as 1.0 are refused, and a refusal leaves
// `out` unchanged.
void ReadBool(const Scalar& j, bool& out, ReadContext& context) {
    if (j.kind == JsonKind::Boolean) {
        out = j.boolean;
    } else if (IsInteger(j)) {
        out = j.integer != 0;
    } else if ((j.kind == JsonKind::String)) {
        const std::string_view text = Trim(j.text);
        if (EqualsIgnoreCase(text, "true")) {
            out = true;
        } else if (EqualsIgnoreCase(text, "false")) {
            out = false;
        } else {
            context.FailExpected("boolean", j);
        }
    } else {
        context.FailExpected("boolean", j);
    }
}

// Numbers and booleans become their text: 1.5 gives "1.5". Null is refused here, but ReadValue has
// already turned it into an empty string before calling.
void ReadString(const Scalar& j, std::string& out, ReadContext& context) {
    if ((j.kind == JsonKind::String)) {
        out.assign(j.text);
    } else if (IsNumber(j)) {
        out = NumberText(j);
    } else if (j.kind == JsonKind::Boolean) {
        out = j.boolean ? "true" : "false";
    } else {
        context.FailExpected("string", j);
    }
}

std::int64_t ReadSigned(const Scalar& j, std::int64_t min, std::int64_t max, ReadContext& context) {
    std::int64_t value = 0;
    if (IsUnsigned(j)) {
        const auto u = j.unsignedInteger;
        // Compared as unsigned before the cast, so a value above the int64 range cannot wrap into
        // a negative one. `max` must not be negative, and `min` is not checked here because
        // callers pass a type's own lower limit.
        if (u > static_cast<std::uint64_t>(max)) {
            context.Fail("integer out of range");
        }
        return static_cast<std::int64_t>(u);
    }
    if (IsInteger(j)) {
        value = j.integer;
    } else if ((j.kind == JsonKind::Float)) {
        // 3.0 is taken as 3 and 3.5 is refused. The test is written as a negation so that NaN,
        // which fails every comparison, is refused as well. The bounds come before the cast, which
        // is undefined outside them.
        const double d = j.number;
        // 2^63 is the first double above the int64 range; -2^63 is exactly representable.
        if (!(std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
            context.FailExpected("integer", j);
        }
        value = static_cast<std::int64_t>(d);
    } else if ((j.kind == JsonKind::String)) {
        // A text too long for int64 is reported as "expected integer", while "300" for an 8-bit
        // target parses and fails the range check below.
        if (!ParseWhole(Trim(j.text), value)) {
            context.FailExpected("integer", j);
        }
    } else {
        context.FailExpected("integer", j);
    }
    if (value < min || value > max) {
        context.Fail("integer out of range");
    }
    return value;
}

std::uint64_t ReadUnsigned(const Scalar& j, std::uint64_t max, ReadContext& context) {
    std::uint64_t value = 0;
    if (IsUnsigned(j)) {
        value = j.unsignedInteger;
    } else if (IsInteger(j)) {
        const auto s = j.integer;
        if (s < 0) {
            context.Fail("integer out of range");
        }
        value = static_cast<std::uint64_t>(s);
    } else if ((j.kind == JsonKind::Float)) {
        const double d = j.number;
        // The upper bound is 2^64 and is exclusive: the largest uint64 has no exact double and
        // would round up to it.
        if (!(std::trunc(d) == d && d >= 0.0 && d < 18446744073709551616.0)) {
            context.FailExpected("integer", j);
        }
        value = static_cast<std::uint64_t>(d);
    } else if ((j.kind == JsonKind::String)) {
        if (!ParseWhole(Trim(j.text), value)) {
            context.FailExpected("integer", j);
        }
    } else {
        context.FailExpected("integer", j);
    }
    if (value > max) {
        context.Fail("integer out of range");
    }
    return value;
}

double ReadDouble(const Scalar& j, ReadContext& context) {
    if (IsNumber(j)) {
        return AsDouble(j);
    }
    if ((j.kind == JsonKind::String)) {
        double value = 0;
        // from_chars also accepts "inf" and "nan", so the result must be tested for being finite.
        if (ParseWhole(Trim(j.text), value) && std::isfinite(value)) {
            return value;
        }
        context.FailExpected("number", j);
    }
    context.FailExpected("number", j);
}

float ReadFloat(const Scalar& j, ReadContext& context) {
    const double value = ReadDouble(j, context);
    // Checked before the cast, since converting a double beyond float's range is undefined: 1e39
    // fails here.
    if (std::abs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        context.Fail("number out of range");
    }
    return static_cast<float>(value);
}

namespace {

// A negative v is compared only with min. Converted to unsigned, -1 would become 2^64 - 1 and be
// judged against max as a huge number.
bool InRange(std::int64_t v, std::int64_t min, std::uint64_t max) {
    return v >= min && (v < 0 || static_cast<std::uint64_t>(v) <= max);
}

} // namespace

namespace {

enum class EnumTextFault { None, OutOfRange, UnknownMember };

// The rules of a name, comma list (flags only) or number text, shared by the throwing and the
// quiet reader.
EnumTextFault EnumValueOfText(std::string_view raw, const EnumText& table, std::int64_t min,
                              std::uint64_t max, std::int64_t& out) {
    const std::string_view text = Trim(raw);
    // A leading digit or sign settles that the text is a number, with no second try as a name. So
    // "12abc" gives OutOfRange, not UnknownMember.
    if (!text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '+')) {
        if (!ParseWhole(text, out) || !InRange(out, min, max)) {
            return EnumTextFault::OutOfRange;
        }
        return EnumTextFault::None;
    }
    // With names a = 1 and b = 4, "a, b" gives 5. Each part must match a name, so the empty part
    // in "a," and the number in "a,2" make the whole text fail. `out` is set only after the last
    // part.
    if (table.flags) {
        std::int64_t combined = 0;
        std::string_view rest = text;
        while (true) {
            const auto comma = rest.find(',');
            const std::string_view part = Trim(rest.substr(0, comma));
            const std::int64_t* value = MatchEnumName(part, table.names, table.values, table.count);
            if (!value) {
                return EnumTextFault::UnknownMember;
            }
            combined |= *value;
            if (comma == std::string_view::npos) {
                out = combined;
                return EnumTextFault::None;
            }
            rest.remove_prefix(comma + 1);
        }
    }
    const std::int64_t* value = MatchEnumName(text, table.names, table.values, table.count);
    if (!value) {
        return EnumTextFault::UnknownMember;
    }
    out = *value;
    return EnumTextFault::None;
}

} // namespace

std::int64_t ReadEnumValue(const Scalar& j, const EnumText& table, std::int64_t min, std::uint64_t max,
                           ReadContext& context) {
    if (IsUnsigned(j)) {
        const auto value = j.unsignedInteger;
        if (value > max) {
            context.Fail("enumeration value out of range");
        }
        // A value above the int64 range turns negative here; ReadValue casts the result back to
        // the enumeration's unsigned type, which restores it.
        return static_cast<std::int64_t>(value);
    }
    if (IsInteger(j)) {
        const auto value = j.integer;
        if (!InRange(value, min, max)) {
            context.Fail("enumeration value out of range");
        }
        return value;
    }
    if (!(j.kind == JsonKind::String)) {
        context.FailExpected("enumeration name or number", j);
    }
    std::int64_t value = 0;
    // Fail throws, so only None reaches the return below.
    switch (EnumValueOfText(j.text, table, min, max, value)) {
    case EnumTextFault::OutOfRange:
        context.Fail("enumeration value out of range");
        break;
    case EnumTextFault::UnknownMember:
        context.Fail("unknown enumeration member");
        break;
    case EnumTextFault::None:
        break;
    }
    return value;
}

// Follows the same rules as ReadEnumValue for a text, but any fault gives an empty result, without
// telling an out-of-range number from an unknown name.
std::optional<std::int64_t> TryEnumValue(std::string_view text, const EnumText& table, std::int64_t min,
                                         std::uint64_t max) {
    std::int64_t value = 0;
    if (EnumValueOfText(text, table, min, max, value) != EnumTextFault::None) {
        return std::nullopt;
    }
    return value;
}

// CreateFamilyRecord calls this when no registered class was made for the type, and also when
// filling a family's fallback record failed.
void WarnUnknownType(std::string_view type, std::string_view baseName, const ReadContext& context) {
    std::string text = "JsonCreationConverter could not find an extended class \"";
    text += type;
    text += "\" for \"";
    text += baseName;
    text += '"';
    context.Warn(text);
}

void WarnRefusedFamilyRecord(std::string_view type, std::string_view baseName, const std::string& path,
                             const std::string& reason, const ReadContext& context) {
    std::string text = "a \"";
    text += baseName;
    text += "\" record of type \"";
    // The type comes from the document and may be of any length, so at most 64 bytes of it go into
    // the warning.
    text += type.substr(0, 64);
    text += "\" refused: field ";
    text += path.empty() ? std::string("(the record itself)") : path;
    text += ": ";
    text += reason;
    context.Warn(text);
}

void WarnRefusedByRule(const JsonError& error, const std::string& outcome, const ReadContext& context) {
    // An error thrown deeper in the read carries its own, longer path, such as "items[2].id" while
    // the context is at "items". One built without a path, as for a refused null, takes the
    // context's.
    const std::string path = error.Path().empty() ? context.Path() : error.Path();
    context.Warn("field " + path + " refused: " + error.Reason() + "; " + outcome);
}

// A numeric type such as 7 is looked up as "7"; null, booleans, arrays and objects give an empty
// type.
std::string TypeText(const Scalar& type) {
    if (type.kind == JsonKind::String) {
        return std::string(type.text);
    }
    return IsNumber(type) ? NumberText(type) : std::string();
}

} // namespace detail

void ReadTextWith(std::string_view text, std::size_t spare,
                  const std::function<void(const FastNode&)>& read) {
    // A new parser per text would claim its whole working memory (many times the text) each time;
    // this one keeps its buffers. A text read while another's document is still in use (an adapter
    // reading a text inside a read) gets a parser of its own from FastParser.
    thread_local FastParser parser;
    const FastParser::Document document = parser.Parse(text, spare >= FastParser::Padding);
    // The document lives only until this function returns and the parser's buffers are used again
    // by the thread's next text, so `read` must not keep nodes.
    read(document.Root());
}

} // namespace mirelon::platform::json
