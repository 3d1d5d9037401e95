/*
 * Builds the mixer and the ten voices that sounds are played on. CreateSoundObject looks up groups
 * by name in the mixer it is given, so the names in its table have to match those MakeGameMixer
 * registers.
 */
#include "presentation/sound/SoundScene.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneGraph.h"

#include <string>
#include <utility>

namespace mirelon::presentation {

std::unique_ptr<platform::AudioMixer> MakeGameMixer() {
    return std::make_unique<platform::AudioMixer>(
        "GameMixer", std::vector<std::string>{"UI", "Dino", "Music", "SFX"},
        std::vector<std::string>{"MasterVolume", "MusicVolume", "UIVolume", "DinoVolume", "SFXVolume"});
}

std::vector<platform::AudioSource*> CreateSoundObject(platform::SceneGraph& graph,
                                                      platform::AudioMixer& mixer) {
    struct Voices {
        const char* group;
        int count;
        bool loop;
    };
    // The row order fixes the order of the returned list: UI at indices 0 and 1, Dino at 2 to 4,
    // Music at 5, SFX at 6 to 9.
    constexpr Voices layout[] = {{"UI", 2, false}, {"Dino", 3, false}, {"Music", 1, true}, {"SFX", 4, false}};
    platform::SceneObject& sound = graph.CreateObject("Sound");
    std::vector<platform::AudioSource*> sources;
    for (const Voices& voices : layout) {
        for (int i = 0; i < voices.count; ++i) {
            auto& source = sound.AddComponent<platform::AudioSource>();
            source.SetOutputAudioMixerGroup(mixer.FindGroup(voices.group));
            source.SetLoop(voices.loop);
            sources.push_back(&source);
        }
    }
    return sources;
}

} // namespace mirelon::presentation
