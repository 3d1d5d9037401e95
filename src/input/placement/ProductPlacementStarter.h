#pragma once

#include "input/placement/ProductPlacementInputMode.h"
#include "park/objects/BuyAgainSeams.h"

namespace mirelon::input {

// Starts the product placements for the park layer (the Buy button of a placed object). The
// products area's product and stack serve both layers; one that is not a placement product or
// stack starts nothing and is logged as an error.
class ProductPlacementStarter : public park::IProductPlacementStarter {
public:
    explicit ProductPlacementStarter(ProductPlacementServices services) : _services(std::move(services)) {}

    void StartWarehousePlacement(const park::IBuyAgainProduct& product, park::IBuyAgainStack& stack,
                                 const park::PlacementStart& start) override;
    void StartBuyPlacement(const park::IBuyAgainProduct& product, const park::PlacementStart& start) override;

private:
    ProductPlacementServices _services;
};

} // namespace mirelon::input
