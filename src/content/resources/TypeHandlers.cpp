/*
 * Turns loaded prefab assets into repository entries. An asset that is already a prefab is cast
 * and added; a text asset, when there is a pool, is parsed as a JSON body template, checked,
 * stored in the pool and then represented by a prefab built from it. The repository entry goes
 * under the definition's name, while the pool's template goes under the text asset's own name.
 */
#include "content/resources/TypeHandlers.h"

#include "content/resources/GameObjectPool.h"
#include "platform/json/ObjectModel.h"

#include <exception>
#include <nlohmann/json.hpp>

namespace mirelon::content {
namespace {

platform::Vector3 VectorOf(const nlohmann::json& node, const char* key) {
    // A missing key gives the default vector, but a key present with null or the wrong length
    // throws.
    if (!node.contains(key)) {
        return {};
    }
    const auto& v = node.at(key);
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        throw std::runtime_error(std::string("\"") + key + "\" must be three numbers");
    }
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

} // namespace

platform::Routine PrefabTypeHandler::Handle(ResourceDefinitionPtr def, LoadedData data) {
    if (auto* list = std::get_if<AssetList>(&data)) {
        for (const AssetPtr& asset : *list) {
            AddOne(def->Name, asset);
        }
    } else {
        try {
            // The catch also covers std::get when the data holds neither alternative.
            AddOne(def->Name, std::get<AssetPtr>(data));
        } catch (const std::exception&) {
            platform::EngineLog::Error("Error in PrefabTypeHandler for Definition " + def->Name);
        }
    }
    co_await platform::NextFrame();
}

void PrefabTypeHandler::AddOne(const std::string& name, const AssetPtr& asset) {
    // Without a pool, a text asset falls through to Cast and ends in std::bad_cast, as does a null
    // asset.
    if (const auto* text = dynamic_cast<const platform::TextAsset*>(asset.get()); text != nullptr && _pool) {
        if (auto prefab = ReadBodyTemplate(*text)) {
            Add(name, std::move(prefab));
        }
        return;
    }
    Add(name, Cast(asset));
}

std::shared_ptr<platform::Prefab> PrefabTypeHandler::ReadBodyTemplate(const platform::TextAsset& text) {
    const std::string& name = text.Name();
    // Parse and shape errors are caught here, so one refused template in a list does not stop the
    // assets after it.
    try {
        nlohmann::json tree = platform::json::Parse(text.Text());
        if (!tree.is_object()) {
            throw std::runtime_error("a body template is a JSON object");
        }
        std::vector<std::string> children;
        if (tree.contains("children")) {
            if (!tree.at("children").is_array()) {
                throw std::runtime_error("\"children\" must be a list");
            }
            // A plain name stands for an object of that name without components.
            for (auto& child : tree.at("children")) {
                if (child.is_string()) {
                    // The tree itself is rewritten, so the pool receives objects only: ["Wheel"]
                    // is stored as [{"name":"Wheel"}].
                    child = nlohmann::json{{"name", child.get<std::string>()}};
                }
                if (!child.is_object() || !child.contains("name") || !child.at("name").is_string()) {
                    throw std::runtime_error("a child must be a name or an object with a \"name\"");
                }
                children.push_back(child.at("name").get<std::string>());
            }
        }
        const platform::Vector3 euler = VectorOf(tree, "rotation");
        auto prefab = std::make_shared<platform::Prefab>(
            name, VectorOf(tree, "position"), platform::Quaternion::Euler(euler.x, euler.y, euler.z),
            std::move(children));
        // Storing comes after the position, rotation and children have been read, so a tree with a
        // malformed one never reaches the pool. If storing throws, the prefab is dropped too.
        _pool->StoreTemplate(name, tree.dump());
        return prefab;
    } catch (const std::exception& e) {
        platform::EngineLog::Error("[Resources] body template \"" + name + "\" refused: " + e.what());
        return nullptr;
    }
}

} // namespace mirelon::content
