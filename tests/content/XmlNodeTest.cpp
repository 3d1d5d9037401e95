/*
 * Checks the XML node interface on documents built by XmlGraphSerializerFactory: reading,
 * searching, editing, typed attributes, refusal of bad input and the packed Base64 form. Tests get
 * their root from the fixture's Parse, which falls back to the shared Manifest text, or from the
 * factory directly, and then work on IGraphSerializer nodes. Where a test needs raw XML, the
 * attribute list or typed reads, it casts the node to XmlHelper. Refused documents surface as
 * XmlParseError, and tests that look at the log create their LogCapture before parsing.
 */
#include "content/xml/XmlGraphSerializerFactory.h"
#include "content/xml/XmlHelper.h"
#include "platform/codec/Codec.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace mirelon::content {
namespace {

using testing::LogCapture;

// The values differ from the members' positions and leave gaps, so a test can tell a stored value
// from an index and use 7 as a number without a member.
enum class Shade { Light = 1, Dark = 3 };

} // namespace
} // namespace mirelon::content

// A specialization has to stand in a namespace that encloses the primary template, so the test's
// namespaces are closed around it. It must also come before the first use that would instantiate
// the template for Shade.
template <> struct mirelon::platform::json::EnumNames<mirelon::content::Shade> {
    static constexpr EnumMember<mirelon::content::Shade> Members[] = {
        {mirelon::content::Shade::Light, "Light"}, {mirelon::content::Shade::Dark, "Dark"}};
};

namespace mirelon::content {
namespace {

// Two resources are named "tree", and only the later one has a kind attribute, which lets a test
// tell which of them a search found. The comment between the elements must not show up among the
// children.
constexpr const char* Manifest = R"(<manifest version="2">
  <resources type="prefab">
    <resource name="tree" overrideType=""/>
    <resource name="bush"/>
  </resources>
  <!-- skipped -->
  <gameobjects><resource name="tree" kind="second"/></gameobjects>
</manifest>)";

class XmlNodeTest : public ::testing::Test {
protected:
    IGraphSerializer::Ptr Parse(const std::string& text = Manifest) {
        // "manifest" is the top-level element the factory is told to expect; a text with another
        // one throws XmlParseError.
        return factory.CreateSerializer("manifest", text);
    }
    XmlGraphSerializerFactory factory;
};

TEST_F(XmlNodeTest, AttributesKeepEmptyValuesAndFallBackOnlyWhenAbsent) {
    auto root = Parse();
    auto tree = root->GetChildNode("resources/resource");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetAttribute("overrideType", "x"), "");
    EXPECT_TRUE(tree->HasAttribute("overrideType"));
    EXPECT_EQ(tree->GetAttribute("missing", "x"), "x");
    EXPECT_EQ(tree->GetAttribute("missing", std::nullopt), std::nullopt);
}

TEST_F(XmlNodeTest, StarSelectsChildElementsInDocumentOrderWithoutComments) {
    auto root = Parse();
    auto children = root->GetChildNodes("*");
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->Name(), "resources");
    EXPECT_EQ(children[1]->Name(), "gameobjects");
    EXPECT_EQ(root->GetChildNodes().size(), 2u);
    EXPECT_EQ(root->GetChildNode("*", 1)->Name(), "gameobjects");
    // An index past the last match gives null and does not throw.
    EXPECT_EQ(root->GetChildNode("*", 2), nullptr);
}

TEST_F(XmlNodeTest, FindChildNodeSearchesTheWholeDocumentFromAnyElement) {
    auto root = Parse();
    auto gameobjects = root->GetChildNode("gameobjects");
    auto found = gameobjects->FindChildNode("resource", "name", "tree");
    ASSERT_NE(found, nullptr);
    // The first match in document order, which lies outside the element asked.
    EXPECT_FALSE(found->HasAttribute("kind"));
    EXPECT_EQ(found->GetParent()->Name(), "resources");
    EXPECT_EQ(root->FindChildNode("resource", "name", "rock"), nullptr);
}

TEST_F(XmlNodeTest, FindChildNodeComparesValuesAndNeverBuildsAQuery) {
    auto root = Parse(R"(<manifest><resource name="a"/><resource name="x' or '1'='1"/></manifest>)");
    // Pasted into "//resource[@name='...']" this value would select the first element.
    const std::string tricky = "x' or '1'='1";
    auto found = root->FindChildNode("resource", "name", tricky);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetAttribute("name", ""), tricky);
    // Pasted into a query, the second half of this value would hold for every resource; compared
    // as plain text it equals no name.
    EXPECT_EQ(root->FindChildNode("resource", "name", "b' or '1'='1"), nullptr);
    // Here "*" is taken as an element name and matches nothing, unlike in GetChildNodes, where it
    // selects every child element.
    EXPECT_EQ(root->FindChildNode("*", "name", "a"), nullptr);
}

