#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::features {

class VOProduct;

// The catalogue's products by the text of their id (a product without an id by the empty text),
// the first of a repeated id winning. The ids are kept side by side in one text and the table is
// open-addressed, so a look-up touches two small arrays and neither a node nor the product; it is
// built anew whenever the list of products changes.
class ProductIndex {
public:
    void Rebuild(const std::vector<VOProduct*>& products);
    VOProduct* Find(std::string_view id) const;

private:
    struct Slot {
        VOProduct* product = nullptr; // null for an empty slot
        std::uint32_t offset = 0;     // the id in _ids
        std::uint32_t length = 0;
    };

    std::string _ids;
    std::vector<Slot> _slots; // a power of two, at most half full
};

} // namespace mirelon::features
