/*
 * Checks path helpers that work on text, comparing their results with fixed expected strings. The
 * tables hold narrow strings, and their cases run through both the std::string and the UTF-16
 * functions so that the two forms keep the same rules. The wide copies are made by widening one
 * char at a time, which is right only while the tables stay ASCII.
 */
#include "engine/core/FilePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CorvaneEngine;

TEST(FilePaths, ReplacesSetsAndRemovesExtensions) {
    struct Case {
        std::string path, extension, expected;
    };
    // The last dot decides, so only "gz" of a\b.tar.gz is replaced. An empty extension takes the
    // dot away as well, and a name without a dot gains one only when there is an extension to add.
    for (const Case& c : std::vector<Case>{{"a\\b.tga", "dds", "a\\b.dds"},
                                           {"a\\b.tar.gz", "x", "a\\b.tar.x"},
                                           {"a\\b.tga", "", "a\\b"},
                                           {"a\\b", "png", "a\\b.png"},
                                           {"a\\b", "", "a\\b"}}) {
        std::string narrow = c.path;
        ReplaceExtension(narrow, c.extension);
        EXPECT_EQ(narrow, c.expected) << c.path << " " << c.extension;
        std::u16string wide(c.path.begin(), c.path.end());
        SetExtension(wide, std::u16string(c.extension.begin(), c.extension.end()));
        EXPECT_EQ(wide, std::u16string(c.expected.begin(), c.expected.end()));
    }
    std::u16string path = u"x\\y.ogg";
    EXPECT_TRUE(RemoveExtension(path));
    EXPECT_EQ(path, u"x\\y");
    EXPECT_FALSE(RemoveExtension(path));
}

TEST(FilePaths, SplitsNamesFromFolders) {
    EXPECT_EQ(GetFileName(u"a\\b/c.xml"), u"c.xml");
    EXPECT_EQ(GetFileName(u"c.xml"), u"c.xml");
    EXPECT_EQ(GetDirectoryPart("a/b\\c.xml"), "a/b");
    EXPECT_EQ(GetDirectoryPart("c.xml"), "");
    // The name after a trailing separator is empty, so the folder is what stands before it.
    EXPECT_EQ(GetDirectoryPart(u"a\\b\\"), u"a\\b");
}

TEST(FilePaths, MakesPathsRelativeToAReferringFileAndCollapsesParentSteps) {
    struct Case {
        std::string referring, relative, expected;
    };
    // Each leading parent step removes one folder of the referring file: two steps from data\a\b
    // leave data. A leading slash of either kind drops the folder and is itself dropped. Trailing
    // dots without a separator stay, and "x.." is an ordinary name. With no folder at all, the
    // join still puts a backslash in front.
    for (const Case& c :
         std::vector<Case>{{"data\\scenes\\room\\r.xml", "..\\common\\x.xml", "data\\scenes\\common\\x.xml"},
                           {"data\\a\\b.xml", "..\\c.xml", "data\\c.xml"},
                           {"a.xml", "..\\c.xml", "\\..\\c.xml"},
                           {"data\\a\\b\\c.xml", "..\\..\\d.xml", "data\\d.xml"},
                           {"data\\a\\b.xml", "\\textures\\t", "textures\\t"},
                           {"data\\a\\b.xml", "/textures/t", "textures/t"},
                           {"data\\a\\b.xml", "c\\d.xml", "data\\a\\c\\d.xml"},
                           {"data\\a\\b.xml", "c\\..", "data\\a\\c\\.."},
                           {"", "x..\\y\\z", "\\x..\\y\\z"}}) {
        EXPECT_EQ(MakeRelativePath(c.referring, c.relative), c.expected) << c.referring << " + " << c.relative;
        EXPECT_EQ(MakeRelativePathWide(std::u16string(c.referring.begin(), c.referring.end()),
                                       std::u16string(c.relative.begin(), c.relative.end())),
                  std::u16string(c.expected.begin(), c.expected.end()));
    }
}

}  // namespace
