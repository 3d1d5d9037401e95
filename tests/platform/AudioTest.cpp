#include "platform/assets/Asset.h"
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
    once.SetPitch(2.0f);
    looping.SetClip(std::make_shared<platform::AudioClip>("birds", 1.0f));
    looping.SetLoop(true);

    once.Play();
    looping.Play();
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
    loop.Step(0.2f); // 0.4 s of the clip at pitch 2
    EXPECT_TRUE(once.IsPlaying());
    loop.Step(0.1f);
    EXPECT_FALSE(once.IsPlaying());
    loop.Step(1.0f);
    EXPECT_TRUE(looping.IsPlaying());
    EXPECT_NEAR(looping.Time(), 0.3f, 1e-4f);

    looping.Stop();
    EXPECT_FALSE(looping.IsPlaying());
    ASSERT_EQ(once.Plays().size(), 1u);
    EXPECT_EQ(once.Plays()[0].clip, "click");
    EXPECT_EQ(once.Plays()[0].pitch, 2.0f);
    EXPECT_TRUE(looping.Plays()[0].loop);
    EXPECT_TRUE(empty.Plays().empty());
}

TEST(AudioOutputTest, ConfigurationChangesReachListenersUntilTheyUnsubscribe) {
    platform::AudioOutput output;
    int calls = 0;
    bool lastFlag = false;
    {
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
