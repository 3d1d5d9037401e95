/*
 * Implements the graph node interface on a pugixml element. Each wrapper holds a light handle to
 * its element and a shared pointer to the document, so the tree lives as long as some wrapper of
 * it does. Wrappers of the same document see each other's changes. Navigation and search results
 * go through Wrap, which gives nullptr for whatever is not an element. Text output passes through
 * Serialize, either for the whole document or for single nodes.
 */
#include "content/xml/XmlHelper.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace mirelon::content {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank or empty text has no first character to keep; going on would compute with npos.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The texts below root in document order. Walked without recursion: an outside document may nest
// deeper than the stack allows.
void AppendText(pugi::xml_node root, std::string& out) {
    // Goes down into an element that has children, otherwise on to the next sibling. For
    // <a>x<b>y</b>z</a> it appends x, enters b for y, climbs back to b and moves on to z, giving
    // "xyz". Comments add nothing.
    pugi::xml_node node = root.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            out += node.value();
        } else if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs until a node has a next sibling. Stopping at root keeps the walk from running on
        // into the siblings of root itself.
        while (node != root && !node.next_sibling()) {
            node = node.parent();
        }
        if (node == root) {
            return;
        }
        node = node.next_sibling();
    }
}

// pugixml may deliver its output in several pieces, so each write appends.
struct StringWriter final : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// Prints a node with two-space indentation if the flags ask for it, drops the newlines at the end
// and then puts in the wanted line ending. With "\r\n", "<a>\n  <b />\n</a>\n" becomes "<a>\r\n
// <b />\r\n</a>", with no ending after the last line.
std::string Serialize(pugi::xml_node node, const std::string& lineEndings, unsigned flags) {
    StringWriter writer;
    node.print(writer, "  ", flags, pugi::encoding_utf8);
    std::string text = std::move(writer.text);
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    if (lineEndings == "\n") {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            out += lineEndings;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// Ignores case and surrounding whitespace, so " TRUE " is true. Anything else, such as "1" or an
// empty text, throws, and the message quotes the text as it was given.
bool ReadBoolean(std::string_view text) {
    const std::string value = Lower(Trim(text));
    if (value == "true") {
        return true;
    }
    if (value == "false") {
        return false;
    }
    throw XmlFormatError("String '" + std::string(text) + "' was not recognized as a valid Boolean.");
}

XmlHelper::XmlHelper(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node element)
    : _doc(std::move(doc)), _xml(element) {
    // Tests the member, since the doc parameter has already been moved from. The other methods
    // rely on this check and use both members without testing them again.
    if (!_doc || _xml.type() != pugi::node_element) {
        throw std::invalid_argument("XmlHelper wraps an element of a document");
    }
}

// The new wrapper shares ownership of the document. An empty handle has the type node_null and so
// also gives nullptr, which lets callers pass a failed lookup straight in.
IGraphSerializer::Ptr XmlHelper::Wrap(pugi::xml_node node) const {
    if (node.type() != pugi::node_element) {
        return nullptr;
    }
    return std::make_unique<XmlHelper>(_doc, node);
}

std::string XmlHelper::Name() const {
    // Drops a namespace prefix: "x:item" gives "item", and a name without a colon is returned
    // whole.
    const std::string_view name = _xml.name();
    const auto colon = name.find(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

std::string XmlHelper::Text() const {
    std::string text;
    AppendText(_xml, text);
    return text;
}

void XmlHelper::SetText(const std::string& text) {
    // Removes all children, elements and comments included, before adding one text node. Wrappers
    // of elements below this one must not be used afterwards.
    while (_xml.first_child()) {
        _xml.remove_child(_xml.first_child());
    }
    _xml.append_child(pugi::node_pcdata).set_value(text.c_str());
}

bool XmlHelper::HasAttribute(std::string_view attribute) const {
    // pugixml expects a null-terminated name, which a string_view does not promise, hence the
    // copy.
    return static_cast<bool>(_xml.attribute(std::string(attribute).c_str()));
}

std::optional<std::string> XmlHelper::GetAttribute(std::string_view attribute,
                                                   std::optional<std::string> defaultValue) const {
    const pugi::xml_attribute found = _xml.attribute(std::string(attribute).c_str());
    if (!found) {
        return defaultValue;
    }
    return std::string(found.value());
}

void XmlHelper::SetAttribute(std::string_view attribute, const std::string& value) {
    const std::string name(attribute);
    pugi::xml_attribute found = _xml.attribute(name.c_str());
    if (!found) {
        found = _xml.append_attribute(name.c_str());
    }
    found.set_value(value.c_str());
}

IGraphSerializer::Ptr XmlHelper::FindChildNode(std::string_view name, std::string_view attribute,
                                               std::string_view value) const {
    const std::string attributeName(attribute);
    // Starts at the document, not at this element, so the result can lie outside this node's
    // subtree. The name is compared with its prefix, unlike the result of Name.
    pugi::xml_node found = _doc->find_node([&](pugi::xml_node node) {
        if (node.type() != pugi::node_element || name != node.name()) {
            return false;
        }
        const pugi::xml_attribute a = node.attribute(attributeName.c_str());
        // A missing attribute reads as an empty string in pugixml. The test of a keeps a search
        // for an empty value from matching elements that lack the attribute.
        return a && value == a.value();
    });
    return found ? Wrap(found) : nullptr;
}

IGraphSerializer::Ptr XmlHelper::GetChildNode(const std::string& xpath) const {
    // If the first match is an attribute, node() is empty and the result is nullptr.
    return Wrap(_xml.select_node(xpath.c_str()).node());
}

IGraphSerializer::Ptr XmlHelper::GetChildNode(const std::string& xpath, std::size_t index) const {
    const pugi::xpath_node_set nodes = _xml.select_nodes(xpath.c_str());
    // The index counts from 0, so with three matches index 3 gives nullptr.
    if (index >= nodes.size()) {
        return nullptr;
    }
    return Wrap(nodes[index].node());
}

std::vector<IGraphSerializer::Ptr> XmlHelper::GetChildNodes(const std::string& xpath) const {
    std::vector<Ptr> out;
    for (const pugi::xpath_node& selected : _xml.select_nodes(xpath.c_str())) {
        // An attribute match has an empty node() and throws here as well. One unsuitable match
        // fails the whole call; no partial list is returned.
        if (selected.node().type() != pugi::node_element) {
            throw std::logic_error("selection \"" + xpath + "\" holds a node that is not an element");
        }
        out.push_back(Wrap(selected.node()));
    }
    return out;
}

std::vector<IGraphSerializer::Ptr> XmlHelper::GetChildNodes() const {
    std::vector<Ptr> out;
    for (pugi::xml_node child : _xml.children()) {
        if (child.type() == pugi::node_element) {
            out.push_back(Wrap(child));
        }
    }
    return out;
}

IGraphSerializer::Ptr XmlHelper::GetParent() const {
    const pugi::xml_node parent = _xml.parent();
    // The parent of the top-level element is the document node, which is not an element.
    if (parent.type() != pugi::node_element) {
        throw std::logic_error("the top-level element \"" + std::string(_xml.name()) +
                               "\" has no parent element");
    }
    return Wrap(parent);
}

IGraphSerializer::Ptr XmlHelper::CreateChildNode(const std::string& nodeName) {
    // The new element becomes the last child, and the returned wrapper edits it in place in the
    // shared document.
    return Wrap(_xml.append_child(nodeName.c_str()));
}

void XmlHelper::RemoveChildNode(const IGraphSerializer* serializer) {
    const auto* helper = dynamic_cast<const XmlHelper*>(serializer);
    // Does nothing for a null argument, a node of another implementation or an element that is not
    // a direct child of this one.
    if (helper == nullptr || helper->_xml.parent() != _xml) {
        return;
    }
    // Frees the element with its subtree. The wrapper passed in, and others into that subtree,
    // still hold handles to it and must not be used again.
    _xml.remove_child(helper->_xml);
}

std::string XmlHelper::GetAsString(std::optional<std::string> lineEndings) const {
    // Prints from the document, so the result is the same whichever of its nodes is asked.
    return Serialize(*_doc, lineEndings.value_or("\n"), pugi::format_indent | pugi::format_no_declaration);
}

std::vector<std::pair<std::string, std::string>> XmlHelper::GetAttributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const pugi::xml_attribute a : _xml.attributes()) {
        out.emplace_back(a.name(), a.value());
    }
    return out;
}

std::string XmlHelper::OuterXml() const {
    // Prints just this element with its tags and without added indentation, unlike GetAsString.
    return Serialize(_xml, "\n", pugi::format_raw | pugi::format_no_declaration);
}

std::string XmlHelper::InnerXml() const {
    std::string text;
    // Goes through all child nodes, so text and comments between the elements are kept. An element
    // without children gives an empty string.
    for (pugi::xml_node child : _xml.children()) {
        text += Serialize(child, "\n", pugi::format_raw | pugi::format_no_declaration);
    }
    return text;
}

} // namespace mirelon::content
