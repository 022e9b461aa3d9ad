/*
 * Checks how XML text in memory becomes a tree of nodes, both narrow and UTF-16. Well-formed input
 * mostly goes through Parse and malformed input through ParseError, which returns the message for
 * comparison. An element takes over the text of its first text child, and that child stays in the
 * tree without name or text, so it still counts as a child. The later tests take nodes out of
 * their trees, free the trees and load others, since nodes must not depend on the tree, the parser
 * or the input they came from.
 */
#include "tools/XMLParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileError.h"
#include "platform/system/Utf8.h"

namespace GameTools {
namespace {

// The parser is gone when this returns, and so is the string made from a literal argument once the
// calling statement ends. The tree therefore cannot refer to either of them.
std::unique_ptr<XMLNode<char>> Parse(const std::string& xml) {
    return XMLParser().ParseMemory(xml.data(), xml.size(), u"test.xml");
}

// Gives the message of the FileError, or "no error" when the text parses. Exceptions of other
// types pass through and fail the test.
std::string ParseError(const std::string& xml, std::u16string_view name = u"test.xml") {
    try {
        XMLParser().ParseMemory(xml.data(), xml.size(), name);
    } catch (const CorvaneEngine::FileError& error) {
        return Platform::ToUtf8(error.GetMessage());
    }
    return "no error";
}

TEST(XMLParser, ElementTextBecomesTheNodeTextAndAnEmptyChild) {
    auto root = Parse("<a>hello</a>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "a");
    EXPECT_STREQ(root->GetText(), "hello");
    // The text moved up to the element, but its text node remains as a child. Code that counts or
    // walks children has to expect such nameless nodes.
    ASSERT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(root->GetChild(0)->GetName(), "");
    ASSERT_NE(root->GetChild(0)->GetText(), nullptr);
    EXPECT_STREQ(root->GetChild(0)->GetText(), "");

    auto empty = Parse("<a/>");
    ASSERT_NE(empty->GetText(), nullptr);  // empty, not null
    EXPECT_STREQ(empty->GetText(), "");
    EXPECT_EQ(empty->GetChildCount(), 0u);

    // The children are "b", the CDATA section and "tail", which makes three. The section is the
    // first of them with text, so it wins over "tail", and the "<" in it is plain text.
    auto cdata = Parse("<a><b/><![CDATA[x<y]]>tail</a>");
    EXPECT_STREQ(cdata->GetText(), "x<y");  // the first text or CDATA child
    EXPECT_EQ(cdata->GetChildCount(), 3u);
}

TEST(XMLParser, KeepsDocumentOrderAttributesAndNesting) {
    auto root = Parse(
        "<?xml version=\"1.0\"?>\n<!-- scene -->\n"
        "<scene name=\"hall\" size=\"800 600\">\n"
        "  <layer name=\"bg\" visible=\"1\"><anim name=\"idle\"/></layer>\n"
        "  <layer name=\"door\" k=\"1\" k=\"2\" on_click=\"%_door_open%\"/>\n"
        "  <var name=\"_x\" value=\"a &amp; b\"/>\n"
        "</scene>");
    ASSERT_NE(root, nullptr);
    // The declaration and the comment in front are passed over; the root is the document element.
    EXPECT_EQ(root->GetName(), "scene");
    EXPECT_EQ(root->GetParent(), nullptr);
    // Whitespace between elements is not kept with the default options.
    ASSERT_EQ(root->GetChildCount(), 3u);
    EXPECT_EQ(root->GetAttributeAt(0).name, "name");
    EXPECT_EQ(root->GetAttributeAt(1).name, "size");

    XMLNode<char>* bg = root->GetChild(0);
    XMLNode<char>* door = root->GetChild(1);
    EXPECT_EQ(root->FindChild("layer"), bg);
    EXPECT_EQ(bg->GetParent(), root.get());
    EXPECT_STREQ(bg->FindChild("anim")->GetAttribute("name"), "idle");

    // An attribute written twice is stored twice.
    EXPECT_EQ(door->GetAttributeCount(), 4u);
    // Both values are accepted because a lookup among equal names promises no order.
    const std::string k = door->GetAttribute("k");
    EXPECT_TRUE(k == "1" || k == "2");
    // Variable references are plain text here; their users resolve them.
    EXPECT_STREQ(door->GetAttribute("on_click"), "%_door_open%");
    // The entity is already resolved in the stored value.
    EXPECT_STREQ(root->FindChild("var")->GetAttribute("value"), "a & b");
}

// The tree as "name[text]{attributes}(children)", every parent link checked on the way;
// text children have no name and an empty text of their own.
std::string Shape(XMLNode<char>* node) {
    // GetText must not be null here, since adding a null pointer to a string is undefined. Parsed
    // nodes meet this, because an element without text has an empty one.
    std::string out = node->GetName() + "[" + node->GetText() + "]";
    // Read by index, because a lookup by name would sort the attributes while they are being
    // written out.
    for (std::size_t i = 0; i < node->GetAttributeCount(); ++i) {
        out += "{" + std::string(node->GetAttributeAt(i).name) + "=" + std::string(node->GetAttributeAt(i).value) + "}";
    }
    out += "(";
    for (std::size_t i = 0; i < node->GetChildCount(); ++i) {
        XMLNode<char>* child = node->GetChild(i);
        // The message lands inside the text built by the callers, so one bad link at any depth
        // makes the final comparison fail and names the node.
        if (child->GetParent() != node) return "bad parent under " + node->GetName();
        // One call per level, so this suits only shallow trees.
        out += Shape(child);
    }
    return out + ")";
}

TEST(XMLParser, SiblingsAndTextsStayWithTheirParentsAtEveryDepth) {
    struct Case {
        const char* xml;
        const char* shape;
    };
    // In the first case "a" holds x, "b" and t. It takes x as its text, both text nodes leave an
    // empty child in their place, and t itself is kept nowhere. In the second case "tail" follows
    // two elements and still becomes the text of "r", as it is the first text directly under it.
    const Case cases[] = {
        {"<r><a>x<b>y</b>t</a><c z=\"1\">z<d/>w</c></r>", "r[](a[x]([]()b[y]([]())[]())c[z]{z=1}([]()d[]()[]()))"},
        {"<r><a><b><c>deep</c></b>after</a><e f=\"g\" h=\"i\"/>tail</r>",
         "r[tail](a[after](b[](c[deep]([]()))[]())e[]{f=g}{h=i}()[]())"},
    };
    for (const Case& c : cases) {
        auto root = Parse(c.xml);
        ASSERT_NE(root, nullptr) << c.xml;
        EXPECT_EQ(Shape(root.get()), c.shape) << c.xml;
    }
}

TEST(XMLParser, MalformedXmlGivesOffsetDescriptionAndName) {
    // The unquoted value starts at byte 10.
    EXPECT_EQ(ParseError("<abc><d x=1/></abc>", u"C:\\game\\data\\x.xml"),
              "XML format error in file 'C:\\game\\data\\x.xml' at position 10: Error parsing element attribute");
    // The closing tag starts at byte 6 and its name, "c" where "b" was open, at byte 8.
    EXPECT_EQ(ParseError("<a><b></c></a>"),
              "XML format error in file 'test.xml' at position 8: Start-end tags mismatch");
    EXPECT_EQ(ParseError(""), "XML format error in file 'test.xml' at position 0: No document element found");
    // The input has bytes 0 to 2, so an element that is never closed is reported at the last byte
    // and not behind it.
    EXPECT_EQ(ParseError("<a>", u""), "XML format error in file '' at position 2: Start-end tags mismatch");
}

TEST(XMLParser, DetectsTheEncodingFromTheBuffer) {
    // UTF-16LE with a byte-order mark: names and values come out as UTF-8.
    const std::u16string text = u"\uFEFF<a v=\"\u00E9\">\u20AC</a>";
    std::string bytes;
    for (char16_t unit : text) {
        // Low byte first, whatever the byte order of the machine: the mark FEFF becomes FF FE and
        // 00E9 becomes E9 00.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    auto narrow = XMLParser().ParseMemory(bytes.data(), bytes.size(), u"w.xml");
    EXPECT_STREQ(narrow->GetAttribute("v"), "\xC3\xA9");

    // The same buffer is parsed a second time, so the narrow parse above must have left it
    // unchanged.
    auto wide = XMLParser().ParseMemoryWide(bytes.data(), bytes.size(), u"w.xml");
    EXPECT_EQ(wide->GetName(), "a");
    EXPECT_EQ(std::u16string(wide->GetText()), u"\u20AC");
    EXPECT_EQ(std::u16string(wide->GetAttribute("v")), u"\u00E9");
    ASSERT_EQ(wide->GetChildCount(), 1u);
    EXPECT_EQ(std::u16string(wide->GetChild(0)->GetText()), u"");

    // A UTF-8 mark is taken by the parser, not kept in the first name.
    auto marked = Parse("\xEF\xBB\xBF<r/>");
    EXPECT_EQ(marked->GetName(), "r");
}

TEST(XMLParser, WideTreesConvertEveryValue) {
    // ASCII, two- and three-byte sequences, and a stray byte that is no UTF-8.
    const std::string xml = "<t a=\"plain\" b=\"\xC3\xA9t\xC3\xA9\" c=\"\xE2\x82\xAC\" d=\"x\xFFy\">caf\xC3\xA9</t>";
    auto wide = XMLParser().ParseMemoryWide(xml.data(), xml.size(), u"w.xml");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide->GetText()), u"caf\u00E9");
    EXPECT_EQ(std::u16string(wide->GetAttribute("a")), u"plain");
    EXPECT_EQ(std::u16string(wide->GetAttribute("b")), u"\u00E9t\u00E9");
    EXPECT_EQ(std::u16string(wide->GetAttribute("c")), u"\u20AC");
    // The byte FF never occurs in UTF-8. The expected value comes from FromUtf8, so the test
    // demands the same treatment as there without fixing which character results.
    EXPECT_EQ(std::u16string(wide->GetAttribute("d")), Platform::FromUtf8("x\xFFy"));
}

TEST(XMLParser, ParsedNodesLiveOnOutsideTheirTreeAndCanBeChanged) {
    auto root = Parse("<a><b k=\"v\" z=\"1\">text</b><c/><d/></a>");
    ASSERT_NE(root, nullptr);

    // A node taken out of the tree outlives it.
    XMLNode<char>* b = root->FindChild("b");
    // After Detach the tree no longer deletes the node, so the pointer has to be given to a new
    // owner, here "kept".
    XMLNode<char>::Detach(root.get(), b);
    std::unique_ptr<XMLNode<char>> kept(b);
    // A parsed node moved under a node made by hand, and one made by hand put in the tree.
    XMLNode<char> handMade("h", "");
    root->FindChild("c")->AttachTo(&handMade);
    (new XMLNode<char>("e", "made"))->AttachTo(root.get());
    root->SetAttribute("added", "yes", false);
    EXPECT_STREQ(root->GetAttribute("added"), "yes");
    // With "b" detached and "c" moved away only "d" is left, and the hand-made "e" comes after it.
    ASSERT_EQ(root->GetChildCount(), 2u);
    EXPECT_EQ(root->GetChild(1)->GetName(), "e");
    // From here on "b" and "c" have to live without the tree they were parsed in; the checks below
    // would fail if they still leaned on its memory.
    root.reset();

    EXPECT_EQ(kept->GetName(), "b");
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_STREQ(kept->GetText(), "text");
    EXPECT_STREQ(kept->GetAttribute("k"), "v");
    kept->SetAttribute("k", "w", true);
    kept->SetAttribute("new", "n", true);
    EXPECT_STREQ(kept->GetAttribute("k"), "w");
    EXPECT_STREQ(kept->GetAttribute("new"), "n");
    // "k" and "z" came from the text and "new" was added, while setting "k" only replaced its
    // value.
    EXPECT_EQ(kept->GetAttributeCount(), 3u);

    XMLNode<char>* c = handMade.FindChild("c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetParent(), &handMade);
    EXPECT_STREQ(c->GetText(), "");
}

TEST(XMLParser, LargeTreesWithLongTextsSurviveOtherLoads) {
    // Far more nodes than fit in one block of a tree's memory, so many children that
    // their array needs memory of its own, and texts too long to be kept inside a string.
    const int count = 20000;
    std::string xml = "<list>";
    for (int i = 0; i < count; ++i) {
        xml += "<item name=\"item number " + std::to_string(i) + "\" long_attribute_name_" + std::to_string(i % 7) +
               "=\"data\\scenes\\hall\\resource_file_" + std::to_string(i) + ".xml\">caption text of item " +
               std::to_string(i) + "</item>";
    }
    xml += "</list>";
    const std::string wideXml = "<w v=\"a value longer than a short string\">a text longer than a short string</w>";

    std::vector<std::unique_ptr<XMLNode<char>>> kept;
    std::unique_ptr<XMLNode<char>> detached;
    // Trees 0 and 2 stay alive and trees 1 and 3 are freed at the end of their pass. New trees are
    // thus built beside living ones as well as after freed ones.
    for (int load = 0; load < 4; ++load) {
        auto root = Parse(xml);
        auto wide = XMLParser().ParseMemoryWide(wideXml.data(), wideXml.size(), u"w.xml");
        ASSERT_EQ(root->GetChildCount(), static_cast<std::size_t>(count));
        XMLNode<char>* last = root->GetChild(count - 1);
        EXPECT_STREQ(last->GetAttribute("name"), ("item number " + std::to_string(count - 1)).c_str());
        EXPECT_STREQ(last->GetText(), ("caption text of item " + std::to_string(count - 1)).c_str());
        EXPECT_EQ(std::u16string(wide->GetAttribute("v")), u"a value longer than a short string");
        EXPECT_EQ(std::u16string(wide->GetText()), u"a text longer than a short string");
        // Every other tree is kept while the next ones load; one node outlives its tree.
        if (load % 2 == 0) kept.push_back(std::move(root));
        // Only even loads are moved into "kept", so in load 1 "root" still holds its tree.
        if (load == 1) {
            // For a moment both the tree and "detached" own this node. Detach in the next
            // statement settles that before "root" is destroyed at the end of the pass.
            detached.reset(root->GetChild(5));
            XMLNode<char>::Detach(root.get(), detached.get());
        }
    }
    for (const auto& root : kept) {
        // 1234 is 7 × 176 + 2, so item 1234 carries the attribute name ending in 2.
        EXPECT_STREQ(root->GetChild(1234)->GetAttribute("long_attribute_name_2"),
                     "data\\scenes\\hall\\resource_file_1234.xml");
    }
    kept.clear();
    // All the trees are freed by now, so the name must come from memory the node holds on to by
    // itself.
    EXPECT_STREQ(detached->GetAttribute("name"), "item number 5");
    detached->SetAttribute("name", "a replaced value longer than a short string", true);
    EXPECT_STREQ(detached->GetAttribute("name"), "a replaced value longer than a short string");
}

TEST(XMLParser, DeepNestingIsConvertedWithoutRecursion) {
    std::string xml;
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) xml += "<n>";
    for (int i = 0; i < depth; ++i) xml += "</n>";
    auto root = Parse(xml);
    // Starts at 1 for the root and adds one for each step down. The elements have no text, so the
    // innermost one has no children and ends the loop. The walk is a loop because 100000 nested
    // calls could exhaust the stack, and deleting the tree at the end of the test has to cope with
    // the same depth.
    int levels = 1;
    for (XMLNode<char>* node = root.get(); node->GetChildCount() > 0; node = node->GetChild(0)) ++levels;
    EXPECT_EQ(levels, depth);
}

}  // namespace
}  // namespace GameTools
