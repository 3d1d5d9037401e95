/*
 * Covers how sprites reach the UI and a set of image helpers beside them. The cache tests follow
 * the downloads frame by frame: built-in atlases answer at once, the downloaded ones arrive with a
 * later step, and a ready message marks the point from which product sprites can be expected. The
 * colour, scaling and combining tests compare exact values on tiny textures whose pixels can be
 * told apart. The last group drives a load indicator through bus messages and frame steps, and
 * watches through a scene reference whether its object still exists.
 */
#include "ContentRig.h"
#include "content/resources/SpriteCache.h"
#include "content/resources/TextureUtils.h"
#include "content/resources/WorldSpaceLoadIndicator.h"
#include "kernel/values/Color.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/assets/FolderAssetCatalogue.h"
#include "platform/scene/Camera.h"

#include <cmath>
#include <gtest/gtest.h>

namespace mirelon::content {
namespace {

using platform::Rgba;
using platform::Texture;
using testing::Recorder;
using testing::ScriptedCatalogue;

// Also the parent of the built-in folder, so both sources of sprites come from the same shipped
// data.
const std::string Assets = std::string(MIRELON_DATA_DIR) + "/assets";

class SpriteCacheTest : public ::testing::Test {
protected:
    // The bus is handed over as a function and not as a reference. The recorder is declared ahead
    // of the sprites, so it is already listening when a cache is made.
    SpriteCacheTest()
        : catalogue(loop, Assets), builtIn(Assets + "/builtin"),
          ready(bus, [](const SpriteCacheReadyMessage&) { return std::string("ready"); }),
          sprites(
              catalogue, [this] { return &bus; }, &builtIn) {
        // The frame after Initialize lets the catalogue come up, so that one further step is
        // enough for the atlases in the tests.
        catalogue.Initialize();
        loop.Step(0.02f);
    }

