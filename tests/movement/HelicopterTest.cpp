/*
 * Checks how the helicopter handler turns menu, popup and window events into engine modes, rotor
 * motion, scheduled sounds and flights. A fixture builds the scene objects the handler animates
 * and gives it fake settings, a fake UI, scripted random numbers and an audio clock moved by hand.
 * Tests create the handler with Make(), raise events through the UI fake or the bus, then advance
 * time with Frames(), which keeps the clock and the frame loop in step. Results are read from the
 * handler's mode, status and volume, from the objects' rotations and from the schedules the audio
 * sources record. The last test builds the handler from a stored template instead.
 */
#include "content/resources/Repositories.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/MessageBus.h"
#include "movement/helicopter/HelicopterAnimationHandler.h"
#include "platform/assets/Asset.h"
#include "platform/audio/AudioClock.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Event.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/TweenManager.h"
#include "server/seams/ISettingsManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"

#include <cmath>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace movement = mirelon::movement;
namespace platform = mirelon::platform;
namespace kernel = mirelon::kernel;
namespace world = mirelon::world;
using Handler = movement::HelicopterAnimationHandler;
using Mode = Handler::AnimationMode;

namespace {

// Replacing or saving the record publishes nothing. A test that changes a setting while the
// handler is running sends SettingsChangedMessage itself.
struct FakeSettings : mirelon::server::ISettingsManager {
    std::shared_ptr<mirelon::server::Settings> record = std::make_shared<mirelon::server::Settings>();
    std::shared_ptr<mirelon::server::Settings> Settings() const override { return record; }
    void Settings(std::shared_ptr<mirelon::server::Settings> value) override { record = std::move(value); }
    void SaveSettings(std::shared_ptr<mirelon::server::Settings> value) override {
        record = std::move(value);
    }
    // A record read from the server's form.
    void Read(const nlohmann::json& j) {
        record = std::make_shared<mirelon::server::Settings>();
        mirelon::server::ReadSettings(j, *record);
    }
};

// The two flags are read at the moment of the call, so a test can set them just around one
// publish. The event stands in for the UI opening a context menu and carries the entity it belongs
// to.
struct FakeHelicopterUi : movement::IHelicopterUi {
    bool windowOpen = false;
    bool transportCurrent = false;
    platform::Event<const world::GameEntity*> shown;
    bool IsAnyWindowOpen() const override { return windowOpen; }
    bool IsTransportWindowCurrent() const override { return transportCurrent; }
    platform::Subscription
    OnContextMenuShown(std::function<void(const world::GameEntity*)> callback) override {
        return shown.Subscribe(std::move(callback));
    }
};

// A transport building's entity with the helicopter below it; frames move the audio clock with
// them. Clips: start 4 s, loop 2 s, stop 3 s.
struct HelicopterTest : ::testing::Test {
    // Declaration order matters here: the graph and the tween manager are constructed from the
    // loop, and the sound repository from the bus, so those two must come first.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TweenManager tweens{loop};
    platform::ManualAudioClock clock;
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    mirelon::content::SoundRepository sounds{bus};
    FakeSettings settings;
    FakeHelicopterUi ui;
    // Scripted results for the handler's random draws, used up from the front.
    std::deque<std::int32_t> draws;
    std::shared_ptr<world::GameEntity> entity = world::GameEntity::Create();
    platform::SceneObject& building = graph.CreateObject("Transport");
    platform::SceneObject& model = graph.CreateObject("Helicopter", &building);
    // Both rotors hang below the centre and the centre below the shake object, so a movement of
    // either carries the rotors along. The audio sources sit directly under the model and are not
    // moved by them.
    platform::SceneObject& shake = graph.CreateObject("Shake", &model);
    platform::SceneObject& centre = graph.CreateObject("Centre", &shake);
    platform::SceneObject& mainRotor = graph.CreateObject("MainRotor", &centre);
    platform::SceneObject& tailRotor = graph.CreateObject("TailRotor", &centre);
    platform::AudioSource& source0 =
        graph.CreateObject("Audio0", &model).AddComponent<platform::AudioSource>();
    platform::AudioSource& source1 =
        graph.CreateObject("Audio1", &model).AddComponent<platform::AudioSource>();

