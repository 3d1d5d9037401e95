/*
 * Fills a settings record from JSON and writes it back. For reading, Settings::Visit calls a
 * LenientReader once per key with the member to fill, and the ReadValue overload for that member's
 * type checks the value before storing it. SharedSettingsJson wraps both directions for a record
 * held by shared pointer.
 */
#include "server/seams/Settings.h"

#include "platform/core/Log.h"
#include "platform/json/Writer.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace mirelon::server {

namespace {

void Ignored(std::string_view key, const char* expected) {
    platform::EngineLog::Warning("[Settings] \"" + std::string(key) + "\" is not " + expected +
                                 "; the setting keeps its value");
}

// One value at a time, so a bad value affects only its own member.
class LenientReader {
public:
    explicit LenientReader(const nlohmann::json& record) : _record(record) {}

    template <class M> void operator()(std::string_view key, M& member) { ReadMember(key, member); }
    // Takes the converter that Visit passes for the zoom strength and ignores it, so a bad number
    // is logged here and not thrown by ZoomStrengthNumber::Read.
    template <class M, class C> void operator()(std::string_view key, M& member, const C&) {
        ReadMember(key, member);
    }

private:
    template <class M> void ReadMember(std::string_view key, M& member) {
        const auto found = _record.find(key);
        if (found != _record.end()) {
            ReadValue(key, *found, member);
        }
    }
    static void ReadValue(std::string_view key, const nlohmann::json& value, bool& member) {
        if (!value.is_boolean()) {
            Ignored(key, "true or false");
            return;
        }
        member = value.get<bool>();
    }
    static void ReadValue(std::string_view key, const nlohmann::json& value, float& member) {
        if (!value.is_number()) {
            Ignored(key, "a number");
            return;
        }
        // Checked and clamped as a double before narrowing: 150 is logged and stored as 100, -5 as
        // 0.
        const double number = value.get<double>();
        if (number < 0.0 || number > 100.0) {
            platform::EngineLog::Warning("[Settings] \"" + std::string(key) +
                                         "\" is outside 0 to 100; clamped");
        }
        member = static_cast<float>(std::clamp(number, 0.0, 100.0));
    }
    static void ReadValue(std::string_view key, const nlohmann::json& value,
                          std::optional<std::string>& member) {
        // Null is a real value here and clears the member; the other overloads treat it as a wrong
        // type.
        if (value.is_null()) {
            member.reset();
        } else if (value.is_string()) {
            member = value.get<std::string>();
        } else {
            Ignored(key, "a text");
        }
    }
    static void ReadValue(std::string_view key, const nlohmann::json& value, AutomaticZoomStrength& member) {
        // The type test comes first because get throws on a non-number. The range is tested in 64
        // bits, so 4294967297 is refused instead of being cut down to 1.
        if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > 3) {
            Ignored(key, "a whole number from 0 to 3");
            return;
        }
        member = static_cast<AutomaticZoomStrength>(value.get<std::int32_t>());
    }

    // Only a reference, so the JSON must outlive the reader.
    const nlohmann::json& _record;
};

} // namespace

void ZoomStrengthNumber::Read(const nlohmann::json& j, AutomaticZoomStrength& out) const {
    if (!j.is_number_integer() || j.get<std::int64_t>() < 0 || j.get<std::int64_t>() > 3) {
        // Strict where LenientReader is lenient: the caller gets an exception and out stays
        // untouched.
        throw std::invalid_argument("expected a zoom strength from 0 to 3");
    }
    out = static_cast<AutomaticZoomStrength>(j.get<std::int32_t>());
}

void ZoomStrengthNumber::Write(nlohmann::json& j, const AutomaticZoomStrength& in) const {
    j = static_cast<std::int32_t>(in);
}

void ReadSettings(const nlohmann::json& j, Settings& out) {
    // Null passes without a warning, unlike any other value that is not an object.
    if (j.is_null()) {
        return;
    }
    if (!j.is_object()) {
        platform::EngineLog::Warning("[Settings] the player's settings are not an object; the defaults stay");
        return;
    }
    LenientReader reader(j);
    out.Visit(reader);
}

nlohmann::json WriteSettings(const Settings& in) {
    return platform::json::ToJson(in);
}

// Null input still gives a record with the defaults, not an empty pointer. Holders of the earlier
// pointer keep the earlier object.
void SharedSettingsJson::Read(const nlohmann::json& j, std::shared_ptr<Settings>& out) const {
    auto settings = std::make_shared<Settings>();
    ReadSettings(j, *settings);
    out = std::move(settings);
}

void SharedSettingsJson::Write(nlohmann::json& j, const std::shared_ptr<Settings>& in) const {
    // An empty pointer is written as null, which Read turns into a default record.
    j = in ? WriteSettings(*in) : nlohmann::json();
}

} // namespace mirelon::server
