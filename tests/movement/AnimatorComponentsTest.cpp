/*
 * Tests the small components that sit beside an animator: random variants, reports of finished
 * states, visitor clothing, balloons, effects from animation events and a keyboard tester. The
 * animators run on small JSON controllers, so states are really entered and left as frames pass.
 * Random choices come from the scripted queue, and ranges records the limits each draw was made
 * with, so both the result and the fairness of a pick can be checked. Components that act on being
 * enabled get their fields first and are switched on, or off and on again, afterwards.
 */
#include "ActorFixture.h"
#include "movement/actors/HumanActorController.h"
#include "movement/animators/AnimationFinishedBehaviour.h"
#include "movement/animators/AnimationTriggerEvents.h"
#include "movement/animators/BalloonComponent.h"
#include "movement/animators/HumanAgentRandomizer.h"
#include "movement/animators/MovementAnimationTest.h"
#include "movement/animators/RandomIntBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Asset.h"
#include "platform/core/Event.h"
#include "platform/input/Input.h"
#include "platform/json/Reader.h"
#include "platform/scene/Renderer.h"
#include "platform/tween/TweenManager.h"
#include "support/LogCapture.h"
#include "world/entities/GameEntityComponent.h"

#include <cmath>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace movement = mirelon::movement;
namespace platform = mirelon::platform;
namespace world = mirelon::world;
using movement::AgentType;
using platform::Animator;

namespace {

// Idle -> (Eat) -> Eat, which plays once and returns to Idle.
constexpr const char* kBodyController = R"({
  "parameters": [{"name": "Eat", "trigger": true}],
  "states": [
    {"name": "Idle", "length": 1.0, "loop": true},
    {"name": "Eat", "length": 0.2}
  ],
  "transitions": [
    {"from": "Idle", "to": "Eat", "conditions": [{"parameter": "Eat"}]},
    {"from": "Eat", "to": "Idle", "exitTime": true}
  ]
})";

// A group of three dance variants entered from Idle through "Dance"; DanceIn picks by
// RandomInt, each variant goes back to Idle when played.
constexpr const char* kDanceController = R"({
  "parameters": [{"name": "Dance", "trigger": true}, {"name": "RandomInt", "type": "int"}],
  "states": [
    {"name": "Idle", "length": 1.0, "loop": true},
    {"name": "DanceIn", "length": 0.1},
    {"name": "Dance0", "length": 0.1},
    {"name": "Dance1", "length": 0.1}
  ],
  "transitions": [
    {"from": "Idle", "to": "DanceIn", "conditions": [{"parameter": "Dance"}]},
    {"from": "DanceIn", "to": "Dance0", "exitTime": true,
     "conditions": [{"parameter": "RandomInt", "mode": "equals", "threshold": 0}]},
    {"from": "DanceIn", "to": "Dance1", "exitTime": true,
     "conditions": [{"parameter": "RandomInt", "mode": "notEqual", "threshold": 0}]},
    {"from": "Dance0", "to": "Idle", "exitTime": true},
    {"from": "Dance1", "to": "Idle", "exitTime": true}
  ]
})";

struct AnimatorComponentsTest : ::testing::Test, mirelon::testing::ActorFixture {
    // Consumed from the front, one value for each draw.
    std::deque<std::int32_t> scripted;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;

    // Stands in for the random source: notes the requested range and returns the next scripted
    // value, or the minimum when the queue is empty. Scripted values are not checked against the
    // range. The function refers to the fixture, so it must not be called after the test has
    // ended.
    mirelon::kernel::RandomRange Scripted() {
        return [this](std::int32_t min, std::int32_t max) {
            ranges.emplace_back(min, max);
            const std::int32_t value = scripted.empty() ? min : scripted.front();
            if (!scripted.empty()) {
                scripted.pop_front();
            }
            return value;
        };
    }

