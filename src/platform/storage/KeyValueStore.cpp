#include "platform/storage/KeyValueStore.h"

#include "platform/codec/Codec.h"
#include "platform/core/Log.h"
#include "platform/json/ObjectModel.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/StorageError.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace mirelon::platform {
namespace {

using nlohmann::json;
namespace jsonmodel = platform::json;

constexpr const char* kTag = "[KeyValueStore] ";
constexpr int kFormatVersion = 1;

// The file: {"version": 1, "entries": [{"key": k, "int"|"float"|"string": v}, ...]}. Keys and
// strings that are not valid UTF-8 (JSON cannot hold them) are written base64 under "keyBase64"
// and "stringBase64"; floats that JSON numbers cannot hold as "NaN", "Infinity", "-Infinity".
struct FileFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void PutText(json& entry, const char* plainName, const char* base64Name, const std::string& text) {
    if (codec::IsValidUtf8(text)) {
        entry[plainName] = text;
    } else {
        entry[base64Name] = codec::Base64Encode(text);
    }
}

json FloatToJson(float value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(value);
}

std::string Serialize(const KeyValueEntries::Map& values) {
    json entries = json::array();
    for (const auto& [key, value] : values) {
        json entry = json::object();
        PutText(entry, "key", "keyBase64", key);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            entry["int"] = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            entry["float"] = FloatToJson(*f);
        } else {
            PutText(entry, "string", "stringBase64", std::get<std::string>(value));
        }
        entries.push_back(std::move(entry));
    }
    return json{{"version", kFormatVersion}, {"entries", std::move(entries)}}.dump(1, '\t') + "\n";
}

std::string ReadText(const json& entry, const char* plainName, const char* base64Name) {
    const bool plain = entry.contains(plainName);
    if (plain == entry.contains(base64Name)) {
        throw FileFormatError(std::string("entry needs exactly one of \"") + plainName + "\", \"" +
                              base64Name + "\"");
    }
    const json& text = entry.at(plain ? plainName : base64Name);
    if (!text.is_string())
        throw FileFormatError(std::string("\"") + (plain ? plainName : base64Name) + "\" is not a string");
    if (plain)
        return text.get<std::string>();
    auto decoded = codec::Base64Decode(text.get_ref<const std::string&>());
    if (!decoded)
        throw FileFormatError(std::string("\"") + base64Name + "\" is not base64");
    return std::move(*decoded);
}

KeyValueEntries::Value ReadValue(const json& entry) {
    const int kinds = static_cast<int>(entry.contains("int")) + static_cast<int>(entry.contains("float")) +
                      static_cast<int>(entry.contains("string") || entry.contains("stringBase64"));
    if (kinds != 1)
        throw FileFormatError("entry needs exactly one value");
    if (entry.contains("int")) {
        const json& v = entry.at("int");
        if (!v.is_number_integer())
            throw FileFormatError("\"int\" is not an integer");
        const auto wide = v.is_number_unsigned() ? static_cast<long double>(v.get<std::uint64_t>())
                                                 : static_cast<long double>(v.get<std::int64_t>());
        if (wide < std::numeric_limits<std::int32_t>::min() ||
            wide > std::numeric_limits<std::int32_t>::max()) {
            throw FileFormatError("\"int\" is out of range");
        }
        return static_cast<std::int32_t>(v.get<std::int64_t>());
    }
    if (entry.contains("float")) {
        const json& v = entry.at("float");
        if (v.is_number())
            return static_cast<float>(v.get<double>());
        if (v == "NaN")
            return std::numeric_limits<float>::quiet_NaN();
        if (v == "Infinity")
            return std::numeric_limits<float>::infinity();
        if (v == "-Infinity")
            return -std::numeric_limits<float>::infinity();
        throw FileFormatError("\"float\" is not a number");
    }
    return ReadText(entry, "string", "stringBase64");
}

