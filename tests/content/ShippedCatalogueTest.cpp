/*
 * Runs the whole content pipeline over the real asset folder instead of scripted data. Each test
 * first plays the manifest phase, which reads the main manifest, queues its preloads and steps
 * frames until the host counts the phase as finished. What happened is then read from the
 * repositories, the queue's counters, two message recorders and the captured log, where the order
 * of requests can be seen. The expected names and counts follow the shipped data, so a change to
 * the manifests can require a change here.
 */
#include "ContentRig.h"
#include "content/resources/GameObjectPool.h"
#include "content/resources/PreloadDoneMessage.h"
#include "platform/assets/FolderAssetCatalogue.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace mirelon::content {
namespace {

using testing::LogCapture;
using testing::Pipeline;
using testing::Recorder;

// The pipeline over the catalogue shipped in data/assets, as the start-up runs it.
class ShippedCatalogueTest : public ::testing::Test {
protected:
    // The pipeline borrows the loop and the catalogue, and the recorders listen on the pipeline's
    // bus, so the declaration order of these members matters.
    ShippedCatalogueTest()
        : catalogue(loop, std::string(MIRELON_DATA_DIR) + "/assets"), p(loop, catalogue),
          added(p.bus, [](const ResourceMessage& m) { return m.SpriteName(); }),
          failed(p.bus, [](const ResourceFailedMessage& m) { return m.Name() + ": " + m.Failure(); }) {
        // The flag is only ever narrowed: one message that arrives while preloads are still open
        // leaves it false for the rest of the test.
        _preloadToken = p.bus.Subscribe<content::PreloadDoneMessage>([this](const auto&) {
            ++preloadDoneCount;
            preloadsLoadedAtEveryMessage = preloadsLoadedAtEveryMessage && p.resources.IsPreloadDone();
        });
    }

    // Loads "manifest_all" and steps until the manifest phase has ended (or 300 frames).
    void RunManifestPhase() {
        // The catalogue becomes ready over frames, so the loop has to be stepped before the first
        // asset is requested.
        catalogue.Initialize();
        while (!catalogue.IsReady()) {
            p.Step();
        }
        catalogue.LoadTextAsync("manifest_all", [this](const platform::AssetLoad& load) {
            // A failed assertion leaves only this callback. The manifest is then not loaded, and
            // the loop below runs to its limit of 300 frames.
            ASSERT_EQ(load.Status, platform::AsyncStatus::Succeeded) << load.Failure;
            p.manifests.LoadManifest(dynamic_cast<const platform::TextAsset&>(*load.Result).Text(), false);
        });
        for (int i = 0; i < 300 && p.host.phaseFinishedCount == 0; ++i) {
            p.Step();
        }
        // Some extra frames, so that a phase ending twice would show up in the count.
        p.Step(3);
    }
    // Picks the logged load requests whose name starts with the prefix, in log order. For
    // "ground_" the line "Adressable Resource: Load ground_grass" yields "ground_grass": the fixed
    // words are cut and the prefix is kept. The spelling has to equal the logged one.
    std::vector<std::string> Requests(const LogCapture& log, const std::string& prefix) const {
        std::vector<std::string> out;
        const std::string line = "Adressable Resource: Load " + prefix;
        for (const auto& e : log.entries) {
            if (e.text.rfind(line, 0) == 0) {
                out.push_back(e.text.substr(line.size() - prefix.size()));
            }
        }
        return out;
    }