    // Reuses an animator the object already has, such as the one of a body made by the fixture,
    // because a second one on the same object would leave it unclear which one is driven.
    static Animator& WithController(platform::SceneObject& object, const char* json) {
        auto* animator = object.GetComponent<Animator>();
        if (animator == nullptr) {
            animator = &object.AddComponent<Animator>();
        }
        animator->SetController(platform::json::ReadText<platform::AnimatorController>(json));
        return *animator;
    }
};

// Records the hashes that reach "OnAnimationFinished" by name.
struct UpwardsReceiver : platform::Component {
    std::vector<std::int32_t> hashes;
    void Awake() override {
        // Registered by name, since the reporter knows no type of the receiver. The hash travels
        // as the argument's number and is turned back into a 32-bit integer here.
        RegisterMethod("OnAnimationFinished", [this](const platform::MethodArgument& argument) {
            hashes.push_back(static_cast<std::int32_t>(argument.number));
        });
    }
};

} // namespace

TEST(RandomIntPick, TheFirstRunningTotalThatReachesTheDrawWins) {
    struct Case {
        std::vector<int> probabilities;
        int r;
        std::optional<int> index;
    };
    // For {30, 30, 40} the running totals are 30, 60 and 100. A draw of 30 is reached by the first
    // total and gives index 0, 31 needs the second and gives 1, and 61 needs the third and gives
    // 2. In {10, 10} the totals end at 20, so 21 gives no index, and an empty list never does.
    const std::vector<Case> cases = {
        {{30, 30, 40}, 0, 0},         {{30, 30, 40}, 30, 0}, {{30, 30, 40}, 31, 1}, {{30, 30, 40}, 60, 1},
        {{30, 30, 40}, 61, 2},        {{30, 30, 40}, 99, 2}, {{50, 50}, 50, 0},     {{50, 50}, 51, 1},
        {{10, 10}, 21, std::nullopt}, {{}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(movement::RandomIntBehaviour::PickIndex(c.probabilities, c.r), c.index) << "r = " << c.r;
    }
}

TEST_F(AnimatorComponentsTest, ARandomVariantIsDrawnOnEachEntryIntoTheGroupOnly) {
    platform::SceneObject& object = graph.CreateObject("Dancer");
    Animator& animator = WithController(object, kDanceController);
    auto& random = object.AddComponent<movement::RandomIntBehaviour>(Scripted());
    random.Probabilities = {30, 30, 40};
    // The states that form the group. Moving from one to another inside it must not cause a new
    // draw.
    random.States = {"DanceIn", "Dance0", "Dance1"};
    // The fields were filled after the component was added, so it is sent through enabling once
    // more with them in place.
    random.SetEnabled(false);
    random.SetEnabled(true);

    std::vector<std::string> visited;
    auto sub = animator.StateEntered().Subscribe([&](std::int32_t hash) {
        // A hash cannot be turned back into a name, so the known names are hashed and compared.
        for (const char* name : {"Idle", "DanceIn", "Dance0", "Dance1"}) {
            if (Animator::StringToHash(name) == hash) {
                visited.emplace_back(name);
            }
        }
    });
    // Against totals of 30, 60 and 100, 61 gives variant 2 and 10 gives variant 0. The 95 is left
    // for the last round, where the totals end at 20.
    scripted = {61, 10, 95};
    animator.SetTrigger("Dance");
    // Two thirds of a second, enough for DanceIn and a variant of 0.1 s each to play and return to
    // Idle.
    Frames(20);
    // One draw for the group, none for the moves inside it.
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], std::make_pair(0, 100));
    // Any value other than 0 leads from DanceIn to Dance1, so variant 2 shows up as Dance1 in the
    // visited states.
    EXPECT_EQ(animator.GetInteger("RandomInt"), 2);
    animator.SetTrigger("Dance");
    Frames(20);
    EXPECT_EQ(animator.GetInteger("RandomInt"), 0);
    EXPECT_EQ(visited, (std::vector<std::string>{"DanceIn", "Dance1", "Idle", "DanceIn", "Dance0", "Idle"}));

    // A draw past every total leaves the variant as it was.
    random.Probabilities = {10, 10};
    animator.SetTrigger("Dance");
    Frames(20);
    EXPECT_EQ(animator.GetInteger("RandomInt"), 0);
}