TEST_F(XmlNodeTest, GetAsStringWritesTheWholeDocumentWithTheGivenLineEndings) {
    auto root = Parse("<manifest><a><b x=\"1\"/></a></manifest>");
    auto b = root->GetChildNode("a/b");
    // Called on the innermost element, GetAsString still starts at the top of the document. It
    // also lays the text out anew, with two spaces per level, although the source had no line
    // breaks.
    EXPECT_EQ(b->GetAsString(), "<manifest>\n  <a>\n    <b x=\"1\" />\n  </a>\n</manifest>");
    EXPECT_EQ(b->GetAsString("\r\n"), "<manifest>\r\n  <a>\r\n    <b x=\"1\" />\r\n  </a>\r\n</manifest>");
    auto a = root->GetChildNode("a");
    const auto& xml = dynamic_cast<const XmlHelper&>(*a);
    // OuterXml and InnerXml cover only the element itself, without added indentation; the inner
    // form leaves out its own tags.
    EXPECT_EQ(xml.OuterXml(), "<a><b x=\"1\"/></a>");
    EXPECT_EQ(xml.InnerXml(), "<b x=\"1\"/>");
}

TEST_F(XmlNodeTest, EditingOperations) {
    auto root = factory.CreateSerializer("config");
    auto retries = root->CreateChildNode("maxRetries");
    retries->SetText("3");
    retries->SetAttribute("shade", Shade::Dark);
    retries->SetAttribute("ratio", 0.5);
    retries->SetAttribute("name", "first");
    retries->SetAttribute("name", "second");
    auto other = root->CreateChildNode("timeout");
    other->CreateChildNode("inner")->SetText("deep");
    // The root has no text of its own: "3" comes from retries and "deep" from the element inside
    // timeout. Attribute values add nothing.
    EXPECT_EQ(root->Text(), "3deep");
    // The enum is written as its number, even though EnumNames gives it a name.
    EXPECT_EQ(retries->GetAttribute("shade", ""), "3");
    EXPECT_EQ(retries->GetAttribute("ratio", ""), "0.5");
    auto* helper = dynamic_cast<XmlHelper*>(retries.get());
    ASSERT_NE(helper, nullptr);
    // Attributes come back in the order they were first set. The second write of "name" replaces
    // the value and adds no second entry.
    const std::vector<std::pair<std::string, std::string>> attributes{
        {"shade", "3"}, {"ratio", "0.5"}, {"name", "second"}};
    EXPECT_EQ(helper->GetAttributes(), attributes);

    // Only a direct child is removed.
    auto inner = other->GetChildNode("inner");
    // inner is a grandchild of root, so this call leaves both children in place, as does the one
    // with null.
    root->RemoveChildNode(inner.get());
    root->RemoveChildNode(nullptr);
    EXPECT_EQ(root->GetChildNodes("*").size(), 2u);
    root->RemoveChildNode(retries.get());
    ASSERT_EQ(root->GetChildNodes("*").size(), 1u);
    EXPECT_EQ(root->GetChildNodes("*")[0]->Name(), "timeout");
    EXPECT_THROW(root->GetParent(), std::logic_error);
}

TEST_F(XmlNodeTest, TypedAttributeReads) {
    auto node = Parse(R"(<manifest a="3" b="Light" c="7" d="light" n="42" f="4x" t=" TRUE "/>)");
    auto* xml = dynamic_cast<XmlHelper*>(node.get());
    ASSERT_NE(xml, nullptr);
    // An enum attribute can hold a number or a member name: "3" becomes Dark and "Light" is found
    // by name. The fallback passed in differs from the expected result, so falling back by mistake
    // would show.
    EXPECT_EQ(xml->GetAttribute<Shade>("a", Shade::Light), Shade::Dark);
    EXPECT_EQ(xml->GetAttribute<Shade>("b", Shade::Dark), Shade::Light);
    EXPECT_EQ(static_cast<int>(xml->GetAttribute<Shade>("c", Shade::Light)), 7); // a number naming no member
    EXPECT_THROW(xml->GetAttribute<Shade>("d", Shade::Light), XmlFormatError);   // names are case-sensitive
    EXPECT_EQ(xml->GetAttribute<int>("n", 0), 42);
    EXPECT_EQ(xml->GetAttribute<int>("missing", 9), 9);
    // Trailing characters make the number invalid; "4x" is not read as 4, and the fallback is not
    // used for a value that is present but malformed.
    EXPECT_THROW(xml->GetAttribute<int>("f", 0), XmlFormatError);
    EXPECT_TRUE(xml->GetAttribute<bool>("t", false));
}

TEST(XmlBooleanTest, AcceptsOnlyTrueAndFalseInAnyCase) {
    for (const char* yes : {"true", "TRUE", " True\t"}) {
        EXPECT_TRUE(ReadBoolean(yes)) << yes;
    }
    for (const char* no : {"false", "FaLsE", "\nfalse "}) {
        EXPECT_FALSE(ReadBoolean(no)) << no;
    }
    for (const char* bad : {"", "yes", "1", "tru e"}) {
        EXPECT_THROW(ReadBoolean(bad), XmlFormatError) << bad;
    }
}