    HelicopterTest() {
        sounds.AddDefinition("helicopter_start",
                             std::make_shared<platform::AudioClip>("helicopter_start", 4.0f));
        sounds.AddDefinition("helicopter_loop",
                             std::make_shared<platform::AudioClip>("helicopter_loop", 2.0f));
        sounds.AddDefinition("helicopter_stop",
                             std::make_shared<platform::AudioClip>("helicopter_stop", 3.0f));
        // The entity component goes on the building, above the model, and must be there before
        // Make() runs the frame in which the handler looks for it.
        building.AddComponent<world::GameEntityComponent>().SetGameEntity(entity);
        // Schedules hold absolute clock times. With a start well away from zero, a time counted
        // from the start of the test would miss the expected value by 100 s.
        clock.Set(100.0);
    }

    Handler& Make(bool lowGraphics = false) {
        movement::HelicopterServices services;
        services.bus = &bus;
        services.audioClock = &clock;
        services.settings = &settings;
        services.sounds = &sounds;
        services.ui = &ui;
        services.tweens = &tweens;
        services.lowGraphics = lowGraphics;
        // Without a scripted draw the lowest allowed value comes back, which keeps a start an
        // ordinary one. A scripted value is returned as it is, without being held to the range.
        services.random = [this](std::int32_t min, std::int32_t) {
            if (draws.empty()) {
                return min;
            }
            const std::int32_t value = draws.front();
            draws.pop_front();
            return value;
        };
        Handler& handler = model.AddComponent<Handler>(
            services,
            movement::HelicopterParts{&shake, &centre, &mainRotor, &tailRotor, {&source0, &source1}});
        Frames(1); // finds its entity
        return handler;
    }

    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the loop steps, so code run in a frame sees the time at that
            // frame's end. Both get the same dt; if they drifted apart, engine status and sound
            // schedules would no longer match.
            clock.Advance(dt);
            loop.Step(dt);
        }
    }

    void ShowMenu() { ui.shown.Raise(entity.get()); }

    // Degrees, and the angle may wrap between two readings, so differences are taken through
    // std::remainder.
    static float Yaw(const platform::SceneObject& object) { return object.LocalRotation().EulerAngles().y; }
};

} // namespace

