#pragma once

#include "content/resources/Definitions.h"
#include "content/resources/IResourceManager.h"
#include "content/resources/ResourceMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceManager.h"
#include "platform/assets/Asset.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::content {

// A repository of loaded assets of one kind by name; every addition is announced with a
// ResourceMessage carrying the name.
template <class TAsset> class AssetRepository : public Definitions<std::string, std::shared_ptr<TAsset>> {
public:
    using Inject = kernel::Inject<kernel::IMessageBus>;
    explicit AssetRepository(kernel::IMessageBus& bus) : _messageBus(bus) {}

    void Add(const std::string& name, std::shared_ptr<TAsset> asset) {
        this->AddDefinition(name, std::move(asset));
        _messageBus.Publish(ResourceMessage(_sender, name));
    }

private:
    kernel::IMessageBus& _messageBus;
    kernel::MessageSender _sender{this};
};

class PrefabRepository : public AssetRepository<platform::Prefab> {
public:
    using AssetRepository::AssetRepository;
};
class ShaderRepository : public AssetRepository<platform::Shader> {
public:
    using AssetRepository::AssetRepository;
};
class MaterialRepository : public AssetRepository<platform::Material> {
public:
    using AssetRepository::AssetRepository;
};
// The clips by name. One clip may be known under several names (resources whose definitions
// name the same clip); ContainsDuplicate finds it under another name and adds it under this one.
class SoundRepository : public AssetRepository<platform::AudioClip> {
public:
    using Inject = kernel::Inject<kernel::IMessageBus, kernel::Optional<IResourceManager>>;
    explicit SoundRepository(kernel::IMessageBus& bus, IResourceManager* resourceManager = nullptr)
        : AssetRepository(bus), _resourceManager(resourceManager) {}

    // The name of the clip the resource definition of name names, or none.
    std::optional<std::string> GetClipName(const std::string& name) const;
    bool ContainsDuplicate(const std::string& name);

private:
    IResourceManager* _resourceManager;
};

// A texture as the UI and the ground meshes use it.
struct SpriteDefinition {
    std::vector<std::shared_ptr<platform::Texture>> Textures;
};

class TextureRepository : public Definitions<std::string, SpriteDefinition> {
public:
    using Inject = kernel::Inject<kernel::IMessageBus>;
    explicit TextureRepository(kernel::IMessageBus& bus) : _messageBus(bus) {}
    void Add(const std::string& name, std::vector<std::shared_ptr<platform::Texture>> textures) {
        AddDefinition(name, SpriteDefinition{std::move(textures)});
        _messageBus.Publish(ResourceMessage(_sender, name));
    }

private:
    kernel::IMessageBus& _messageBus;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::content
