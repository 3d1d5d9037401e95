/*
 * Steps the pin layer frame by frame and checks which pins are drawn, where they stand and how
 * they leave. The fixture puts a real message bus and fakes for input and unlocks into a service
 * locator before it builds the layer, then runs one frame so that the manager starts. A test
 * queues pins through ShowPin, or publishes a message, and steps the loop, because views are
 * handed out and hides carried out as frames pass. A provider's removal is the exception and takes
 * effect at once. Results are read from the manager's answers and from the views found in the
 * scene, two sources that can differ within a frame.
 */
#include "ui/pins/PinUIRenderManager.h"

#include "kernel/seams/IInputManager.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "presentation/camera/CameraMessages.h"
#include "presentation/effects/EffectComponents.h"
#include "presentation/effects/IEffect.h"
#include "server/seams/IPlacementInputMode.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/VOPrice.h"
#include "support/FakeServiceLocator.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/pins/PinComponent.h"
#include "ui/pins/PinFollower.h"
#include "ui/pins/PinLayer.h"
#include "ui/widgets/Displays.h"
#include "world/seams/IPinProvider.h"
#include "world/seams/PinConfig.h"
#include "world/seams/PinMessages.h"

#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using world::PinBaseType;
using world::PinConfig;

// Stands for whatever a pin hangs on. A provider shows one pin at a time, so tests that want
// several pins on screen need one provider for each. It must outlive its pins or be announced as
// removed, since configs keep a plain pointer to it.
struct FakeProvider : world::IPinProvider {
    // Types of the clicked pins in order of arrival, so a double report shows up as a second
    // entry.
    std::vector<std::string> clicked;
    world::GameEntity* entity = nullptr;
    world::Vector3 anchor{1, 2, 3};
    void PinClicked(PinConfig& config) override { clicked.push_back(config.PinType); }
    world::Vector3 GetPinPosition(float) override { return anchor; }
    world::GameEntity* Entity() const override { return entity; }
    void HidePin(PinConfig&) override {}
};

// Has no members, so the manager can recognise a running placement by type alone.
struct PlacementMode : server::IPlacementInputMode {};

struct FakeInput : kernel::IInputManager {
    // Null means that no input mode runs. The mode is not owned; a test points this at a local
    // object and resets it.
    kernel::IInputMode* mode = nullptr;
    kernel::IInputMode* GetCurrentInputMode() override { return mode; }
    void StopInputMode(kernel::InputModeStop) override {}
};

struct FakeUnlocks : server::IUnlockManager {
    // Answers for the pins feature alone; any other feature is reported as locked whatever this
    // holds.
    bool pins = false;
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return feature == server::UnlockFeature::pins && pins;
    }
    bool UnlockFeature(server::UnlockFeature) override { return false; }
    void LockFeature(server::UnlockFeature) override {}
};

// The pin layer on a scripted frame clock, with the bus and the input switchboard in the locator.
struct PinRig : ::testing::Test {
    // Member order matters, as destruction runs in reverse: the click subscription ends before the
    // bus goes, and the graph with the pin layer goes before the tweens, the loop and the services
    // that the layer uses.
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    FakeInput input;
    FakeUnlocks unlocks;
    platform::FrameLoop loop;
    platform::TweenManager tweens{loop};
    platform::SceneGraph graph{loop};
    PinUIRenderManager* pins = nullptr;
    // A list, so that the references handed out by Config, and those passed on to the manager,
    // stay valid while later configs are appended. A vector would move its elements when it grows.
    std::list<PinConfig> configs;
    std::vector<std::string> clickMessages;
    kernel::MessageSubscriptionToken clickToken;
    kernel::MessageSender sender{this};