TEST_F(HelicopterTest, TheBuildingsMenuSpinsUpAndEachWayOfLeavingItSpinsDownOrKeepsTheEngine) {
    Handler& heli = Make();
    ASSERT_EQ(heli.Entity(), entity.get());
    auto other = world::GameEntity::Create();
    // A menu shown for some other entity must leave this engine alone.
    ui.shown.Raise(other.get());
    EXPECT_EQ(heli.Mode(), Mode::None);

    // One way of leaving the menu: act runs a few frames into the spin-up, and after is the mode
    // expected straight away, with no frame in between.
    struct Case {
        const char* name;
        std::function<void()> act;
        Mode after;
    };
    const std::vector<Case> cases = {
        {"menu closed", [&] { bus.Publish(kernel::HideContextMenuMessage(sender, std::nullopt)); },
         Mode::Stopping},
        {"menu closed after the transport window opened",
         [&] {
             // The close is the same as in the case before; only this call ahead of it makes the
             // engine keep running.
             heli.OnOpenTransportWindow();
             bus.Publish(kernel::HideContextMenuMessage(sender, std::nullopt));
         },
         Mode::Starting},
        {"popup with no window", [&] { bus.Publish(kernel::ShowPopupMessage(sender, "Any", nullptr)); },
         Mode::Stopping},
        {"popup over the transport window",
         [&] {
             // Both flags are needed to keep the engine; the next popup case sets windowOpen alone
             // and expects a spin-down. They are cleared again so that later cases start with no
             // window open.
             ui.windowOpen = ui.transportCurrent = true;
             bus.Publish(kernel::ShowPopupMessage(sender, "Any", nullptr));
             ui.windowOpen = ui.transportCurrent = false;
         },
         Mode::Starting},
        {"popup over another window",
         [&] {
             ui.windowOpen = true;
             bus.Publish(kernel::ShowPopupMessage(sender, "Any", nullptr));
             ui.windowOpen = false;
         },
         Mode::Stopping},
        {"transport window shown",
         [&] {
             bus.Publish(kernel::Navigate(sender, Handler::TransportWindow, kernel::NavigateAction::Show));
         },
         Mode::Starting},
        {"another window shown",
         [&] { bus.Publish(kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Show)); },
         Mode::Stopping},
        {"a window closed",
         [&] {
             bus.Publish(kernel::Navigate(sender, Handler::TransportWindow, kernel::NavigateAction::Close));
         },
         Mode::Stopping},
    };
    // All cases run on one handler, so each begins in the mode the last one left. ShowMenu() has
    // to lead to Starting from both Starting and Stopping, and to bring the volume factor back to
    // 1 after a case that lowered it.
    for (const Case& c : cases) {
        ShowMenu();
        ASSERT_EQ(heli.Mode(), Mode::Starting) << c.name;
        EXPECT_EQ(heli.VolumeFactor(), 1.0f) << c.name;
        Frames(3);
        c.act();
        EXPECT_EQ(heli.Mode(), c.after) << c.name;
    }

    // A spin-down ends once the engine has stopped, a stop from None is ignored.
    ShowMenu();
    Frames(30); // full status after 2 s
    EXPECT_FLOAT_EQ(heli.EngineStatus(), 1.0f);
    heli.PlayStopAnimation();
    // A spin-down from full status takes about 3 s: at 2.9 s the engine still turns, at 3.1 s it
    // has stopped. Checking on either side of the limit leaves room for rounding in the summed
    // frame times.
    Frames(29);
    EXPECT_EQ(heli.Mode(), Mode::Stopping);
    EXPECT_GT(heli.EngineStatus(), 0.0f);
    Frames(2);
    EXPECT_EQ(heli.Mode(), Mode::None);
    heli.PlayStopAnimation();
    EXPECT_EQ(heli.Mode(), Mode::None);
}

TEST_F(HelicopterTest, RotorsTurnAtTheirRpmTimesTheSquaredEngineStatusAndARareStartSpinsTheBody) {
    Handler& heli = Make();
    heli.PlayStartAnimation();
    // 2.5 s, past the 2 s of spin-up, so the squared status is 1 and the rotors turn at their full
    // rpm.
    Frames(25);
    ASSERT_FLOAT_EQ(heli.EngineStatus(), 1.0f);
    const float main = Yaw(mainRotor);
    const platform::Vector3 tailUp = tailRotor.LocalRotation() * platform::Vector3{0.0f, 1.0f, 0.0f};
    Frames(1, 0.01f); // 250 rpm = 1500 degrees a second: 15 degrees
    // The remainder folds the difference into -180 to 180 degrees. A yaw going from 350 to 5
    // differs by -345, which becomes the 15 degrees really turned.
    EXPECT_NEAR(std::remainder(Yaw(mainRotor) - main, 360.0f), 15.0f, 1e-2f);
    // The tail turns about its own x axis by 27 degrees: its up axis tilts by that much.
    const platform::Vector3 tailUpAfter = tailRotor.LocalRotation() * platform::Vector3{0.0f, 1.0f, 0.0f};
    const float dot = tailUp.x * tailUpAfter.x + tailUp.y * tailUpAfter.y + tailUp.z * tailUpAfter.z;
    // The dot product of two unit vectors is the cosine of the angle between them. Rounding can
    // push it just above 1, where acos gives NaN, hence the min. 27 degrees in 0.01 s is 2700
    // degrees a second, or 450 rpm.
    EXPECT_NEAR(std::acos(std::min(1.0f, dot)) * 180.0f / 3.14159265f, 27.0f, 0.05f);
    EXPECT_NEAR(Yaw(centre), 0.0f, 1e-4f);

    // This draw selects the rare start. The engine is already at full status, so the centre turns
    // the same 15 degrees in one short frame, while the main rotor keeps its own local angle and
    // is only carried round by its parent.
    draws = {99999};
    heli.PlayStartAnimation();
    const float rotorBefore = Yaw(mainRotor);
    Frames(1, 0.01f);
    EXPECT_NEAR(std::remainder(Yaw(centre), 360.0f), 15.0f, 1e-2f);
    EXPECT_FLOAT_EQ(Yaw(mainRotor), rotorBefore);
}

