/*
 * Builds and searches a hash table from id text to product, using linear probing. Rebuild and Find
 * must walk the same slots: both hash with HashOf, mask to the table size and step by one until
 * the id or an empty slot turns up. Entries are never removed singly, so an empty slot proves that
 * an id is absent.
 */
#include "features/products/ProductIndex.h"

#include "features/products/VOProduct.h"
#include "platform/json/MemberLookup.h"

#include <bit>
#include <cstring>

namespace mirelon::features {

namespace {

std::uint64_t Mix(std::uint64_t x) {
    // The table keeps only the low bits of a hash, so the high bits are folded down before and
    // after each multiplication.
    x ^= x >> 32;
    x *= 0xd6e8feb86659fd93ULL;
    x ^= x >> 32;
    x *= 0xd6e8feb86659fd93ULL;
    return x ^ (x >> 32);
}

// Ids are short texts: eight bytes at a time, the last few in one word of whole loads (bytes
// stored one by one and loaded as a word would stall the load).
std::uint64_t HashOf(std::string_view text) {
    // The length is part of the seed. It separates texts whose last bytes pack into the same word,
    // such as "a" and a zero byte followed by "a".
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ text.size();
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        h = Mix(h ^ word);
    }
    std::uint64_t rest = 0;
    // The two loads overlap for five to seven bytes: with n = 5 they cover bytes 0 to 3 and 1 to
    // 4. All bytes count and nothing past the end is read.
    if (n >= 4) {
        std::uint32_t first;
        std::uint32_t last;
        std::memcpy(&first, p, sizeof first);
        std::memcpy(&last, p + n - 4, sizeof last);
        rest = first | std::uint64_t{last} << 32;
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            rest = rest << 8 | static_cast<unsigned char>(p[i]);
        }
    }
    return Mix(h ^ rest);
}

// Compares b.size() bytes, so callers check that the lengths are equal first.
bool SameId(const char* a, std::string_view b) {
    return platform::json::detail::SameKeyBytes(a, b.data(), b.size());
}

} // namespace

void ProductIndex::Rebuild(const std::vector<VOProduct*>& products) {
    _ids.clear();
    std::size_t total = 0;
    for (const VOProduct* product : products) {
        total += product->Id().Value().value_or(std::string_view()).size();
    }
    _ids.reserve(total);
    // At least twice as many slots as products, rounded up to a power of two so that a mask can
    // replace the modulo: 3 products give 8 slots, none give 2. An empty slot is always left,
    // which ends every probe.
    _slots.assign(std::bit_ceil(products.size() * 2 + 2), Slot{});
    const std::size_t mask = _slots.size() - 1;
    for (VOProduct* product : products) {
        const std::string_view id = product->Id().Value().value_or(std::string_view());
        for (std::size_t at = HashOf(id) & mask;; at = (at + 1) & mask) {
            Slot& slot = _slots[at];
            // A null product marks a free slot, so the list passed in must not contain null.
            if (slot.product == nullptr) {
                slot = Slot{product, static_cast<std::uint32_t>(_ids.size()),
                            static_cast<std::uint32_t>(id.size())};
                _ids.append(id);
                break;
            }
            if (slot.length == id.size() && SameId(_ids.data() + slot.offset, id)) {
                break; // a repeated id: the first stays
            }
        }
    }
}

VOProduct* ProductIndex::Find(std::string_view id) const {
    // Before the first Rebuild there is no slot, and the mask below would wrap around to the
    // largest value.
    if (_slots.empty()) {
        return nullptr;
    }
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t at = HashOf(id) & mask;; at = (at + 1) & mask) {
        const Slot& slot = _slots[at];
        if (slot.product == nullptr) {
            return nullptr;
        }
        if (slot.length == id.size() && SameId(_ids.data() + slot.offset, id)) {
            return slot.product;
        }
    }
}

} // namespace mirelon::features
