/*
 * Checks how manifest text becomes resource definitions, load requests and the end of the loading
 * phase. The manifest loader takes one child of the root per frame and passes it to the loader
 * registered under the element's name, which must call back when done. The phase ends after a
 * manifest flagged as last, but not before the loaders started by any manifest have reported.
 * Recording and throwing loaders make order, frame and callback visible, while the log shows which
 * names the queue was asked for.
 */
#include "ContentRig.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace mirelon::content {
namespace {

using testing::LogCapture;
using testing::Pipeline;
using testing::ScriptedCatalogue;

// An element loader that records which elements it got in which frame and reports back at once
// or when the test releases it.
class RecordingGraphLoader final : public IGraphLoader {
public:
    explicit RecordingGraphLoader(platform::FrameLoop& loop, bool holdCallback = false)
        : _loop(loop), _hold(holdCallback) {}
    // The element is recorded before the first suspension, so the frame number is the one in which
    // the loader was started. With holdCallback set, the manifest loader keeps waiting until the
    // test runs the stored callback.
    platform::Routine Load(GraphNode element, std::function<void()> callbackAction,
                           bool isLastManifest) override {
        seen.emplace_back(element->Name(), _loop.FrameCount());
        lastFlags.push_back(isLastManifest);
        if (_hold) {
            held.push_back(std::move(callbackAction));
        } else {
            callbackAction();
        }
        co_await platform::NextFrame();
    }
    void ReleaseAll() {
        auto callbacks = std::move(held);
        for (auto& callback : callbacks) {
            callback();
        }
    }
    std::vector<std::pair<std::string, std::uint64_t>> seen;
    std::vector<bool> lastFlags;
    std::vector<std::function<void()>> held;

private:
    platform::FrameLoop& _loop;
    bool _hold;
};

// An element loader whose routine fails before it reports back.
class ThrowingGraphLoader final : public IGraphLoader {
public:
    // The exception comes a frame after the start and the callback is never called, so the
    // manifest loader has to notice the end of the routine by itself.
    platform::Routine Load(GraphNode, std::function<void()>, bool) override {
        co_await platform::NextFrame();
        throw std::runtime_error("broken element");
    }
};

class ManifestTest : public ::testing::Test {
protected:
    ManifestTest() : catalogue(loop), p(loop, catalogue) {}

    // The names the queue was asked to load, in order (each request logs one line).
    std::vector<std::string> LoadRequests(const LogCapture& log) const {
        std::vector<std::string> out;
        const std::string prefix = "Adressable Resource: Load ";
        for (const auto& e : log.entries) {
            // Searching backwards from position 0 can match only at the start of the text, so this
            // tests for the prefix.
            if (e.text.rfind(prefix, 0) == 0) {
                out.push_back(e.text.substr(prefix.size()));
            }
        }
        return out;
    }
    // The result follows the order of the candidates, so it tells which names exist but not in
    // which order they were registered.
    std::vector<std::string> Defined(const std::vector<std::string>& candidates) {
        std::vector<std::string> out;
        for (const auto& name : candidates) {
            if (p.resources.GetResourceDefinition(name)) {
                out.push_back(name);
            }
        }
        return out;
    }

