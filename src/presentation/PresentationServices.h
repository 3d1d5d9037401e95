#pragma once

#include <functional>
#include <vector>

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::platform {
class AudioMixer;
class AudioOutput;
class AudioSource;
} // namespace mirelon::platform

namespace mirelon::presentation {

// What the presentation layer needs of the platform. Must outlive the scene root.
struct PresentationPlatform {
    platform::AudioMixer& Mixer;
    platform::AudioOutput& Output;
    // The audio sources of the scene's sound object, asked for once when the services are built.
    std::function<std::vector<platform::AudioSource*>()> Sources;
};

// The presentation layer's entries of the registration list (the sound service) and, before the
// list, the mixer, the sources and the audio output it is handed.
void AddPresentationServices(kernel::ServiceCatalog& catalog, PresentationPlatform platform);

} // namespace mirelon::presentation
