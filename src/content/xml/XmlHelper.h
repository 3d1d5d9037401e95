#pragma once

#include "content/xml/IGraphSerializer.h"
#include "platform/json/EnumNames.h"

#include <charconv>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>
#include <utility>

namespace mirelon::content {

class XmlFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "true" or "false" in any letter case, surrounding white space allowed; anything else throws
// XmlFormatError naming the text.
bool ReadBoolean(std::string_view text);

// An element of an XML document. Light handle: several may wrap one element; the document lives
// while any wrapper of it does.
class XmlHelper final : public IGraphSerializer {
public:
    // Throws std::invalid_argument when the node is not an element.
    XmlHelper(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node element);

    std::string Name() const override;
    std::string Text() const override;
    void SetText(const std::string& text) override;
    bool HasAttribute(std::string_view attribute) const override;
    std::optional<std::string> GetAttribute(std::string_view attribute,
                                            std::optional<std::string> defaultValue) const override;
    using IGraphSerializer::GetAttribute;
    void SetAttribute(std::string_view attribute, const std::string& value) override;
    using IGraphSerializer::SetAttribute;
    Ptr FindChildNode(std::string_view name, std::string_view attribute,
                      std::string_view value) const override;
    Ptr GetChildNode(const std::string& xpath) const override;
    Ptr GetChildNode(const std::string& xpath, std::size_t index) const override;
    std::vector<Ptr> GetChildNodes(const std::string& xpath) const override;
    std::vector<Ptr> GetChildNodes() const override;
    Ptr GetParent() const override;
    Ptr CreateChildNode(const std::string& nodeName) override;
    void RemoveChildNode(const IGraphSerializer* serializer) override;
    std::string GetAsString(std::optional<std::string> lineEndings = std::nullopt) const override;

    // (qualified name, value) of every attribute, in document order.
    std::vector<std::pair<std::string, std::string>> GetAttributes() const;
    std::string OuterXml() const;
    std::string InnerXml() const;

    // Typed read: absent gives defaultValue. Enumerations read a decimal number as that member
    // (also one that names no member) and otherwise the member of exactly that name; numbers
    // must be the whole text; booleans as ReadBoolean. A value that does not convert throws
    // XmlFormatError.
    template <class T> T GetAttribute(std::string_view attribute, T defaultValue) const {
        const auto text = GetAttribute(attribute, std::optional<std::string>());
        if (!text) {
            return defaultValue;
        }
        return Convert<T>(*text, attribute);
    }

    pugi::xml_node Element() const { return _xml; }

private:
    template <class T> static T Convert(const std::string& text, std::string_view attribute) {
        if constexpr (std::is_same_v<T, std::string>) {
            return text;
        } else if constexpr (std::is_same_v<T, bool>) {
            return ReadBoolean(text);
        } else if constexpr (std::is_enum_v<T>) {
            std::int32_t number = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
                return static_cast<T>(number);
            }
            if constexpr (platform::json::NamedEnum<T>) {
                for (const auto& member : platform::json::EnumNames<T>::Members) {
                    if (member.name == text) {
                        return member.value;
                    }
                }
            }
            throw XmlFormatError("attribute \"" + std::string(attribute) + "\": \"" + text +
                                 "\" names no member");
        } else {
            T value{};
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
                throw XmlFormatError("attribute \"" + std::string(attribute) + "\": \"" + text +
                                     "\" is not a number of the expected kind");
            }
            return value;
        }
    }

    Ptr Wrap(pugi::xml_node node) const;

    std::shared_ptr<pugi::xml_document> _doc;
    pugi::xml_node _xml;
};

} // namespace mirelon::content