TEST_F(AnimatorComponentsTest, ABodyReportsEachStateEndToItsControllerOnce) {
    auto& controller = MakeBody<movement::HumanActorController>({}, 0);
    Animator& animator = WithController(controller.Owner(), kBodyController);
    std::vector<std::int32_t> finished;
    Frames(1); // the controller's first frame gives the body its reporter
    // The callback is kept for more than one report: it hears Idle end when Eat takes over, and
    // then Eat end when it has played out.
    controller.TriggerAnimation("Eat", [&](std::int32_t hash) { finished.push_back(hash); });
    Frames(20);
    EXPECT_TRUE(animator.IsInState("Idle"));
    EXPECT_EQ(finished,
              (std::vector<std::int32_t>{Animator::StringToHash("Idle"), Animator::StringToHash("Eat")}));
    // The controller must have added exactly one reporter; a second one would double each report.
    EXPECT_EQ(controller.Owner().GetComponents<movement::AnimationFinishedBehaviour>().size(), 1u);
}

TEST_F(AnimatorComponentsTest, AReporterBroughtByTheBodyIsNotDoubled) {
    platform::SceneObject& object = graph.CreateObject("Body");
    Animator& animator = WithController(object, kBodyController);
    // Attached to Eat alone, unlike the reporter a controller adds itself, which also reports
    // Idle.
    object.AddComponent<movement::AnimationFinishedBehaviour>().States({"Eat"});
    draws.push_back(0);
    auto& controller = object.AddComponent<movement::HumanActorController>(Services());
    std::vector<std::int32_t> finished;
    // In its first frame the controller would add a reporter; here it has to find the existing
    // one. Were it to add its own, Idle would turn up in the list as well.
    Frames(1);
    controller.TriggerAnimation("Eat", [&](std::int32_t hash) { finished.push_back(hash); });
    Frames(20);
    EXPECT_TRUE(animator.IsInState("Idle"));
    // Only the state it is attached to, once.
    EXPECT_EQ(finished, std::vector<std::int32_t>{Animator::StringToHash("Eat")});
}

TEST_F(AnimatorComponentsTest, WithoutAListenerOnItsObjectTheEndGoesUpTheHierarchy) {
    platform::SceneObject& parent = graph.CreateObject("Toy");
    // The receiver is on the parent, while the object with the animator has nothing that listens.
    auto& receiver = parent.AddComponent<UpwardsReceiver>();
    platform::SceneObject& visual = graph.CreateObject("Visual", &parent);
    Animator& animator = WithController(visual, kBodyController);
    // No states are named, so the end of any state is reported.
    visual.AddComponent<movement::AnimationFinishedBehaviour>();
    animator.SetTrigger("Eat");
    Frames(20);
    animator.SetTrigger("Eat");
    Frames(20);
    const std::int32_t idle = Animator::StringToHash("Idle");
    const std::int32_t eat = Animator::StringToHash("Eat");
    // Each round gives two reports: Idle when the trigger ends it, and Eat when it has played
    // through.
    EXPECT_EQ(receiver.hashes, (std::vector<std::int32_t>{idle, eat, idle, eat}));

    // An actor controller above the animator hears it the same way.
    mirelon::testing::LogCapture log; // the controller notices its animator moved away
    auto& controller = MakeBody<movement::HumanActorController>({}, 0);
    platform::SceneObject& child = graph.CreateObject("Mesh", &controller.Owner());
    // Leaves the animator on the child as the only one below this controller.
    controller.Owner().RemoveComponent(*controller.Owner().GetComponent<Animator>());
    Animator& childAnimator = WithController(child, kBodyController);
    child.AddComponent<movement::AnimationFinishedBehaviour>().States({"Eat"});
    std::vector<std::int32_t> finished;
    controller.TriggerAnimation("Eat", [&](std::int32_t hash) { finished.push_back(hash); });
    // The controller's own animator is gone, so the call above serves to register the callback and
    // the child's trigger is set by hand.
    childAnimator.SetTrigger("Eat");
    Frames(20);
    EXPECT_EQ(finished, std::vector<std::int32_t>{eat});
}

