#include "content/resources/SpriteCache.h"
#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "park/records/ParkType.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/assets/FolderAssetCatalogue.h"
#include "platform/json/Reader.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "ui/sprites/SpriteLoadIndicator.h"
#include "ui/testing/UiRig.h"

#include <gtest/gtest.h>
#include <string>

namespace mirelon::features {
namespace {

const std::string Assets = std::string(MIRELON_DATA_DIR) + "/assets";

// A shop card over the shipped catalogue's sprite utilities, whose product atlas arrives one frame
// after InitSpriteCache.
struct CardRig : ui::testing::UiRig {
    platform::FolderAssetCatalogue catalogue{loop, Assets};
    platform::BuiltInResources builtIn{Assets + "/builtin"};
    content::SpriteUtils sprites{catalogue, [this] { return &bus; }, &builtIn};
    platform::SceneObject& cardObject = graph.CreateObject("Card");
    platform::SceneObject& picture = graph.CreateObject("Picture", &cardObject);
    VOProduct product = platform::json::ReadText<VOProduct>(
        R"({"_id": "product_burger", "Categories": ["construction"], "Skin": "product_burger"})");

    CardRig() {
        catalogue.Initialize();
        loop.Step(0.02f);
        locator.Provide<content::SpriteUtils>(&sprites);
        picture.AddComponent<platform::RectTransform>().SetSizeDelta({80.0f, 80.0f});
        picture.AddComponent<platform::Image>();
        graph.AddTemplate(ui::SpriteLoadIndicator::TemplateName, R"({"components": [
            {"class": "RectTransform"},
            {"class": "SpriteLoadIndicator", "fields": {"_indicator": "Spinner"}}],
            "children": [{"name": "Spinner", "components": [{"class": "RectTransform"}, {"class": "Image"}]}]})");
    }
    std::size_t Indicators() {
        return cardObject.GetComponentsInChildren<ui::SpriteLoadIndicator>(true).size();
    }
};

// While the atlas loads the card's picture waits under one spinner, however often the card is
// redrawn; the atlas fills the picture and the spinner goes, and a card drawn afterwards gets none.
TEST(ProductCardPictureTest, APictureWaitsUnderOneSpinnerUntilTheAtlasArrives) {
    CardRig rig;
    auto& view = rig.cardObject.AddComponent<ProductViewModel>();
    view._productImage = rig.picture.GetComponent<platform::Image>();
    rig.sprites.InitSpriteCache();
    ASSERT_FALSE(rig.sprites.Ready());

    view.Product(&rig.product);
    view.Refresh();
    EXPECT_EQ(rig.Indicators(), 1u) << "one spinner, not one per redraw";

    rig.loop.Step(0.02f);
    rig.loop.Step(0.02f);
    ASSERT_TRUE(rig.sprites.Ready());
    EXPECT_EQ(view._productImage->Sprite(), "product_burger");
    EXPECT_EQ(rig.Indicators(), 0u);

    view.Refresh();
    EXPECT_EQ(rig.Indicators(), 0u) << "the atlas is there: nothing to wait for";
}

} // namespace
} // namespace mirelon::features
