#pragma once

#include "content/cache/AbstractCache.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

#include <optional>
#include <string>
#include <utility>

namespace mirelon::content {

// The cache whose files are the record's JSON text, {"Identifier", "Data", "Checksum"}, in UTF-8,
// written atomically. T is any record the JSON reader and writer know. No part of the game uses
// it; it exists beside SerializeCache for data that is easier to inspect as text.
template <class T> class JsonCache : public AbstractCache<T, CacheData<T>> {
    using Base = AbstractCache<T, CacheData<T>>;

public:
    using Base::Base;

    static std::string Encode(const CacheData<T>& record) {
        Form form{record.Identifier, record.Data, record.Checksum};
        return platform::json::WriteText(form);
    }

    // platform::json::JsonError for a text that is not such a record.
    static CacheData<T> Decode(std::string_view text) {
        Form form = platform::json::ReadText<Form>(text);
        return CacheData<T>{std::move(form.Identifier), std::move(form.Data), std::move(form.Checksum)};
    }

protected:
    CacheData<T> CreateData(const std::string& identifier, T data,
                            std::optional<std::string> checkSum) override {
        return CacheData<T>{identifier, std::move(data), std::move(checkSum)};
    }

    void InternalWrite(const std::string& identifier, const CacheData<T>& record) override {
        if (!this->Folder().empty()) {
            this->DataFolder().CreateDirectory(this->Folder());
        }
        this->DataFolder().WriteFile(this->RelativePath(identifier), Encode(record));
    }

    CacheData<T> InternalRead(const std::string& identifier) override {
        CacheData<T> record = Decode(this->DataFolder().ReadFile(this->RelativePath(identifier)));
        if (record.Identifier != identifier) {
            throw platform::json::JsonError("cache file of \"" + identifier + "\" holds \"" +
                                            record.Identifier + "\"");
        }
        return record;
    }

private:
    struct Form {
        std::string Identifier;
        T Data{};
        std::optional<std::string> Checksum;
        template <class V> void Visit(V& v) {
            v("Identifier", Identifier);
            v("Data", Data);
            v("Checksum", Checksum);
        }
    };
};

} // namespace mirelon::content