TEST_F(AnimatorComponentsTest, VisitorsAreDressedSlotBySlotFromTheirTypesFolders) {
    std::map<std::string, std::vector<std::shared_ptr<platform::Material>>> folders;
    std::vector<std::string> asked;
    for (const char* type : {"visitor_man", "visitor_woman", "visitor_girl"}) {
        for (const char* part : {"body", "shirt", "hair"}) {
            const std::string folder = std::string("Agents/") + type + "/" + part;
            for (int i = 0; i < 3; ++i) {
                // The name holds the folder and the index, so a worn material tells both where it
                // came from and which pick chose it.
                folders[folder].push_back(
                    std::make_shared<platform::Material>(folder + "/" + std::to_string(i), "Standard", ""));
            }
        }
    }
    movement::MaterialFolder source = [&](const std::string& folder) {
        asked.push_back(folder);
        // The index operator creates an empty list for an unknown folder, so asking for one is no
        // error here.
        return folders[folder];
    };
    struct Case {
        AgentType type;
        std::deque<std::int32_t> picks;
        std::vector<std::string> materials;
    };
    // Picks are used up in slot order, and that order differs by type: the woman's hair comes
    // before her shirt. The girl has a fourth slot that draws from the shirt folder again, on its
    // own: 0 for the first and 2 for the second.
    const std::vector<Case> cases = {
        {AgentType::visitor_man,
         {0, 1, 2},
         {"visitor_man/body/0", "visitor_man/shirt/1", "visitor_man/hair/2"}},
        {AgentType::visitor_woman,
         {2, 0, 1},
         {"visitor_woman/body/2", "visitor_woman/hair/0", "visitor_woman/shirt/1"}},
        {AgentType::visitor_girl,
         {1, 0, 2, 2},
         {"visitor_girl/body/1", "visitor_girl/shirt/0", "visitor_girl/hair/2", "visitor_girl/shirt/2"}},
    };
    for (const Case& c : cases) {
        platform::SceneObject& visitor = graph.CreateObject("Visitor");
        platform::SceneObject& mesh = graph.CreateObject("Mesh", &visitor);
        auto& skin = mesh.AddComponent<platform::SkinnedMeshRenderer>();
        // The object is switched off so that Type can be set before the component wakes;
        // activating it below does the dressing.
        visitor.SetActive(false);
        auto& dressing = visitor.AddComponent<movement::HumanAgentRandomizer>(source, Scripted());
        dressing.Type = c.type;
        scripted = c.picks;
        ranges.clear();
        visitor.SetActive(true);
        std::vector<std::string> worn;
        for (const auto& material : skin.SharedMaterials()) {
            // Strips the common prefix, to match the shorter names in the cases.
            worn.push_back(material->Name().substr(std::string("Agents/").size()));
        }
        EXPECT_EQ(worn, c.materials) << movement::AgentTypeName(c.type);
        // Each pick is uniform over the whole folder.
        EXPECT_EQ(ranges, (std::vector<std::pair<std::int32_t, std::int32_t>>(c.materials.size(), {0, 3})));
    }

    // Another type leaves the materials alone, and an empty folder leaves its slot bare.
    platform::SceneObject& other = graph.CreateObject("Other");
    auto& skin = graph.CreateObject("Mesh", &other).AddComponent<platform::SkinnedMeshRenderer>();
    skin.SetSharedMaterials({folders["Agents/visitor_man/body"][0]});
    other.SetActive(false);
    // A value the component has no slots for. No random source is passed either, as nothing is to
    // be drawn.
    other.AddComponent<movement::HumanAgentRandomizer>(source).Type = static_cast<AgentType>(7);
    other.SetActive(true);
    ASSERT_EQ(skin.SharedMaterials().size(), 1u);
    folders["Agents/visitor_boy/hair"] = {};
    // Off and on again, because the dressing takes place on activation and Type has to be changed
    // before it.
    other.SetActive(false);
    other.GetComponent<movement::HumanAgentRandomizer>()->Type = AgentType::visitor_boy;
    // Opened just before the activation that is expected to log the empty folder.
    mirelon::testing::LogCapture log;
    other.SetActive(true);
    // The slot count stays at four, with null in the place of the missing hair, so the materials
    // after it keep their positions.
    ASSERT_EQ(skin.SharedMaterials().size(), 4u);
    EXPECT_EQ(skin.SharedMaterials()[2], nullptr);
    EXPECT_TRUE(log.Contains("No materials in the resource folder Agents/visitor_boy/hair"));
}

