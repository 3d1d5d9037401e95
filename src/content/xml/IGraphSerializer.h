#pragma once

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace mirelon::content {

// One node of a data graph (an element of an XML document). Manifests, element loaders and the
// configuration read their documents only through this interface.
class IGraphSerializer {
public:
    using Ptr = std::unique_ptr<IGraphSerializer>;

    virtual ~IGraphSerializer() = default;

    virtual std::string Name() const = 0;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;

    virtual bool HasAttribute(std::string_view attribute) const = 0;
    // The attribute's value (an empty value stays empty) or defaultValue when it is absent.
    virtual std::optional<std::string> GetAttribute(std::string_view attribute,
                                                    std::optional<std::string> defaultValue) const = 0;
    std::string GetAttribute(std::string_view attribute, const char* defaultValue) const {
        return *GetAttribute(attribute, std::optional<std::string>(defaultValue));
    }
    virtual void SetAttribute(std::string_view attribute, const std::string& value) = 0;
    void SetAttribute(std::string_view attribute, const char* value) {
        SetAttribute(attribute, std::string(value));
    }
    // Enumerations are written as their number, anything else as its text form.
    template <class T>
    requires(!std::is_convertible_v<T, std::string>) void SetAttribute(std::string_view attribute,
                                                                       const T& value) {
        if constexpr (std::is_enum_v<T>) {
            SetAttribute(attribute, std::to_string(static_cast<long long>(value)));
        } else if constexpr (std::is_same_v<T, bool>) {
            SetAttribute(attribute, std::string(value ? "True" : "False"));
        } else {
            std::ostringstream text;
            text << value;
            SetAttribute(attribute, text.str());
        }
    }

    // The first element of the whole document, in document order, named `name` whose attribute
    // `attribute` equals `value` exactly. A structured search: the arguments are compared as
    // values, never put into a query.
    virtual Ptr FindChildNode(std::string_view name, std::string_view attribute,
                              std::string_view value) const = 0;
    // XPath selections with this node as context; nullptr when nothing (or no element) is selected.
    virtual Ptr GetChildNode(const std::string& xpath) const = 0;
    virtual Ptr GetChildNode(const std::string& xpath, std::size_t index) const = 0;
    // Every selected node must be an element; another kind of node throws std::logic_error.
    virtual std::vector<Ptr> GetChildNodes(const std::string& xpath) const = 0;
    // The child elements (text and comments are not nodes of the graph).
    virtual std::vector<Ptr> GetChildNodes() const = 0;
    // Throws std::logic_error on the top-level element.
    virtual Ptr GetParent() const = 0;
    virtual Ptr CreateChildNode(const std::string& nodeName) = 0;
    virtual void RemoveChildNode(const IGraphSerializer* serializer) = 0;

    // The whole document, indented, without a declaration, each line ended by lineEndings ("\n"
    // when none is given).
    virtual std::string GetAsString(std::optional<std::string> lineEndings = std::nullopt) const = 0;
};

} // namespace mirelon::content
