/*
 * Checks the XML tree node by itself, on trees built by hand without a parser. A parent owns the
 * nodes attached to it, so the tests keep plain pointers to children and let the root delete them.
 * Lookups of children must respect document order and follow each attach and detach, while a
 * lookup of an attribute may reorder the attributes. The typed readers turn attribute values into
 * flags, numbers and strings and write to variables of the caller.
 */
#include "tools/XMLNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace GameTools {
namespace {

using Node = XMLNode<char>;

// Makes a child of `parent`, owned by it.
Node* AddChild(Node& parent, const char* name) {
    auto* child = new Node(name, "");
    child->AttachTo(&parent);
    return child;
}

TEST(XMLNode, FindChildGivesTheFirstOfEqualNamesInDocumentOrder) {
    Node a("a", "");
    Node* b1 = AddChild(a, "b");
    Node* c = AddChild(a, "c");
    Node* b2 = AddChild(a, "b");
    b2->SetAttribute("x", "1", false);

    EXPECT_EQ(a.FindChild("b"), b1);
    EXPECT_EQ(a.FindChild("c"), c);
    EXPECT_EQ(a.FindChild("d"), nullptr);
    // Names are compared with their case, so "B" does not find "b".
    EXPECT_EQ(a.FindChild("B"), nullptr);
    // Lookups leave the document order alone.
    ASSERT_EQ(a.GetChildCount(), 3u);
    EXPECT_EQ(a.GetChild(0), b1);
    EXPECT_EQ(a.GetChild(1), c);
    EXPECT_EQ(a.GetChild(2), b2);

    // Many children, many duplicates: still the first one.
    Node many("many", "");
    Node* first = nullptr;
    for (int i = 0; i < 200; ++i) {
        // Indexes 0, 3, 6 and so on up to 198 are named "dup", 67 children in all; 199 leaves a
        // remainder of 1 and gets a name of its own. That temporary string is gone after this
        // statement, so the node has to keep a copy.
        Node* child = AddChild(many, i % 3 == 0 ? "dup" : ("n" + std::to_string(i)).c_str());
        if (first == nullptr && i % 3 == 0) first = child;
    }
    EXPECT_EQ(many.FindChild("dup"), first);
    EXPECT_NE(many.FindChild("n199"), nullptr);
}

TEST(XMLNode, IndexFollowsAttachAndDetach) {
    Node a("a", "");
    Node* b = AddChild(a, "b");
    // This lookup comes before the removal, so that an index built by it would be caught if it
    // went stale.
    EXPECT_EQ(a.FindChild("b"), b);

    // Replace the only child: the index must not keep the removed one.
    delete b;
    // Deleting a child directly also takes it off the list of its parent.
    EXPECT_EQ(a.GetChildCount(), 0u);
    Node* c = AddChild(a, "c");
    EXPECT_EQ(a.FindChild("b"), nullptr);
    EXPECT_EQ(a.FindChild("c"), c);

    // Moving a node to another parent takes it out of the first.
    Node other("other", "");
    // No Detach is needed first; attaching to a new parent also ends the old link, and from here
    // "other" owns the node.
    c->AttachTo(&other);
    EXPECT_EQ(c->GetParent(), &other);
    EXPECT_EQ(a.FindChild("c"), nullptr);
    EXPECT_EQ(other.FindChild("c"), c);

    auto loose = std::make_unique<Node>("d", nullptr);
    loose->AttachTo(&a);
    // Detach undoes the link on both sides and deletes nothing, so "loose" is again the only
    // owner.
    Node::Detach(&a, loose.get());
    EXPECT_EQ(loose->GetParent(), nullptr);
    EXPECT_EQ(a.FindChild("d"), nullptr);
}

TEST(XMLNode, DeletingADeepTreeNeedsNoRecursion) {
    auto root = std::make_unique<Node>("root", "");
    Node* last = root.get();
    // One child per level gives a chain of 200000 nodes. A destructor that called itself for each
    // level would need as many stack frames.
    for (int i = 0; i < 200000; ++i) last = AddChild(*last, "n");
    root.reset();  // must not overflow the stack
}

TEST(XMLNode, LookupSortsAttributesInPlace) {
    Node node("n", "");
    node.SetAttribute("z", "1", false);
    node.SetAttribute("a", "2", false);
    EXPECT_EQ(node.GetAttributeAt(0).name, "z");

    // This lookup sorts the attributes by name, so index 0 changes from "z" to "a". An index taken
    // before a lookup may point at another attribute after it.
    EXPECT_STREQ(node.GetAttribute("z"), "1");
    EXPECT_EQ(node.GetAttributeAt(0).name, "a");
    EXPECT_EQ(node.GetAttributeAt(1).name, "z");
    EXPECT_EQ(node.GetAttribute("missing"), nullptr);
}

TEST(XMLNode, SetAttributeReplacesOrAppends) {
    Node node("n", nullptr);
    EXPECT_EQ(node.GetText(), nullptr);

    // The last argument picks the behaviour: false appends without looking for the name, true
    // replaces the value or appends if the name is new.
    node.SetAttribute("k", "1", false);
    node.SetAttribute("k", "2", false);  // duplicates are kept
    EXPECT_EQ(node.GetAttributeCount(), 2u);
    const std::string value = node.GetAttribute("k");
    // Nothing is promised about which of two equal names a lookup finds.
    EXPECT_TRUE(value == "1" || value == "2");

    node.SetAttribute("v", "old", true);
    node.SetAttribute("v", "new", true);
    // Two "k" and one "v": the first call with true added "v" and the second only changed it.
    EXPECT_EQ(node.GetAttributeCount(), 3u);
    EXPECT_STREQ(node.GetAttribute("v"), "new");

    // A name without a value exists but reads as null. GetAttribute alone therefore cannot tell it
    // from a missing attribute; HasAttribute can.
    node.SetAttribute("v", static_cast<const char*>(nullptr), true);  // no value
    EXPECT_TRUE(node.HasAttribute("v"));
    EXPECT_EQ(node.GetAttribute("v"), nullptr);
    // No attribute here has index 99, so the check below works only if FindAttribute wrote the
    // index.
    std::size_t index = 99;
    EXPECT_TRUE(node.FindAttribute("v", &index));
    EXPECT_EQ(node.GetAttributeAt(index).name, "v");
    EXPECT_FALSE(node.FindAttribute("w"));
}

TEST(XMLNode, ValueReadersLeaveTheOutputAloneWhenTheAttributeIsMissing) {
    Node node("n", "");
    // The blank in front must not hide the number, and 7 counts as true just as 1 would.
    node.SetAttribute("on", " 7", false);
    node.SetAttribute("off", "0", false);
    node.SetAttribute("word", "yes", false);
    node.SetAttribute("pos", "1.5, -2", false);
    node.SetAttribute("one", "3", false);
    node.SetAttribute("name", "%_var%", false);

    bool flag = false;
    node.ReadBoolAttribute("on", flag);
    EXPECT_TRUE(flag);
    node.ReadBoolAttribute("missing", flag);
    EXPECT_TRUE(flag);
    node.ReadBoolAttribute("off", flag);
    EXPECT_FALSE(flag);
    flag = true;
    // The attribute is there, so the output is written although "yes" holds no number: true
    // becomes false. Only a missing attribute leaves the variable alone.
    node.ReadBoolAttribute("word", flag);
    EXPECT_FALSE(flag);

    float x = 9, y = 9;
    node.ReadPointAttribute("missing", x, y);
    EXPECT_EQ(x, 9.0f);
    node.ReadPointAttribute("pos", x, y);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.0f);
    node.ReadPointAttribute("one", x, y);  // a missing second number is 0
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 0.0f);

    std::string text = "keep";
    node.ReadStringAttribute("missing", text);
    EXPECT_EQ(text, "keep");
    node.ReadStringAttribute("name", text);
    EXPECT_EQ(text, "%_var%");
}

TEST(XMLNode, WideNodesKeepUtf16Values) {
    XMLNode<char16_t> node("label", u"Gr\u00FC\u00DFe");
    node.AddAttribute("text", std::u16string_view(u"\u20AC 5"));
    // The two numbers are separated by a no-break space, which has to work like an ordinary blank.
    node.AddAttribute("pos", std::u16string_view(u"4\u00A05"));
    EXPECT_EQ(std::u16string(node.GetText()), u"Gr\u00FC\u00DFe");
    EXPECT_EQ(std::u16string(node.GetAttribute("text")), u"\u20AC 5");
    float x = 0, y = 0;
    node.ReadPointAttribute("pos", x, y);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(y, 5.0f);
}

}  // namespace
}  // namespace GameTools