    platform::FrameLoop loop;
    kernel::MessageBus bus;
    platform::FolderAssetCatalogue catalogue;
    platform::BuiltInResources builtIn;
    Recorder<SpriteCacheReadyMessage> ready;
    SpriteUtils sprites;
};

TEST_F(SpriteCacheTest, BuiltInAtlasesComeFirstAndTheProductAtlasMakesTheCacheReady) {
    sprites.InitSpriteCache();
    EXPECT_FALSE(sprites.Ready());
    // Null is the answer both for a sprite still on its way and for an unknown name, so callers
    // need Ready() to tell the two apart.
    EXPECT_EQ(sprites.GetSprite("product_burger"), nullptr);
    ASSERT_NE(sprites.GetSprite("icon_premium"), nullptr) << "built-in atlases are there at once";
    loop.Step(0.02f);
    EXPECT_TRUE(sprites.Ready());
    EXPECT_EQ(ready.seen.size(), 1u);
    ASSERT_NE(sprites.GetSprite("product_burger"), nullptr);
    EXPECT_NE(sprites.GetSprite("advisor_happy"), nullptr);
    EXPECT_EQ(sprites.GetSprite("no_such_sprite"), nullptr);
    // "icon_coins" is 32 wide in the built-in atlas and 64 in the downloaded one.
    EXPECT_EQ(sprites.GetSprite("icon_coins")->Width, 32);
}

TEST_F(SpriteCacheTest, AskingBeforeLoginMakesTheCacheAndInitReplacesIt) {
    EXPECT_EQ(sprites.Cache(), nullptr);
    EXPECT_FALSE(sprites.Ready());
    // The result does not matter; the call is made because the first request creates the cache.
    sprites.GetSprite("icon_xp");
    SpriteCache* early = sprites.Cache();
    ASSERT_NE(early, nullptr);
    loop.Step(0.02f);
    EXPECT_TRUE(sprites.Ready());
    sprites.InitSpriteCache();
    EXPECT_FALSE(sprites.Ready()) << "a new cache waits for its own downloads";
    loop.Step(0.02f);
    EXPECT_TRUE(sprites.Ready());
    // One message per cache, so a listener has to cope with hearing it again after
    // InitSpriteCache.
    EXPECT_EQ(ready.seen.size(), 2u);
    // The count is that of the new cache alone; atlases of the first one are not carried over.
    EXPECT_EQ(sprites.Cache()->AtlasCount(), 5u);
}

TEST_F(SpriteCacheTest, BuiltInMaterialsByPath) {
    auto highlight = sprites.GetMaterial("Highlight");
    // Needs no InitSpriteCache beforehand, as built-in materials do not depend on the downloads.
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->ShaderName(), "unlit");
    EXPECT_EQ(sprites.GetMaterial("Missing"), nullptr);
}

TEST(SpriteCacheFailureTest, AFailedProductAtlasStillMakesTheCacheReady) {
    platform::FrameLoop loop;
    kernel::MessageBus bus;
    ScriptedCatalogue catalogue(loop);
    catalogue.assets["HelpImages"] = std::make_shared<platform::SpriteAtlas>(
        "HelpImages", std::vector<platform::Sprite>{{"help_feeding", 64, 64}});
    Recorder<SpriteCacheReadyMessage> ready(bus, [](const auto&) { return std::string("ready"); });
    // Passing null for the built-in resources is allowed and leaves only the downloaded atlases.
    SpriteCache cache(catalogue, bus, nullptr);
    // Readiness hangs on the product request being finished, not on its success; otherwise a
    // failed download would leave the waiting parts of the UI without their message.
    catalogue.Fail("ProductImages", "no asset at address \"ProductImages\"");
    catalogue.Complete("HelpImages");
    catalogue.Complete("UICharacters"); // a text, not an atlas
    EXPECT_TRUE(cache.Ready());
    EXPECT_EQ(ready.seen.size(), 1u);
    EXPECT_NE(cache.GetSprite("help_feeding"), nullptr);
}

TEST(ColorCodeTest, HexCodesWithOrWithoutHash) {
    struct Case {
        const char* code;
        kernel::Color expected;
    };
    // Computed with the same division the expected colours need, since 0x88 / 255 has no short
    // decimal form.
    const float x88 = 0x88 / 255.0f;
    // Three digits are doubled one by one, so "#f80" equals "ff8800", and eight digits carry alpha
    // in the last pair. An empty code means white, whereas a wrong length or a non-hex digit gives
    // all zeros, alpha included.
    const std::vector<Case> cases{
        {"ff8800", {1, x88, 0, 1}}, {"#FF8800", {1, x88, 0, 1}},
        {"#f80", {1, x88, 0, 1}},   {"ff880080", {1, x88, 0, 0x80 / 255.0f}},
        {"", {1, 1, 1, 1}},         {"#12345", {0, 0, 0, 0}},
        {"gg0000", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpriteUtils::ConvertStringToColor(c.code), c.expected) << c.code;
    }
}

// A texture whose every pixel is distinct: red = x / 10, green = y / 10.
std::shared_ptr<Texture> Grid(int w, int h, float alpha = 1.0f) {
    // Sizes up to 10 keep the red and green values below 1.
    auto t = std::make_shared<Texture>("grid", w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            t->SetPixel(x, y, Rgba{x / 10.0f, y / 10.0f, 0.5f, alpha});
        }
    }
    return t;
}

TEST(TextureScaleTest, PointScalingTakesTruncatedSourcePixels) {
    auto source = Grid(4, 4);
    // A target index is multiplied by 4 / 2, so target 1 reads source 2 and the odd source pixels
    // are dropped.
    auto half = TextureScale::ScalePoint(*source, 2, 2);
    ASSERT_EQ(half->Width(), 2);
    EXPECT_EQ(half->GetPixel(0, 0), source->GetPixel(0, 0));
    EXPECT_EQ(half->GetPixel(1, 0), source->GetPixel(2, 0));
    EXPECT_EQ(half->GetPixel(0, 1), source->GetPixel(0, 2));
    EXPECT_EQ(half->GetPixel(1, 1), source->GetPixel(2, 2));
    EXPECT_EQ(half->FilterMode(), Texture::Filter::Point);
    EXPECT_EQ(half->ApplyCount(), 1);
}

