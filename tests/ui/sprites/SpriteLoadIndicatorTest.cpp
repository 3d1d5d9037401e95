/*
 * Checks the placeholder that spins over an image until the image's sprite can be shown. The rig
 * offers a waiting image and a sprite cache over the shipped assets; a test places an indicator
 * from a small template, calls Setup on it and steps the loop by hand. Whether InitSpriteCache has
 * run, and whether a frame has passed since, decides if the indicator waits, fills the image at
 * once or fills it when it is enabled again. The results are the image's sprite name and the
 * indicator's own removal.
 */
#include "ui/sprites/SpriteLoadIndicator.h"

#include "content/resources/SpriteCache.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/assets/FolderAssetCatalogue.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "support/LogCapture.h"
#include "ui/testing/UiRig.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

const std::string Assets = std::string(MIRELON_DATA_DIR) + "/assets";

// A condition that counts nothing; only its kind matters to the indicator.
struct PlainCondition : virtual ICondition {
    platform::Subscription OnFullfilled(FulfilledHandler) override { return {}; }
    platform::Subscription OnProgressChanged(ProgressHandler) override { return {}; }
    platform::Subscription OnAlmostFulfilledChanged(AlmostFulfilledHandler) override { return {}; }
    std::int32_t Target() const override { return 1; }
    void Target(std::int32_t) override {}
    std::int32_t Progress() const override { return 0; }
    void Progress(std::int32_t) override {}
    std::string GetProgressText() const override { return {}; }
    std::string GetTaskText() const override { return {}; }
    bool Fulfilled() const override { return false; }
    bool AlmostFulfilled() const override { return false; }
    void Register() override {}
    void DeRegister() override {}
    void CleanUp() override {}
    nlohmann::json GetParams() const override { return nlohmann::json::object(); }
};
// Adds the interface that can name an icon. A condition without it still counts as a given source,
// but has no picture to offer.
struct TaskCondition : PlainCondition, ITaskCondition {
    std::string GetIcon() const override { return "icon_condition"; }
    bool IsProductCondition() const override { return false; }
    std::string GetAdditionalIcon() const override { return {}; }
    std::string GetAdditionalIconText() const override { return {}; }
    std::string GetTooltip() const override { return {}; }
    void OnClick() override {}
};
struct Action : IVisualizableAction {
    std::string GetIcon() const override { return "icon_action"; }
};

// The UI rig with sprite utilities over the shipped catalogue: built-in atlases at once, the
// product atlas ("product_burger") one frame after InitSpriteCache.
struct IndicatorRig : testing::UiRig {
    // The order of these members matters: the sprite utilities are built from the catalogue and
    // the built-in resources, so both must exist before them.
    platform::FolderAssetCatalogue catalogue{loop, Assets};
    platform::BuiltInResources builtIn{Assets + "/builtin"};
    content::SpriteUtils sprites{catalogue, [this] { return &bus; }, &builtIn};
    platform::SceneObject& picture = graph.CreateObject("Picture");
    platform::Image& waiting = picture.AddComponent<platform::Image>();

    IndicatorRig() {
        catalogue.Initialize();
        // Gives the catalogue a frame after Initialize before a test asks it for an atlas.
        loop.Step(0.02f);
        locator.Provide<content::SpriteUtils>(&sprites);
        auto& rect = picture.AddComponent<platform::RectTransform>();
        // The sides differ, so a square of 80 by 80 can only have taken its size from the width.
        rect.SetSizeDelta({80.0f, 40.0f});
        waiting.SetSprite("placeholder");
        // The `_indicator` field names the child object, so it is the child that turns while the
        // root keeps its place over the image.
        graph.AddTemplate(SpriteLoadIndicator::TemplateName, R"({"components": [
            {"class": "RectTransform"},
            {"class": "SpriteLoadIndicator", "fields": {"_indicator": "Spinner"}}],
            "children": [{"name": "Spinner", "components": [{"class": "RectTransform"}, {"class": "Image"}]}]})");
    }

    // The new object has no parent yet; Setup is what puts it under the image.
    SpriteLoadIndicator& Place() {
        platform::SceneObject* object = graph.Instantiate(SpriteLoadIndicator::TemplateName);
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<SpriteLoadIndicator>();
    }

    // Starts the cache and runs the one frame the product atlas needs. An indicator placed
    // afterwards has missed the ready message and can only learn the state by asking the cache.
    void MakeReady() {
        sprites.InitSpriteCache();
        loop.Step(0.02f);
        ASSERT_TRUE(sprites.Ready());
    }
};

