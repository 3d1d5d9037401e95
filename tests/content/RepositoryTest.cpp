/*
 * Exercises the path from a loaded asset to its stored entry: a type handler's routine takes a
 * definition and its data, puts the asset into a repository under a key, and the repository
 * announces that key on the message bus. The fixture shares one bus between the repositories and a
 * recorder, so the list of announced names shows both what was stored and in which order. Manifest
 * handling and the template store are checked in separate tests that need no such recorder.
 */
#include "ContentRig.h"
#include "content/resources/Repositories.h"
#include "content/resources/TemplateRepository.h"
#include "content/resources/TypeHandlers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace mirelon::content {
namespace {

using platform::AudioClip;
using platform::Prefab;
using platform::Texture;
using testing::LogCapture;
using testing::Recorder;

// Each call makes a new object, so two prefabs of the same name still differ as pointers, and a
// test can tell which one was kept.
std::shared_ptr<Prefab> MakePrefab(const std::string& name) {
    return std::make_shared<Prefab>(name, platform::Vector3{}, platform::Quaternion::Identity(),
                                    std::vector<std::string>{});
}

ResourceDefinitionPtr Def(const std::string& name) {
    auto def = std::make_shared<ResourceDefinition>();
    def->Name = name;
    return def;
}

class RepositoryTest : public ::testing::Test {
protected:
    // The recorder reduces a message to its sprite name, which is why the tests compare plain
    // strings.
    RepositoryTest() : routines(loop), added(bus, [](const ResourceMessage& m) { return m.SpriteName(); }) {}

