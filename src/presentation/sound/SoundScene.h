#pragma once

#include <memory>
#include <vector>

namespace mirelon::platform {
class AudioMixer;
class AudioSource;
class SceneGraph;
} // namespace mirelon::platform

namespace mirelon::presentation {

// The game's mixer: groups "UI", "Dino", "Music", "SFX" and the exposed volumes "MasterVolume",
// "MusicVolume", "UIVolume", "DinoVolume", "SFXVolume".
std::unique_ptr<platform::AudioMixer> MakeGameMixer();

// The scene object "Sound" with the fixed voices of each group (two UI, three Dino, one Music,
// four SFX; the Music voice loops), routed to the mixer's groups. Returns them in that order.
std::vector<platform::AudioSource*> CreateSoundObject(platform::SceneGraph& graph,
                                                      platform::AudioMixer& mixer);

} // namespace mirelon::presentation