TEST(TextureScaleTest, BilinearScalingSamplesEachTargetPixelAtItsLowerLeftCorner) {
    auto source = Grid(2, 2);
    // For target x the sample lies at x / 4 * 2 - 0.5 in source texels: x = 0 gives -0.5 and is
    // clamped, 1 gives 0, 2 gives 0.5 and thus the mean of 0 and 0.1, and 3 gives exactly texel 1.
    auto doubled = TextureScale::ScaleBilinear(*source, 4, 4);
    EXPECT_EQ(doubled->GetPixel(0, 0), source->GetPixel(0, 0)) << "the corner clamps to the first texel";
    EXPECT_EQ(doubled->GetPixel(1, 0), source->GetPixel(0, 0)) << "u = 0.25 is the first texel's centre";
    EXPECT_FLOAT_EQ(doubled->GetPixel(2, 0).r, 0.05f) << "u = 0.5 lies halfway between the texels";
    EXPECT_FLOAT_EQ(doubled->GetPixel(3, 3).g, 0.1f);
}

TEST(TextureCombineTest, OverlayRules) {
    auto background = std::make_shared<Texture>("bg", 4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Half-transparent blue does not occur in the overlay, so a pixel taken from the
            // background is easy to recognise.
            background->SetPixel(x, y, Rgba{0.0f, 0.0f, 1.0f, 0.5f});
        }
    }
    auto overlay = Grid(2, 2);
    // The one fully transparent pixel, there to separate merging from plain writing.
    overlay->SetPixel(1, 1, Rgba{1.0f, 0.0f, 0.0f, 0.0f});
    const auto before = overlay->GetPixels(0, 0, 2, 2);

    // The first flag merges by alpha and the second applies the background. Overlay pixel (1, 1)
    // lands on (2, 3), where its zero alpha lets the blue through.
    TextureCombine::Combine(*background, *overlay, platform::Vector2{1.7f, 2.2f}, true, false);
    EXPECT_EQ(background->GetPixel(1, 2), overlay->GetPixel(0, 0))
        << "offset truncated to (1, 2); opaque copied";
    EXPECT_EQ(background->GetPixel(2, 3), (Rgba{0.0f, 0.0f, 1.0f, 0.5f})) << "alpha 0 takes the background";
    EXPECT_EQ(background->GetPixel(0, 0), (Rgba{0.0f, 0.0f, 1.0f, 0.5f}));
    EXPECT_EQ(overlay->GetPixels(0, 0, 2, 2), before) << "the overlay is unchanged";
    // Without the last flag the caller has to apply the background itself, which allows several
    // overlays to be combined before one apply.
    EXPECT_EQ(background->ApplyCount(), 0);
    EXPECT_EQ(overlay->ApplyCount(), 1);

    TextureCombine::Combine(*background, *overlay, platform::Vector2{0, 0}, false, true);
    EXPECT_EQ(background->GetPixel(1, 1), (Rgba{1.0f, 0.0f, 0.0f, 0.0f}))
        << "without merging it is written as is";
    EXPECT_EQ(background->ApplyCount(), 1);

    // Offset 3 plus width 2 reaches column 5 of a texture 4 wide: the overlay is not clipped but
    // refused.
    EXPECT_THROW(TextureCombine::Combine(*background, *overlay, platform::Vector2{3, 0}, false, true),
                 std::out_of_range);
}

class LoadIndicatorTest : public ::testing::Test {
protected:
    // The child path "Canvas/Indicator" is built before the component is added, so it is there for
    // the component to find from the start. The reference is taken last and can still be asked
    // after the object is gone, when the raw pointer must no longer be used.
    LoadIndicatorTest() : scene(loop) {
        object = &scene.CreateObject("WorldSpaceLoadIndicator");
        scene.CreateObject("Indicator", &scene.CreateObject("Canvas", object));
        object->AddComponent<WorldSpaceLoadIndicator>(bus, loop, "deco.tree");
        alive = object->Ref();
    }
    void Step() { loop.Step(0.5f); }

