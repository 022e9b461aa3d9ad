/*
 * Checks that XML arrives in the parser correctly from loose files, from a path on disk and from
 * entries of a pack. Each test writes its files first and then calls Mount, which installs a new
 * global FileManager on the temporary folder; the data paths used afterwards are resolved through
 * it. Errors are compared as whole messages, because the name they contain differs between a loose
 * file and a pack entry.
 */
#include "tools/XMLParser.h"

#include <gtest/gtest.h>

#include <string>

#include "authoring/PackWriter.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/NativePath.h"
#include "platform/system/Utf8.h"
#include "tests/support/TempDir.h"

namespace GameTools {
namespace {

using CorvaneEngine::FileManager;

// Turns a FileError into its text. An exception of another type passes through and fails the test,
// and the fallback text cannot be mistaken for an expected message.
std::string MessageOf(const auto& action) {
    try {
        action();
    } catch (const CorvaneEngine::FileError& error) {
        return Platform::ToUtf8(error.GetMessage());
    }
    return "<no error>";
}

// A scene-like file of at least `size` bytes.
std::string BigXml(std::size_t size) {
    std::string xml = "<scene>";
    // The size is tested before each append, so the text reaches the target before the closing
    // part is added. The "last" element then sits at the very end, where a file read only in part
    // would lose it.
    for (int i = 0; xml.size() < size; ++i) xml += "<layer name=\"l" + std::to_string(i) + "\" position=\"1 2\"/>";
    return xml + "<last v=\"end\"/></scene>";
}

class XMLFileTest : public ::testing::Test {
protected:
    // The manager is global, so the one in place is dropped before a new one is installed.
    void Mount() {
        FileManager::Reset();
        FileManager::Instance(new FileManager(CorvaneEngine::FromNativePath(dir_.Native()),
                                              CorvaneEngine::FromNativePath((dir_.Path() / "user").string()), true));
    }
    // The body of a destructor runs before members are destroyed, so the manager is gone before
    // dir_ is.
    ~XMLFileTest() override { FileManager::Reset(); }

    // Needs Mount to have run. Expected messages ask the manager for the path because the location
    // of the temporary folder is not known in advance.
    std::string FullPath(std::u16string_view path) {
        return Platform::ToUtf8(FileManager::Instance()->GetFullPath(path));
    }

    TestSupport::TempDir dir_;
};

TEST_F(XMLFileTest, LooseFilesParseWithTheirFullPathInErrors) {
    dir_.Write("data/levels/levels.xml", "<levels><stage start_place=\"hall\"/></levels>");
    // Bytes 0 to 4 are "<abc>" and 5 to 9 are "<d x=", so the unquoted value sits at position 10.
    dir_.Write("data/bad.xml", "<abc><d x=1/></abc>");
    Mount();
    XMLParser parser;

    auto root = parser.ParseFile("data\\levels\\levels.xml");
    EXPECT_STREQ(root->FindChild("stage")->GetAttribute("start_place"), "hall");

    EXPECT_EQ(MessageOf([&] { parser.ParseFile("data\\bad.xml"); }),
              "XML format error in file '" + FullPath(u"data\\bad.xml") +
                  "' at position 10: Error parsing element attribute");
    EXPECT_EQ(MessageOf([&] { parser.ParseFile("data\\missing.xml"); }),
              "Failed to open '" + FullPath(u"data\\missing.xml") + "' file");

    const std::u16string absolute = CorvaneEngine::FromNativePath((dir_.Path() / "data" / "bad.xml").string());
    EXPECT_EQ(MessageOf([&] { parser.ParseDiskFile(absolute); }),
              "XML format error in file '" + Platform::ToUtf8(absolute) +
                  "' at position 10: Error parsing element attribute");
}

TEST_F(XMLFileTest, FilesAboveTheLoadThresholdAreReadWhole) {
    // Built from the constant itself, so the file stays above the threshold if that value changes.
    const std::string big = BigXml(XMLParser::kFileLoadThreshold + 1000);
    dir_.Write("data/big.xml", big);
    Mount();
    XMLParser parser;
    // Both trees live in the initializer list until the loop ends; the loop only borrows them.
    for (const auto& root : {parser.ParseFile("data\\big.xml"), parser.ParseDiskFile(u"data\\big.xml")}) {
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->FindChild("last")->GetAttribute("v"), "end");
    }
    auto wide = parser.ParseFileWide("data\\big.xml");
    EXPECT_EQ(std::u16string(wide->FindChild("last")->GetAttribute("v")), u"end");
}

TEST_F(XMLFileTest, WideFilesAndPackEntries) {
    const std::u16string text = u"\uFEFF<texts><t id=\"title\">Caf\u00E9 \u20AC</t></texts>";
    std::string utf16;
    for (char16_t unit : text) {
        // Low byte first: the mark FEFF becomes FF FE and the euro sign 20AC becomes AC 20.
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    Authoring::PackWriter pack;
    pack.AddFile("texts/texts.xml", utf16);
    // The closing tag starts at byte 6 and its name, which does not match the open "b", at byte 8.
    pack.AddFile("scenes/broken.xml", "<a><b></a>");
    std::filesystem::create_directories(dir_.Path() / "data");
    // Entry names are relative to the data folder, so "texts/texts.xml" is asked for below as
    // "data\\texts\\texts.xml".
    pack.WriteTo(dir_.Path() / "data" / "pack0.pak");
    Mount();
    XMLParser parser;

    auto wide = parser.ParseFileWide("data\\texts\\texts.xml");
    EXPECT_EQ(std::u16string(wide->FindChild("t")->GetText()), u"Caf\u00E9 \u20AC");
    auto narrow = parser.ParseFile("data\\texts\\texts.xml");
    EXPECT_STREQ(narrow->FindChild("t")->GetText(), "Caf\xC3\xA9 \xE2\x82\xAC");  // pugixml's UTF-8, kept as bytes

    // A pack entry's binary file goes by its data path.
    EXPECT_EQ(MessageOf([&] { parser.ParseFile("data\\scenes\\broken.xml"); }),
              "XML format error in file 'data\\scenes\\broken.xml' at position 8: Start-end tags mismatch");
}

}  // namespace
}  // namespace GameTools
