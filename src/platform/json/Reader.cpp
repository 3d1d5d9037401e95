#include "platform/json/Reader.h"

#include <charconv>

namespace mirelon::platform::json {

void ReadContext::Warn(const std::string& text) const {
    if (_options.warn) {
        _options.warn(text);
    } else {
        EngineLog::Write(LogType::Warning, text, {});
    }
}

std::string ReadContext::Path() const {
    std::string path;
    for (const Segment& s : _path) {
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
    throw JsonError(Path(), std::move(reason));
}

void ReadContext::FailExpected(std::string_view expected, const nlohmann::json& got) const {
    Fail("expected " + std::string(expected) + ", got " + KindName(KindOf(got)));
}

namespace detail {

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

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
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string NumberText(const nlohmann::json& j) {
    if (j.is_number_float()) {
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, j.get<double>());
        return ec == std::errc() ? std::string(buffer, end) : j.dump();
    }
    return j.dump();
}

} // namespace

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

void ReadBool(const nlohmann::json& j, bool& out, ReadContext& context) {
    if (j.is_boolean()) {
        out = j.get<bool>();
    } else if (j.is_number_integer()) {
        out = j.get<std::int64_t>() != 0;
    } else if (j.is_string()) {
        const std::string_view text = Trim(j.get_ref<const std::string&>());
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

void ReadString(const nlohmann::json& j, std::string& out, ReadContext& context) {
    if (j.is_string()) {
        out = j.get_ref<const std::string&>();
    } else if (j.is_number()) {
        out = NumberText(j);
    } else if (j.is_boolean()) {
        out = j.get<bool>() ? "true" : "false";
    } else {
        context.FailExpected("string", j);
    }
}

std::int64_t ReadSigned(const nlohmann::json& j, std::int64_t min, std::int64_t max, ReadContext& context) {
    std::int64_t value = 0;
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(max)) {
            context.Fail("integer out of range");
        }
        return static_cast<std::int64_t>(u);
    }
    if (j.is_number_integer()) {
        value = j.get<std::int64_t>();
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        // 2^63 is the first double above the int64 range; -2^63 is exactly representable.
        if (!(std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
            context.FailExpected("integer", j);
        }
        value = static_cast<std::int64_t>(d);
    } else if (j.is_string()) {
        if (!ParseWhole(Trim(j.get_ref<const std::string&>()), value)) {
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

std::uint64_t ReadUnsigned(const nlohmann::json& j, std::uint64_t max, ReadContext& context) {
    std::uint64_t value = 0;
    if (j.is_number_unsigned()) {
        value = j.get<std::uint64_t>();
    } else if (j.is_number_integer()) {
        const auto s = j.get<std::int64_t>();
        if (s < 0) {
            context.Fail("integer out of range");
        }
        value = static_cast<std::uint64_t>(s);
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!(std::trunc(d) == d && d >= 0.0 && d < 18446744073709551616.0)) {
            context.FailExpected("integer", j);
        }
        value = static_cast<std::uint64_t>(d);
    } else if (j.is_string()) {
        if (!ParseWhole(Trim(j.get_ref<const std::string&>()), value)) {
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

double ReadDouble(const nlohmann::json& j, ReadContext& context) {
    if (j.is_number()) {
        return j.get<double>();
    }
    if (j.is_string()) {
        double value = 0;
        if (ParseWhole(Trim(j.get_ref<const std::string&>()), value) && std::isfinite(value)) {
            return value;
        }
        context.FailExpected("number", j);
    }
    context.FailExpected("number", j);
}

float ReadFloat(const nlohmann::json& j, ReadContext& context) {
    const double value = ReadDouble(j, context);
    if (std::abs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        context.Fail("number out of range");
    }
    return static_cast<float>(value);
}

namespace {

bool InRange(std::int64_t v, std::int64_t min, std::uint64_t max) {
    return v >= min && (v < 0 || static_cast<std::uint64_t>(v) <= max);
}

const std::int64_t* MatchName(std::string_view name, const EnumText& table) {
    for (std::size_t i = 0; i < table.count; ++i) {
        if (table.names[i] == name) {
            return &table.values[i];
        }
    }
    for (std::size_t i = 0; i < table.count; ++i) {
        if (EqualsIgnoreCase(table.names[i], name)) {
            return &table.values[i];
        }
    }
    return nullptr;
}

} // namespace

std::int64_t ReadEnumValue(const nlohmann::json& j, const EnumText& table, std::int64_t min,
                           std::uint64_t max, ReadContext& context) {
    if (j.is_number_unsigned()) {
        const auto value = j.get<std::uint64_t>();
        if (value > max) {
            context.Fail("enumeration value out of range");
        }
        return static_cast<std::int64_t>(value);
    }
    if (j.is_number_integer()) {
        const auto value = j.get<std::int64_t>();
        if (!InRange(value, min, max)) {
            context.Fail("enumeration value out of range");
        }
        return value;
    }
    if (!j.is_string()) {
        context.FailExpected("enumeration name or number", j);
    }
    const std::string& raw = j.get_ref<const std::string&>();
    const std::string_view text = Trim(raw);
    if (!text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '+')) {
        std::int64_t value = 0;
        if (!ParseWhole(text, value) || !InRange(value, min, max)) {
            context.Fail("enumeration value out of range");
        }
        return value;
    }
    if (table.flags) {
        std::int64_t combined = 0;
        std::string_view rest = text;
        while (true) {
            const auto comma = rest.find(',');
            const std::string_view part = Trim(rest.substr(0, comma));
            const std::int64_t* value = MatchName(part, table);
            if (!value) {
                context.Fail("unknown enumeration member");
            }
            combined |= *value;
            if (comma == std::string_view::npos) {
                return combined;
            }
            rest.remove_prefix(comma + 1);
        }
    }
    const std::int64_t* value = MatchName(text, table);
    if (!value) {
        context.Fail("unknown enumeration member");
    }
    return *value;
}

void WarnUnknownType(std::string_view type, std::string_view baseName, const ReadContext& context) {
    std::string text = "JsonCreationConverter could not find an extended class \"";
    text += type;
    text += "\" for \"";
    text += baseName;
    text += '"';
    context.Warn(text);
}

std::string TypeMemberText(const nlohmann::json& object) {
    const nlohmann::json* type = FindMember(object, "type");
    if (!type) {
        return {};
    }
    if (type->is_string()) {
        return type->get<std::string>();
    }
    return type->is_number() ? NumberText(*type) : std::string();
}

} // namespace detail
} // namespace mirelon::platform::json