    platform::FrameLoop loop;
    platform::FolderAssetCatalogue catalogue;
    Pipeline p;
    Recorder<ResourceMessage> added;
    Recorder<ResourceFailedMessage> failed;
    int preloadDoneCount = 0;
    bool preloadsLoadedAtEveryMessage = true;

private:
    kernel::MessageSubscriptionToken _preloadToken;
};

TEST_F(ShippedCatalogueTest, TheManifestPhaseLoadsEveryPreloadAndEndsOnce) {
    // Must exist before the phase starts, or the requests would not be captured.
    LogCapture log;
    RunManifestPhase();
    EXPECT_EQ(p.host.phaseFinishedCount, 1);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(failed.seen.empty()) << failed.seen.front();

    // The textures element: plain category first, then the "_winter" duplicate; the water
    // texture is no preload.
    EXPECT_EQ(Requests(log, "ground_"),
              (std::vector<std::string>{"ground_grass", "ground_sand", "ground_grass_winter",
                                        "ground_sand_winter"}));
    for (const char* name : {"ground_grass", "ground_sand_winter"}) {
        ASSERT_TRUE(p.textures.Contains(name)) << name;
        EXPECT_EQ(p.textures.GetEntry(name).Textures.size(), 1u);
    }
    EXPECT_FALSE(p.textures.Contains("ground_water"));
    EXPECT_TRUE(p.prefabs.Contains("building.ticket_office"));
    EXPECT_FALSE(p.prefabs.Contains("deco.tree"));
    EXPECT_EQ(p.materials.GetEntry("mat_water")->TextureName(), "ground_water");
    EXPECT_TRUE(p.shaders.Contains("terrain_shader"));
    EXPECT_TRUE(p.sounds.Contains("sfx_click")) << "a sequence of one clip is stored under the name";
    for (const char* engine : {"helicopter_start", "helicopter_loop", "helicopter_stop"}) {
        EXPECT_TRUE(p.sounds.Contains(engine)) << engine << ": the helicopter reads it when it wakes";
    }

    EXPECT_TRUE(p.resources.IsPreloadDone());
    EXPECT_GE(preloadDoneCount, 1);
    EXPECT_TRUE(preloadsLoadedAtEveryMessage);
    // The queue counts 14 preloads while 12 resource messages are expected below, so the two
    // numbers are not interchangeable.
    EXPECT_EQ(p.queue.PreloadCount(), 14);
    EXPECT_EQ(p.queue.PreloadDoneCount(), 14);
    EXPECT_EQ(added.seen.size(), 12u) << "one message per stored preload asset";
    EXPECT_EQ(p.queue.QueueLength(), 0u);
}

TEST_F(ShippedCatalogueTest, LowGraphicsLoadsTheLowVariants) {
    // Set before the phase, since the variant is chosen when the resources are requested.
    p.host.lowGraphics = true;
    LogCapture log;
    RunManifestPhase();
    EXPECT_EQ(Requests(log, "ground_"),
              (std::vector<std::string>{"ground_grass_low", "ground_sand_low", "ground_grass_winter_low",
                                        "ground_sand_winter_low"}));
    // The low variant is stored under its full name, suffix included, and "_low" follows "_winter"
    // where both apply.
    const auto& low = *p.textures.GetEntry("ground_grass_low").Textures.front();
    EXPECT_EQ(low.Width(), 2);
    EXPECT_EQ(p.host.phaseFinishedCount, 1);
}

TEST_F(ShippedCatalogueTest, LaterRequestsArriveAsMessagesAndFailuresReachTheirWaiters) {
    RunManifestPhase();
    // Adds a definition for which the catalogue has no asset, so that the request below fails at
    // loading and not for lack of a definition.
    p.manifests.LoadManifest(R"(<manifest><resources type="prefab"><resource name="deco.missing"/>
        </resources></manifest>)",
                             false);
    // Drops the messages of the preloads, leaving just those of the three requests that follow.
    added.seen.clear();
    p.resources.LoadResource("deco.tree");
    p.resources.LoadResource("deco.missing");
    p.resources.LoadResource("ground_water");
    p.Step(4);
    // The failing request sits between the two good ones, which shows that it does not hold up the
    // one after it.
    EXPECT_EQ(added.seen, (std::vector<std::string>{"deco.tree", "ground_water"}));
    EXPECT_EQ(failed.seen, std::vector<std::string>{"deco.missing: no asset at address \"deco.missing\""});
    EXPECT_EQ(p.resources.GetResourceDefinition("deco.missing")->State, ResourceState::Failed);

    // The loaded template feeds the pool.
    GameObjectPool pool(p.prefabs, p.host.scene);
    platform::SceneObject* tree = pool.GetPrefabInstance("deco.tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Name(), "deco.tree");
    EXPECT_NE(tree->FindChild("Crown"), nullptr);
    // Deactivating the object is all it takes to give it back: the next request returns the same
    // instance and not a new one.
    tree->SetActive(false);
    EXPECT_EQ(pool.GetPrefabInstance("deco.tree"), tree);
}

} // namespace
} // namespace mirelon::content
