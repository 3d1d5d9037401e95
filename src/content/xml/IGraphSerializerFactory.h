#pragma once

#include "content/xml/IGraphSerializer.h"

#include <string>

namespace mirelon::content {

class IGraphSerializerFactory {
public:
    virtual ~IGraphSerializerFactory() = default;

    // A new document with one empty top-level element.
    virtual IGraphSerializer::Ptr CreateSerializer(const std::string& rootNodeName) = 0;
    // Parses data; text that is not a well-formed document with that top-level element is
    // logged and throws XmlParseError.
    virtual IGraphSerializer::Ptr CreateSerializer(const std::string& rootNodeName,
                                                   const std::string& data) = 0;
    // The node's whole document as base64 of an LZMA-alone packed UTF-8 text.
    virtual std::string PackBase64(const IGraphSerializer& dataNode) = 0;
    virtual IGraphSerializer::Ptr UnpackBase64(const std::string& data, const std::string& rootNode) = 0;
};

} // namespace mirelon::content
