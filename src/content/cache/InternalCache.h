#pragma once

#include "content/cache/SerializeCache.h"
#include "kernel/services/Logger.h"
#include "platform/assets/Asset.h"
#include "platform/assets/BuiltInResources.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace mirelon::content {

// A read-only SerializeCache over records shipped with the app: the record of an identifier is
// the built-in text resource "Cache/<cacheName>_<identifier>". Every identifier counts as present
// (a missing resource fails the read, which then answers nothing); writes and clears change
// nothing on disk, though a write still fills the memory layer for this run. No part of the game
// uses it.
template <class T> class InternalCache : public SerializeCache<T> {
    using Base = SerializeCache<T>;

public:
    static constexpr const char* Folder = "Cache";

    // The data folder is the base's and is never written.
    InternalCache(const platform::DataFolder& data, const platform::BuiltInResources& resources,
                  std::string cacheName)
        : Base(data, std::move(cacheName), Folder), _resources(resources) {}

    // Whether a read from the shipped records has succeeded.
    bool SuccessfullyUsed() const { return _successfullyUsed; }

    bool HasData(const std::string&) override { return true; }
    void ClearCache(const std::string&) override {}
    std::string GetFileName(const std::string& identifier) const override {
        return std::string(Folder) + "/" + this->CacheName() + "_" + identifier;
    }

protected:
    void InternalWrite(const std::string& identifier, const SerializedCacheData<T>&) override {
        kernel::Logger::Log("[Cache]Internal cache not writable. Tried to write to internal cache: " +
                                identifier,
                            kernel::LogLevel::Warning);
    }

    SerializedCacheData<T> InternalRead(const std::string& identifier) override {
        const std::string path = GetFileName(identifier);
        kernel::Logger::Log("[Cache]Trying to read data from internal cache: " + path, kernel::LogLevel::Log);
        const std::shared_ptr<platform::Asset> asset = _resources.Load(path);
        const auto* text = dynamic_cast<const platform::TextAsset*>(asset.get());
        if (text == nullptr) {
            throw std::runtime_error("no shipped record " + path);
        }
        SerializedCacheData<T> record = Base::Decode(text->Text());
        if (record.Identifier != identifier) {
            throw CacheFormatError("shipped record " + path + " holds \"" + record.Identifier + "\"");
        }
        _successfullyUsed = true;
        return record;
    }

private:
    const platform::BuiltInResources& _resources;
    bool _successfullyUsed = false;
};

} // namespace mirelon::content