    // The services must be in the locator before the layer is created, and Tweens must be set
    // before the first frame, in which the manager starts.
    PinRig() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<kernel::IInputManager>(&input);
        locator.Provide<server::IUnlockManager>(&unlocks);
        pins = &CreatePinLayer(graph);
        pins->Tweens = &tweens;
        clickToken = bus.Subscribe<world::PinClickedMessage>(
            [this](const world::PinClickedMessage& m) { clickMessages.push_back(m.PinType()); });
        Frame(); // the manager starts
    }

    // Makes a config and keeps it for the whole test, but does not show it. A lower depth is more
    // important: the default of 1 gives way to 0 and also to another 1.
    PinConfig& Config(FakeProvider& provider, std::string type, PinBaseType base = PinBaseType::StandardPin,
                      int depth = 1, float lifeTime = PinConfig::Forever) {
        PinConfig& config = configs.emplace_back(std::move(type), base, lifeTime);
        config.Depth = depth;
        config.PinProvider = &provider;
        return config;
    }
    // Steps 0.02 s by default, short enough to look inside a pop. Tests that wait for a life time
    // or a pop-out to end pass larger steps.
    void Frame(float dt = 0.02f) { loop.Step(dt); }
    // Looking straight down on the park from (50, 10, 50), orthographic, 50 units half-height.
    platform::Camera& MainCamera() {
        // Made on request, so tests that do not check screen positions run without a main camera.
        platform::SceneObject& cameraObject = graph.CreateObject("Main Camera");
        auto& camera = cameraObject.AddComponent<platform::Camera>();
        cameraObject.SetPosition({50, 10, 50});
        cameraObject.SetRotation(platform::Quaternion::Euler(90, 0, 0));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(50);
        camera.SetMain(true);
        return camera;
    }
    // Every pin view there is, shown or not.
    std::vector<PinComponent*> Views() const {
        // The true includes switched-off objects. Without it a view made for a pin but not yet
        // shown, or one already retired, would escape the count.
        return pins->PinContainer->GetComponentsInChildren<PinComponent>(true);
    }
    // The views drawn now: switched on down to the container and not on their way out.
    std::vector<PinComponent*> OnScreen() const {
        std::vector<PinComponent*> shown;
        for (PinComponent* view : Views()) {
            // Being active is not enough: a view that is popping out stays active until its
            // animation ends, so IsClosing sorts it out. A view without this component is not
            // counted either.
            auto* pop = view->Owner().GetComponent<presentation::AppearingEffects>();
            if (view->Owner().ActiveInHierarchy() && pop != nullptr && !pop->IsClosing()) {
                shown.push_back(view);
            }
        }
        return shown;
    }
    std::vector<std::string> TypesOnScreen() const {
        std::vector<std::string> types;
        for (PinComponent* view : OnScreen()) {
            types.push_back(view->PinType());
        }
        return types;
    }
    // Gives the first match among the drawn views, or null. With several pins of one type it
    // cannot tell them apart, and it stops finding a view as soon as that view starts to pop out.
    PinComponent* ViewOf(const std::string& type) const {
        for (PinComponent* view : OnScreen()) {
            if (view->PinType() == type) {
                return view;
            }
        }
        return nullptr;
    }
};

// A frame hands out at most ten views, so 25 pins make running totals of 10, 20 and 25. The fourth
// frame shows that nothing more is added once the queue is empty.
TEST_F(PinRig, TwentyFivePinsAppearTenTenAndFive) {
    std::list<FakeProvider> providers(25);
    for (FakeProvider& provider : providers) {
        pins->ShowPin(Config(provider, "xp", PinBaseType::CollectXpPin));
    }
    std::vector<std::size_t> counts;
    for (int frame = 0; frame < 4; ++frame) {
        Frame();
        counts.push_back(OnScreen().size());
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{10, 20, 25, 25}));
}

