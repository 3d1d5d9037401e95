/*
 * Exercises scene graph templates, which come from JSON text, from files in a folder or from a
 * code callback and are then copied into live objects. The fixture registers two component classes
 * whose Visit methods name their fields, and the JSON uses those names as keys. Components that
 * record what they see in Awake let the tests tell a stored template from a woken copy, and show
 * that fields, references and position are in place by then. The remaining tests cover refusals:
 * bad names, bad JSON, unregistered classes and, in debug builds, pointers left behind by a
 * destroyed object.
 */
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/TemplateFields.h"
#include "support/LogCapture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using platform::Component;
using platform::FrameLoop;
using platform::SceneGraph;
using platform::SceneObject;
using platform::TemplateError;

namespace {

struct Caption : Component {
    std::string text;
    platform::HtmlColor color;
    // Hands the visitor each field by reference under the key that JSON uses for it, so one
    // function can serve both reading and writing.
    template <class V> void Visit(V& v) {
        v("text", text);
        v("color", color);
    }
};

struct Notification : Component {
    bool animationsEnabled = true;
    int priority = 0;
    platform::Vector2 size;
    // These two pointers own nothing and aim inside the same tree, so a copy needs them turned to
    // its own children instead of carried over.
    Caption* title = nullptr;
    SceneObject* body = nullptr;
    std::vector<std::string> buttonTemplates;
    // Stays -1 if Awake never ran and becomes -2 if it ran without a title. It is left out of
    // Visit, so it is not among the fields offered to a visitor.
    int awakeTitleLength = -1; // what Awake saw: fields and references are in place by then
    void Awake() override { awakeTitleLength = title ? static_cast<int>(title->text.size()) : -2; }
    template <class V> void Visit(V& v) {
        v("animationsEnabled", animationsEnabled);
        v("priority", priority);
        v("size", size);
        v("title", title);
        v("body", body);
        v("buttonTemplates", buttonTemplates);
    }
};

struct Unregistered : Component {};

// Leaves out animationsEnabled, which therefore keeps its default, and shows both forms of
// reference: a bare path for an object, a path with a class for a component. Paths start below the
// template's root, and Title must be found although it is inactive.
constexpr const char* kPopup = R"({
  "components": [{"class": "Notification", "fields": {
      "priority": 90, "size": [400, 300], "title": {"object": "Body/Title", "class": "Caption"},
      "body": "Body", "buttonTemplates": ["Prefabs/UI/Buttons/Ok", "Prefabs/UI/Buttons/Cancel"]}}],
  "children": [{"name": "Body", "layer": 5, "children": [
      {"name": "Title", "active": false, "components": [{"class": "Caption", "fields": {"text": "Hello", "color": "#FF000080"}}]}]}]
})";

struct TemplateFixture : ::testing::Test {
    // Declared before graph, which is built from it and, since members are destroyed in reverse
    // order, goes first.
    FrameLoop loop;
    SceneGraph graph{loop};

    void SetUp() override {
        platform::RegisterComponent<Caption>(graph.Components(), "Caption");
        platform::RegisterComponent<Notification>(graph.Components(), "Notification");
    }
};

} // namespace

TEST_F(TemplateFixture, InstancesCarryFieldsSetOnTheTemplateAndReferencesPointIntoEachCopy) {
    SceneObject& stored = graph.AddTemplate("Prefabs/UI/Notifications/StandardNotification", kPopup);
    EXPECT_EQ(stored.Name(), "StandardNotification");
    EXPECT_EQ(graph.Find("StandardNotification", true), nullptr); // templates are not in any scene
    EXPECT_EQ(graph.ObjectCount(), 0u);
    stored.GetComponent<Notification>()->animationsEnabled = false; // set on the template

    SceneObject* first = graph.Instantiate("Prefabs/UI/Notifications/StandardNotification");
    SceneObject* second = graph.Instantiate("Prefabs/UI/Notifications/StandardNotification");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (SceneObject* instance : {first, second}) {
        auto* popup = instance->GetComponent<Notification>();
        ASSERT_NE(popup, nullptr);
        // The JSON does not mention this field and its default is true, so false must come from
        // the stored template object and not from parsing the text again.
        EXPECT_FALSE(popup->animationsEnabled);
        EXPECT_EQ(popup->priority, 90);
        EXPECT_EQ(popup->size, (platform::Vector2{400, 300}));
        EXPECT_EQ(popup->buttonTemplates.size(), 2u);
        EXPECT_EQ(popup->body, instance->FindChild("Body"));
        ASSERT_EQ(popup->title, instance->FindChild("Body/Title")->GetComponent<Caption>());
        EXPECT_EQ(popup->title->text, "Hello");
        EXPECT_FLOAT_EQ(popup->title->color.a, 128.0f / 255.0f);
        EXPECT_EQ(popup->awakeTitleLength, 5);
        EXPECT_FALSE(instance->FindChild("Body/Title")->ActiveSelf());
        EXPECT_EQ(instance->FindChild("Body")->Layer(), 5);
    }
    EXPECT_NE(first->GetComponent<Notification>()->title, second->GetComponent<Notification>()->title);
    first->GetComponent<Notification>()->title->text = "changed"; // instances are independent
    EXPECT_EQ(second->GetComponent<Notification>()->title->text, "Hello");
    EXPECT_EQ(stored.FindChild("Body/Title")->GetComponent<Caption>()->text, "Hello");
    EXPECT_EQ(stored.GetComponent<Notification>()->awakeTitleLength, -1); // the template never wakes
    // Two instances of three objects each: the root, Body and Title. The stored template adds
    // nothing to the count.
    EXPECT_EQ(graph.ObjectCount(), 6u);
}

