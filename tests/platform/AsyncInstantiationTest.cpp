/*
 * Checks that asking for an object by name gives its result later, through a callback. The fixture
 * hands the request to the scene graph's instantiator and keeps what the callback reports; the
 * tests step the frame loop once and then read it. Names registered as templates on the graph are
 * built from those. With a catalogue set, an unregistered name is loaded as an address, here from
 * a small in-memory catalogue that answers at the end of the frame.
 */
#include "platform/scene/AsyncInstantiation.h"

#include "platform/assets/IAssetCatalogue.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>

using namespace mirelon::platform;

namespace {

// Holds a few prefabs by address; a load completes at the end of the frame it was asked in.
class PrefabCatalogue : public IAssetCatalogue {
public:
    explicit PrefabCatalogue(IFrameLoop& loop) : _loop(loop) {}
    void Initialize() override {}
    bool IsReady() const override { return true; }
    bool Contains(std::string_view address) const override { return prefabs.count(std::string(address)) > 0; }
    void LoadTextAsync(const std::string& address, LoadDone done) override {
        LoadAsync(address, std::move(done));
    }
    void LoadAsync(const std::string& address, LoadDone done) override {
        // address and done are captured by copy, because the caller's references may be gone when
        // the frame ends; the catalogue itself is captured by pointer and has to live until then.
        _loop.AtEndOfFrame([this, address, done] {
            AssetLoad load;
            load.Address = address;
            auto it = prefabs.find(address);
            if (it == prefabs.end()) {
                load.Failure = "unknown address " + address;
            } else {
                load.Status = AsyncStatus::Succeeded;
                load.Result = it->second;
                // Every successful load gets the same handle, which is enough because Release does
                // nothing and the map keeps the prefabs alive.
                load.Handle = {1};
            }
            done(load);
        });
    }
    void GetDownloadSizeAsync(const std::string&, std::function<void(std::int64_t)> done) override {
        done(0);
    }
    void Release(AssetHandle) override {}
    void ReleaseInstance(SceneObject&) override {}
    void UnloadUnusedAssets() override {}

    std::map<std::string, std::shared_ptr<Asset>> prefabs;

private:
    IFrameLoop& _loop;
};

class AsyncInstantiationTest : public ::testing::Test {
protected:
    void Instantiate(const std::string& name, SceneObject* parent = nullptr) {
        graph.Extension<AsyncInstantiator>().InstantiateAsync(
            name, parent, [this](const InstantiateOperation& operation) { result = operation; });
    }
    // graph is built from loop, so loop has to be declared first; it is then also destroyed after
    // graph.
    FrameLoop loop;
    SceneGraph graph{loop};
    std::optional<InstantiateOperation> result;
};

TEST_F(AsyncInstantiationTest, ATemplateByNameArrivesAfterTheCallUnderItsParent) {
    graph.RegisterTemplate("hut", [](SceneObject& root) { root.AddComponent<MeshRenderer>(); });
    auto& parent = graph.CreateObject("parent");
    Instantiate("hut", &parent);
    EXPECT_FALSE(result.has_value()) << "never inside the call";
    loop.Step(0.1f);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Status, AsyncStatus::Succeeded);
    ASSERT_NE(result->Result, nullptr);
    EXPECT_EQ(result->Result->Parent(), &parent);
    EXPECT_NE(result->Result->GetComponent<MeshRenderer>(), nullptr);
}

TEST_F(AsyncInstantiationTest, FailuresCarryTheNameAndTheReason) {
    graph.RegisterTemplate("broken", [](SceneObject&) { throw std::runtime_error("no mesh"); });
    const struct {
        const char* name;
        // Without a catalogue an unregistered name ends in the missing-template message; once one
        // is set, as in the next test, the catalogue's own failure text comes through instead.
        const char* reason;
    } cases[] = {{"broken", "no mesh"}, {"nowhere", "no template named \"nowhere\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous round's answer, so has_value() below can only be true for this one.
        result.reset();
        // The "broken" template throws when its root object already exists, so an equal count
        // shows that this root was removed again.
        const std::size_t before = graph.ObjectCount();
        Instantiate(c.name);
        loop.Step(0.1f);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->Status, AsyncStatus::Failed);
        EXPECT_EQ(result->DebugName, c.name);
        EXPECT_EQ(result->Exception, c.reason);
        EXPECT_EQ(result->Result, nullptr);
        EXPECT_EQ(graph.ObjectCount(), before) << "nothing half-built is left";
    }
}

TEST_F(AsyncInstantiationTest, AnAddressIsLoadedFromTheCatalogueAndADestroyedParentLeavesARoot) {
    PrefabCatalogue catalogue(loop);
    catalogue.prefabs["enclosure_grass.prefab"] = std::make_shared<Prefab>(
        "enclosure_grass", Vector3{0, 0.5f, 0}, Quaternion{}, std::vector<std::string>{"Floor", "Fence"});
    graph.Extension<AsyncInstantiator>().SetCatalogue(&catalogue);
    auto& parent = graph.CreateObject("parent");
    Instantiate("enclosure_grass.prefab", &parent);
    // The parent dies between the request and its completion; the object is still built, now as a
    // root at the prefab's own position.
    graph.DestroyImmediate(parent);
    loop.Step(0.1f);
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->Status, AsyncStatus::Succeeded);
    EXPECT_EQ(result->Result->Name(), "enclosure_grass");
    EXPECT_EQ(result->Result->Parent(), nullptr);
    EXPECT_EQ(result->Result->LocalPosition(), (Vector3{0, 0.5f, 0}));
    EXPECT_NE(result->Result->FindChild("Fence"), nullptr);

    result.reset();
    Instantiate("enclosure_fire.prefab");
    loop.Step(0.1f);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Exception, "unknown address enclosure_fire.prefab");
}

} // namespace
