/*
 * Checks how sound requests become playing voices and how volumes become mixer levels. PlaySound
 * queues a request, and TimedUpdate works through the queue with the frame's length and hands
 * clips to free sources of the matching mixer group. The player record arrives over the message
 * bus and supplies the stored volumes. Results are read from mixer parameters, the plays each
 * source has recorded, the announced settings and the log. The last two tests cover components
 * that call a sound manager: one on an audio output change, one on a pointer click.
 */
#include "presentation/sound/SoundManager.h"

#include "content/resources/IResourceManager.h"
#include "content/resources/Repositories.h"
#include "kernel/services/MessageBus.h"
#include "platform/assets/Asset.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/ui/Selectables.h"
#include "presentation/sound/PlayUISound.h"
#include "presentation/sound/SoundScene.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/seams/ISettingsManager.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon {
namespace {

using presentation::SoundManager;
using server::SoundType;

// Definitions by name (for clips known under two names) and a record of the loads asked for.
class SoundResources : public content::IResourceManager {
public:
    bool IsPreloadDone() const override { return true; }
    // An alias yields a definition carrying the clip's own name, and an unlisted name yields null.
    // That null is what sends the manager on to LoadResource in the missing-clip test.
    content::ResourceDefinitionPtr GetResourceDefinition(const std::string& name) override {
        auto it = clipNames.find(name);
        if (it == clipNames.end()) {
            return nullptr;
        }
        auto definition = std::make_shared<content::ResourceDefinition>();
        definition->Name = it->second;
        return definition;
    }
    // Records the name and delivers nothing, so a test has to add the clip itself to play the part
    // of a finished load.
    void LoadResource(const std::string& name) override { requested.push_back(name); }
    void UnloadResource(const std::string&) override {}
    void SetResourceLoader(content::IResourceLoader*) override {}
    void AddResourceTypeHandler(const std::string&, content::IResourceTypeHandler*) override {}
    void Initialize() override {}
    void DeInitialize() override {}
    bool AssetLoadedInSession(const std::string&) const override { return false; }

    std::map<std::string, std::string> clipNames;
    std::vector<std::string> requested;
};

// Declaration order matters here, because members are built top to bottom: the graph needs the
// loop, the sources need the graph and the mixer, and the manager needs the repository, resources
// and bus. Destruction runs the other way, so the settings subscription ends before the vector its
// handler writes to.
struct SoundRig : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    kernel::MessageBus bus;
    SoundResources resources;
    content::SoundRepository repository{bus, &resources};
    std::unique_ptr<platform::AudioMixer> mixer = presentation::MakeGameMixer();
    std::vector<platform::AudioSource*> sources = presentation::CreateSoundObject(graph, *mixer);
    SoundManager sound{repository, resources, bus};
    testing::LogCapture log;
    // The record as each announcement found it.
    std::vector<server::Settings> published;
    // Stores a copy of the record, not the pointer, so a later volume change cannot rewrite what
    // an earlier announcement showed.
    kernel::MessageSubscriptionToken settingsToken = bus.Subscribe<server::SettingsChangedMessage>(
        [this](const server::SettingsChangedMessage& m) { published.push_back(*m.Settings()); });
    kernel::MessageSender sender{this};

    SoundRig() {
        sound.SetAudioSource(sources);
        sound.SetAudioMixer(mixer.get());
    }

    void AddClip(const std::string& name, float seconds = 2.0f) {
        repository.Add(name, std::make_shared<platform::AudioClip>(name, seconds));
    }
    // Sends the JSON through server::ReadSettings, so malformed values meet the same parsing as a
    // real record, then publishes the user on the bus. The tests check the effects directly
    // afterwards, without running a frame.
    void ReceivePlayer(nlohmann::json settings) {
        auto user = std::make_shared<server::User>();
        auto record = std::make_shared<server::Settings>();
        server::ReadSettings(settings, *record);
        user->Settings(record);
        bus.Publish(server::UserDataReceivedMessage(sender, user));
    }
    // Dereferences the lookup unchecked, so the name must be a parameter the mixer has.
    float Parameter(const char* name) const { return *mixer->GetFloat(name); }
    // The sources of one mixer group, in hand-over order.
    std::vector<platform::AudioSource*> Group(const std::string& name) const {
        std::vector<platform::AudioSource*> group;
        for (auto* source : sources) {
            if (source->OutputAudioMixerGroup()->Name() == name) {
                group.push_back(source);
            }
        }
        return group;
    }
    // Clips come out grouped by source and, within one source, in the order played. With several
    // voices in a group this is not the overall playing order.
    std::vector<std::string> Played(const std::string& group) const {
        std::vector<std::string> clips;
        for (auto* source : Group(group)) {
            for (const auto& play : source->Plays()) {
                clips.push_back(play.clip);
            }
        }
        return clips;
    }
};

