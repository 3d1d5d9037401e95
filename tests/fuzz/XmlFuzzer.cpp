// XML documents from the asset host (manifests, definitions), plain or packed (LZMA, base64). A
// document is refused with XmlParseError or read; what was read prints to a text that reads back
// to the same text. Input: mode byte, the expected top-level element name up to a newline, then
// the document.

#include "FuzzSupport.h"
#include "content/xml/XmlGraphSerializerFactory.h"

#include <string>

namespace content = mirelon::content;
using mirelon::fuzz::Input;

namespace {

constexpr std::size_t PrintedDocumentLimit = 4096;

// Bounded so that the walk itself never is what runs out of stack.
void Walk(const content::IGraphSerializer& node, int depth) {
    (void)node.Name();
    (void)node.Text();
    (void)node.GetAttribute("id", std::optional<std::string>());
    if (depth >= 64) {
        return;
    }
    for (const auto& child : node.GetChildNodes()) {
        Walk(*child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    Input input(data, size);
    const bool packed = input.Byte() % 2 == 1;
    const std::string root(input.Until('\n'));
    const std::string document(input.Rest());

    content::XmlGraphSerializerFactory factory;
    content::IGraphSerializer::Ptr node;
    try {
        node = packed ? factory.UnpackBase64(document, root) : factory.CreateSerializer(root, document);
    } catch (const content::XmlParseError&) {
        return 0;
    }
    FUZZ_CHECK(node != nullptr, "a document that was read has a node");
    FUZZ_CHECK(node->Name() == root, node->Name());
    Walk(*node, 0);

    // Printing indents each level, so its size grows with the square of the depth: only small
    // documents are printed and read back.
    if (document.size() > PrintedDocumentLimit) {
        return 0;
    }
    const std::string text = node->GetAsString();
    content::IGraphSerializer::Ptr again;
    try {
        again = factory.CreateSerializer(root, text);
    } catch (const content::XmlParseError& e) {
        mirelon::fuzz::Fail("a printed document reads back", __FILE__, __LINE__, e.what() + (" | " + text));
    }
    FUZZ_CHECK(again->GetAsString() == text, text);
    if (packed) {
        const auto unpacked = factory.UnpackBase64(factory.PackBase64(*node), root);
        FUZZ_CHECK(unpacked->GetAsString() == text, "packing round trip");
    }
    return 0;
}