TEST_F(HelicopterTest, EngineSoundsAreScheduledEndToEndOnTheAudioClockOverTwoSources) {
    Handler& heli = Make();
    // Spin up to 0.4, close the menu (stop clip from 60 %), open it again at once.
    ShowMenu();
    // 0.8 s of the 2 s spin-up gives a status of 0.4, the number the expected clip positions below
    // are built on.
    Frames(8);
    ASSERT_NEAR(heli.EngineStatus(), 0.4f, 1e-4f);
    const double startedAt = clock.DspTime();
    ASSERT_EQ(source0.Schedules().size(), 1u);
    // The start clip was scheduled when the menu opened, eight frames before startedAt was read.
    EXPECT_NEAR(source0.Schedules()[0].dspTime, startedAt - 0.8, 1e-6);
    EXPECT_FLOAT_EQ(source0.Schedules()[0].position, 0.0f);

    bus.Publish(kernel::HideContextMenuMessage(sender, std::nullopt));
    ASSERT_EQ(source1.Schedules().size(), 1u);
    EXPECT_EQ(source1.Schedules()[0].clip, "helicopter_stop");
    // The stop clip is entered where its sound matches the present speed: at status 0.4 the first
    // 60 % is skipped, which is 1.8 s into the 3 s clip.
    EXPECT_NEAR(source1.Schedules()[0].position, 3.0f * 0.6f, 1e-4f);
    EXPECT_EQ(source0.Clip(), nullptr); // the start clip was stopped and cleared
    const float status = heli.EngineStatus();

    ShowMenu();
    // A half-spun engine resumes the start clip from where the status stands, on the next source.
    ASSERT_EQ(source0.Schedules().size(), 2u);
    EXPECT_EQ(source0.Schedules()[1].clip, "helicopter_start");
    EXPECT_NEAR(source0.Schedules()[1].position, 4.0f * status, 1e-4f);
    EXPECT_NEAR(source0.Schedules()[1].dspTime, startedAt, 1e-9);
    // Resumed at 1.6 s of 4 s, the start clip has 2.4 s left. No frame has passed since startedAt,
    // so the end is counted from there.
    const double startEnd = startedAt + 4.0 * (1.0 - status);
    EXPECT_NEAR(heli.SoundEndTime(), startEnd, 1e-9);
    EXPECT_FALSE(source1.IsPlaying()); // the stop clip went with the reset

    // The first loop is queued once the clock is within 1 s of the start clip's end.
    const int framesToLead = static_cast<int>(std::floor((startEnd - 1.0 - clock.DspTime()) / 0.1));
    Frames(framesToLead);
    EXPECT_EQ(source1.Schedules().size(), 1u);
    Frames(1);
    ASSERT_EQ(source1.Schedules().size(), 2u);
    EXPECT_EQ(source1.Schedules()[1].clip, "helicopter_loop");
    EXPECT_NEAR(source1.Schedules()[1].dspTime, startEnd, 1e-9);
    EXPECT_FLOAT_EQ(source1.Schedules()[1].position, 0.0f);
    // ...and every next loop 1 s before the previous ends, alternating sources.
    Frames(20);
    // Start clip, resumed start clip and now the second loop. It is due one loop length, 2 s,
    // after the first.
    ASSERT_EQ(source0.Schedules().size(), 3u);
    EXPECT_NEAR(source0.Schedules()[2].dspTime, startEnd + 2.0, 1e-9);
    EXPECT_TRUE(source1.IsPlaying());
    // Scheduled but not yet due: the clock stands about 1 s into the first loop, which is on the
    // other source. Ten more frames reach the second loop's start.
    EXPECT_FALSE(source0.IsPlaying());
    Frames(10);
    EXPECT_TRUE(source0.IsPlaying());
}