// The level is 20 * log10(volume / 100): 10 gives -20 dB, 50 gives -6.0206 dB and 0.2 gives
// -53.979 dB. At 0.1 the formula would reach -60 dB, and from there down the mixer gets -80 dB
// instead. The stored volume is clamped to 0..100 separately, so 0.1 is kept as 0.1 although it is
// silent, while 150 is stored as 100 and -5 as 0.
TEST_F(SoundRig, VolumesBecomeDecibelsWithSilenceAtSixtyBelowAndStoredVolumesAreClamped) {
    ReceivePlayer(nlohmann::json::object());
    struct Case {
        float volume;
        float decibel;
        float stored;
    };
    const Case cases[] = {{0, -80, 0},        {0.1f, -80, 0.1f}, {0.2f, -53.979f, 0.2f}, {10, -20, 10},
                          {50, -6.0206f, 50}, {100, 0, 100},     {150, 0, 100},          {-5, -80, 0}};
    for (const Case& c : cases) {
        // Emptied for each case so that the size check proves one announcement per volume change.
        published.clear();
        sound.ChangeChannelVol(c.volume, SoundType::Music);
        EXPECT_NEAR(Parameter("MusicVolume"), c.decibel, 1e-3f) << c.volume;
        ASSERT_EQ(published.size(), 1u);
        EXPECT_FLOAT_EQ(published[0].MusicVolume(), c.stored) << c.volume;
        EXPECT_FLOAT_EQ(sound.Settings()->MusicVolume(), c.stored);
    }
    // Each of these channels drives its own mixer parameter; 30 gives 20 * log10(0.3), about
    // -10.4576 dB.
    sound.ChangeChannelVol(30, SoundType::Ui);
    sound.ChangeChannelVol(30, SoundType::Master);
    EXPECT_NEAR(Parameter("UIVolume"), -10.4576f, 1e-3f);
    EXPECT_NEAR(Parameter("MasterVolume"), -10.4576f, 1e-3f);
}

// Two halves with opposite gaps. Without a player record the mixer still moves, but there is
// nothing to store and nothing is announced. Without a mixer the call logs and stops before
// touching the record, so the stored 40 survives a request for 90.
TEST_F(SoundRig, BeforeThePlayerRecordAVolumeReachesTheMixerOnlyAndWithoutAMixerNothingChanges) {
    sound.ChangeChannelVol(10, SoundType::SFX);
    EXPECT_NEAR(Parameter("SFXVolume"), -20.0f, 1e-4f);
    EXPECT_EQ(sound.Settings(), nullptr);
    EXPECT_TRUE(published.empty());

    ReceivePlayer({{"sound_sfx_volume", 40}});
    sound.SetAudioMixer(nullptr);
    // Cleared after the record has arrived, so the emptiness check below speaks for the
    // ChangeChannelVol call alone.
    published.clear();
    sound.ChangeChannelVol(90, SoundType::SFX);
    EXPECT_TRUE(log.Contains("No AudioMixer found. Please assign in Bootstrap!"));
    EXPECT_TRUE(published.empty());
    EXPECT_EQ(sound.Settings()->SFXVolume(), 40);
}