TEST_F(TemplateFixture, LiveObjectsCopyWithTheirStateAndUnregisteredClassesAreRefused) {
    SceneObject& item = graph.CreateObject("Item");
    item.SetLocalPosition({1, 2, 3});
    item.AddComponent<Caption>().text = "drag me";
    // Source and parent are the same object here. The local position is carried over unchanged, so
    // the copy stands at (2, 4, 6) in the world.
    SceneObject& copy = graph.Instantiate(item, &item);
    EXPECT_EQ(copy.Parent(), &item);
    EXPECT_EQ(copy.GetComponent<Caption>()->text, "drag me");
    EXPECT_EQ(copy.LocalPosition(), (platform::Vector3{1, 2, 3}));

    item.AddComponent<Unregistered>();
    // Reads 2, for item and its first copy.
    const std::size_t before = graph.ObjectCount();
    EXPECT_THROW(graph.Instantiate(item), TemplateError);
    EXPECT_EQ(graph.ObjectCount(), before); // nothing half-made is left
}

TEST_F(TemplateFixture, TemplatesLoadByPathFromTheFolderOnFirstUse) {
    const auto folder = std::filesystem::temp_directory_path() / "mirelon-template-test";
    std::filesystem::create_directories(folder / "Prefabs/UI/Notifications");
    // The temporary stream closes at the end of this statement, so the text is written out before
    // anything looks for the file.
    std::ofstream(folder / "Prefabs/UI/Notifications/ErrorNotification.json") << kPopup;
    graph.SetTemplateFolder(folder);
    {
        // Asking whether a file is there neither loads it nor logs.
        mirelon::testing::LogCapture quiet;
        EXPECT_TRUE(graph.HasTemplateFile("Prefabs/UI/Notifications/ErrorNotification"));
        EXPECT_FALSE(graph.HasTemplate("Prefabs/UI/Notifications/ErrorNotification"));
        EXPECT_FALSE(graph.HasTemplateFile("Prefabs/UI/Notifications/Missing"));
        // This path leads back to the file found above, so it is refused for its form and not
        // because nothing is there.
        EXPECT_FALSE(
            graph.HasTemplateFile("../mirelon-template-test/Prefabs/UI/Notifications/ErrorNotification"));
        EXPECT_TRUE(quiet.entries.empty());
    }

    SceneObject* popup = graph.Instantiate("Prefabs/UI/Notifications/ErrorNotification");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Name(), "ErrorNotification");
    EXPECT_TRUE(graph.HasTemplate("Prefabs/UI/Notifications/ErrorNotification"));

    // Starts after the successful load. A missing file and a malformed name both give null instead
    // of throwing, and only the logged message tells them apart.
    mirelon::testing::LogCapture capture;
    EXPECT_EQ(graph.Instantiate("Prefabs/UI/Notifications/Missing"), nullptr);
    EXPECT_EQ(graph.Instantiate("../secrets"), nullptr);
    EXPECT_EQ(graph.Instantiate("/etc/passwd"), nullptr);
    EXPECT_TRUE(capture.Contains("no template named \"Prefabs/UI/Notifications/Missing\""));
    EXPECT_TRUE(capture.Contains("\"../secrets\" is not a template name"));
    EXPECT_TRUE(capture.Contains("\"/etc/passwd\" is not a template name"));
    std::filesystem::remove_all(folder);
}