TEST_F(HelicopterTest, ATakeOffClimbsCallsBackAfterThreeSecondsAndOnceMoreAtTheNextReset) {
    Handler& heli = Make();
    int callbacks = 0;
    // No flight from None or from Stopping, and no callback.
    heli.PlayFlyAnimation([&] { ++callbacks; });
    ShowMenu();
    Frames(5);
    heli.PlayStopAnimation();
    heli.PlayFlyAnimation([&] { ++callbacks; });
    EXPECT_EQ(heli.Mode(), Mode::Stopping);
    // 4 s, longer than the delay of a flight's callback, so a callback wrongly kept from either
    // refused call would have come by now.
    Frames(40);
    EXPECT_EQ(callbacks, 0);

    ShowMenu();
    Frames(10);
    // Summed over both sources, because the next loop may land on either. The 4 s start clip has
    // run for 1 s here, so the first loop falls due about 2 s into the flight.
    const std::size_t scheduled = source0.Schedules().size() + source1.Schedules().size();
    heli.PlayFlyAnimation([&] { ++callbacks; });
    EXPECT_EQ(heli.Mode(), Mode::Flying);
    EXPECT_TRUE(source0.IsPlaying()); // the start clip keeps playing through the flight reset
    // 2.9 s, just short of the callback; the two frames after it carry the flight past 3 s.
    Frames(29);
    EXPECT_EQ(callbacks, 0);
    Frames(2);
    EXPECT_EQ(callbacks, 1);
    EXPECT_NEAR(shake.Position().y, Handler::FLYING_HEIGHT, 1e-3f);
    EXPECT_GT(source0.Schedules().size() + source1.Schedules().size(), scheduled); // loops went on
    Frames(10);
    EXPECT_EQ(callbacks, 1);
    // The reset inside DeInit() calls the flight's callback again although it has already run, so
    // a callback passed to PlayFlyAnimation() must bear being called twice.
    heli.DeInit();
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(source0.IsPlaying());
    EXPECT_FALSE(source1.IsPlaying());
    // Released with the view: the menu no longer starts it.
    ShowMenu();
    // DeInit() leaves the mode as it was. Flying therefore shows that the menu event no longer
    // arrives, as it would otherwise have set Starting.
    EXPECT_EQ(heli.Mode(), Mode::Flying);
}

TEST_F(HelicopterTest, TheVolumeFollowsTheFactorAndTheEffectsSettingAndFadesOut) {
    // Set before Make(), so the sources must pick up the setting without any message: 50 % of a
    // factor of 1 is 0.5.
    settings.record->SFXVolume(50);
    Handler& heli = Make();
    EXPECT_FLOAT_EQ(source0.Volume(), 0.5f);
    // Opening the transport window halves the factor: 0.5 times 0.5 gives 0.25, and with the
    // setting at 100 the same factor gives 0.5.
    heli.OnOpenTransportWindow();
    EXPECT_FLOAT_EQ(source1.Volume(), 0.25f);
    settings.record->SFXVolume(100);
    bus.Publish(mirelon::server::SettingsChangedMessage(sender, settings.record));
    EXPECT_FLOAT_EQ(source1.Volume(), 0.5f);

    heli.SetVolume(1.0f);
    const platform::RoutineHandle fade = heli.LowerVolumeOverTime();
    Frames(15);
    // Half the volume is gone after 1.5 s, so the whole fade takes about 3 s. One frame changes
    // the factor by about 0.033, and the tolerance allows for being one frame off.
    EXPECT_NEAR(heli.VolumeFactor(), 0.5f, 0.04f);
    Frames(20);
    EXPECT_FLOAT_EQ(heli.VolumeFactor(), 0.0f);
    EXPECT_FLOAT_EQ(source0.Volume(), 0.0f);
    EXPECT_FALSE(fade.Running());
}