// Stored master and UI volumes of 5 are passed over and both parameters go to 0 dB, while the
// music value of 10 is applied as -20 dB. The animals value of 250 is clamped to 100 and so gives
// 0 dB on DinoVolume.
TEST_F(SoundRig, ThePlayerRecordAppliesStoredVolumesWithMasterAndUiAtFullAndStartsTheLoops) {
    // The clip has to be in place before the record arrives, since receiving the record is what
    // starts this source playing.
    sources[5]->SetClip(
        std::make_shared<platform::AudioClip>("magic_night_orchestral_loop", 30)); // the Music voice
    ReceivePlayer({{"sound_master_volume", 5},
                   {"sound_ui_volume", 5},
                   {"sound_music_volume", 10},
                   {"sound_animals_volume", 250},
                   {"sound_sfx_volume", "loud"}});

    std::vector<std::string> order;
    // The journal lists parameter writes in order, so this comparison also proves that each of the
    // five was written once and that nothing else was written.
    for (const auto& set : mixer->ParameterJournal()) {
        order.push_back(set.name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"MasterVolume", "MusicVolume", "DinoVolume", "UIVolume",
                                               "SFXVolume"}));
    EXPECT_NEAR(Parameter("MasterVolume"), 0.0f, 1e-5f);
    EXPECT_NEAR(Parameter("UIVolume"), 0.0f, 1e-5f);
    EXPECT_NEAR(Parameter("MusicVolume"), -20.0f, 1e-4f);
    EXPECT_NEAR(Parameter("DinoVolume"), 0.0f, 1e-5f);
    EXPECT_NEAR(Parameter("SFXVolume"), -80.0f, 1e-5f); // a malformed value keeps the record's 0
    EXPECT_TRUE(log.Contains("sound_sfx_volume"));
    EXPECT_EQ(sound.Settings()->DinoVolume(), 100);
    EXPECT_TRUE(sources[5]->IsPlaying());
    EXPECT_TRUE(log.Contains("Loaded user volume values, Music: 10, Dino: 100 & SFX: 0"));
}

// A request carries a MaxTime, and one at the front of the queue is dropped when the frame is
// longer than that. The default is 0.5 s, and Dino requests get one second more.
TEST_F(SoundRig, RequestsOlderThanTheFrameAreDroppedAndTheDinoChannelWaitsASecondLonger) {
    AddClip("roar");
    AddClip("click");
    // Only the front of the queue is checked: a stale request behind a fresh one still plays.
    sound.PlaySound("click", SoundType::SFX); // MaxTime 0.5
    sound.PlaySound("roar", SoundType::Dino); // MaxTime 1.5
    sound.PlaySound("click", SoundType::Ui);
    // With a frame of 1.2 s the SFX click at the front (0.5) is dropped. The roar (1.5) then
    // plays, and the UI click behind it plays too, although 1.2 is past its own 0.5.
    sound.TimedUpdate(1.2f, false);
    EXPECT_EQ(Played("Dino"), (std::vector<std::string>{"roar"}));
    EXPECT_TRUE(Played("SFX").empty());
    EXPECT_EQ(Played("UI"), (std::vector<std::string>{"click"}));
    // Frees the voices, so that a sound missing from the checks below is down to its age and not
    // to a busy channel.
    for (auto* source : sources) {
        source->Stop();
    }

    sound.PlaySound(server::PlaySoundRequest("click", SoundType::SFX, 0.0f, false));
    sound.TimedUpdate(0.001f, false);
    EXPECT_TRUE(Played("SFX").empty());
    // The limit is inclusive: a MaxTime of 0.5 still plays in a frame of exactly 0.5 s, whereas 0
    // against 0.001 was dropped above.
    sound.PlaySound(server::PlaySoundRequest("click", SoundType::SFX, 0.5f, false));
    sound.TimedUpdate(0.5f, false);
    EXPECT_EQ(Played("SFX"), (std::vector<std::string>{"click"}));

    sound.PlaySound("click", SoundType::Ui);
    // The request is not lost in the background: it stays in the queue, as the count of 1 shows.
    sound.TimedUpdate(0.016f, true); // from the background nothing plays
    EXPECT_EQ(Played("UI").size(), 1u);
    EXPECT_EQ(sound.QueuedRequests(), 1u);
}