TEST_F(TemplateFixture, BadTemplatesFailNamingTemplateObjectAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message is a fragment to be found in the error text; one ending in a colon and a space
    // leaves the wording after it open. The misspelt keys belong to the cases, since an unknown
    // key must fail and not be skipped. The path "." means the root itself, which has a
    // Notification but no Caption.
    const Case cases[] = {
        {R"({"components": [{"class": "Button"}]})",
         "template \"Bad\", object \"Bad\": unknown component class \"Button\""},
        {R"({"components": [{"class": "Notification", "fields": {"priority": "high"}}]})",
         "template \"Bad\", object \"Bad\", Notification.priority: "},
        {R"({"components": [{"class": "Notification", "fields": {"prority": 1}}]})",
         "Notification.prority: no such field"},
        {R"({"components": [{"class": "Notification", "fields": {"size": [1]}}]})", "Notification.size: "},
        {R"({"components": [{"class": "Notification", "fields": {"title": "Nowhere"}}]})",
         "Notification.title: no object \"Nowhere\" in the template"},
        {R"({"components": [{"class": "Notification", "fields": {"title": "."}}]})",
         "Notification.title: object \".\" has no component of the wanted class"},
        {R"({"children": [{"name": "A", "components": [{"class": "Caption", "fields": {"color": "#XYZ"}}]}]})",
         "object \"Bad/A\", Caption.color: "},
        {R"({"children": [{"layer": 3}]})", "every child needs a \"name\" text"},
        {R"({"layer": 40})", "layer 40 is not in 0..31"},
        {R"({"compnents": []})", "unknown key \"compnents\""},
        {R"({"components": [)", "template \"Bad\": not JSON"},
    };
    for (const Case& c : cases) {
        try {
            graph.AddTemplate("Bad", c.json);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // A failed AddTemplate must register nothing, or the name would stay taken by a broken
        // template.
        EXPECT_FALSE(graph.HasTemplate("Bad")) << c.json;
    }
}

TEST_F(TemplateFixture, InstantiateAtAPositionPlacesTheCopyBeforeItWakes) {
    struct Probe : Component {
        platform::Vector3 seen;
        // Keeps the world position at the moment of waking, so a copy moved only afterwards would
        // show a different value.
        void Awake() override { seen = Owner().Position(); }
    };
    platform::RegisterComponent<Probe>(graph.Components(), "Probe");
    graph.AddTemplate("Marker", R"({"position": [1, 2, 3], "components": [{"class": "Probe"}]})");
    SceneObject& container = graph.CreateObject("Container");
    container.SetPosition({10, 0, 0});
    container.SetRotation(platform::Quaternion::Euler(0, 90, 0));

    const platform::Quaternion turn = platform::Quaternion::Euler(0, 45, 0);
    // The given position replaces the template's own (1, 2, 3) and is a world position. Read as
    // local to the container it would be turned to (6, 5, -4) and shifted to (16, 5, -4), which
    // the checks below would catch. The rotation is a world one too: 45 degrees, not 45 on top of
    // the container's 90.
    SceneObject* marker = graph.Instantiate("Marker", {4, 5, 6}, turn, &container);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Parent(), &container);
    const auto near = [](platform::Vector3 a, platform::Vector3 b) {
        return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
    };
    EXPECT_TRUE(near(marker->Position(), {4, 5, 6})); // world, whatever the parent
    EXPECT_TRUE(near(marker->GetComponent<Probe>()->seen, {4, 5, 6}));
    const platform::Vector3 forward = marker->Rotation() * platform::Vector3{0, 0, 1};
    EXPECT_TRUE(near(forward, turn * platform::Vector3{0, 0, 1}));

    // A live object and a code factory alike.
    SceneObject& copy = graph.Instantiate(*marker, {0, 1, 0}, platform::Quaternion::Identity());
    EXPECT_TRUE(near(copy.Position(), {0, 1, 0}));
    EXPECT_TRUE(near(copy.GetComponent<Probe>()->seen, {0, 1, 0}));
    // The component is added inside the callback, so the position has to be settled before that
    // component's Awake runs, just as for copies.
    graph.RegisterTemplate("Coded", [](SceneObject& object) { object.AddComponent<Probe>(); });
    SceneObject* coded = graph.Instantiate("Coded", {7, 0, 0}, platform::Quaternion::Identity(), &container);
    ASSERT_NE(coded, nullptr);
    EXPECT_TRUE(near(coded->GetComponent<Probe>()->seen, {7, 0, 0}));
    EXPECT_EQ(graph.Instantiate("Missing", {}, platform::Quaternion::Identity()), nullptr);
}

#ifndef NDEBUG
TEST_F(TemplateFixture, AFieldLeftPointingAtADestroyedObjectIsReported) {
    graph.AddTemplate("Popup", kPopup);
    SceneObject* popup = graph.Instantiate("Popup");
    ASSERT_NE(popup, nullptr);
    mirelon::testing::LogCapture capture;
    // Body itself stays alive, so only the title field may be named in the log.
    graph.Destroy(*popup->FindChild("Body/Title")); // the title field still points at its caption
    loop.Step(0.02f);
    EXPECT_TRUE(capture.Contains("Notification.title")) << capture.Text();
    EXPECT_FALSE(capture.Contains("Notification.body")) << capture.Text();

    // Drops the earlier report, so the last check sees the second destruction alone.
    capture.entries.clear();
    graph.Destroy(*popup); // the whole tree at once: nothing alive points into it
    loop.Step(0.02f);
    EXPECT_FALSE(capture.Contains("dangling")) << capture.Text();
}
#endif