TEST_F(AnimatorComponentsTest, TheBalloonGrowsItsBalloonAndFacesTheEntitysWay) {
    platform::TweenManager tweens(loop);
    platform::SceneObject& root = graph.CreateObject("Visitor");
    auto entity = MakeEntity(false);
    // Only the entity is turned; the body has to take this yaw over on its first frame.
    entity->Spatial()->SetRotation(90);
    root.AddComponent<world::GameEntityComponent>().SetGameEntity(entity);
    draws.push_back(0);
    platform::SceneObject& body = graph.CreateObject("Body", &root);
    body.AddComponent<Animator>();
    body.AddComponent<movement::HumanActorController>(Services());
    platform::SceneObject& balloon = graph.CreateObject("Balloon", &body);
    // Starts at nothing, so that the growth to full size can be measured.
    balloon.SetLocalScale({0.0f, 0.0f, 0.0f});
    Animator& balloonAnimator = balloon.AddComponent<Animator>();
    auto& component = body.AddComponent<movement::BalloonComponent>(tweens);
    component.Balloon(&balloon, &balloonAnimator);
    Frames(1);
    EXPECT_NEAR(body.LocalRotation().EulerAngles().y, 90.0f, 1e-3f);

    component.GiveBalloon();
    EXPECT_TRUE(balloonAnimator.IsTriggerSet("balloon"));
    // The tweens hang on the loop, so it is stepped directly: 30 x 0.05 = 1.5 s leaves the growth
    // unfinished, and 12 steps more make 2.1 s, just past its 2 s.
    for (int i = 0; i < 30; ++i) {
        loop.Step(0.05f);
    }
    EXPECT_LT(balloon.LocalScale().x, 1.0f); // 1.5 s of 2
    for (int i = 0; i < 12; ++i) {
        loop.Step(0.05f);
    }
    EXPECT_FLOAT_EQ(balloon.LocalScale().x, 1.0f);
}

TEST_F(AnimatorComponentsTest, BalloonCharactersTurnByARandomQuarter) {
    // The two ends of the range: the minimum is included and the maximum of 5 is not, which leaves
    // one to four quarter turns.
    for (std::int32_t k : {1, 4}) {
        scripted = {k};
        ranges.clear();
        platform::SceneObject& character = graph.CreateObject("Character");
        // The draw and the turn happen while the component is being added, so no frame is needed
        // before the checks.
        character.AddComponent<movement::BalloonsCharacterHelper>(Scripted());
        EXPECT_EQ(ranges, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 5}}));
        // Compares directions instead of angles, because four quarters, 360 degrees, may be
        // reported as 0. One quarter turns forward to (1, 0) in x and z, four bring it back to (0,
        // 1).
        const platform::Vector3 forward = character.Rotation() * platform::Vector3{0.0f, 0.0f, 1.0f};
        const float expectedYaw = static_cast<float>(k) * 90.0f * 3.14159265f / 180.0f;
        EXPECT_NEAR(forward.x, std::sin(expectedYaw), 1e-4f);
        EXPECT_NEAR(forward.z, std::cos(expectedYaw), 1e-4f);
    }
}