// Each case shows a pin and then offers the same provider a second one. With 0 shown and 1
// offered, the new pin ranks lower and is refused; with 1 shown, both 0 and 1 take its place, so a
// tie goes to the newcomer.
TEST_F(PinRig, DepthDecidesWhichPinOfAProviderIsShown) {
    struct Case {
        const char* name;
        int shownDepth;
        int newDepth;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"a less important pin is refused", 0, 1, {"old"}},
        {"a more important pin replaces", 1, 0, {"new"}},
        {"an equal depth replaces", 1, 1, {"new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProvider provider;
        PinConfig& old = Config(provider, "old", PinBaseType::StandardPin, c.shownDepth);
        pins->ShowPin(old);
        Frame();
        PinConfig& fresh = Config(provider, "new", PinBaseType::StandardPinGreen, c.newDepth);
        pins->ShowPin(fresh);
        // Two frames give a replaced pin time to go and its successor time to get a view.
        Frame();
        Frame();
        EXPECT_EQ(TypesOnScreen(), c.after);
        EXPECT_EQ(pins->IsPinVisible(old), c.after[0] == "old");
        EXPECT_EQ(pins->IsPinVisible(fresh), c.after[0] == "new");
        // The provider dies at the end of this loop pass, so the manager has to let go of it
        // first. This also clears the layer for the next case.
        world::PinProviderRemovedMessage removed(sender, &provider);
        bus.Publish(removed);
        Frame();
    }
}

TEST_F(PinRig, VisibilityComparesTypeAndIconAsTextAndAnEqualPinIsNotShownTwice) {
    FakeProvider provider;
    PinConfig& shown = Config(provider, "money_pin", PinBaseType::CollectMoneyPin);
    pins->ShowPin(shown);
    PinConfig& twin = Config(provider, "money_pin", PinBaseType::CollectMoneyPin);
    EXPECT_TRUE(pins->IsPinVisible(twin)) << "another object with the same fields counts as shown";
    pins->ShowPin(twin);
    // No frame has run, so the first pin still waits in the queue. A count of 2 would mean that
    // the twin had been queued beside it.
    EXPECT_EQ(pins->QueuedCount(), 1u);
    // Type and base type still match; a different icon text alone makes it another pin.
    twin.IconName = "other_icon";
    EXPECT_FALSE(pins->IsPinVisible(twin));
}

TEST_F(PinRig, APinHiddenWhileQueuedIsNeverShown) {
    // One more than the ten views of a frame, so that the last pin is still queued when the first
    // frame ends.
    std::list<FakeProvider> providers(11);
    for (FakeProvider& provider : providers) {
        pins->ShowPin(Config(provider, "xp"));
    }
    PinConfig& last = configs.back();
    pins->HidePin(last);
    EXPECT_TRUE(pins->IsPinVisible(last)) << "the hide waits for the end of the frame";
    Frame(); // ten views given out; the hide takes the eleventh out of the shown set
    Frame(); // its turn comes and is skipped
    EXPECT_EQ(Views().size(), 10u) << "no view was made for it";
    // The other ten pins have the same type and still stand, so this answer also shows that a
    // config is compared with the pins of its own provider, not with equal ones elsewhere.
    EXPECT_FALSE(pins->IsPinVisible(last));
    EXPECT_EQ(pins->QueuedCount(), 0u);
}

TEST_F(PinRig, ALifeTimeSetsThePopsAndLetsThePinGoByItself) {
    struct Case {
        float lifeTime;
        float pop; // pop-in and pop-out seconds
        bool goneAfterLifeTime;
    };
    // A life of 4 s gives pops of 1 s, a life of 1 s gives pops of 0.5 s, and a negative life
    // means no pop time and no end.
    const Case cases[] = {{4.0f, 1.0f, true}, {1.0f, 0.5f, true}, {-1.0f, 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lifeTime);
        FakeProvider provider;
        PinConfig& config = Config(provider, "PurchasedPin", PinBaseType::PurchasedPin, 1, c.lifeTime);
        pins->ShowPin(config);
        Frame();
        PinComponent* view = Views().back();
        auto* pop = view->Owner().GetComponent<presentation::AppearingEffects>();
        EXPECT_FLOAT_EQ(pop->PopInTime, c.pop);
        EXPECT_FLOAT_EQ(pop->PopOutTime, c.pop);
        // The six seconds outlast the longest case even if its pop-out came on top of its life: 4
        // s and 1 s make 5 s.
        for (int i = 0; i < 60; ++i) {
            Frame(0.1f); // 6 s
        }
        EXPECT_EQ(pins->IsPinVisible(config), !c.goneAfterLifeTime);
        // Read through the pointer taken before the wait: a view whose pin has run out is switched
        // off, not destroyed, so the pointer still holds here.
        EXPECT_EQ(view->Owner().ActiveInHierarchy(), !c.goneAfterLifeTime);
        bus.Publish(world::PinProviderRemovedMessage(sender, &provider));
        Frame();
    }
}

// Covers both settings of RemoveOnClick. In either case the provider and the bus hear of a click
// once, because the view remembers that it was clicked until Setup runs again.
TEST_F(PinRig, AClickGoesToTheProviderAndOutOnceAndRemovesThePinWhenAsked) {
    FakeProvider provider;
    PinConfig& removed = Config(provider, "finishUpgrade");
    pins->ShowPin(removed);
    Frame();
    PinComponent* view = ViewOf("finishUpgrade");
    ASSERT_NE(view, nullptr);
    view->OnClick();
    // Comes within the same frame, while the pin still counts as visible, so it is the view's own
    // memory and not the pin's removal that stops it.
    view->OnClick();
    EXPECT_EQ(provider.clicked, (std::vector<std::string>{"finishUpgrade"}));
    EXPECT_EQ(clickMessages, (std::vector<std::string>{"finishUpgrade"}));
    EXPECT_TRUE(pins->IsPinVisible(removed));
    Frame();
    EXPECT_FALSE(pins->IsPinVisible(removed)) << "popped out at the end of the frame";

    // A second provider starts with an empty click record, so the counts below belong to the pin
    // that stays.
    FakeProvider other;
    PinConfig& kept = Config(other, "not_connected_pin", PinBaseType::StandardPinRed);
    kept.RemoveOnClick = false;
    pins->ShowPin(kept);
    Frame();
    PinComponent* keptView = ViewOf("not_connected_pin");
    ASSERT_NE(keptView, nullptr);
    keptView->OnClick();
    keptView->OnClick();
    Frame();
    EXPECT_TRUE(pins->IsPinVisible(kept));
    EXPECT_EQ(other.clicked.size(), 1u) << "the view takes one click until it is set up again";
    keptView->Setup();
    keptView->OnClick();
    EXPECT_EQ(other.clicked.size(), 2u);
}

TEST_F(PinRig, AClickOnPressFiresOnceAndTheReleaseIsSwallowed) {
    FakeProvider provider;
    PinConfig& config = Config(provider, "show_ad_pin", PinBaseType::VideoAdsPin);
    config.ClickOnPress = true;
    // Keeps the pin standing after the press. The release and the click then meet a live view, and
    // the count of one cannot be due to the pin having gone.
    config.RemoveOnClick = false;
    pins->ShowPin(config);
    Frame();
    PinComponent* view = ViewOf("show_ad_pin");
    ASSERT_NE(view, nullptr);
    platform::PointerEventData event;
    // Down, up and click are what one tap delivers. The press already counts as the click, so the
    // event that follows the release must not report a second one.
    view->OnPointerDown(event);
    view->OnPointerUp(event);
    view->OnPointerClick(event);
    EXPECT_EQ(provider.clicked.size(), 1u);
    EXPECT_EQ(clickMessages.size(), 1u);
}

TEST_F(PinRig, AParkSwitchHidesEveryPin) {
    std::list<FakeProvider> providers(3);
    for (FakeProvider& provider : providers) {
        pins->ShowPin(Config(provider, "xp"));
    }
    Frame();
    ASSERT_EQ(OnScreen().size(), 3u);
    bus.Publish(park::ParkSwitchedMessage(sender, nullptr, nullptr, true));
    Frame();
    EXPECT_TRUE(OnScreen().empty());
    // Asked for each config as well, since OnScreen leaves out views that are popping out and
    // would look empty even if the manager still counted the pins as shown.
    for (const PinConfig& config : configs) {
        EXPECT_FALSE(pins->IsPinVisible(config));
    }
}

// Pin providers skip their look-ups while the revision holds, so every way a pin leaves the
// shown set must move it, and a pin that merely stands must not.
TEST_F(PinRig, EveryWayAPinLeavesMovesTheShownRevision) {
    struct Case {
        const char* name;
        float lifeTime;
        // Gets the rig as an argument, so the table's lambdas need no captures. The case for the
        // life time leaves it empty and lets the clock do the work.
        std::function<void(PinRig&, FakeProvider&, PinConfig&)> leave;
    };
    const float forever = PinConfig::Forever;
    const std::vector<Case> cases{
        {"a hide", forever, [](PinRig& r, FakeProvider&, PinConfig& c) { r.pins->HidePin(c); }},
        {"a replacement", forever,
         [](PinRig& r, FakeProvider& p, PinConfig&) {
             // Depth 0 outranks the standing pin's 1, so the newcomer is accepted and pushes the
             // old one out. Its different type keeps the old config from counting as visible
             // through it.
             r.pins->ShowPin(r.Config(p, "new", PinBaseType::StandardPin, 0));
         }},
        {"a park switch", forever,
         [](PinRig& r, FakeProvider&, PinConfig&) {
             r.bus.Publish(park::ParkSwitchedMessage(r.sender, nullptr, nullptr, true));
         }},
        {"the provider's removal", forever,
         [](PinRig& r, FakeProvider& p, PinConfig&) {
             r.bus.Publish(world::PinProviderRemovedMessage(r.sender, &p));
         }},
        {"its life time ends", 1.0f, [](PinRig&, FakeProvider&, PinConfig&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProvider provider;
        PinConfig& config = Config(provider, "xp", PinBaseType::StandardPin, 1, c.lifeTime);
        pins->ShowPin(config);
        Frame();
        // Taken after the frame that gives the pin its view, so that showing the pin cannot
        // account for a later change. The result can be empty, and two empty results would compare
        // as equal, hence the assertion that follows.
        const auto standing = pins->ShownRevision();
        ASSERT_TRUE(standing.has_value());
        Frame();
        EXPECT_EQ(pins->ShownRevision(), standing) << "a standing pin leaves the revision alone";
        c.leave(*this, provider, config);
        // Four seconds in all, well past the life time of 1 s in the last case and past any
        // pop-out.
        for (int i = 0; i < 40; ++i) {
            Frame(0.1f);
        }
        EXPECT_FALSE(pins->IsPinVisible(config));
        EXPECT_NE(pins->ShownRevision(), standing);
        // Needed above all after a replacement, where the new pin still points at this local
        // provider. In the case of the provider's removal the message simply comes a second time.
        bus.Publish(world::PinProviderRemovedMessage(sender, &provider));
        Frame();
    }
}

TEST_F(PinRig, ARemovedProvidersViewsAndQueuedPinsGoAtOnce) {
    FakeProvider shown;
    FakeProvider waiting;
    pins->ShowPin(Config(shown, "xp"));
    Frame();
    // No frame follows before the removals, so this pin is in the queue without a view, while the
    // first one already has its view.
    pins->ShowPin(Config(waiting, "xp"));
    bus.Publish(world::PinProviderRemovedMessage(sender, &shown));
    bus.Publish(world::PinProviderRemovedMessage(sender, &waiting));
    // Checked without stepping the loop: unlike a hide, a removal does not wait for the end of the
    // frame, since the provider may be gone by then.
    EXPECT_EQ(pins->QueuedCount(), 0u);
    EXPECT_EQ(pins->ViewCount(), 0u);
    Frame();
    Frame();
    EXPECT_TRUE(Views().empty()) << "views destroyed, none made for the waiting pin";
}

// The pop-out of the first pin and the reuse of its view overlap here. If the old animation ran
// on, its end could take the view away from the second pin.
TEST_F(PinRig, AViewStillPoppingOutIsCancelledBeforeItTakesTheNextPin) {
    FakeProvider provider;
    PinConfig& first = Config(provider, "xp", PinBaseType::StandardPin);
    first.AnimatePopOut = true;
    pins->ShowPin(first);
    Frame();
    // Kept for the last check, because ViewOf no longer finds a view once it is closing.
    PinComponent* view = ViewOf("xp");
    ASSERT_NE(view, nullptr);
    pins->HidePin(first);
    Frame(); // the pop-out starts at the end of this frame and runs for half a second
    ASSERT_TRUE(view->Owner().GetComponent<presentation::AppearingEffects>()->IsClosing());
    PinConfig& second = Config(provider, "enclosure_object_food", PinBaseType::StandardPin);
    pins->ShowPin(second);
    // Three seconds, far more than the half second of the pop-out, so an animation left running
    // would have ended and done its harm before the checks.
    for (int i = 0; i < 30; ++i) {
        Frame(0.1f);
    }
    EXPECT_TRUE(pins->IsPinVisible(second));
    EXPECT_EQ(TypesOnScreen(), (std::vector<std::string>{"enclosure_object_food"}));
    EXPECT_EQ(view->PinType(), "enclosure_object_food") << "the same view, reused";
}

TEST_F(PinRig, ARefreshReplacesTheShownPinAndKeepsIt) {
    FakeProvider provider;
    world::GameEntity* entity = reinterpret_cast<world::GameEntity*>(&provider); // identity only
    // RefreshPinComponent is given an entity, not a provider, so the provider has to name the same
    // entity for its pin to be found.
    provider.entity = entity;
    PinConfig& config = Config(provider, "xp");
    pins->ShowPin(config);
    Frame();
    provider.anchor = {7, 0, 9};
    pins->RefreshPinComponent(*entity);
    Frame();
    Frame();
    EXPECT_TRUE(pins->IsPinVisible(config));
    ASSERT_NE(ViewOf("xp"), nullptr);
    // The anchor's x was 1 when the pin was first shown. Finding 7 proves that the refresh asked
    // the provider for its position again.
    EXPECT_EQ(ViewOf("xp")->MoveToGameObject->WorldPosition().x, 7.0f);
}

// A straight-down orthographic camera: 1000 x 1000 pixels over 100 x 100 units centred on (50, 50).
TEST_F(PinRig, APinStandsWhereTheCameraShowsItsAnchorAndFollowsTheCamera) {
    platform::Camera& camera = MainCamera();
    platform::SceneObject& cameraObject = camera.Owner();
    FakeProvider provider;
    provider.entity = reinterpret_cast<world::GameEntity*>(&provider); // identity only
    provider.anchor = {60, 0, 40};
    pins->ShowPin(Config(provider, "xp"));
    Frame();
    Frame();
    PinComponent* view = ViewOf("xp");
    ASSERT_NE(view, nullptr);
    // Taken from the camera instead of written out. At 10 pixels a unit, x = 60 lies 10 units
    // right of the centre, which gives 500 + 100 = 600.
    const platform::Vector3 expected = camera.WorldToScreenPoint({60, 0, 40});
    EXPECT_NEAR(view->Owner().Position().x, expected.x, 0.01f);
    EXPECT_NEAR(view->Owner().Position().y, expected.y, 0.01f);
    EXPECT_EQ(view->MoveToGameObject->WorldPosition().x, 60.0f) << "the anchor stays a park point";
    ASSERT_NE(view->IconImage->Owner().GetComponent<platform::RectTransform>(), nullptr)
        << "a finger needs a picture to meet";

    // Now the anchor lies 20 units right of the centre, so its screen x goes from 600 to 700,
    // while its place in the park is unchanged.
    cameraObject.SetPosition({40, 10, 50});
    Frame();
    EXPECT_NEAR(view->Owner().Position().x, camera.WorldToScreenPoint({60, 0, 40}).x, 0.01f)
        << "moved with the camera";
    EXPECT_NE(view->Owner().Position().x, expected.x);

    // A pin that stood still is placed anew by whatever changes what the camera shows, also
    // without anything moving in the scene.
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    auto& screen = graph.Extension<platform::Screen>();
    // The changes are not undone, so each starts from the state the last one left. The zoom, for
    // example, meets the camera at x = 40: a half-height of 25 makes 20 pixels a unit, and 20
    // units right of the centre becomes 500 + 400 = 900.
    const std::vector<Change> changes{
        {"a zoom", [&] { camera.SetOrthographicSize(25); }},
        {"a perspective view", [&] { camera.SetOrthographic(false); }},
        {"another screen size",
         [&] {
             screen.SetSize({screen.Width() * 2, screen.Height()});
         }},
        {"the pin layer moved",
         [&] {
             // The views are children of the container and get dragged along by this move,
             // although their point on the screen is the same as before. The pin has to be put
             // back.
             pins->PinContainer->SetPosition({5, 5, 0});
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Lets the pin come to rest first, so that the change itself must wake it.
        Frame();
        change.apply();
        Frame();
        Frame(); // a new screen size lays the pin layer's canvas out anew during the first
        const platform::Vector3 shown = camera.WorldToScreenPoint(view->MoveToGameObject->WorldPosition());
        EXPECT_NEAR(view->Owner().Position().x, shown.x, 0.01f);
        EXPECT_NEAR(view->Owner().Position().y, shown.y, 0.01f);
    }
}

// Of several pins standing still, all but the first rest between frames; each must still follow
// in the very frame the camera, its layer or its own object moves, also once the first has gone.
TEST_F(PinRig, EveryPinOfAStillParkFollowsInTheFrameSomethingChanges) {
    platform::Camera& camera = MainCamera();
    platform::SceneObject& cameraObject = camera.Owner();
    // Sized once and never grown, because the addresses of its elements serve as both provider
    // pointers and entity identities.
    std::vector<FakeProvider> providers(4);
    std::vector<PinConfig*> shown;
    for (std::size_t i = 0; i < providers.size(); ++i) {
        providers[i].entity = reinterpret_cast<world::GameEntity*>(&providers[i]); // identity only
        // Spreads the pins in both directions, from (40, 0, 45) for the first to (55, 0, 48) for
        // the fourth, so no two share a screen position.
        providers[i].anchor = {40.0f + 5.0f * static_cast<float>(i), 0, 45.0f + static_cast<float>(i)};
        shown.push_back(&Config(providers[i], "xp"));
        pins->ShowPin(*shown.back());
    }
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    // The placement check loops over the drawn views and would pass on an empty screen, so the
    // count is settled first.
    ASSERT_EQ(OnScreen().size(), providers.size());
    const auto expectAllPlaced = [&](const char* after) {
        for (PinComponent* view : OnScreen()) {
            // Compares with the object the view follows rather than the provider's anchor, since
            // two of the changes move that object and leave the anchor alone.
            const platform::Vector3 at = camera.WorldToScreenPoint(view->MoveToGameObject->WorldPosition());
            EXPECT_NEAR(view->Owner().Position().x, at.x, 0.01f) << after;
            EXPECT_NEAR(view->Owner().Position().y, at.y, 0.01f) << after;
        }
    };
    expectAllPlaced("standing");

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Change> changes{
        {"the camera moved",
         [&] {
             cameraObject.SetPosition({45, 10, 50});
         }},
        {"a zoom", [&] { camera.SetOrthographicSize(30); }},
        {"the pin layer moved",
         [&] {
             pins->PinContainer->SetPosition({7, 3, 0});
         }},
        {"a pin's own object moved",
         [&] {
             OnScreen().back()->MoveToGameObject->Owner().SetPosition({0, 0, 0});
         }},
        {"a pin's root moved",
         [&] {
             // Moves the parent, which shifts the followed object in the world without touching
             // its own local position. Watching the object alone would miss this.
             OnScreen()[1]->MoveToGameObject->Owner().Parent()->SetPosition({9, 9, 0});
         }},
    };
    const auto applyAll = [&](const char* round) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(round) + ": " + change.name);
            Frame();
            change.apply();
            // Exactly one frame between the change and the check: a pin that caught up a frame
            // late would fail here.
            Frame();
            expectAllPlaced("one frame after the change");
        }
    };
    applyAll("all shown");

    // The first pin goes; the others follow as before.
    pins->HidePin(*shown.front());
    // Three long frames let the hide take effect and any pop-out finish.
    for (int i = 0; i < 3; ++i) {
        Frame(1.0f);
    }
    ASSERT_EQ(OnScreen().size(), providers.size() - 1);
    // Puts the camera and the zoom back, so that the first two changes have something to change
    // again in the second round.
    cameraObject.SetPosition({50, 10, 50});
    camera.SetOrthographicSize(50);
    applyAll("the first gone");
}

// The layer has two kinds of switch: the feature messages ask whether pins are unlocked, and the
// context menu messages turn it off and on, with a running placement keeping it off.
TEST_F(PinRig, ThePinLayerFollowsTheFeatureAndContextMenusUnlessAPlacementRuns) {
    platform::SceneObject& layer = *pins->PinContainer;
    bus.Publish(ui::SetupFeaturesMessage(sender));
    EXPECT_FALSE(layer.ActiveSelf()) << "pins locked";
    unlocks.pins = true;
    bus.Publish(ui::UnlockedNewFeatureMessage(sender, server::UnlockFeature::pins));
    EXPECT_TRUE(layer.ActiveSelf()) << "pins unlocked";

    bus.Publish(presentation::ContextMenuOpenedMessage(sender));
    EXPECT_FALSE(layer.ActiveSelf());
    PlacementMode placing;
    input.mode = &placing;
    bus.Publish(presentation::ContextMenuClosedMessage(sender));
    EXPECT_FALSE(layer.ActiveSelf()) << "a placement still runs";
    input.mode = nullptr;
    // Locked without a message, so the layer coming back on below shows that closing a menu looks
    // at the input mode and not at the feature.
    unlocks.pins = false;
    bus.Publish(presentation::ContextMenuClosedMessage(sender));
    EXPECT_TRUE(layer.ActiveSelf()) << "closing a menu does not ask the feature";
}

TEST_F(PinRig, AHideAllWithoutAProviderHidesEveryProvidersPins) {
    std::list<FakeProvider> providers(2);
    for (FakeProvider& provider : providers) {
        pins->ShowPin(Config(provider, "money_pin", PinBaseType::CollectMoneyPin));
    }
    Frame();
    ASSERT_EQ(OnScreen().size(), 2u);
    // A null provider here means all of them, not none.
    bus.Publish(world::HideAllPinsMessage(sender, nullptr));
    // OnScreen drops closing views, so two of them also means that no pop-out has begun yet.
    EXPECT_EQ(OnScreen().size(), 2u) << "the hide waits for the end of the frame";
    Frame();
    EXPECT_TRUE(OnScreen().empty());
    EXPECT_TRUE(pins->VisiblePinViews().empty());
}

// The view sits outside the pin container and its config names no provider. The click is refused
// with false and, as the empty record shows, is not announced on the bus either.
TEST_F(PinRig, AClickOnAViewNoProviderOwnsDoesNothing) {
    platform::SceneObject& stray = graph.CreateObject("Stray");
    auto& view = stray.AddComponent<PinComponent>();
    PinConfig config("xp", PinBaseType::CollectXpPin);
    view.Config(&config);
    EXPECT_FALSE(pins->OnPinClicked(view));
    EXPECT_TRUE(clickMessages.empty());
}

// The source is given unusual values first, so a field that was carried over can be told from one
// that starts anew. PixelOffsetY shows the second kind: 100 in the source, 30 in the copy. A copy
// also has no payload, so a price or an end time must be set on it again.
TEST(PinConfigCopy, CarriesSevenFieldsAndStartsTheRestAfresh) {
    PinConfig config("xp", PinBaseType::CollectXpPin, 4.0f);
    config.Depth = -2;
    config.IconName = "xp_big";
    config.ShowOffSceen = true;
    config.RemoveOnClick = false;
    config.ClickOnPress = true;
    config.PixelOffsetY = 100;
    config.AnimatePopOut = true;
    config.ForceAnimatePopIn = true;
    config.AdditionalData = 5;
    config.ClickSound = "other";
    const PinConfig copy = config.GetCopy();
    EXPECT_EQ(copy.PinType, "xp");
    EXPECT_EQ(copy.BaseType, PinBaseType::CollectXpPin);
    EXPECT_EQ(copy.LifeTime, 4.0f);
    EXPECT_EQ(copy.Depth, -2);
    EXPECT_EQ(copy.IconName, "xp_big");
    EXPECT_TRUE(copy.ShowOffSceen);
    EXPECT_FALSE(copy.RemoveOnClick);
    EXPECT_TRUE(copy.ClickOnPress);
    EXPECT_EQ(copy.PixelOffsetX, 0);
    EXPECT_EQ(copy.PixelOffsetY, 30);
    EXPECT_FALSE(copy.AnimatePopOut);
    EXPECT_FALSE(copy.ForceAnimatePopIn);
    EXPECT_FALSE(copy.AdditionalData.has_value());
    EXPECT_EQ(copy.ClickSound, "pin_click");
}

// The views of timer pins, with the clock in the locator.
struct TimerPinRig : PinRig {
    kernel::DateUtils clock;
    // The base constructor has already started the manager by now. That is early enough for the
    // clock, as no timer pin has been shown yet.
    TimerPinRig() { locator.Provide<kernel::DateUtils>(&clock); }
};

TEST_F(TimerPinRig, CountdownsNeverGoBelowZeroAndCooldownsIgnoreClicks) {
    std::vector<std::shared_ptr<presentation::IEffect>> effects;
    auto effectToken = bus.Subscribe<presentation::EffectMessage>(
        [&](const presentation::EffectMessage& m) { effects.push_back(m.Effect); });
    FakeProvider acceleration;
    PinConfig& running = Config(acceleration, "accelerateUpgrade", PinBaseType::AccelerationPin);
    // With the end time long past, the plain difference would be negative; the label has to stop
    // at zero. The next pin has no end time at all and must show the same.
    running.AdditionalData = kernel::EpochTime(0); // long past
    running.RemoveOnClick = false;
    FakeProvider noPayload;
    PinConfig& empty = Config(noPayload, "lottery_accelerate", PinBaseType::AccelerationPin);
    FakeProvider cooldown;
    PinConfig& waiting = Config(cooldown, "collect_event_deco_timer", PinBaseType::CooldownPin);
    for (PinConfig* c : {&running, &empty, &waiting}) {
        pins->ShowPin(*c);
    }
    Frame();
    // Built with the formatter the label is compared against, so the test fixes the value of zero
    // and not its wording.
    const std::string zero = kernel::DateUtils::TimeSpanString(
        0, kernel::DateUtils::TimeUnitVisibility::Auto, kernel::DateUtils::TimeUnitVisibility::Auto,
        kernel::DateUtils::TimeUnitVisibility::Auto, kernel::DateUtils::TimeUnitVisibility::Auto, -10);
    for (const char* type : {"accelerateUpgrade", "lottery_accelerate"}) {
        // The cast also checks that the base type chose the right class of view.
        auto* view = dynamic_cast<AccelerationPinComponent*>(ViewOf(type));
        ASSERT_NE(view, nullptr) << type;
        EXPECT_EQ(view->_timeLabel->Text(), zero) << type;
    }
    auto* cool = dynamic_cast<CooldownPinComponent*>(ViewOf("collect_event_deco_timer"));
    ASSERT_NE(cool, nullptr);
    // Drops what was published while the pins appeared, so that anything found below comes from
    // the click.
    effects.clear();
    cool->OnClick();
    EXPECT_TRUE(cooldown.clicked.empty());
    // The click leaves no mark on the view either, so it is ignored rather than used up.
    EXPECT_FALSE(cool->AlreadyClicked());
    EXPECT_TRUE(effects.empty());

    // A disappearing acceleration pin bursts like a clicked one: hidden, or its layer switched
    // off under it.
    pins->HidePin(running);
    Frame();
    // One burst publishes two effects. The cooldown pin is still standing and the other
    // acceleration pin has not left, so both come from the hidden one.
    EXPECT_EQ(effects.size(), 2u);
    effects.clear();
    // Makes sure that the second acceleration pin is still there to burst; the first has gone and
    // cannot add to the next count.
    ASSERT_NE(ViewOf("lottery_accelerate"), nullptr);
    pins->SetPinLayerVisible(false);
    // No frame is stepped here: switching the layer off sets off the burst directly, while the
    // hide above needed the frame to end.
    EXPECT_EQ(effects.size(), 2u);
}

TEST_F(PinRig, APricePinShowsItsPriceAndNoneForAnotherPayload) {
    FakeProvider priced;
    PinConfig& care = Config(priced, "enclosure_object_care", PinBaseType::PricePin);
    care.AdditionalData = server::VOPrice(40, server::Currency::Default);
    FakeProvider odd;
    PinConfig& play = Config(odd, "enclosure_object_play", PinBaseType::PricePin);
    // Text that reads like a price is still the wrong type of payload. It is not parsed, and the
    // display stays without a price instead of failing.
    play.AdditionalData = std::string("40");
    pins->ShowPin(care);
    pins->ShowPin(play);
    Frame();
    auto* caring = dynamic_cast<PricePinComponent*>(ViewOf("enclosure_object_care"));
    auto* playing = dynamic_cast<PricePinComponent*>(ViewOf("enclosure_object_play"));
    ASSERT_NE(caring, nullptr);
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(caring->_priceDisplay->VoPrice(), nullptr);
    EXPECT_EQ(caring->_priceDisplay->VoPrice()->Price(), 40u);
    // The display exists but holds no price of any kind, which differs from showing a price of
    // zero.
    EXPECT_EQ(playing->_priceDisplay->BasePrice(), nullptr);
}

} // namespace
} // namespace mirelon::ui
