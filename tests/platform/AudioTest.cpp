/*
 * Checks audio mixers, sources and output notifications by state and by record. Sources move on
 * with the frame loop's steps, while a scheduled start is measured on a separate clock that the
 * test sets by hand. A test with a scheduled sound therefore advances both, since the one tells
 * the time and the other updates the sources. Plays, schedules and accepted parameter changes are
 * kept in lists, which the tests read after the sound itself has ended.
 */
#include "platform/assets/Asset.h"
#include "platform/audio/AudioClock.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"

#include <gtest/gtest.h>
#include <memory>

namespace platform = mirelon::platform;

TEST(AudioMixerTest, ExposedParametersAreSetByNameAndUnknownOnesAreRefused) {
    platform::AudioMixer mixer("Main", {"UI", "SFX"}, {"MasterVolume", "SFXVolume"});
    EXPECT_EQ(mixer.GetFloat("SFXVolume"), 0.0f);
    EXPECT_TRUE(mixer.SetFloat("SFXVolume", -20.0f));
    EXPECT_FALSE(mixer.SetFloat("Reverb", 1.0f));
    EXPECT_EQ(mixer.GetFloat("SFXVolume"), -20.0f);
    EXPECT_FALSE(mixer.GetFloat("Reverb").has_value());
    // The refused "Reverb" leaves no entry behind.
    ASSERT_EQ(mixer.ParameterJournal().size(), 1u);
    EXPECT_EQ(mixer.ParameterJournal()[0].name, "SFXVolume");
    ASSERT_NE(mixer.FindGroup("UI"), nullptr);
    EXPECT_EQ(&mixer.FindGroup("UI")->Mixer(), &mixer);
    EXPECT_EQ(mixer.FindGroup("Music"), nullptr);
}

TEST(AudioSourceTest, PlaysUntilTheClipEndsLoopsKeepGoingAndEveryStartIsRecorded) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& sound = graph.CreateObject("Sound");
    auto& once = sound.AddComponent<platform::AudioSource>();
    auto& looping = sound.AddComponent<platform::AudioSource>();
    auto& empty = sound.AddComponent<platform::AudioSource>();
    once.SetClip(std::make_shared<platform::AudioClip>("click", 0.5f));
    // At double speed the 0.5 s clip lasts 0.25 s: the first step reaches 0.4 s, and the second
    // would reach 0.6 s and so ends it.
    once.SetPitch(2.0f);
    looping.SetClip(std::make_shared<platform::AudioClip>("birds", 1.0f));
    looping.SetLoop(true);

    once.Play();
    looping.Play();
    // No clip is set, so this neither starts nor records a play.
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
    loop.Step(0.2f); // 0.4 s of the clip at pitch 2
    EXPECT_TRUE(once.IsPlaying());
    loop.Step(0.1f);
    EXPECT_FALSE(once.IsPlaying());
    loop.Step(1.0f);
    EXPECT_TRUE(looping.IsPlaying());
    // 0.2 + 0.1 + 1.0 = 1.3 s of play, wrapped around the 1 s clip.
    EXPECT_NEAR(looping.Time(), 0.3f, 1e-4f);

    looping.Stop();
    EXPECT_FALSE(looping.IsPlaying());
    ASSERT_EQ(once.Plays().size(), 1u);
    EXPECT_EQ(once.Plays()[0].clip, "click");
    EXPECT_EQ(once.Plays()[0].pitch, 2.0f);
    EXPECT_TRUE(looping.Plays()[0].loop);
    EXPECT_TRUE(empty.Plays().empty());
}

TEST(AudioSourceTest, AScheduledPlayStartsOnTheAudioClockFromTheSetPositionSoClipsChainWithoutAGap) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::ManualAudioClock clock;
    platform::SceneObject& sound = graph.CreateObject("Sound");
    auto& first = sound.AddComponent<platform::AudioSource>();
    auto& second = sound.AddComponent<platform::AudioSource>();
    first.SetClip(std::make_shared<platform::AudioClip>("start", 2.0f));
    second.SetClip(std::make_shared<platform::AudioClip>("loop", 1.0f));

    clock.Set(10.0);
    first.SetTime(0.8f); // from 40 %
    first.PlayScheduled(10.0, clock);
    // The first clip has 2.0 - 0.8 = 1.2 s left and ends at 10.0 + 1.2 = 11.2, exactly where this
    // one takes over.
    second.PlayScheduled(11.2, clock);
    EXPECT_TRUE(first.IsPlaying()); // its time has come
    EXPECT_FALSE(second.IsPlaying());
    EXPECT_TRUE(second.IsScheduled());

    clock.Advance(1.25);
    loop.Step(1.25f);
    EXPECT_FALSE(first.IsPlaying()); // 0.8 + 1.25 is past its end
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_NEAR(second.Time(), 0.05f, 1e-4f); // started at 11.2 although noticed at 11.25

    ASSERT_EQ(first.Schedules().size(), 1u);
    EXPECT_EQ(first.Schedules()[0].clip, "start");
    EXPECT_DOUBLE_EQ(first.Schedules()[0].dspTime, 10.0);
    EXPECT_FLOAT_EQ(first.Schedules()[0].position, 0.8f);
    EXPECT_EQ(second.Plays().size(), 1u);

    // Stopping drops a schedule that has not started; a position is kept within the clip.
    second.SetTime(5.0f);
    // 5.0 is cut to the clip's length of 1 s.
    EXPECT_FLOAT_EQ(second.Time(), 1.0f);
    second.PlayScheduled(20.0, clock);
    second.Stop();
    // Past the dropped start time of 20, so a schedule that survived Stop would start in the next
    // step.
    clock.Set(21.0);
    loop.Step(0.1f);
    EXPECT_FALSE(second.IsPlaying());
    EXPECT_EQ(second.Plays().size(), 1u);
}

TEST(AudioOutputTest, ConfigurationChangesReachListenersUntilTheyUnsubscribe) {
    platform::AudioOutput output;
    int calls = 0;
    bool lastFlag = false;
    {
        // The callback stays registered as long as the returned object lives; its destruction at
        // the end of the block unsubscribes, so the second raise leaves calls at 1 and lastFlag at
        // true.
        auto subscription = output.OnConfigurationChanged([&](bool changed) {
            ++calls;
            lastFlag = changed;
        });
        output.RaiseConfigurationChanged(true);
    }
    output.RaiseConfigurationChanged(false);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(lastFlag);
}