TEST_F(XmlNodeTest, RefusedDocumentsAreLoggedAndThrown) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases{
        {"other top-level element", "<config><a/></config>"},
        {"not well-formed", "<manifest><a></manifest>"},
        {"document type with an entity",
         "<!DOCTYPE manifest [<!ENTITY boom \"x\">]><manifest>&boom;</manifest>"},
        {"external entity", "<!DOCTYPE manifest SYSTEM \"file:///etc/passwd\"><manifest/>"},
        {"two top-level elements", "<manifest/><manifest/>"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the errors logged by an earlier document from
        // satisfying the checks of a later one.
        LogCapture log;
        EXPECT_THROW(Parse(c.text), XmlParseError) << c.what;
        if (!c.text.empty()) {
            EXPECT_TRUE(log.Contains(c.text)) << c.what << ": the text goes to the log";
        }
        EXPECT_GE(log.Count(platform::LogType::Error), 1u) << c.what;
    }
}

TEST_F(XmlNodeTest, TextJoinsNestedTextsInDocumentOrderAtAnyDepth) {
    EXPECT_EQ(Parse("<manifest>a<b>b<c/>c<![CDATA[d]]></b>e<f>f</f></manifest>")->Text(), "abcdef");
    // The text sits 100,000 elements deep, where a walk that calls itself once per level could run
    // out of stack. The "y" after the last closing tag shows that the walk also finds its way back
    // up to the root.
    std::string deep = "<manifest>";
    for (int i = 0; i < 100000; ++i) {
        deep += "<b>";
    }
    deep += "x";
    for (int i = 0; i < 100000; ++i) {
        deep += "</b>";
    }
    deep += "y</manifest>";
    EXPECT_EQ(Parse(deep)->Text(), "xy");
}

TEST_F(XmlNodeTest, OversizedDocumentIsRefusedBeforeParsing) {
    std::string big = "<manifest>";
    // The spaces alone fill the limit, and the two tags add 10 and 11 bytes, so the document is 21
    // bytes too long. The logged message tells this refusal from an ordinary parse error.
    big.append(XmlGraphSerializerFactory::MaxDocumentBytes, ' ');
    big += "</manifest>";
    LogCapture log;
    EXPECT_THROW(Parse(big), XmlParseError);
    EXPECT_TRUE(log.Contains("larger than the limit"));
}

TEST_F(XmlNodeTest, PackedTextRoundTrips) {
    auto root = Parse();
    // Packing a child node still packs the whole document, which is why the unpacked root below
    // has its version attribute again.
    const std::string packed = factory.PackBase64(*root->GetChildNode("resources"));
    const auto bytes = platform::codec::Base64Decode(packed);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_GT(bytes->size(), 13u);
    // Declared length: the BOM plus the CR LF text of the whole document.
    const std::string payload = "\xEF\xBB\xBF" + root->GetAsString("\r\n");
    std::uint64_t declared = 0;
    // The length is stored with its lowest byte first in bytes 5 to 12. For example, 0x2C followed
    // by 0x01 and six zeros gives 44 + 256 = 300. The cast to unsigned char keeps bytes from 0x80
    // up from being sign-extended into the higher bits.
    for (int i = 0; i < 8; ++i) {
        declared |= static_cast<std::uint64_t>(static_cast<unsigned char>((*bytes)[5 + i])) << (8 * i);
    }
    EXPECT_EQ(declared, payload.size());

    auto back = factory.UnpackBase64(packed, "manifest");
    EXPECT_EQ(back->GetAsString(), root->GetAsString());
    EXPECT_EQ(back->GetAttribute("version", ""), "2");
    // The index counts matches of the whole path from zero, so 1 picks the second resource.
    EXPECT_EQ(back->GetChildNode("resources/resource", 1)->GetAttribute("name", ""), "bush");
}

TEST_F(XmlNodeTest, PackedTextFailures) {
    auto root = Parse();
    auto bytes = *platform::codec::Base64Decode(factory.PackBase64(*root));

    std::string huge = bytes;
    for (int i = 0; i < 8; ++i) {
        // Only the declared length changes: the 1 lands in byte 10, the sixth of the eight, and
        // the data that follows stays as it was.
        huge[5 + i] = i == 5 ? '\x01' : '\0'; // 2^40 bytes declared
    }
    std::string corrupt = bytes;
    // Starting at 13 leaves the header and the declared length intact, so the refusal has to come
    // from the data. XOR with a value other than zero changes every byte it touches.
    for (std::size_t i = 13; i < corrupt.size(); ++i) {
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5a);
    }
    const std::string truncated = bytes.substr(0, bytes.size() / 2);

    for (const std::string& data : {huge, corrupt, truncated}) {
        EXPECT_THROW(factory.UnpackBase64(platform::codec::Base64Encode(data), "manifest"), XmlParseError);
    }
    EXPECT_THROW(factory.UnpackBase64("not base64!", "manifest"), XmlParseError);
    // This text unpacks, but its top-level element is not the expected one, so the name check
    // applies to packed documents too.
    EXPECT_THROW(factory.UnpackBase64(factory.PackBase64(*root), "config"), XmlParseError);
}

} // namespace
} // namespace mirelon::content