    platform::FrameLoop loop;
    ScriptedCatalogue catalogue;
    Pipeline p;
};

TEST_F(ManifestTest, OneRootChildPerFrameAndSkippedChildrenStillTakeTheirFrame) {
    RecordingGraphLoader terrains(loop);
    p.manifests.AddLoader("terrains", &terrains);
    p.Step();
    const std::uint64_t start = loop.FrameCount();
    p.manifests.LoadManifest("<manifest><resources type=\"prefab\"/><sounds/><terrains/></manifest>", false);
    EXPECT_TRUE(terrains.seen.empty());
    p.Step();
    EXPECT_TRUE(terrains.seen.empty());
    p.Step();
    ASSERT_EQ(terrains.seen.size(), 1u);
    // The "resources" child is handled inside LoadManifest, "sounds" uses up the next frame and
    // "terrains" comes in the one after, hence start + 2.
    EXPECT_EQ(terrains.seen[0].second, start + 2);
    EXPECT_EQ(terrains.lastFlags, std::vector<bool>{false});
}

TEST_F(ManifestTest, RegistrationOrderOfCategoriesAndLowVariants) {
    const std::string element = R"(<manifest><resources type="prefab" preload="true" lowAssets="LOWASSETS">
        <duplicator prefix="" suffix="_winter"/><resource name="tree"/><resource name="bush"/></resources></manifest>)";
    struct Case {
        const char* lowAssets;
        bool lowGraphics;
        std::vector<std::string> order;
    };
    // Plain names come first as a whole list, then the duplicator's list. The low variant needs
    // both the attribute and the host's low graphics setting, and its suffix goes last: "tree"
    // becomes "tree_winter" and then "tree_winter_low".
    const std::vector<Case> cases{
        {"false", false, {"tree", "bush", "tree_winter", "bush_winter"}},
        {"true", false, {"tree", "bush", "tree_winter", "bush_winter"}},
        {"false", true, {"tree", "bush", "tree_winter", "bush_winter"}},
        {"true", true, {"tree_low", "bush_low", "tree_winter_low", "bush_winter_low"}},
    };
    for (const Case& c : cases) {
        // Every case gets its own pipeline, because the queue remembers accepted names and would
        // treat the repeated ones as duplicates.
        platform::FrameLoop caseLoop;
        ScriptedCatalogue caseCatalogue(caseLoop);
        Pipeline pipeline(caseLoop, caseCatalogue);
        pipeline.host.lowGraphics = c.lowGraphics;
        std::string text = element;
        // The 9 is the length of the placeholder LOWASSETS.
        text.replace(text.find("LOWASSETS"), 9, c.lowAssets);
        LogCapture log;
        pipeline.manifests.LoadManifest(text, false);
        EXPECT_EQ(LoadRequests(log), c.order) << c.lowAssets << " / " << c.lowGraphics;
        // Two resources in two lists make four definitions in every case, so low names replace the
        // normal ones and are not added to them.
        EXPECT_EQ(pipeline.resources.DefinitionCount(), 4u);
    }
}

TEST_F(ManifestTest, OverridesOfTypeAndPreload) {
    LogCapture log;
    p.manifests.LoadManifest(R"(<manifest><resources type="prefab" preload=" TRUE ">
        <resource name="a"/><resource name="b" overridePreload="false"/><resource name="c"/>
        <resource name="d" overrideType="" overridePreload="False"/><resource name="e" overrideType="texture"/>
        <note name="ignored"/></resources></manifest>)",
                             false);
    // The value " TRUE " is accepted despite its spaces and capitals. The overrides switch loading
    // off for b and d, which are still defined, so three of the five names are requested.
    EXPECT_EQ(LoadRequests(log), (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_EQ(p.resources.DefinitionCount(), 5u);
    // An empty overrideType is taken literally and does not fall back to "prefab". Without a
    // handler under the empty type, looking up "d" would throw.
    p.resources.AddResourceTypeHandler("", &p.prefabHandler);
    EXPECT_EQ(p.resources.GetResourceDefinition("d")->Type, "");
    EXPECT_EQ(p.resources.GetResourceDefinition("e")->Type, "texture");
    EXPECT_EQ(p.resources.GetResourceDefinition("b")->Preload, false);
    EXPECT_EQ(p.resources.GetResourceDefinition("ignored"), nullptr);
}

TEST_F(ManifestTest, MalformedValuesAreLoggedAndSkippedAndTheLoaderStillReports) {
    // A bad value on one resource leaves that resource out; a bad value on an element leaves the
    // element out. Either way the last manifest still ends the phase.
    LogCapture log;
    p.manifests.LoadManifest(R"(<manifest>
        <resources type="prefab" preload="true"><resource name="a"/><resource name="b" overridePreload="yes"/>
          <resource name="c" lastManifest="1"/><resource name="d"/></resources>
        <resources type="prefab" preload="maybe"><resource name="e"/></resources>
        </manifest>)",
                             true);
    p.Step(4);
    // "yes" and "1" are not Booleans, which costs b and c alone; d after them is still registered.
    // "maybe" stands on the element itself, so e goes with it.
    EXPECT_EQ(Defined({"a", "b", "c", "d", "e"}), (std::vector<std::string>{"a", "d"}));
    EXPECT_TRUE(log.Contains("resource \"b\" left out: String 'yes' was not recognized as a valid Boolean."));
    EXPECT_TRUE(log.Contains("resource \"c\" left out"));
    EXPECT_TRUE(log.Contains("\"resources\" element of type \"prefab\" left out"));
    EXPECT_EQ(p.host.phaseFinishedCount, 1);
}

TEST_F(ManifestTest, AResourceWithoutNameRegistersPrefixAndSuffixAlone) {
    p.manifests.LoadManifest(R"(<manifest><resources type="prefab"><duplicator prefix="p_" suffix="_s"/>
        <resource/></resources></manifest>)",
                             false);
    // The plain list yields an empty name, which is a valid key here. The duplicator's list yields
    // "p_" + "" + "_s", that is "p__s".
    EXPECT_NE(p.resources.GetResourceDefinition(""), nullptr);
    EXPECT_NE(p.resources.GetResourceDefinition("p__s"), nullptr);
}