    platform::FrameLoop loop;
    platform::SceneGraph scene;
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    platform::SceneObject* object = nullptr;
    platform::SceneRef<platform::SceneObject> alive;
};

TEST_F(LoadIndicatorTest, SpinsUntilItsOwnNameArrives) {
    platform::SceneObject* spinner = object->FindChild("Canvas/Indicator");
    Step();
    const platform::Quaternion turned = spinner->LocalRotation();
    EXPECT_NE(turned, platform::Quaternion::Identity());
    // Both kinds of message for another name must leave the indicator alone, so it has to compare
    // names on success and on failure.
    bus.Publish(ResourceMessage(sender, "deco.bench"));
    bus.Publish(ResourceFailedMessage(sender, "deco.bench", "gone"));
    Step();
    ASSERT_FALSE(alive.Destroyed());
    EXPECT_NE(spinner->LocalRotation(), turned);
    bus.Publish(ResourceMessage(sender, "deco.tree"));
    // Whether the object is gone is checked after a frame, because destruction need not be
    // complete when Publish returns.
    Step();
    EXPECT_TRUE(alive.Destroyed());
    bus.Publish(ResourceMessage(sender, "deco.tree")); // no subscriber left to call
}

TEST_F(LoadIndicatorTest, FacesAwayFromTheMainCameraWhereverItMoves) {
    object->SetPosition({10, 0, 10});
    Step(); // no camera yet: the rotation stays
    EXPECT_EQ(object->Rotation(), platform::Quaternion::Identity());

    platform::SceneObject& eye = scene.CreateObject("Camera");
    eye.AddComponent<platform::Camera>().SetMain(true);
    struct Case {
        platform::Vector3 camera;
        platform::Vector3 forward; // the indicator's +z seen from the world
    };
    // The expected direction is the object's position minus the camera's, normalised. In the last
    // case that is (10, -10, 10) divided by 17.32, hence 0.5774 per axis. The camera straight
    // above is the special case where the view runs parallel to the up axis.
    const Case cases[] = {
        {{10, 0, 0}, {0, 0, 1}},    // camera behind it on z
        {{20, 0, 10}, {-1, 0, 0}},  // camera to its right
        {{10, 10, 10}, {0, -1, 0}}, // camera straight above
        {{0, 10, 0}, {0.5774f, -0.5774f, 0.5774f}},
    };
    for (const auto& c : cases) {
        eye.SetPosition(c.camera);
        Step();
        // Only the forward axis is compared, so a roll around it is left open.
        const platform::Vector3 forward = object->Rotation() * platform::Vector3{0, 0, 1};
        EXPECT_NEAR(forward.x, c.forward.x, 1e-3f) << c.camera.x << "," << c.camera.y << "," << c.camera.z;
        EXPECT_NEAR(forward.y, c.forward.y, 1e-3f) << c.camera.x << "," << c.camera.y << "," << c.camera.z;
        EXPECT_NEAR(forward.z, c.forward.z, 1e-3f) << c.camera.x << "," << c.camera.y << "," << c.camera.z;
    }
}

TEST_F(LoadIndicatorTest, AFailedLoadOrAReloadAlsoRemovesIt) {
    bus.Publish(ResourceFailedMessage(sender, "deco.tree", "no asset"));
    Step();
    EXPECT_TRUE(alive.Destroyed());

    platform::SceneObject& other = scene.CreateObject("other");
    // This object has no "Canvas/Indicator" child, so the component also has to get along without
    // something to spin.
    other.AddComponent<WorldSpaceLoadIndicator>(bus, loop, "deco.rock");
    auto otherAlive = other.Ref();
    // This message carries no resource name and so removes an indicator whatever it waits for.
    bus.Publish(kernel::DeInitializeApplicationMessage(sender));
    Step();
    EXPECT_TRUE(otherAlive.Destroyed());
}

} // namespace
} // namespace mirelon::content