// The first request for an unknown clip starts the load and is not queued. A second one during the
// load is queued, finds no clip and is dropped with a log entry, without asking for another load.
TEST_F(SoundRig, AMissingClipIsLoadedOncePlaysOnArrivalAndARequestBeforeThenIsDroppedAsMissing) {
    sound.PlaySound("ta_da", SoundType::Dino);
    EXPECT_EQ(resources.requested, (std::vector<std::string>{"ta_da"}));
    EXPECT_EQ(sound.QueuedRequests(), 0u);
    EXPECT_TRUE(log.Contains("Sound for: 'ta_da' is loading!"));

    sound.PlaySound("ta_da", SoundType::Dino); // still loading: queued and missing
    sound.TimedUpdate(0.016f, false);
    EXPECT_TRUE(log.Contains("[Sound] Audioclip not found - \"ta_da\""));

    AddClip("ta_da"); // arrival: MaxTime 1 + 1 for Dino
    // No further PlaySound call is made, so the arrival itself queued the request. A frame of 1.9
    // s fits its limit of 2 s but would have been too long for an ordinary Dino request with 1.5
    // s.
    sound.TimedUpdate(1.9f, false);
    EXPECT_EQ(Played("Dino"), (std::vector<std::string>{"ta_da"}));
    EXPECT_EQ(resources.requested.size(), 1u);
}

// The match goes by the clip's own name, not its repository key. The alias leads to "victory",
// which is the name of the clip stored under "fanfare". That clip is then also stored under
// "victory_alias", so the request plays without a load, and the play is recorded as "victory".
TEST_F(SoundRig, AClipKnownUnderAnotherNameIsAddedUnderTheRequestedOneInsteadOfLoaded) {
    repository.Add("fanfare", std::make_shared<platform::AudioClip>("victory", 3.0f));
    resources.clipNames["victory_alias"] = "victory";
    sound.PlaySound("victory_alias", SoundType::SFX);
    EXPECT_TRUE(resources.requested.empty());
    sound.TimedUpdate(0.016f, false);
    EXPECT_EQ(Played("SFX"), (std::vector<std::string>{"victory"}));
    EXPECT_TRUE(repository.Contains("victory_alias"));
}

TEST_F(SoundRig, ABusyChannelDropsTheRequestAndEndsTheFrameSoLaterRequestsWait) {
    AddClip("a");
    AddClip("b");
    AddClip("c");
    const auto ui = Group("UI");
    ui[0]->SetClip(std::make_shared<platform::AudioClip>("long", 60));
    ui[0]->Play(); // one of the two UI voices is busy
    sound.PlaySound("a", SoundType::Ui);
    sound.PlaySound("b", SoundType::Ui);
    sound.PlaySound("c", SoundType::Ui);
    // "a" takes the one free voice. "b" finds none, is logged and thrown away, and the update ends
    // there, which leaves "c" untouched in the queue.
    sound.TimedUpdate(0.016f, false);
    EXPECT_EQ(ui[1]->Plays().size(), 1u);
    EXPECT_EQ(ui[1]->Plays()[0].clip, "a");
    EXPECT_TRUE(log.Contains("[Sound] Audiosource not found"));
    EXPECT_EQ(sound.QueuedRequests(), 1u); // "c" waits for the next frame

    // Frees the voice "a" was using, so "c" finds a source in the next update. "b" does not come
    // back.
    ui[1]->Stop();
    sound.TimedUpdate(0.016f, false);
    EXPECT_EQ(ui[1]->Plays().back().clip, "c");
}

// Pitch moves by a twelfth around 1 for Dino sounds: a draw of 1 gives 13/12 and a draw of 2 gives
// 11/12.
TEST_F(SoundRig, DinoCallsVaryInPitchOtherChannelsDoNotAndCancelStopsANamedClip) {
    AddClip("roar");
    AddClip("birds");
    // Holds one value for each of the two Dino plays. A third draw would call front() on an empty
    // vector, so the sound on the other channel must not draw.
    std::vector<std::int32_t> draws{1, 2};
    sound.SetRandomRange([&](std::int32_t, std::int32_t) {
        const std::int32_t next = draws.front();
        draws.erase(draws.begin());
        return next;
    });
    sound.PlaySound("roar", SoundType::Dino);
    sound.PlaySound("roar", SoundType::Dino);
    // A Master request has no group of its own in this check: it plays on an SFX source, at pitch
    // 1 and with its loop flag passed on.
    sound.PlaySound(server::PlaySoundRequest("birds", SoundType::Master, 1.0f, true));
    sound.TimedUpdate(0.016f, false);
    const auto dino = Group("Dino");
    EXPECT_FLOAT_EQ(dino[0]->Plays()[0].pitch, 13.0f / 12.0f);
    EXPECT_FLOAT_EQ(dino[1]->Plays()[0].pitch, 11.0f / 12.0f);
    const auto sfx = Group("SFX");
    EXPECT_FLOAT_EQ(sfx[0]->Plays()[0].pitch, 1.0f);
    EXPECT_TRUE(sfx[0]->Plays()[0].loop);

    // Cancelling goes by clip name. It stops the source and also clears its clip, and the roar on
    // the Dino source carries on.
    sound.CancelSound("birds");
    EXPECT_FALSE(sfx[0]->IsPlaying());
    EXPECT_EQ(sfx[0]->Clip(), nullptr);
    EXPECT_TRUE(dino[0]->IsPlaying());
}

