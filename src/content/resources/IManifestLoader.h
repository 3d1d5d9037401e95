#pragma once

#include <string>

namespace mirelon::content {

class IGraphLoader;

class IManifestLoader {
public:
    virtual ~IManifestLoader() = default;
    virtual void AddLoader(const std::string& elementName, IGraphLoader* loader) = 0;
    // Parses data (a parse failure is thrown before anything starts) and starts the manifest
    // routine; returns at once.
    virtual void LoadManifest(const std::string& data, bool isLastManifest) = 0;
};

} // namespace mirelon::content
