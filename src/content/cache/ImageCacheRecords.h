#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::content {

// One cached file of the image cache index ("cache.json").
struct CacheEntity {
    std::string ExpireDate; // empty: never expires
    std::string Hash;       // SHA-256 of the stored bytes, lower-case hex
    std::string FileName;   // inside the sub-cache folder
    std::string Url;
    std::int32_t CreationTimestamp = 0; // Unix seconds, UTC

    template <class V> void Visit(V& v) {
        v("ExpireDate", ExpireDate);
        v("Hash", Hash);
        v("FileName", FileName);
        v("Url", Url);
        v("CreationTimestamp", CreationTimestamp);
    }
};

struct UrlEntityPair {
    CacheEntity Obj;
    std::string Key; // the URL

    template <class V> void Visit(V& v) {
        v("Obj", Obj);
        v("Key", Key);
    }
};

// The index of one sub-cache, in insertion order.
struct CacheWrapper {
    std::vector<UrlEntityPair> CachedFiles;

    template <class V> void Visit(V& v) { v("CachedFiles", CachedFiles); }
};

} // namespace mirelon::content
