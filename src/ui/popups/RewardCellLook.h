#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::ui {

// What a reward cell needs of its action. The task layer's actions describe themselves with it;
// the cell decides the layout from it alone.
struct RewardCellLook {
    // The families whose cells differ.
    enum class Kind : std::int32_t {
        Other,
        Currency,      // a currency grant
        Xp,            // an XP grant
        Product,       // a catalogue product into the warehouse
        RandomProduct, // a product of a category, chosen by the server
        Baby,          // baby animals of a level
        FrozenAnimal,  // frozen animals
    };
    // The stack data a product grant carries.
    struct ProductState {
        bool Frozen = false;
        bool Baby = false;
        bool Animal = false; // an animal's data (its level and shine mean something)
        bool Shiny = false;
        std::int32_t Level = 1;
    };

    Kind kind = Kind::Other;
    std::string Icon;
    std::string SubIcon;
    std::string AmountText;
    std::string AmountWithName; // the tool tip's heading
    std::string ParticleMaterial;
    std::string ProductId; // product grants: the product the detail card shows
    // The DNA mark: the product (or the random product's category) can be milled into DNA.
    bool Convertible = false;
    std::int32_t Level = 0; // baby animals
    std::optional<ProductState> Info;
};

class IRewardCellAction {
public:
    virtual ~IRewardCellAction() = default;
    virtual RewardCellLook CellLook() const = 0;
};

} // namespace mirelon::ui