KeyValueEntries Parse(const std::string& text) {
    // The capped parse: a hostile file must not nest deep enough to exhaust the stack.
    const json root = jsonmodel::Parse(text);
    if (!root.is_object() || !root.contains("version") || !root.contains("entries")) {
        throw FileFormatError("not a settings file");
    }
    if (root.at("version") != kFormatVersion) {
        // Never the value itself: it is outside text of any size and shape.
        throw FileFormatError("unknown version");
    }
    const json& entries = root.at("entries");
    if (!entries.is_array())
        throw FileFormatError("\"entries\" is not an array");
    KeyValueEntries result;
    for (const json& entry : entries) {
        if (!entry.is_object())
            throw FileFormatError("an entry is not an object");
        std::string key = ReadText(entry, "key", "keyBase64");
        if (result.Has(key))
            throw FileFormatError("duplicate key");
        result.Set(key, ReadValue(entry));
    }
    return result;
}

std::pair<std::string, std::string> SplitFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"", path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

KeyValueStore::KeyValueStore(DataFolder folder, std::string fileName)
    : _folder(std::move(folder)), _fileName(std::move(fileName)) {
    (void)_folder.Resolve(_fileName); // a bad file name is a programming error: throw here
    RemoveStaleTempFiles();
    Load();
}

KeyValueStore::~KeyValueStore() {
    *_self = nullptr;
    if (_dirty) {
        Write();
    }
}

void KeyValueStore::SaveAtEndOfFrame(IFrameLoop& loop) {
    _loop = &loop;
}

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    _entries.Set(key, value);
    _dirty = true;
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    _entries.Set(key, value);
    _dirty = true;
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    _entries.Set(key, std::string(value));
    _dirty = true;
}

void KeyValueStore::Delete(std::string_view key) {
    if (_entries.Delete(key))
        _dirty = true;
}

void KeyValueStore::DeleteAll() {
    _entries.Clear();
    _dirty = true;
}

bool KeyValueStore::Save() {
    if (_loop == nullptr) {
        return Write();
    }
    if (!_savePending) {
        _savePending = true;
        _loop->AtEndOfFrame([self = std::weak_ptr<KeyValueStore*>(_self)] {
            const auto store = self.lock();
            if (store && *store != nullptr && (*store)->_savePending) {
                (*store)->_savePending = false;
                (*store)->Write();
            }
        });
    }
    return true;
}

bool KeyValueStore::SaveNow() {
    _savePending = false; // this write covers what the frame's pending save would write
    return Write();
}

bool KeyValueStore::Write() {
    try {
        _folder.WriteFile(_fileName, Serialize(_entries.Values()));
        _dirty = false;
        return true;
    } catch (const std::exception& e) {
        EngineLog::Error(std::string(kTag) + "cannot save settings file '" +
                         _folder.Resolve(_fileName).string() + "': " + e.what());
        return false;
    }
}

void KeyValueStore::Load() {
    std::string text;
    try {
        if (!_folder.FileExists(_fileName)) {
            if (_folder.DirectoryExists(_fileName)) {
                MoveAside("unreadable: it is a folder");
            }
            return;
        }
        text = _folder.ReadFile(_fileName);
    } catch (const StorageError& e) {
        MoveAside(std::string("unreadable: ") + e.what());
        return;
    }
    try {
        _entries = Parse(text);
    } catch (const std::exception& e) {
        MoveAside(std::string("corrupt: ") + e.what());
    }
}

void KeyValueStore::MoveAside(const std::string& reason) {
    // The store recovers, so this is a warning; the file is kept for inspection.
    const std::string aside = _fileName + ".corrupt";
    _entries.Clear();
    std::string outcome;
    try {
        _folder.MoveFile(_fileName, aside);
        outcome = "moved aside to '" + aside + "'";
    } catch (const std::exception& e) {
        outcome = std::string("could not move it aside (") + e.what() + ")";
    }
    EngineLog::Warning(std::string(kTag) + "settings file '" + _folder.Resolve(_fileName).string() + "' " +
                       reason + "; " + outcome + ", starting with empty settings");
}

void KeyValueStore::RemoveStaleTempFiles() {
    const auto [folder, name] = SplitFolder(_fileName);
    std::error_code error;
    std::filesystem::directory_iterator it(_folder.Resolve(folder), error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (!AtomicFile::IsTempNameFor(entry, name))
            continue;
        std::error_code removeError;
        std::filesystem::remove(it->path(), removeError);
        EngineLog::Warning(std::string(kTag) + "removed '" + entry + "' left by an interrupted save of '" +
                           _fileName + "'" + (removeError ? " (failed: " + removeError.message() + ")" : ""));
    }
}

} // namespace mirelon::platform
