/*
 * Runs the login step of the content system over the asset folder below MIRELON_DATA_DIR, with a
 * hand-stepped frame loop and a TestContentHost that counts finished phases. The fixture fills a
 * ServiceManager with the bus, the managers and the repositories, then builds the ContentStartup
 * from it. A test calls StartAssetLoading and steps the loop, because the queue and its loads come
 * about over later frames and not inside that call. One test covers a first login, the other a
 * second login on the same objects.
 */
#include "content/resources/ContentStartup.h"

#include "ContentRig.h"
#include "content/resources/PreloadDoneMessage.h"
#include "content/resources/SpriteCache.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"
#include "platform/assets/FolderAssetCatalogue.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace mirelon::content {
namespace {

using testing::LogCapture;
using testing::TestContentHost;

// The login step over the shipped catalogue, with the services registered as the start-up
// registers them.
class ContentStartupTest : public ::testing::Test {
protected:
    ContentStartupTest()
        : catalogue(loop, std::string(MIRELON_DATA_DIR) + "/assets"), host(loop), manifests(factory, host),
          resources(host), prefabs(bus), textures(bus), materials(bus), sounds(bus), shaders(bus),
          sprites(
              catalogue, [this] { return &bus; }, nullptr) {
        services.RegisterInstance<kernel::IMessageBus>(std::nullopt, &bus);
        services.RegisterInstance<IResourceManager>(std::nullopt, &resources);
        services.RegisterInstance<IManifestLoader>(std::nullopt, &manifests);
        services.RegisterInstance<PrefabRepository>(std::nullopt, &prefabs);
        services.RegisterInstance<TextureRepository>(std::nullopt, &textures);
        services.RegisterInstance<MaterialRepository>(std::nullopt, &materials);
        services.RegisterInstance<SoundRepository>(std::nullopt, &sounds);
        services.RegisterInstance<ShaderRepository>(std::nullopt, &shaders);
        startup = std::make_unique<ContentStartup>(services, host, catalogue, loop, &sprites);
    }
    // The startup was built from services, host, catalogue, loop and sprites, so it goes first,
    // while they still exist.
    ~ContentStartupTest() override { startup.reset(); }

    // Gives up after 300 steps of 1/30 s, ten simulated seconds, so a phase that never ends shows
    // as a count of 0 in the caller's assertion and not as a hang. Once a phase has finished, this
    // returns without a step.
    void StepUntilPhaseEnds() {
        for (int i = 0; i < 300 && host.phaseFinishedCount == 0; ++i) {
            loop.Step(1.0f / 30.0f);
        }
    }

    platform::FrameLoop loop;
    platform::FolderAssetCatalogue catalogue;
    kernel::MessageBus bus;
    TestContentHost host;
    XmlGraphSerializerFactory factory;
    ManifestLoader manifests;
    ResourceManager resources;
    PrefabRepository prefabs;
    TextureRepository textures;
    MaterialRepository materials;
    SoundRepository sounds;
    ShaderRepository shaders;
    SpriteUtils sprites;
    kernel::ServiceManager services;
    std::unique_ptr<ContentStartup> startup;
};

TEST_F(ContentStartupTest, LoginLoadsTheMainManifestThroughTheQueueAndMakesTheSpriteCache) {
    LogCapture log;
    startup->StartAssetLoading();
    EXPECT_NE(sprites.Cache(), nullptr);
    EXPECT_EQ(startup->Loader(), nullptr) << "the queue waits for the catalogue";
    StepUntilPhaseEnds();
    ASSERT_EQ(host.phaseFinishedCount, 1) << (log.entries.empty() ? "" : log.entries.back().text);
    ASSERT_NE(startup->Loader(), nullptr);
    // A type without a handler makes GetResourceDefinition throw, so one probe per type, such as
    // "probe_sound" for "sound", shows that the login registered a handler for it.
    for (const char* type : {"sound", "manifest", "prefab", "texture", "material", "shader"}) {
        EXPECT_NO_THROW(manifests.LoadManifest(std::string("<manifest><resources type=\"") + type +
                                                   "\"><resource name=\"probe_" + type +
                                                   "\"/></resources></manifest>",
                                               false));
        EXPECT_NE(resources.GetResourceDefinition(std::string("probe_") + type)->TypeHandler, nullptr)
            << type;
    }
    EXPECT_TRUE(textures.Contains("ground_grass_winter"));
    EXPECT_TRUE(prefabs.Contains("building.ticket_office"));
    EXPECT_TRUE(sprites.Ready());
    EXPECT_EQ(log.Count(platform::LogType::Error), 0u);
}

// A reload logs in again: the preloads it registers anew were loaded in this session already, and
// the end of the preload, which the loading screen waits for, is announced all the same.
TEST_F(ContentStartupTest, ASecondLoginKeepsTheQueueReportsTheRepeatedNamesAndEndsThePreload) {
    startup->StartAssetLoading();
    StepUntilPhaseEnds();
    ResourcesResourceLoader* queue = startup->Loader();
    // The subscription starts after the first login, so the counter holds the second login's
    // messages alone.
    int preloadsDone = 0;
    const kernel::MessageSubscriptionToken done =
        bus.Subscribe<content::PreloadDoneMessage>([&](const auto&) { ++preloadsDone; });
    LogCapture log;
    startup->StartAssetLoading();
    // StepUntilPhaseEnds would return at once here, since the first login already raised
    // phaseFinishedCount, so the frames are stepped by a fixed count.
    for (int i = 0; i < 20; ++i) {
        loop.Step(1.0f / 30.0f);
    }
    EXPECT_EQ(startup->Loader(), queue);
    EXPECT_TRUE(log.Contains("Duplicate loading Attempt for: manifest_park"));
    EXPECT_GE(preloadsDone, 1);
}

} // namespace
} // namespace mirelon::content