    // Members are built in this order: the loop must exist before the routine host, and the bus
    // before the recorder that listens on it.
    platform::FrameLoop loop;
    platform::RoutineHost routines;
    kernel::MessageBus bus;
    Recorder<ResourceMessage> added;
};

TEST_F(RepositoryTest, AddingReplacesAndAnnouncesEveryTime) {
    PrefabRepository prefabs(bus);
    auto first = MakePrefab("tree");
    auto second = MakePrefab("tree");
    prefabs.Add("deco.tree", first);
    prefabs.Add("deco.tree", second);
    EXPECT_EQ(added.seen, (std::vector<std::string>{"deco.tree", "deco.tree"}));
    EXPECT_EQ(prefabs.GetEntry("deco.tree"), second);
    EXPECT_EQ(prefabs.GetKeys(), std::vector<std::string>{"deco.tree"});
    EXPECT_TRUE(prefabs.Contains("deco.tree"));
    // Caught by hand because the text of the exception is checked as well as its type.
    try {
        prefabs.GetEntry("deco.rock");
        FAIL() << "a missing key throws";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Key deco.rock not found");
    }
}

TEST_F(RepositoryTest, HandlersStoreWhatTheyAreGivenBeforeTheLoaderGoesOn) {
    TextureRepository textures(bus);
    SoundRepository sounds(bus);
    TextureTypeHandler textureHandler(textures);
    SoundResourceTypeHandler soundHandler(sounds);

    auto grass = std::make_shared<Texture>("grass", 2, 2);
    // No frame is stepped between starting the routine and looking into the repository, so a
    // handler that waited before storing would fail here.
    routines.Start(textureHandler.Handle(Def("ground_grass"), AssetList{grass}));
    ASSERT_TRUE(textures.Contains("ground_grass")) << "stored in the routine's first step";
    EXPECT_EQ(textures.GetEntry("ground_grass").Textures, std::vector<std::shared_ptr<Texture>>{grass});

    auto roar = std::make_shared<AudioClip>("roar", 1.0f);
    // The kind of data decides the key: a single clip goes under definition name, dot, clip name
    // ("animals.roar"), a list of one clip under the definition name alone ("animals").
    routines.Start(soundHandler.Handle(Def("animals"), AssetPtr(roar)));
    routines.Start(soundHandler.Handle(Def("animals"), AssetList{roar}));
    EXPECT_TRUE(sounds.Contains("animals.roar"));
    EXPECT_TRUE(sounds.Contains("animals"));
    EXPECT_EQ(added.seen, (std::vector<std::string>{"ground_grass", "animals.roar", "animals"}));
}

TEST_F(RepositoryTest, WrongKindsAreLoggedAloneAndEndTheRoutineInASequence) {
    PrefabRepository prefabs(bus);
    PrefabTypeHandler handler(prefabs);
    auto texture = std::make_shared<Texture>("t", 1, 1);
    {
        LogCapture log;
        auto single = routines.Start(handler.Handle(Def("building.shop"), AssetPtr(texture)));
        EXPECT_TRUE(log.Contains("Error in PrefabTypeHandler for Definition building.shop"));
        EXPECT_FALSE(single.Failed());
    }
    {
        LogCapture log;
        // The prefabs surround the texture on purpose: "a" is stored and announced, the texture
        // ends the routine with an error, and "b" is never reached.
        auto sequence = routines.Start(
            handler.Handle(Def("building.shop"), AssetList{MakePrefab("a"), texture, MakePrefab("b")}));
        EXPECT_TRUE(sequence.Failed());
        EXPECT_FALSE(log.Contains("Error in PrefabTypeHandler"));
    }
    EXPECT_EQ(added.seen, std::vector<std::string>{"building.shop"}) << "the first of the sequence only";
}

TEST(ManifestHandlerTest, ANestedManifestTextIsProcessedAndOtherDataRefused) {
    platform::FrameLoop loop;
    testing::TestContentHost host(loop);
    XmlGraphSerializerFactory factory;
    ManifestLoader manifests(factory, host);
    ResourceManager resources(host);
    manifests.AddLoader("resources", &resources);
    // The nested text claims lastManifest="true", so the check at the end proves that this
    // attribute has no effect on the phase when it comes in through Handle.
    auto text = std::make_shared<platform::TextAsset>(
        "m", "<manifest><resources type=\"prefab\"><resource name=\"x\" "
             "lastManifest=\"true\"/></resources></manifest>");
    auto ok = host.StartRoutine(manifests.Handle(Def("m"), AssetPtr(text)));
    EXPECT_FALSE(ok.Failed());
    EXPECT_EQ(resources.DefinitionCount(), 1u);

    auto wrong =
        host.StartRoutine(manifests.Handle(Def("m"), AssetPtr(std::make_shared<Texture>("t", 1, 1))));
    ASSERT_TRUE(wrong.Failed());
    // The error names the definition on its own line, here "m".
    EXPECT_NE(wrong.Error().find("wrong type of data, \nm\n"), std::string::npos) << wrong.Error();
    // A few frames pass so that a late end of the phase would still be counted.
    for (int i = 0; i < 3; ++i) {
        loop.Step(0.1f);
    }
    EXPECT_EQ(host.phaseFinishedCount, 0) << "a manifest handled this way is never the last";
}

// The smallest type the repository is used with here; version only tells entries of equal Id
// apart.
struct Template {
    std::string Id;
    std::optional<std::string> game_object_type;
    int version = 0;
};

TEST(TemplateRepositoryTest, SetOnceUntilClearedAndFirstMatchWins) {
    TemplateRepository<Template> repo;
    EXPECT_FALSE(repo.GetTemplates().has_value());
    EXPECT_EQ(repo.GetTemplate("a"), nullptr);
    repo.SetTemplates(std::vector<Template>{{"a", "shop", 1}, {"a", std::nullopt, 2}, {"b", "toilet", 3}});
    // Ignored, because templates are already set: "z" stays unknown until ClearTemplates has run.
    repo.SetTemplates(std::vector<Template>{{"z", "shop", 9}});
    EXPECT_EQ(repo.GetTemplate("a")->version, 1);
    EXPECT_EQ(repo.GetTemplate("z"), nullptr);
    EXPECT_EQ(repo.GetTemplateByType("toilet")->version, 3);
    // An empty type finds nothing, not even the second entry, whose type is absent.
    EXPECT_EQ(repo.GetTemplateByType(""), nullptr);
    repo.ClearTemplates();
    EXPECT_EQ(repo.GetTemplate("a"), nullptr);
    repo.SetTemplates(std::vector<Template>{{"z", "shop", 9}});
    EXPECT_EQ(repo.GetTemplate("z")->version, 9);
}

} // namespace
} // namespace mirelon::content
