/*
 * Turns one "gameobjects" manifest element into definitions and passes them to the factory
 * manager. Reading is separate from handing over: the whole element is parsed into a list first,
 * with number and footprint problems logged and replaced by a default or by no footprint. Each
 * definition is then handed over by itself, so a refused one does not hold back those after it.
 * The callback runs one frame later, even when reading stopped with an exception.
 */
#include "park/definitions/GameObjectDefinitionsLoader.h"

#include "content/resources/IManifestLoader.h"
#include "park/factories/IFactoryManager.h"
#include "platform/core/Log.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/grid/CellSet.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <system_error>

namespace mirelon::park {
namespace {

using Component = world::GameObjectDefinition::Component;

// Gives a view into the caller's text, so that text must outlive the result; blank input gives an
// empty view.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Invariant-culture numbers: a decimal point, an optional sign, surrounding blanks allowed.
template <class T> std::optional<T> ParseNumber(std::string_view text) {
    text = Trimmed(text);
    // std::from_chars accepts a minus sign but no plus, so a leading plus is dropped here: "+5"
    // parses as 5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12px" fails at the "p", and "1.5" read as an integer fails
    // at the point. A value outside the range of T fails through the error code.
    if (error != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Reads one number attribute of `node`, which belongs to the definition `owner` (empty for the
// shared components); a value that does not parse is logged and gives the default.
template <class T>
T NumberAttribute(const content::IGraphSerializer& node, std::string_view attribute, T defaultValue,
                  const std::string& owner) {
    // A missing attribute gives the default silently; one that is present but empty goes on to the
    // parser, fails there and is logged.
    if (!node.HasAttribute(attribute)) {
        return defaultValue;
    }
    const std::string text = node.GetAttribute(attribute, "");
    if (const std::optional<T> value = ParseNumber<T>(text)) {
        return *value;
    }
    platform::EngineLog::Warning(
        "[Definitions] " + (owner.empty() ? std::string("shared component") : owner) + ": " + node.Name() +
        " \"" + std::string(attribute) + "\" is not a number: \"" + text + "\"; the default is used");
    return defaultValue;
}

std::shared_ptr<const Component> ReadComponent(const content::IGraphSerializer& node,
                                               const std::string& componentType, const std::string& owner) {
    auto component = std::make_shared<Component>();
    component->Skin = node.GetAttribute("skin", "");
    // Unlike the skin, which falls back to an empty string, a missing state stays distinguishable
    // as no value.
    component->State = node.GetAttribute("state", std::nullopt);
    // The presence of the attribute decides, so an empty overrideType still replaces the element's
    // component type.
    component->Type =
        node.HasAttribute("overrideType") ? node.GetAttribute("overrideType", "") : componentType;
    component->BabyScale = NumberAttribute<float>(node, "babyScale", 1.0f, owner);
    return component;
}

// No footprint is larger than the park grid; a larger one in a manifest would only cost memory.
constexpr std::int32_t MaxFootprintSide = 512;

// A rectangle at (x, y), and a second one of the same size at (x2, y2) when either is given.
std::optional<world::CellSet> ReadCellSet(const content::IGraphSerializer* node, const std::string& owner) {
    if (node == nullptr) {
        return std::nullopt;
    }
    const auto x = NumberAttribute<std::int32_t>(*node, "x", 0, owner);
    const auto y = NumberAttribute<std::int32_t>(*node, "y", 0, owner);
    const auto width = NumberAttribute<std::int32_t>(*node, "width", 1, owner);
    const auto height = NumberAttribute<std::int32_t>(*node, "height", 1, owner);
    // A side of 512 passes and 513 drops the footprint. The check stands before the cells are
    // added, so the memory for an oversized rectangle is never taken.
    if (width > MaxFootprintSide || height > MaxFootprintSide) {
        platform::EngineLog::Warning("[Definitions] " + owner + ": " + node->Name() + " of " +
                                     std::to_string(width) + " x " + std::to_string(height) +
                                     " is larger than the park and is left out");
        return std::nullopt;
    }
    world::CellSet cells;
    try {
        cells.Add(x, y, width, height);
        // Either attribute triggers the second rectangle and the other then counts as 0, not as
        // the first rectangle's coordinate: x=3, y=4, x2=8 puts the second one at (8, 0).
        if (node->HasAttribute("x2") || node->HasAttribute("y2")) {
            cells.Add(NumberAttribute<std::int32_t>(*node, "x2", 0, owner),
                      NumberAttribute<std::int32_t>(*node, "y2", 0, owner), width, height);
        }
    } catch (const std::out_of_range& e) {
        // Cells already added go too, so a bad second rectangle also discards the first. The
        // definition itself survives without this footprint.
        platform::EngineLog::Warning("[Definitions] " + owner + ": " + node->Name() +
                                     " leaves the cell range and is left out: " + e.what());
        return std::nullopt;
    }
    return cells;
}

std::vector<std::string> ReadVariants(const content::IGraphSerializer& node, const std::string& childName,
                                      std::string_view attribute) {
    std::vector<std::string> variants;
    for (const auto& child : node.GetChildNodes(childName)) {
        // Each variant is stored as a suffix, so "red" becomes "_red"; a child without the
        // attribute still adds a bare "_".
        variants.push_back("_" + child->GetAttribute(attribute, ""));
    }
    return variants;
}

} // namespace

GameObjectDefinitionsLoader::GameObjectDefinitionsLoader(
    kernel::Later<IInitializableFactoryManager> factories, content::IManifestLoader* manifests)
    : _factories(factories) {
    // The manifest loader is optional. Without it the object is not registered for its element,
    // but Load and ReadDefinitions can still be called directly.
    if (manifests != nullptr) {
        manifests->AddLoader(ElementName, this);
    }
}

std::vector<std::shared_ptr<world::GameObjectDefinition>>
GameObjectDefinitionsLoader::ReadDefinitions(const content::IGraphSerializer& element) {
    const std::string gameObjectType = element.GetAttribute("gameObjectType", "");
    const std::string componentType = element.GetAttribute("componentType", "");

    // Shared components are read once, and every definition of the element points to the same
    // const objects.
    std::vector<std::shared_ptr<const Component>> shared;
    for (const auto& node : element.GetChildNodes("sharedcomponent")) {
        shared.push_back(ReadComponent(*node, componentType, {}));
    }

    std::vector<std::shared_ptr<world::GameObjectDefinition>> definitions;
    for (const auto& node : element.GetChildNodes("gameobject")) {
        auto definition = std::make_shared<world::GameObjectDefinition>();
        definition->Id = node->GetAttribute("id", "");
        // This refers to the string inside the definition, so the id must be read before any
        // attribute whose warning names the owner.
        const std::string& owner = definition->Id;
        definition->Type =
            node->HasAttribute("overrideType") ? node->GetAttribute("overrideType", "") : gameObjectType;
        definition->EatOffset = NumberAttribute<float>(*node, "eatOffset", 0.0f, owner);
        definition->PlayOffset = NumberAttribute<float>(*node, "playOffset", 0.0f, owner);
        definition->ZoomFactor = NumberAttribute<float>(*node, "zoomFactor", 1.0f, owner);
        // A missing child gives a null pointer, which ReadCellSet answers with no footprint. The
        // temporary node lives until the call has returned.
        definition->Occupation = ReadCellSet(node->GetChildNode("occupation").get(), owner);
        definition->BabyOccupation = ReadCellSet(node->GetChildNode("babyoccupation").get(), owner);
        for (const auto& component : node->GetChildNodes("component")) {
            definition->Components.push_back(ReadComponent(*component, componentType, owner));
        }
        // Own components come before the shared ones: own A and B with shared S give A, B, S.
        definition->Components.insert(definition->Components.end(), shared.begin(), shared.end());
        definition->ColorVariants = ReadVariants(*node, "colorvariant", "material");
        definition->ModelVariants = ReadVariants(*node, "modelvariant", "skin");
        definitions.push_back(std::move(definition));
    }
    return definitions;
}

void GameObjectDefinitionsLoader::HandOver(std::shared_ptr<world::GameObjectDefinition> definition) {
    // The manager is resolved at each handover, not in the constructor, so it is needed only once
    // definitions arrive.
    IInitializableFactoryManager* factories = _factories.Get();
    if (factories == nullptr) {
        platform::EngineLog::Error("[Definitions] no factory manager: definition " + definition->Id +
                                   " is left out");
        return;
    }
    // Copied because the definition is moved into the call below, while the handler still has to
    // name it.
    const std::string id = definition->Id;
    try {
        factories->ConditionallyAddGameObjectDefinition(std::move(definition));
    } catch (const std::out_of_range& e) {
        platform::EngineLog::Error("[Definitions] " + id + " is left out: " + e.what());
    }
}

platform::Routine GameObjectDefinitionsLoader::Load(content::GraphNode element,
                                                    std::function<void()> callbackAction,
                                                    bool /*isLastManifest*/) {
    try {
        // The list is complete before the first handover, so an exception during reading hands
        // over nothing, while one during a handover leaves the earlier definitions with their
        // factories.
        for (auto& definition : ReadDefinitions(*element)) {
            HandOver(std::move(definition));
        }
    } catch (const std::exception& e) {
        platform::EngineLog::Error(std::string("[Definitions] \"gameobjects\" element stopped: ") + e.what());
    }
    // Outside the try block, so the wait and the callback also follow a failed element. The
    // callback was taken by value and therefore survives the suspension.
    co_await platform::NextFrame();
    if (callbackAction) {
        callbackAction();
    }
}

} // namespace mirelon::park
