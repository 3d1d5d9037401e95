#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace mirelon::platform {

// Secrets at rest (credentials, tokens): the phone's protected storage. Unlike the key-value
// store, nothing here is ever logged, and the values never reach the key-value file.
class IProtectedStore {
public:
    virtual ~IProtectedStore() = default;
    virtual bool Has(std::string_view key) const = 0;
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    // Written at once; false (and a log line naming the key, never the value) when that failed.
    virtual bool Set(std::string_view key, std::string_view value) = 0;
    virtual void Delete(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
};

// The desktop's protected storage: one file readable and writable by its owner only (mode 0600,
// made so before a byte is written, replaced atomically). A file found open to others is closed
// to them before it is read. A corrupt file counts as empty and is left for inspection until the
// next write.
class FileProtectedStore final : public IProtectedStore {
public:
    explicit FileProtectedStore(std::filesystem::path file);

    bool Has(std::string_view key) const override;
    std::optional<std::string> Get(std::string_view key) const override;
    bool Set(std::string_view key, std::string_view value) override;
    void Delete(std::string_view key) override;
    void DeleteAll() override;

    const std::filesystem::path& File() const { return _file; }

private:
    void Load();
    bool Write() const;

    std::filesystem::path _file;
    std::map<std::string, std::string, std::less<>> _values;
};

// Keeps the secrets in memory only (tests).
class MemoryProtectedStore final : public IProtectedStore {
public:
    bool Has(std::string_view key) const override { return _values.contains(key); }
    std::optional<std::string> Get(std::string_view key) const override;
    bool Set(std::string_view key, std::string_view value) override;
    void Delete(std::string_view key) override;
    void DeleteAll() override { _values.clear(); }

private:
    std::map<std::string, std::string, std::less<>> _values;
};

} // namespace mirelon::platform
