/*
 * Drives the load queue from manifest text to finished asset, with a ScriptedCatalogue that holds
 * each load until the test completes or fails it. Define registers names through the manifest
 * loader, Request asks the ResourceManager for them, and p.Step lets the queue start what fits its
 * window. Completing or failing a load acts at once, but the slot it frees is filled on the next
 * step. Two recorders keep the PreloadDone and failure messages as strings, so tests can check
 * what was announced and how often.
 */
#include "ContentRig.h"
#include "content/resources/PreloadDoneMessage.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace mirelon::content {
namespace {

using testing::LogCapture;
using testing::Pipeline;
using testing::Recorder;
using testing::RecordingHandler;
using testing::ScriptedCatalogue;

class LoadQueueTest : public ::testing::Test {
protected:
    // The recorders subscribe to the pipeline's bus, so they are declared after p. The handler is
    // registered under "thing", the type that Define writes, because looking up a definition whose
    // type has no handler throws.
    LoadQueueTest()
        : catalogue(loop), p(loop, catalogue),
          preloadDone(p.bus, [](const content::PreloadDoneMessage&) { return std::string("done"); }),
          failed(p.bus, [](const ResourceFailedMessage& m) { return m.Name() + ": " + m.Failure(); }) {
        p.resources.AddResourceTypeHandler("thing", &handler);
    }

    // Registers names of type "thing" through a manifest element, with the given preload flag.
    void Define(const std::vector<std::string>& names, bool preload = false) {
        std::string text = std::string("<manifest><resources type=\"thing\" preload=\"") +
                           (preload ? "true" : "false") + "\">";
        for (const auto& name : names) {
            text += "<resource name=\"" + name + "\"/>";
        }
        // The first child of the root is handled inside this call, so a test may call Request
        // straight after Define without a step. The false flag keeps these manifests from ending
        // the loading phase.
        p.manifests.LoadManifest(text + "</resources></manifest>", false);
    }
    void Request(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            p.resources.LoadResource(name);
        }
    }
    // The name must have been defined: for an unknown one GetResourceDefinition returns null,
    // which would be dereferenced here.
    ResourceState State(const std::string& name) { return p.resources.GetResourceDefinition(name)->State; }

    platform::FrameLoop loop;
    ScriptedCatalogue catalogue;
    Pipeline p;
    RecordingHandler handler;
    Recorder<content::PreloadDoneMessage> preloadDone;
    Recorder<ResourceFailedMessage> failed;
};

