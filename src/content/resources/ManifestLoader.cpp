/*
 * Parses manifest text and runs its elements through the loader collection, both for direct calls
 * and for manifests that arrive as loaded resources.
 */
#include "content/resources/ManifestLoader.h"

#include "content/resources/IContentHost.h"
#include "content/xml/IGraphSerializerFactory.h"

#include <stdexcept>

namespace mirelon::content {
ManifestLoader::ManifestLoader(IGraphSerializerFactory& serializers, IContentHost& host)
    : _serializers(serializers), _host(host), _loaders(_host) {}

void ManifestLoader::AddLoader(const std::string& elementName, IGraphLoader* loader) {
    _loaders.AddLoader(elementName, loader);
}

void ManifestLoader::LoadManifest(const std::string& data, bool isLastManifest) {
    GraphNode root(_serializers.CreateSerializer("manifest", data));
    _host.StartRoutine(_loaders.Load(std::move(root), nullptr, isLastManifest));
}

platform::Routine ManifestLoader::Handle(ResourceDefinitionPtr def, LoadedData data) {
    const platform::TextAsset* text = nullptr;
    std::string shown = "(a sequence)";
    if (const auto* single = std::get_if<AssetPtr>(&data)) {
        text = dynamic_cast<const platform::TextAsset*>(single->get());
        shown = *single ? std::string(platform::AssetKindName((*single)->Kind())) + " " + (*single)->Name()
                        : "null";
    }
    // A sequence, a null asset and an asset of another kind all leave text null and end here.
    if (text == nullptr) {
        throw std::invalid_argument("wrong type of data, \n" + def->Name + "\n" + shown +
                                    " (parameter 'data')");
    }
    // Passing false keeps a nested manifest from ending the manifest phase; its element loaders
    // still join the shared pending list, which the last manifest waits on.
    LoadManifest(text->Text(), false);
    co_await platform::NextFrame();
}

} // namespace mirelon::content
