#pragma once

#include "content/resources/IManifestLoader.h"
#include "content/resources/IResourceTypeHandler.h"
#include "content/resources/LoaderCollection.h"
#include "kernel/services/ServiceManager.h"

namespace mirelon::content {

class IContentHost;
class IGraphSerializerFactory;

// Loads manifests: the kernel's main one and, as the "manifest" type handler, nested ones.
class ManifestLoader : public IManifestLoader, public IResourceTypeHandler {
public:
    using Inject = kernel::Inject<IGraphSerializerFactory, IContentHost>;
    ManifestLoader(IGraphSerializerFactory& serializers, IContentHost& host);

    void AddLoader(const std::string& elementName, IGraphLoader* loader) override;
    void LoadManifest(const std::string& data, bool isLastManifest) override;
    // A nested manifest handed over as a loaded text; never the last one.
    platform::Routine Handle(ResourceDefinitionPtr def, LoadedData data) override;

    LoaderCollection& ManifestLoaders() { return _loaders; }

private:
    IGraphSerializerFactory& _serializers;
    IContentHost& _host;
    LoaderCollection _loaders;
};

} // namespace mirelon::content