TEST_F(AnimatorComponentsTest, AnAnimationEventSpawnsTheEffectAtTheSpawnPoint) {
    platform::SceneObject& effect = graph.CreateObject("Dust");
    // The template itself stays hidden; the copies are what the test looks at.
    effect.SetActive(false);
    platform::SceneObject& body = graph.CreateObject("Body");
    platform::SceneObject& hand = graph.CreateObject("Hand", &body);
    hand.SetLocalPosition({1.0f, 2.0f, 3.0f});
    hand.SetLocalRotation(platform::Quaternion::Euler(0.0f, 45.0f, 0.0f));
    auto& events = body.AddComponent<movement::AnimationTriggerEvents>();

    // Without an effect and a spawn point the call returns null and creates nothing.
    EXPECT_EQ(events.ParticleEffect(1), nullptr); // nothing set yet
    events.Effect(&effect, &hand);
    // Called by name with a text argument, the way an animation event does it. "1" makes the copy
    // a child of the spawn point, so it follows the hand.
    ASSERT_TRUE(body.SendMessage("ParticleEffect", platform::MethodArgument::Text("1")));
    ASSERT_EQ(hand.ChildCount(), 1u);
    platform::SceneObject& follows = *hand.Child(0);
    EXPECT_NEAR(follows.Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(follows.Position().z, 3.0f, 1e-5f);
    // The copy takes the position of the hand but not its 45 degree turn: its rotation in the
    // world is still that of the template.
    EXPECT_NEAR(follows.Rotation().EulerAngles().y, 0.0f, 1e-3f);

    // 0 places the copy at the same point but without a parent, so it stays where it was created.
    platform::SceneObject* loose = events.ParticleEffect(0);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->Parent(), nullptr);
    EXPECT_NEAR(loose->Position().y, 2.0f, 1e-5f);
}

TEST_F(AnimatorComponentsTest, TheKeyboardTesterDrivesTheMovementParameters) {
    platform::SceneObject& object = graph.CreateObject("Tester");
    Animator& animator = object.AddComponent<Animator>();
    object.AddComponent<movement::MovementAnimationTest>();
    auto& input = graph.Extension<platform::Input>();
    // Half forward gives Speed 0.5 and Move, the negative horizontal axis gives TurnLeft and not
    // TurnRight, and the right shift key gives Sprint.
    input.SetAxis("Vertical", 0.5f);
    input.SetAxis("Horizontal", -1.0f);
    input.PressKey(platform::KeyCode::RightShift);
    Frames(1);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.5f);
    EXPECT_TRUE(animator.GetBool("Move"));
    EXPECT_TRUE(animator.GetBool("TurnLeft"));
    EXPECT_FALSE(animator.GetBool("TurnRight"));
    EXPECT_TRUE(animator.GetBool("Sprint"));

    // Back to neutral, to show that the movement parameters follow the input down as well as up.
    input.SetAxis("Vertical", 0.0f);
    input.SetAxis("Horizontal", 0.0f);
    input.ReleaseKey(platform::KeyCode::RightShift);
    input.PressKey(platform::KeyCode::L);
    input.PressKey(platform::KeyCode::H);
    // A frame has to pass while the keys are down, because the tester reads the input frame by
    // frame and would miss a press released before it.
    Frames(1);
    input.ReleaseKey(platform::KeyCode::L);
    input.ReleaseKey(platform::KeyCode::H);
    Frames(1);
    EXPECT_FALSE(animator.GetBool("Move"));
    EXPECT_FALSE(animator.GetBool("TurnLeft"));
    EXPECT_FALSE(animator.GetBool("Sprint"));
    // Still set one frame after the keys were released, unlike the movement parameters above.
    EXPECT_TRUE(animator.GetBool("Sad"));
    EXPECT_TRUE(animator.IsTriggerSet("Happy"));
    EXPECT_FALSE(animator.IsTriggerSet("Eat"));
}