TEST_F(HelicopterTest, InLowGraphicsOnlyTheFlightCallbackIsPassedOn) {
    Handler& heli = Make(true);
    int callbacks = 0;
    heli.PlayFlyAnimation([&] { ++callbacks; });
    // No frame has run since the call, so in low graphics the callback is called at once instead
    // of after the climb.
    EXPECT_EQ(callbacks, 1);
    // A flight without a callback must be accepted here too.
    heli.PlayFlyAnimation(nullptr);
    ShowMenu();
    heli.PlayStartAnimation();
    bus.Publish(kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Show));
    Frames(10);
    EXPECT_EQ(heli.Mode(), Mode::None);
    EXPECT_TRUE(source0.Schedules().empty());
    heli.OnOpenTransportWindow();
    // The factor stays at 1, where the same call halves it with full graphics.
    EXPECT_FLOAT_EQ(heli.VolumeFactor(), 1.0f);
}

// A stored model names the handler and keeps its parts below it: the handler finds them when the
// instance wakes. A template read before the services exist only passes the flight on.
TEST_F(HelicopterTest, AStoredModelFindsItsPartsAndWithoutServicesOnlyPassesTheFlightOn) {
    // Settings and tweens are left out; the engine must start without them.
    movement::HelicopterServices services;
    services.bus = &bus;
    services.audioClock = &clock;
    services.sounds = &sounds;
    services.ui = &ui;
    services.random = [](std::int32_t min, std::int32_t) { return min; };
    bool withServices = true;
    // The provider reads withServices each time it is called, so clearing the flag later gives the
    // next model empty services without registering again.
    movement::RegisterHelicopter(graph.Components(),
                                 [&] { return withServices ? services : movement::HelicopterServices{}; });
    platform::RegisterComponent<platform::AudioSource>(graph.Components(), "AudioSource");
    // The main rotor lies at Body/Rotor, outside Shake and under another name, so only the path in
    // the field leads to it. That path starts at the handler's own object. The other parts have no
    // field and are found without one.
    constexpr const char* Model = R"({"children": [{"name": "Heli",
        "components": [{"class": "HelicopterAnimationHandler", "fields": {"mainRotor": "Body/Rotor"}}],
        "children": [{"name": "Shake", "children": [{"name": "Centre", "children": [{"name": "TailRotor"}]}]},
                     {"name": "Body", "children": [{"name": "Rotor"}]},
                     {"name": "Sound0", "components": [{"class": "AudioSource"}]},
                     {"name": "Sound1", "components": [{"class": "AudioSource"}]}]}]})";
    graph.AddTemplate("pad", Model);

    // Placed under the building, so the handler can find the building's entity in its first frame.
    platform::SceneObject* pad = graph.Instantiate("pad", &building);
    ASSERT_NE(pad, nullptr);
    auto* heli = pad->GetComponentInChildren<Handler>(true);
    ASSERT_NE(heli, nullptr);
    Frames(1);
    EXPECT_EQ(heli->Entity(), entity.get());
    ShowMenu();
    EXPECT_EQ(heli->Mode(), Mode::Starting);
    platform::SceneObject& rotor = *pad->FindChild("Heli/Body/Rotor");
    const float before = Yaw(rotor);
    Frames(10);
    EXPECT_NE(Yaw(rotor), before) << "the field's path names the main rotor";
    const auto sources = pad->GetComponentsInChildren<platform::AudioSource>(true);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_FALSE(sources[0]->Schedules().empty()) << "the engine plays on the model's sources";

    withServices = false;
    // A second copy of the same template, now woken with empty services. Its flight must call back
    // within the call itself, exactly once, and leave the mode at None.
    platform::SceneObject* dormant = graph.Instantiate("pad", &building);
    ASSERT_NE(dormant, nullptr);
    Handler& bare = *dormant->GetComponentInChildren<Handler>(true);
    Frames(1);
    int flights = 0;
    bare.PlayFlyAnimation([&flights] { ++flights; });
    EXPECT_EQ(flights, 1);
    EXPECT_EQ(bare.Mode(), Mode::None);
}
