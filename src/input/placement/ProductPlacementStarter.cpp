/*
 * Turns the park layer's request to place or buy a product again into a placement mode and hands
 * that mode to the runner. Both entry points first narrow the park's product to the placement
 * interface through one shared helper, then build the mode inside a try block, because its
 * constructor throws for a product it cannot build. A refused request ends in an error log and a
 * plain return, so the caller gets no signal of it.
 */
#include "input/placement/ProductPlacementStarter.h"

#include "input/placement/PlacementModeRunner.h"
#include "input/placement/ProductPlacementSeams.h"
#include "platform/core/Log.h"

#include <memory>
#include <stdexcept>

namespace mirelon::input {

namespace {

const IPlacementShopProduct* PlacementProduct(const park::IBuyAgainProduct& product,
                                              const PlacementModeRunner* runner) {
    // The pointer form of the cast yields null for another kind of product instead of throwing.
    const auto* placement = dynamic_cast<const IPlacementShopProduct*>(&product);
    if (placement == nullptr || runner == nullptr) {
        platform::EngineLog::Error("Cannot place " + product.Id().ToString() +
                                   (runner == nullptr ? ": no placement runner" : ": not a shop product"));
    }
    // A missing runner also gives null, so callers may use the runner after testing only this
    // result.
    return runner != nullptr ? placement : nullptr;
}

} // namespace

void ProductPlacementStarter::StartWarehousePlacement(const park::IBuyAgainProduct& product,
                                                      park::IBuyAgainStack& stack,
                                                      const park::PlacementStart& start) {
    const IPlacementShopProduct* placement = PlacementProduct(product, _services.Runner);
    auto* placementStack = dynamic_cast<IPlacementStack*>(&stack);
    if (placement == nullptr) {
        return;
    }
    if (placementStack == nullptr) {
        platform::EngineLog::Error("Cannot place " + product.Id().ToString() + ": not a placement stack");
        return;
    }
    try {
        // The mode keeps a reference to the product and a pointer to the stack, so both must
        // outlive it. The mode is built before the runner is called: a throwing constructor leaves
        // the current run untouched.
        _services.Runner->Start(std::make_unique<ProductPlacementInputMode>(
            *placement, start.Drag, start.DiscardFirstInvalidMsg,
            PreviousCells{start.PreviousCells[0], start.PreviousCells[1]}, start.PlacementSteps,
            placementStack, start.RestartWithBuyAllowed, start.EntityRotation, start.FirstPlacement,
            start.DataParams, _services));
    } catch (const std::invalid_argument& error) {
        platform::EngineLog::Error(std::string("Cannot place ") + product.Id().ToString() + ": " +
                                   error.what());
    }
}

void ProductPlacementStarter::StartBuyPlacement(const park::IBuyAgainProduct& product,
                                                const park::PlacementStart& start) {
    const IPlacementShopProduct* placement = PlacementProduct(product, _services.Runner);
    if (placement == nullptr) {
        return;
    }
    try {
        // No stack is handed over here, since the buy mode holds its item in a temporary one.
        _services.Runner->Start(std::make_unique<BuyProductPlacementInputMode>(
            *placement, start.Drag, start.DiscardFirstInvalidMsg,
            PreviousCells{start.PreviousCells[0], start.PreviousCells[1]}, start.PlacementSteps,
            start.EntityRotation, start.AskForPremiumConfirmation, start.FirstPlacement, _services));
    } catch (const std::invalid_argument& error) {
        platform::EngineLog::Error(std::string("Cannot buy ") + product.Id().ToString() + ": " +
                                   error.what());
    }
}

} // namespace mirelon::input