TEST_F(LoadQueueTest, AWindowOfFiveStartsAndTheSixthFollowsTheFirstFinish) {
    const std::vector<std::string> seven{"r1", "r2", "r3", "r4", "r5", "r6", "r7"};
    Define(seven);
    Request(seven);
    EXPECT_EQ(catalogue.requests.size(), 0u) << "nothing starts inside the request";
    p.Step();
    EXPECT_EQ(catalogue.StartedInFrame(loop.FrameCount()),
              (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
    p.Step(3);
    EXPECT_EQ(catalogue.requests.size(), 5u) << "the window stays full while nothing finishes";

    // Handler and state change follow inside Complete. That leaves four loads in flight, so the
    // next step has room for one, r6, and r7 keeps waiting as Unloaded.
    catalogue.Complete("r3");
    EXPECT_EQ(handler.handled, std::vector<std::string>{"r3"});
    EXPECT_EQ(State("r3"), ResourceState::Loaded);
    p.Step();
    EXPECT_EQ(catalogue.StartedInFrame(loop.FrameCount()), std::vector<std::string>{"r6"});
    EXPECT_EQ(catalogue.InFlight(), 5u);
    EXPECT_EQ(State("r7"), ResourceState::Unloaded);
}

TEST_F(LoadQueueTest, APreloadJumpsTheQueueAndMakesSixInFlight) {
    const std::vector<std::string> ordinary{"r1", "r2", "r3", "r4", "r5", "r6"};
    Define(ordinary);
    Request(ordinary);
    p.Step();
    // The window is full and r6 is waiting, so an ordinary request would start nothing on the next
    // step. The preload starts all the same and overtakes r6.
    ASSERT_EQ(catalogue.InFlight(), 5u);
    Define({"boot"}, true); // registered as a preload: loaded at once
    p.Step();
    EXPECT_EQ(catalogue.StartedInFrame(loop.FrameCount()), std::vector<std::string>{"boot"});
    EXPECT_EQ(catalogue.InFlight(), 6u);
}

TEST_F(LoadQueueTest, PreloadDoneFollowsTheLastPreloadAndEveryLaterFinish) {
    Define({"p1", "p2"}, true);
    Define({"late"});
    Request({"late"});
    p.Step();
    // The preloads finish in reverse order, because the message depends on how many are done and
    // not on which came last in the manifest.
    catalogue.Complete("p2");
    EXPECT_TRUE(preloadDone.seen.empty());
    EXPECT_FALSE(p.resources.IsPreloadDone());
    catalogue.Complete("p1");
    EXPECT_EQ(preloadDone.seen.size(), 1u);
    EXPECT_TRUE(p.resources.IsPreloadDone());
    // Once the preloads are done, an ordinary finish publishes the message again, so subscribers
    // must cope with repeats. The preload counters stay at 2, as "late" is not a preload.
    catalogue.Complete("late");
    EXPECT_EQ(preloadDone.seen.size(), 2u);
    EXPECT_EQ(p.queue.PreloadCount(), 2);
    EXPECT_EQ(p.queue.PreloadDoneCount(), 2);
}

TEST_F(LoadQueueTest, AFailedLoadIsFailedForGoodAndItsWaitersAreTold) {
    Define({"p1", "p2"}, true);
    p.Step();
    LogCapture log;
    // The message and IsPreloadDone answer different questions: the first asks whether each
    // preload has ended in some way, the second whether all of them were loaded. One failure and
    // one success therefore give a message but no true.
    catalogue.Fail("p1", "no asset at address \"p1\"");
    EXPECT_EQ(State("p1"), ResourceState::Failed);
    EXPECT_EQ(failed.seen, std::vector<std::string>{"p1: no asset at address \"p1\""});
    EXPECT_TRUE(log.Contains("no asset at address \"p1\""));
    EXPECT_TRUE(preloadDone.seen.empty());
    catalogue.Complete("p2");
    EXPECT_EQ(preloadDone.seen.size(), 1u) << "a failed preload counts as done";
    EXPECT_FALSE(p.resources.IsPreloadDone()) << "but the preloads are not all loaded";

    // Asking again does nothing: no line, no load.
    LogCapture again;
    p.resources.LoadResource("p1");
    p.Step(2);
    EXPECT_TRUE(again.entries.empty());
    EXPECT_EQ(catalogue.RequestCount("p1"), 1u);
}

TEST_F(LoadQueueTest, RequestsWhileQueuedOrAfterReRegistration) {
    Define({"a"});
    // The second request finds the name already queued and adds no load of its own.
    Request({"a", "a"});
    p.Step();
    EXPECT_EQ(catalogue.RequestCount("a"), 1u);
    catalogue.Complete("a");

    // A later manifest defines the name again: the new definition is Unloaded, but the name was
    // accepted in this run already.
    Define({"a"});
    LogCapture log;
    // The guard against a second load is the queue's record of accepted names and not the state of
    // the definition, which is why the fresh definition stays Unloaded.
    Request({"a"});
    p.Step(2);
    EXPECT_TRUE(log.Contains("Duplicate loading Attempt for: a"));
    EXPECT_EQ(catalogue.RequestCount("a"), 1u);
    EXPECT_EQ(State("a"), ResourceState::Unloaded);
}

TEST_F(LoadQueueTest, UnknownNamesAreLoadedOnceWhenAManifestDefinesThem) {
    LogCapture log;
    // Both requests log an error, but the name is remembered as one wish, which the first
    // definition fulfils.
    Request({"later", "later"});
    EXPECT_EQ(std::count_if(log.entries.begin(), log.entries.end(),
                            [](const auto& e) {
                                return e.type == platform::LogType::Error &&
                                       e.text == "Unknown resource \"later\" requested.";
                            }),
              2);
    Define({"later"});
    Define({"later"}); // a second registration does not load it again on that account
    p.Step();
    EXPECT_EQ(catalogue.RequestCount("later"), 1u);
    EXPECT_FALSE(p.resources.IsUnknownRequested("later"));

    // After this the name is unknown again, so the request below logs the same error as at the
    // start.
    p.resources.DeInitialize();
    LogCapture after;
    Request({"later"});
    EXPECT_TRUE(after.Contains("Unknown resource \"later\" requested."));
}

TEST_F(LoadQueueTest, DefinitionsCarryTheirHandlerAndAnUnhandledTypeIsAnError) {
    p.manifests.LoadManifest(R"(<manifest><resources type="thing"><resource name="known"/>
        <resource name="odd" overrideType="hologram"/></resources></manifest>)",
                             false);
    EXPECT_EQ(p.resources.GetResourceDefinition("known")->TypeHandler, &handler);
    // Registering a type without a handler goes through; the exception comes when the definition
    // is looked up or loaded. A name that was never defined gives null instead.
    EXPECT_THROW(p.resources.GetResourceDefinition("odd"), std::out_of_range);
    EXPECT_THROW(p.resources.LoadResource("odd"), std::out_of_range);
}

TEST_F(LoadQueueTest, NestedManifestsCarryTheirLastFlag) {
    p.manifests.LoadManifest(R"(<manifest><resources type="manifest" preload="true">
        <resource name="nested" lastManifest="true"/></resources></manifest>)",
                             false);
    p.Step();
    // The text is put in place before Complete, which delivers whatever the catalogue holds under
    // the name.
    catalogue.assets["nested"] = std::make_shared<platform::TextAsset>(
        "nested", "<manifest><resources type=\"thing\"><resource name=\"x\"/></resources></manifest>");
    catalogue.Complete("nested");
    ASSERT_EQ(catalogue.requests[0].text, true);
    // The nested manifest is itself the one preload, so its finish announces the preload's end at
    // once. The phase is a separate matter and ends some frames later, once the manifest loader
    // has worked through the nested text.
    EXPECT_EQ(preloadDone.seen.size(), 1u);
    EXPECT_EQ(p.host.phaseFinishedCount, 0);
    p.Step(3);
    EXPECT_EQ(p.host.phaseFinishedCount, 1);
    EXPECT_EQ(catalogue.released.size(), 1u) << "no handle is kept for a text";
    EXPECT_FALSE(p.queue.AssetUnloadable("nested"));
}

