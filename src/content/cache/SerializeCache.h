/*
 * Keeps cache records of a type T as files, with CacheDataCodec<T> supplying the type's tag and
 * the byte form of its data. Encode and Decode are mirror images that work on bytes alone, while
 * the protected overrides build a record, write it to the data folder and read it back for
 * AbstractCache. Each record carries its own identifier, which is checked on reading.
 */
#pragma once

#include "content/cache/AbstractCache.h"
#include "content/cache/CacheRecordFormat.h"

namespace mirelon::content {

// Adds no fields of its own; it gives the records of this cache a distinct type.
template <class T> struct SerializedCacheData : CacheData<T> {};

// The cache whose files are records of the fixed binary form of CacheRecordFormat.h, written
// atomically: a crash leaves the old record or the new one, never a mix.
template <class T> class SerializeCache : public AbstractCache<T, SerializedCacheData<T>> {
    using Base = AbstractCache<T, SerializedCacheData<T>>;

public:
    using Base::Base;

    // Each field is preceded by its name, in the order Identifier, Data, Checksum. Decode expects
    // the same names in the same order, so a field added here must be added there at the same
    // place.
    static std::string Encode(const SerializedCacheData<T>& record) {
        CacheByteWriter out;
        cacheformat::WriteHeader(out, CacheDataCodec<T>::Tag);
        cacheformat::WriteName(out, "Identifier");
        out.Text(record.Identifier);
        cacheformat::WriteName(out, "Data");
        CacheDataCodec<T>::Write(out, record.Data);
        cacheformat::WriteName(out, "Checksum");
        cacheformat::WriteOptionalText(out, record.Checksum);
        cacheformat::WriteEnd(out);
        return out.Bytes();
    }

    // The header is checked against T's tag before a field is read, and the end is checked after
    // the last one.
    static SerializedCacheData<T> Decode(std::string_view bytes) {
        CacheByteReader in(bytes);
        cacheformat::ReadHeader(in, CacheDataCodec<T>::Tag);
        SerializedCacheData<T> record;
        cacheformat::ExpectName(in, "Identifier");
        record.Identifier = in.Text();
        cacheformat::ExpectName(in, "Data");
        record.Data = CacheDataCodec<T>::Read(in);
        cacheformat::ExpectName(in, "Checksum");
        record.Checksum = cacheformat::ReadOptionalText(in);
        cacheformat::ExpectEnd(in);
        return record;
    }

protected:
    SerializedCacheData<T> CreateData(const std::string& identifier, T data,
                                      std::optional<std::string> checkSum) override {
        SerializedCacheData<T> record;
        record.Identifier = identifier;
        record.Data = std::move(data);
        record.Checksum = std::move(checkSum);
        return record;
    }

    // The folder is created ahead of each write, as the file's path lies inside it. An empty
    // folder name stands for the data folder itself, which needs no such step.
    void InternalWrite(const std::string& identifier, const SerializedCacheData<T>& record) override {
        if (!this->Folder().empty()) {
            this->DataFolder().CreateDirectory(this->Folder());
        }
        this->DataFolder().WriteFile(this->RelativePath(identifier), Encode(record));
    }

    SerializedCacheData<T> InternalRead(const std::string& identifier) override {
        SerializedCacheData<T> record = Decode(this->DataFolder().ReadFile(this->RelativePath(identifier)));
        // A well-formed file may still belong to another identifier. Asking for "a" and finding a
        // record of "b" throws instead of handing out the wrong data.
        if (record.Identifier != identifier) {
            throw CacheFormatError("cache file of \"" + identifier + "\" holds \"" + record.Identifier +
                                   "\"");
        }
        return record;
    }
};

} // namespace mirelon::content