TEST(SpriteLoadIndicatorTest, SitsOverTheImageAndSpinsUntilTheAtlasArrivesThenFillsItAndGoes) {
    IndicatorRig rig;
    rig.sprites.InitSpriteCache(); // the product atlas arrives with the next frame
    SpriteLoadIndicator& indicator = rig.Place();
    // The indicator removes itself during the test, so a reference that notices this is needed;
    // the plain one must not be used after that.
    auto placeholder = platform::RefTo(indicator);
    indicator.Setup("product_burger", &rig.waiting);

    platform::SceneObject& object = indicator.Owner();
    EXPECT_EQ(object.Parent(), &rig.picture);
    EXPECT_EQ(object.LocalPosition().x, 0.0f);
    EXPECT_EQ(object.LocalScale().z, 0.0f);
    EXPECT_EQ(object.LocalScale().x, 1.0f);
    const auto size = object.GetComponent<platform::RectTransform>()->SizeDelta();
    EXPECT_EQ(size.x, 80.0f);
    EXPECT_EQ(size.y, 80.0f) << "a square as wide as the image";
    EXPECT_EQ(rig.waiting.Sprite(), "placeholder");

    rig.loop.Step(0.02f);
    EXPECT_EQ(rig.waiting.Sprite(), "product_burger");
    // Removal is requested first and carried out later, so the test allows one more frame before
    // it expects the object to be gone and the picture to have no children.
    rig.loop.Step(0.02f);
    EXPECT_TRUE(placeholder.Destroyed());
    EXPECT_EQ(rig.picture.ChildCount(), 0u);
}

TEST(SpriteLoadIndicatorTest, TurnsItsIndicatorFiftyDegreesPerSecond) {
    IndicatorRig rig; // no cache: it keeps waiting
    SpriteLoadIndicator& indicator = rig.Place();
    indicator.Setup("product_burger", &rig.waiting);
    rig.Advance(1.0f);
    const platform::SceneObject* spinner = indicator.Owner().FindChild("Spinner");
    ASSERT_NE(spinner, nullptr);
    // One second at 50 degrees per second gives 50. The tolerance of 0.5 degrees equals 0.01 s of
    // turning and absorbs the rounding of the frame steps.
    EXPECT_NEAR(spinner->LocalRotation().EulerAngles().z, 50.0f, 0.5f);
    EXPECT_EQ(rig.waiting.Sprite(), "placeholder");
}

TEST(SpriteLoadIndicatorTest, AReadyCacheFillsTheImageAtSetUp) {
    IndicatorRig rig;
    rig.MakeReady();
    SpriteLoadIndicator& indicator = rig.Place();
    // No frame is stepped after this call, so both the fill and the request for removal must
    // happen inside Setup.
    indicator.Setup("product_burger", &rig.waiting);
    EXPECT_EQ(rig.waiting.Sprite(), "product_burger") << "the message has passed already";
    EXPECT_TRUE(indicator.Owner().DestroyRequested());
}