TEST_F(LoadQueueTest, UnloadReleasesOnlyAssetsCompletelyOnTheDevice) {
    Define({"cached", "remote"});
    Request({"cached", "remote"});
    p.Step();
    catalogue.Complete("cached");
    catalogue.Complete("remote");
    ASSERT_TRUE(p.queue.AssetUnloadable("cached"));
    // The handle is read now because GetHandleForName throws once the asset has been released.
    const platform::AssetHandle cachedHandle = p.queue.GetHandleForName("cached");

    p.resources.UnloadResource("remote");
    LogCapture log;
    // An unload first asks how much of the asset is still to be downloaded and acts on the answer.
    // With 1200 left, "remote" is kept and still counts as loaded in this session; with 0 left,
    // "cached" is released.
    catalogue.AnswerSizes(1200);
    EXPECT_TRUE(log.Contains("Preload progress = remote / 1200"));
    EXPECT_TRUE(p.queue.AssetLoadedInSession("remote"));
    EXPECT_TRUE(catalogue.released.empty());

    p.resources.UnloadResource("cached");
    catalogue.AnswerSizes(0);
    EXPECT_EQ(catalogue.released, std::vector<platform::AssetHandle>{cachedHandle});
    EXPECT_FALSE(p.resources.AssetLoadedInSession("cached"));
    EXPECT_THROW(p.queue.GetHandleForName("cached"), std::out_of_range);
    EXPECT_EQ(State("cached"), ResourceState::Loaded) << "an unload leaves the definition alone";
}

TEST_F(LoadQueueTest, AWindowBelowOneStartsNothing) {
    // The request is accepted as usual but finds no room in any frame, so it simply waits.
    p.queue.SetWindow(0);
    Define({"a"});
    Request({"a"});
    p.Step(3);
    EXPECT_TRUE(catalogue.requests.empty());
}

} // namespace
} // namespace mirelon::content