// Stands in for the sound manager and keeps each call with its arguments in order, so the
// component tests need no mixer or clips.
struct RecordingSound : server::ISoundManager {
    void PlaySound(const std::string& name, SoundType type) override { played.emplace_back(name, type); }
    void RestoreAudioSettings(bool deviceWasChanged) override { restores.push_back(deviceWasChanged); }
    std::vector<std::pair<std::string, SoundType>> played;
    std::vector<bool> restores;
};

// The listener is deaf until its first frame, because it looks up the audio output when it starts.
// Both services therefore have to be in the locator before the loop is stepped. After that each
// change is passed on with its flag, and destroying the object ends the subscription.
TEST(SoundDeviceChangeListenerTest, AnOutputChangeRestoresTheSoundSettingsUntilTheListenerIsGone) {
    testing::FakeServiceLocator locator;
    RecordingSound sound;
    locator.Provide<server::ISoundManager>(&sound);
    platform::AudioOutput output;
    locator.Provide<platform::AudioOutput>(&output);
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    auto& object = graph.CreateObject("Sound");
    object.AddComponent<presentation::SoundDeviceChangeListener>(); // finds the output when it starts
    output.RaiseConfigurationChanged(true);
    EXPECT_TRUE(sound.restores.empty()) << "not started yet";
    loop.Step(0.1f);
    output.RaiseConfigurationChanged(true);
    output.RaiseConfigurationChanged(false);
    EXPECT_EQ(sound.restores, (std::vector<bool>{true, false}));
    // The output outlives the listener here, so a subscription left behind would show up as a
    // third restore.
    graph.Destroy(object);
    loop.Step(0.1f);
    output.RaiseConfigurationChanged(true);
    EXPECT_EQ(sound.restores.size(), 2u) << "a destroyed listener still restored";
}

TEST(PlayUISoundTest, ADisabledControlStaysSilentUnlessAskedAndTheDefaultClickIsUsed) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    RecordingSound sound;
    platform::PointerEventData click;
    struct Case {
        bool interactable;
        bool playAnyway;
        std::string overwrite;
        std::vector<std::string> expected;
    };
    // An empty overwrite name selects the default clip. A control that is not interactable plays
    // nothing unless the component is told to play anyway, and then the default applies again.
    const Case cases[] = {{true, false, "", {"back-button-03"}},
                          {true, false, "pin_click", {"pin_click"}},
                          {false, false, "", {}},
                          {false, true, "", {"back-button-03"}}};
    for (const Case& c : cases) {
        sound.played.clear();
        auto& object = graph.CreateObject("Button");
        object.AddComponent<platform::Button>().SetInteractable(c.interactable);
        auto& ui = object.AddComponent<presentation::PlayUISound>();
        ui.SetSoundManager(&sound);
        ui.SetOverwriteSound(c.overwrite);
        ui.SetPlaySoundWhileNotInteractable(c.playAnyway);
        ui.OnPointerClick(click);
        std::vector<std::string> names;
        for (const auto& [name, type] : sound.played) {
            names.push_back(name);
            // The click is requested on the SFX channel, not the Ui one, so it follows the SFX
            // volume.
            EXPECT_EQ(type, SoundType::SFX);
        }
        EXPECT_EQ(names, c.expected) << c.interactable << c.playAnyway;
    }
}

} // namespace
} // namespace mirelon
