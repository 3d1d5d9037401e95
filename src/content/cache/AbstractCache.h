#pragma once

#include "kernel/services/Logger.h"
#include "platform/storage/DataFolder.h"

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace mirelon::content {

// The record kept per identifier.
template <class T> struct CacheData {
    std::string Identifier;
    T Data{};
    std::optional<std::string> Checksum;
};

// The server reply side of the checksum exchange.
class ICacheResponse {
public:
    virtual ~ICacheResponse() = default;
    virtual bool ChecksumMatches() const = 0;
    virtual void ChecksumMatches(bool matches) = 0;
    virtual const std::optional<std::string>& Checksum() const = 0;
    virtual void Checksum(std::optional<std::string> checksum) = 0;
};

// A memory layer over one file per identifier, "<cacheName>_<identifier>" in a folder of the
// app's data folder. The exchange: send GetChecksum(id) (none when nothing usable is cached); on a
// matching reply take Read(id), else Write the reply's data and checksum. A file that cannot be
// read is deleted and counts as absent, so the caller then asks for the full data.
template <class T, class U> class AbstractCache {
public:
    AbstractCache(const platform::DataFolder& data, std::string cacheName, std::string folder = {})
        : _dataFolder(data), _cacheName(std::move(cacheName)), _folder(std::move(folder)) {}
    virtual ~AbstractCache() = default;
    AbstractCache(const AbstractCache&) = delete;
    AbstractCache& operator=(const AbstractCache&) = delete;

    // Keeps the record in memory even when the file cannot be written (logged): this run still
    // has the data, the next one asks the server again.
    void Write(const std::string& identifier, T data, std::optional<std::string> checkSum) {
        U record = CreateData(identifier, std::move(data), std::move(checkSum));
        try {
            InternalWrite(identifier, record);
        } catch (const std::exception& e) {
            kernel::Logger::Log("[Cache]Could not write " + GetFileName(identifier) + ": " + e.what(),
                                kernel::LogLevel::Warning);
        }
        SetData(identifier, std::move(record));
    }

    virtual bool HasData(const std::string& identifier) {
        if (_data.count(identifier) != 0) {
            return true;
        }
        if (const auto known = _existingFiles.find(identifier); known != _existingFiles.end()) {
            return known->second;
        }
        bool exists = false;
        try {
            exists = _dataFolder.FileExists(RelativePath(identifier));
        } catch (const std::exception&) {
            exists = false;
        }
        _existingFiles[identifier] = exists;
        kernel::Logger::Log(std::string(exists ? "[Cache]File exists: " : "[Cache]File does not exist: ") +
                                GetFileName(identifier),
                            kernel::LogLevel::Log);
        return exists;
    }

    // The record, or nullptr; it stays valid until the identifier is written or cleared.
    const U* Read(const std::string& identifier) {
        if (!HasData(identifier)) {
            return nullptr;
        }
        if (const auto held = _data.find(identifier); held != _data.end()) {
            return &held->second;
        }
        kernel::Logger::Log("[Cache]start reading " + identifier + "...", kernel::LogLevel::Log);
        const auto started = std::chrono::steady_clock::now();
        std::optional<U> record;
        try {
            record = InternalRead(identifier);
        } catch (const std::exception& e) {
            kernel::Logger::Log(std::string("[Cache]Error during reading - trying to delete cache, now: ") +
                                    e.what(),
                                kernel::LogLevel::Warning);
            ClearCache(identifier);
            return nullptr;
        }
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        kernel::Logger::Log("[Cache]reading " + identifier + " done. Took " + std::to_string(took.count()) +
                                "ms",
                            kernel::LogLevel::Log);
        SetData(identifier, std::move(*record));
        return &_data.at(identifier);
    }

    std::optional<std::string> GetChecksum(const std::string& identifier) {
        if (!HasData(identifier)) {
            return std::nullopt;
        }
        const U* record = Read(identifier);
        return record != nullptr ? record->Checksum : std::nullopt;
    }

    void SetData(const std::string& identifier, U record) {
        _data.insert_or_assign(identifier, std::move(record));
        _existingFiles[identifier] = true;
    }

    virtual void ClearCache(const std::string& identifier) {
        try {
            if (_dataFolder.FileExists(RelativePath(identifier))) {
                std::filesystem::remove(_dataFolder.Resolve(RelativePath(identifier)));
            }
        } catch (const std::exception& e) {
            kernel::Logger::Log("[Cache]Could not delete " + GetFileName(identifier) + ": " + e.what(),
                                kernel::LogLevel::Warning);
        }
        _data.erase(identifier);
        _existingFiles[identifier] = false;
    }

    virtual std::string GetFileName(const std::string& identifier) const {
        try {
            return _dataFolder.Resolve(RelativePath(identifier)).string();
        } catch (const std::exception&) {
            return RelativePath(identifier);
        }
    }

    const std::string& CacheName() const { return _cacheName; }

protected:
    virtual U CreateData(const std::string& identifier, T data, std::optional<std::string> checkSum) = 0;
    virtual void InternalWrite(const std::string& identifier, const U& record) = 0;
    virtual U InternalRead(const std::string& identifier) = 0;

    std::string RelativePath(const std::string& identifier) const {
        const std::string name = _cacheName + "_" + identifier;
        return _folder.empty() ? name : _folder + "/" + name;
    }
    const platform::DataFolder& DataFolder() const { return _dataFolder; }
    const std::string& Folder() const { return _folder; }

private:
    const platform::DataFolder& _dataFolder;
    std::string _cacheName;
    std::string _folder;
    std::unordered_map<std::string, U> _data;
    std::unordered_map<std::string, bool> _existingFiles;
};

} // namespace mirelon::content
