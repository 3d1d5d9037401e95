/*
 * Keeps the latest stamp taken over. Load fills it from the store, Offer moves it only forward and
 * writes it back, and Parse guards against unreadable text.
 */
#include "social/guild/GuildStamp.h"

#include "platform/storage/IKeyValueStore.h"

#include <charconv>
#include <utility>

namespace mirelon::social {

GuildStamp::GuildStamp(std::string key, kernel::Later<platform::IKeyValueStore> store)
    : _key(std::move(key)), _store(store) {}

std::optional<std::int64_t> GuildStamp::Parse(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "120" gives 120, but "120x" stops at the x and gives none.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

void GuildStamp::Load() {
    const platform::IKeyValueStore* store = _store.Get();
    _kept = store != nullptr && store->Has(_key) ? Parse(store->GetString(_key)) : std::nullopt;
}

bool GuildStamp::Offer(const std::optional<kernel::EpochTime>& news) {
    if (!news || (_kept && *_kept >= news->ToLong())) {
        return false;
    }
    _kept = news->ToLong();
    // Without a store the stamp still counts in memory.
    if (platform::IKeyValueStore* store = _store.Get()) {
        store->SetString(_key, std::to_string(*_kept));
    }
    return true;
}

} // namespace mirelon::social
