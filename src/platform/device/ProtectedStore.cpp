/*
 * Keeps string secrets in a map, with a file-backed form that mirrors the map to one JSON object
 * on disk. The file is read once, in the constructor. After that, lookups are answered from the
 * map, while Set, and Delete when it finds its key, rewrite the whole file. A change another
 * process makes to the file is therefore not seen, and the next write replaces it.
 */
#include "platform/device/ProtectedStore.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace mirelon::platform {

namespace {

constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered: if 6 of 10 go out, the next round starts at
        // offset 6 with 4 left.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

FileProtectedStore::FileProtectedStore(std::filesystem::path file) : _file(std::move(file)) {
    Load();
}

void FileProtectedStore::Load() {
    struct stat info {};
    if (::stat(_file.c_str(), &info) != 0) {
        return; // nothing stored yet
    }
    // Any group or other bit counts: 0644 leaves 044 and is tightened, 0600 leaves 0 and passes.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        EngineLog::Warning("[ProtectedStore] " + _file.filename().string() +
                           " was open to other users; closed to them");
        ::chmod(_file.c_str(), OwnerOnly);
    }
    std::ifstream in(_file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, broken text yields a discarded value, which fails the object check just
    // as a valid array would.
    const nlohmann::json stored = nlohmann::json::parse(text.str(), nullptr, false);
    if (!stored.is_object()) {
        EngineLog::Error("[ProtectedStore] " + _file.filename().string() + " is unreadable; starting empty");
        return;
    }
    for (const auto& [key, value] : stored.items()) {
        // Entries that are not strings are skipped, so they disappear from the file at the next
        // write.
        if (value.is_string()) {
            _values.emplace(key, value.get<std::string>());
        }
    }
}

bool FileProtectedStore::Write() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : _values) {
        out[key] = value;
    }
    const std::string bytes = out.dump();
    std::error_code ignored;
    std::filesystem::create_directories(_file.parent_path(), ignored);
    // The temporary file sits beside the target so that the rename stays in one directory and
    // swaps old content for new in one step.
    const std::filesystem::path temp = _file.string() + ".tmp";
    // The mode is set at creation, so the secret is never in a file others could open.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, OwnerOnly);
    if (fd < 0) {
        return false;
    }
    // open applies its mode only to a file it creates, so fchmod also covers a leftover temporary
    // file, before any secret goes in. fsync comes before the rename so that the final name does
    // not replace good data with bytes not yet on disk.
    const bool ok = ::fchmod(fd, OwnerOnly) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(temp.c_str(), _file.c_str()) != 0) {
        std::filesystem::remove(temp, ignored);
        return false;
    }
    return true;
}

bool FileProtectedStore::Has(std::string_view key) const {
    return _values.contains(key);
}

std::optional<std::string> FileProtectedStore::Get(std::string_view key) const {
    const auto it = _values.find(key);
    return it == _values.end() ? std::nullopt : std::optional<std::string>(it->second);
}

bool FileProtectedStore::Set(std::string_view key, std::string_view value) {
    // Write serialises the map, so the map changes first; after a failed write the new value is
    // still what Get returns.
    _values.insert_or_assign(std::string(key), std::string(value));
    if (!Write()) {
        EngineLog::Error("[ProtectedStore] cannot write the entry " + std::string(key) + ": " +
                         std::strerror(errno));
        return false;
    }
    return true;
}

void FileProtectedStore::Delete(std::string_view key) {
    const auto it = _values.find(key);
    if (it == _values.end()) {
        return;
    }
    _values.erase(it);
    if (!Write()) {
        EngineLog::Error("[ProtectedStore] cannot remove the entry " + std::string(key));
    }
}

void FileProtectedStore::DeleteAll() {
    // The file is removed rather than rewritten empty; a later Load treats a missing file as
    // nothing stored.
    _values.clear();
    std::error_code ignored;
    std::filesystem::remove(_file, ignored);
}

std::optional<std::string> MemoryProtectedStore::Get(std::string_view key) const {
    const auto it = _values.find(key);
    return it == _values.end() ? std::nullopt : std::optional<std::string>(it->second);
}

bool MemoryProtectedStore::Set(std::string_view key, std::string_view value) {
    _values.insert_or_assign(std::string(key), std::string(value));
    return true;
}

void MemoryProtectedStore::Delete(std::string_view key) {
    if (const auto it = _values.find(key); it != _values.end()) {
        _values.erase(it);
    }
}

} // namespace mirelon::platform