TEST_F(ManifestTest, LastManifestEndsThePhaseOnlyWhenEveryStartedLoaderHasReported) {
    RecordingGraphLoader slow(loop, true);
    p.manifests.AddLoader("gameobjects", &slow);
    p.manifests.LoadManifest("<manifest><gameobjects/><gameobjects/></manifest>", false);
    // The first "gameobjects" element was started inside LoadManifest and this step starts the
    // second, so two callbacks are outstanding when the last manifest arrives.
    p.Step();
    // The last manifest dispatches nothing that waits, but the main one's loaders still work.
    p.manifests.LoadManifest(
        "<manifest><resources type=\"prefab\"><resource name=\"x\"/></resources></manifest>", true);
    p.Step(5);
    EXPECT_EQ(slow.held.size(), 2u);
    EXPECT_EQ(p.host.phaseFinishedCount, 0);
    // The count of outstanding loaders spans both manifests: one report leaves one open, and the
    // phase ends only after the second. Later frames must not end it again.
    slow.held[0]();
    p.Step(3);
    EXPECT_EQ(p.host.phaseFinishedCount, 0);
    slow.held[1]();
    p.Step();
    EXPECT_EQ(p.host.phaseFinishedCount, 1);
    p.Step(5);
    EXPECT_EQ(p.host.phaseFinishedCount, 1);
}

TEST_F(ManifestTest, ManifestsWithoutLastFlagNeverEndThePhase) {
    p.manifests.LoadManifest(R"(<manifest><resources type="manifest" preload="true">
        <resource name="nested_a"/><resource name="nested_b"/></resources></manifest>)",
                             false);
    p.Step();
    catalogue.assets["nested_a"] = std::make_shared<platform::TextAsset>(
        "nested_a", "<manifest><resources type=\"prefab\"><resource name=\"rock\"/></resources></manifest>");
    catalogue.Complete("nested_a");
    // A manifest that doesn't parse marks its resource as Failed, while its sibling still
    // registers "rock".
    catalogue.Complete("nested_b"); // an empty text: does not parse
    p.Step(5);
    EXPECT_NE(p.resources.GetResourceDefinition("rock"), nullptr);
    EXPECT_EQ(p.resources.GetResourceDefinition("nested_a")->State, ResourceState::Loaded);
    EXPECT_EQ(p.resources.GetResourceDefinition("nested_b")->State, ResourceState::Failed);
    EXPECT_EQ(p.host.phaseFinishedCount, 0);
}

TEST_F(ManifestTest, AFailingElementLoaderDoesNotKeepThePhaseOpen) {
    ThrowingGraphLoader broken;
    p.manifests.AddLoader("characters", &broken);
    LogCapture log;
    p.manifests.LoadManifest("<manifest><characters/></manifest>", true);
    p.Step(4);
    // The failure is logged and then counted as a report, otherwise the last manifest would wait
    // for this loader forever.
    EXPECT_TRUE(log.Contains("loader of \"characters\" failed without reporting back: broken element"));
    EXPECT_EQ(p.host.phaseFinishedCount, 1);
}

TEST_F(ManifestTest, ParseFailureReachesTheCallerAndDispatchesNothing) {
    RecordingGraphLoader terrains(loop);
    p.manifests.AddLoader("terrains", &terrains);
    // The root has to be "manifest". The error is thrown inside the call, before any child is
    // dispatched, and the last flag has no effect then: the phase stays open.
    EXPECT_THROW(p.manifests.LoadManifest("<config><terrains/></config>", true), XmlParseError);
    p.Step(3);
    EXPECT_TRUE(terrains.seen.empty());
    EXPECT_EQ(p.host.phaseFinishedCount, 0);
}

TEST_F(ManifestTest, RemovedAndReplacedLoaders) {
    RecordingGraphLoader first(loop);
    RecordingGraphLoader second(loop);
    p.manifests.AddLoader("terrains", &first);
    // Adding under a name already in use replaces the earlier loader, so first gets nothing.
    p.manifests.AddLoader("terrains", &second);
    p.manifests.LoadManifest("<manifest><terrains/></manifest>", false);
    // The first manifest has already started its one element inside LoadManifest, so the removal
    // affects only the second, whose element then finds no loader.
    p.manifests.ManifestLoaders().RemoveLoader("terrains");
    p.manifests.LoadManifest("<manifest><terrains/></manifest>", false);
    p.Step(2);
    EXPECT_TRUE(first.seen.empty());
    EXPECT_EQ(second.seen.size(), 1u);
}

} // namespace
} // namespace mirelon::content
