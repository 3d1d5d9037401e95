/*
 * Hands the catalogue two callbacks that register ready-made instances for audio output and animal
 * need effects, and adds the sound manager as a singleton. The callbacks build their objects only
 * when they are run with a service manager.
 */
#include "presentation/PresentationServices.h"

#include "content/resources/IResourceManager.h"
#include "content/resources/Repositories.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/audio/AudioMixer.h"
#include "presentation/effects/AnimalEffects.h"
#include "presentation/sound/SoundManager.h"

#include <memory>

namespace mirelon::presentation {

void AddPresentationServices(kernel::ServiceCatalog& catalog, PresentationPlatform platform) {
    // The capture copies the struct, but its mixer and output are references, so both must still
    // exist when this runs.
    catalog.AddInstances([platform](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto output = std::make_shared<SoundOutput>();
        output->Mixer = &platform.Mixer;
        if (platform.Sources) {
            output->Sources = platform.Sources();
        }
        services.RegisterInstance<SoundOutput>(std::nullopt, output.get());
        services.RegisterInstance<platform::AudioMixer>(std::nullopt, &platform.Mixer);
        services.RegisterInstance<platform::AudioOutput>(std::nullopt, &platform.Output);
        // Only a bare pointer was registered; this return passes on the sole owner, without which
        // the object would die here.
        return output;
    });
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto needEffects =
            std::make_shared<AnimalNeedEffectPublisher>(kernel::Later<kernel::IMessageBus>(services));
        services.RegisterInstance<movement::IAnimalNeedEffects>(std::nullopt, needEffects.get());
        return needEffects;
    });
    catalog.AddSingleton<server::ISoundManager, SoundManager>("ISoundManager");
}

} // namespace mirelon::presentation
