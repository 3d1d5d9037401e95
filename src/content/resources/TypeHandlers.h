#pragma once

#include "content/resources/IResourceTypeHandler.h"
#include "content/resources/Repositories.h"
#include "platform/core/Log.h"

#include <string>
#include <typeinfo>

namespace mirelon::content {

class GameObjectPool;

// Adds each loaded object of its kind to its repository under the definition's name. In a
// sequence an object of another kind ends the routine with std::bad_cast; a single object of
// another kind is logged with the handler's error line.
template <class TRepository, class TAsset> class AssetTypeHandler : public IResourceTypeHandler {
public:
    AssetTypeHandler(TRepository& repository, std::string errorLine)
        : _repository(repository), _errorLine(std::move(errorLine)) {}

    platform::Routine Handle(ResourceDefinitionPtr def, LoadedData data) override {
        if (auto* list = std::get_if<AssetList>(&data)) {
            for (const AssetPtr& asset : *list) {
                Add(def->Name, Cast(asset));
            }
        } else {
            try {
                Add(def->Name, Cast(std::get<AssetPtr>(data)));
            } catch (const std::exception&) {
                platform::EngineLog::Error(_errorLine + def->Name);
            }
        }
        co_await platform::NextFrame();
    }

protected:
    static std::shared_ptr<TAsset> Cast(const AssetPtr& asset) {
        auto typed = std::dynamic_pointer_cast<TAsset>(asset);
        if (!typed) {
            throw std::bad_cast();
        }
        return typed;
    }
    void Add(const std::string& name, std::shared_ptr<TAsset> asset) {
        if constexpr (std::is_same_v<TRepository, TextureRepository>) {
            _repository.Add(name, {std::move(asset)});
        } else {
            _repository.Add(name, std::move(asset));
        }
    }

    TRepository& _repository;

private:
    std::string _errorLine;
};

// Prefabs from the catalogue, and body templates: a prefab stored as a text asset is a scene
// template (components with their fields, named children) that the object pool stores and copies
// for every instance. A body template the scene cannot take (an unknown component class, a bad
// field) is refused at load with an error line naming it, and never reaches the repository: an
// object drawn from it would otherwise lack its components without a word.
class PrefabTypeHandler final : public AssetTypeHandler<PrefabRepository, platform::Prefab> {
public:
    explicit PrefabTypeHandler(PrefabRepository& repository, GameObjectPool* pool = nullptr)
        : AssetTypeHandler(repository, "Error in PrefabTypeHandler for Definition "), _pool(pool) {}

    platform::Routine Handle(ResourceDefinitionPtr def, LoadedData data) override;

private:
    void AddOne(const std::string& name, const AssetPtr& asset);
    // The prefab of a body template, after the pool has stored its tree; null when refused.
    std::shared_ptr<platform::Prefab> ReadBodyTemplate(const platform::TextAsset& text);

    GameObjectPool* _pool;
};

class MaterialTypeHandler final : public AssetTypeHandler<MaterialRepository, platform::Material> {
public:
    explicit MaterialTypeHandler(MaterialRepository& repository)
        : AssetTypeHandler(repository, "Error in MaterialTypeHandler for Definition ") {}
};

class ShaderTypeHandler final : public AssetTypeHandler<ShaderRepository, platform::Shader> {
public:
    explicit ShaderTypeHandler(ShaderRepository& repository)
        : AssetTypeHandler(repository, "Error in shadertypehandler for def ") {}
};

// A texture is stored as a sprite definition holding just that texture.
class TextureTypeHandler final : public AssetTypeHandler<TextureRepository, platform::Texture> {
public:
    explicit TextureTypeHandler(TextureRepository& repository)
        : AssetTypeHandler(repository, "Error in TextureTypeHandler for Definition ") {}
};

// Clips of a sequence go under the definition's name; a single clip under name + "." + the
// clip's own name. Nothing is caught.
class SoundResourceTypeHandler final : public IResourceTypeHandler {
public:
    explicit SoundResourceTypeHandler(SoundRepository& repository) : _repository(repository) {}

    platform::Routine Handle(ResourceDefinitionPtr def, LoadedData data) override {
        if (auto* list = std::get_if<AssetList>(&data)) {
            for (const AssetPtr& asset : *list) {
                _repository.Add(def->Name, Clip(asset));
            }
        } else {
            auto clip = Clip(std::get<AssetPtr>(data));
            _repository.Add(def->Name + "." + clip->Name(), clip);
        }
        co_await platform::NextFrame();
    }

private:
    static std::shared_ptr<platform::AudioClip> Clip(const AssetPtr& asset) {
        auto clip = std::dynamic_pointer_cast<platform::AudioClip>(asset);
        if (!clip) {
            throw std::bad_cast();
        }
        return clip;
    }

    SoundRepository& _repository;
};

} // namespace mirelon::content
