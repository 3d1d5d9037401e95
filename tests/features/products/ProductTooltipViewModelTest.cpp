/*
 * Walks a product card through its whole life in a small scene: built, started, asked for an
 * unknown and a known product, hidden and destroyed. Everything after the start goes through the
 * static IProductDetailCard instance, the way other code reaches the card, and the effect is read
 * back from the scene object's active flag.
 */
#include "features/products/ProductTooltipViewModel.h"

#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "park/records/ParkType.h"
#include "platform/json/Reader.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/seams/IProductManager.h"
#include "support/RecordingRemote.h"
#include "ui/testing/UiRig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::features {
namespace {

// A window's card over a catalogue of one product: the card becomes the active one when it
// starts, shows and hides through the interface, and its end leaves no dangling active card.
TEST(ProductTooltipViewModelTest, TheStartedCardIsTheActiveOneShowsCatalogueProductsAndLeavesNothingBehind) {
    ui::testing::UiRig rig;
    testing::RecordingRemote remote;
    ProductService service{remote};
    ProductManager products{service, rig.bus};
    products.GetProducts_OnComplete(platform::json::ReadText<GetProductsResponse>(
        R"({"templates": [{"_id": "hay", "Categories": ["construction"], "Skin": "product_hay"}]})"));
    // Provided before the card starts, so the manager is there for the card to look products up in
    // by id.
    rig.locator.Provide<server::IProductManager>(&products);

    platform::SceneObject& window = rig.graph.CreateObject("Window");
    platform::SceneObject& object = rig.graph.CreateObject("ProductCard", &window);
    object.AddComponent<platform::RectTransform>();
    // The references between components are wired by hand here, and before the first frame, so
    // they are set by the time the card starts.
    auto& detail = object.AddComponent<ProductDetailViewModel>();
    detail._productImage = &object.AddComponent<platform::Image>();
    auto& card = object.AddComponent<ProductTooltipViewModel>();
    card._detailView = &detail;
    EXPECT_EQ(ui::IProductDetailCard::Instance(), nullptr) << "not before it starts";
    // Adding the component does not register the card. This frame starts it, which sets the
    // instance and also deactivates the object.
    rig.Advance(0.05f);
    ASSERT_EQ(ui::IProductDetailCard::Instance(), &card);
    EXPECT_FALSE(object.ActiveSelf()) << "hidden until asked";

    ui::IProductDetailCard::Instance()->ShowCustomTooltip("nothing", {-900.0f, 0.0f}, &window);
    EXPECT_FALSE(object.ActiveSelf()) << "an unknown product shows nothing";
    ui::IProductDetailCard::Instance()->ShowCustomTooltip("hay", {-900.0f, 0.0f}, &window);
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_EQ(card.ShownProduct(), "hay");
    EXPECT_EQ(card.Offset().x, -900.0f);
    ui::IProductDetailCard::Instance()->HideTooltip();
    EXPECT_FALSE(object.ActiveSelf());

    // Destroying the window takes the child card with it. The instance is checked after one more
    // frame.
    rig.graph.Destroy(window);
    rig.Advance(0.05f);
    EXPECT_EQ(ui::IProductDetailCard::Instance(), nullptr);
}

} // namespace
} // namespace mirelon::features
