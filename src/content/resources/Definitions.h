/*
 * Keeps definitions in an ordered map and gives them out singly by reference or together as
 * copies. The lists of keys and of entries both follow key order, so equal positions in them
 * belong together as long as nothing is added in between.
 */
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::content {

namespace detail {
// Lets the error text take string and numeric keys alike: the key 7 gives "Key 7 not found". Other
// key types must convert to a string or suit std::to_string.
template <class T> std::string KeyText(const T& key) {
    if constexpr (std::is_convertible_v<T, std::string>) {
        return std::string(key);
    } else {
        return std::to_string(key);
    }
}
} // namespace detail

// A dictionary of definitions by key, the base of every repository.
template <class TKey, class TDef> class Definitions {
public:
    virtual ~Definitions() = default;

    // A second definition for the same key replaces the first. The definition type must be default
    // constructible, as the map creates an empty one before the assignment.
    void AddDefinition(const TKey& key, TDef def) { _defs[key] = std::move(def); }
    bool Contains(const TKey& key) const { return _defs.count(key) > 0; }
    std::vector<TKey> GetKeys() const {
        std::vector<TKey> keys;
        keys.reserve(_defs.size());
        for (const auto& [key, def] : _defs) {
            keys.push_back(key);
        }
        return keys;
    }
    // Throws std::out_of_range("Key <key> not found") for a missing key.
    const TDef& GetEntry(const TKey& key) const {
        auto it = _defs.find(key);
        if (it == _defs.end()) {
            throw std::out_of_range("Key " + detail::KeyText(key) + " not found");
        }
        // The reference stays valid while other keys are added, but shows the new content once its
        // own key is defined again.
        return it->second;
    }
    std::vector<TDef> GetEntries() const {
        std::vector<TDef> entries;
        entries.reserve(_defs.size());
        for (const auto& [key, def] : _defs) {
            entries.push_back(def);
        }
        return entries;
    }

private:
    std::map<TKey, TDef, std::less<>> _defs;
};

} // namespace mirelon::content
