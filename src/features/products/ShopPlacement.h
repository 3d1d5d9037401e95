#pragma once

#include "park/objects/BuyAgainSeams.h"

#include <memory>

namespace mirelon::platform {
class SceneGraph;
}
namespace mirelon::input {
class PlacementModeRunner;
class ProductPlacementStarter;
} // namespace mirelon::input

namespace mirelon::features {

// The running client's starter of product placements: the shop's selections and the Buy button
// of placed objects. Its services are gathered from the installed locator on first use, when the
// park and its input are in place; until then nothing starts (logged). It owns the modes of its
// runs, so the client releases it before the scene goes.
class ShopPlacement final : public park::IProductPlacementStarter {
public:
    explicit ShopPlacement(platform::SceneGraph& graph);
    ~ShopPlacement() override;

    void StartWarehousePlacement(const park::IBuyAgainProduct& product, park::IBuyAgainStack& stack,
                                 const park::PlacementStart& start) override;
    void StartBuyPlacement(const park::IBuyAgainProduct& product, const park::PlacementStart& start) override;

private:
    input::ProductPlacementStarter* Starter();

    platform::SceneGraph& _graph;
    std::unique_ptr<input::PlacementModeRunner> _runner;
    std::unique_ptr<input::ProductPlacementStarter> _starter;
};

} // namespace mirelon::features
