#pragma once

#include "content/xml/IGraphSerializerFactory.h"

#include <cstddef>
#include <stdexcept>

namespace mirelon::content {

class XmlParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses documents with pugixml. Documents come from the asset host, so a document type
// declaration is refused (no DTD, no entities of its own) and the size is capped; packed text
// declares its length, which is capped before anything is allocated.
class XmlGraphSerializerFactory : public IGraphSerializerFactory {
public:
    static constexpr std::size_t MaxDocumentBytes = 8u << 20;
    static constexpr std::size_t MaxPackedTextBytes = 8u << 20;

    IGraphSerializer::Ptr CreateSerializer(const std::string& rootNodeName) override;
    IGraphSerializer::Ptr CreateSerializer(const std::string& rootNodeName, const std::string& data) override;
    std::string PackBase64(const IGraphSerializer& dataNode) override;
    IGraphSerializer::Ptr UnpackBase64(const std::string& data, const std::string& rootNode) override;
};

} // namespace mirelon::content