TEST(SpriteLoadIndicatorTest, ACacheThatBecameReadyWhileDisabledFillsAtTheNextEnable) {
    IndicatorRig rig;
    rig.sprites.InitSpriteCache();
    SpriteLoadIndicator& indicator = rig.Place();
    indicator.Setup("product_burger", &rig.waiting);
    // The atlas arrives in the next frame, while the indicator is disabled and does not react, so
    // the placeholder stays although the cache is ready.
    indicator.Owner().SetActive(false);
    rig.loop.Step(0.02f);
    ASSERT_TRUE(rig.sprites.Ready());
    EXPECT_EQ(rig.waiting.Sprite(), "placeholder");
    // Enabling has to look at the cache again. An indicator that only listened for the message
    // would wait forever, since that message has already been sent.
    indicator.Owner().SetActive(true);
    EXPECT_EQ(rig.waiting.Sprite(), "product_burger");
    EXPECT_TRUE(indicator.Owner().DestroyRequested());
}

TEST(SpriteLoadIndicatorTest, LaterGivenSourcesWin) {
    struct Case {
        const char* label;
        std::string name;
        std::shared_ptr<const ICondition> condition;
        std::shared_ptr<const IVisualizableAction> action;
        std::string shown;
    };
    const auto task = std::make_shared<TaskCondition>();
    const auto plain = std::make_shared<PlainCondition>();
    const auto action = std::make_shared<Action>();
    // Precedence rises from name to condition to action. A plain condition still displaces the
    // name although it has no icon, which leaves the image empty, whereas giving no source at all
    // leaves the placeholder untouched.
    const std::vector<Case> cases = {
        {"name", "product_burger", nullptr, nullptr, "product_burger"},
        {"built-in name", "icon_coins", nullptr, nullptr, "icon_coins"},
        {"task condition", "", task, nullptr, "icon_condition"},
        {"action", "", nullptr, action, "icon_action"},
        {"condition over name", "product_burger", task, nullptr, "icon_condition"},
        {"a condition without an icon clears the name", "product_burger", plain, nullptr, ""},
        {"action over both", "product_burger", task, action, "icon_action"},
        {"nothing given keeps the image", "", nullptr, nullptr, "placeholder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        IndicatorRig rig;
        rig.sprites.InitSpriteCache();
        SpriteLoadIndicator& indicator = rig.Place();
        auto placeholder = platform::RefTo(indicator);
        indicator.Setup(c.name, &rig.waiting, c.condition, c.action);
        // The first frame brings the atlas and the second carries out the removal. The indicator
        // must go even in the cases where it had no picture to show.
        rig.loop.Step(0.02f);
        rig.loop.Step(0.02f);
        EXPECT_EQ(rig.waiting.Sprite(), c.shown);
        EXPECT_TRUE(placeholder.Destroyed());
    }
}

TEST(SpriteLoadIndicatorTest, ANameTheCacheLacksIsLoggedAndShowsNothing) {
    IndicatorRig rig;
    // Set up before the indicator looks for the sprite, so that the message about the unknown name
    // is caught.
    mirelon::testing::LogCapture log;
    rig.MakeReady();
    SpriteLoadIndicator& indicator = rig.Place();
    indicator.Setup("no_such_sprite", &rig.waiting);
    // An unknown name clears the image, unlike an empty one, which keeps the placeholder.
    EXPECT_EQ(rig.waiting.Sprite(), "");
    EXPECT_TRUE(log.Contains("no_such_sprite"));
    EXPECT_TRUE(indicator.Owner().DestroyRequested());
}

TEST(SpriteLoadIndicatorTest, SetUpWithoutAnImageIsRefusedAndChangesNothing) {
    IndicatorRig rig;
    rig.MakeReady();
    SpriteLoadIndicator& indicator = rig.Place();
    // The image must be checked before anything else is done. The cache is ready, so a later check
    // could already have moved the indicator or asked for its removal; the three checks below rule
    // that out.
    EXPECT_THROW(indicator.Setup("product_burger", nullptr), std::invalid_argument);
    EXPECT_EQ(indicator.Owner().Parent(), nullptr);
    EXPECT_FALSE(indicator.Owner().DestroyRequested());
    EXPECT_EQ(rig.waiting.Sprite(), "placeholder");
}

} // namespace
} // namespace mirelon::ui
