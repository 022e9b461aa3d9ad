/*
 * Exercises listing, creating, copying and deleting on a real temporary folder, passing paths in
 * the engine's backslash form and checking what is on disk afterwards. Later steps of a test build
 * on folders made by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Folders.h"
#include "engine/core/NativePath.h"
#include "tests/engine/core/FileTestHelpers.h"
#include "tests/support/TempDir.h"

namespace {

using FileTestHelpers::Engine;
using FileTestHelpers::MessageOf;

using namespace CorvaneEngine;

TEST(FolderFunctions, ListFilesByExtensionMatchesAnywhereInLowerCasedVisibleNames) {
    TestSupport::TempDir dir;
    for (const char* file :
         {"a.pak", "B.PAK.bak", "c.txt", "Sub/D.pak", ".hidden.pak", ".secret/e.pak", "Sub/Deeper/f.pak"}) {
        dir.Write(file, "x");
    }
    std::u16string root = Engine(dir.Path());
    std::vector<std::u16string> found;
    // The pattern is found anywhere in the name, so b.pak.bak matches although it ends in "bak".
    // Leaving out .secret also leaves out the e.pak inside it.
    ListFilesByExtension(root, u".PAK", true, found);
    // In the order of the names on disk: "B.PAK.bak" and "Sub" come before "a.pak".
    EXPECT_EQ(found, (std::vector<std::u16string>{root + u"\\b.pak.bak", root + u"\\sub\\d.pak",
                                                  root + u"\\sub\\deeper\\f.pak", root + u"\\a.pak"}));
    found.clear();
    // A trailing backslash on the root does not double in the results, and without descent the
    // files under Sub are missing.
    ListFilesByExtension(root + u"\\", u"*.*", false, found);
    EXPECT_EQ(found, (std::vector<std::u16string>{root + u"\\b.pak.bak", root + u"\\a.pak", root + u"\\c.txt"}));
    std::vector<std::u16string> folders;
    ListSubfolders(root + u"\\", folders);
    EXPECT_EQ(folders, std::vector<std::u16string>{root + u"\\sub"});
}

TEST(FolderFunctions, CreatesCopiesAndDeletesFoldersAndFiles) {
    TestSupport::TempDir dir;
    std::u16string root = Engine(dir.Path());
    // Only the folders before the last backslash are made; "three" is taken as the name of a file.
    CreateFolderPath(root + u"\\one\\two\\three");
    EXPECT_TRUE(IsDirectory(root + u"\\one\\two"));
    EXPECT_FALSE(IsDirectory(root + u"\\one\\two\\three"));
    EXPECT_EQ(MessageOf([&] { CreateFolder(root + u"\\one"); }), u"Error creating folder '" + root + u"\\one'!");
    EXPECT_EQ(MessageOf([&] { CreateFolder(root + u"\\one\\new"); }), u"<no error>");

    dir.Write("src/Pics/Wall.JPG", "wall");
    dir.Write("src/Readme.txt", "readme");
    EXPECT_EQ(MessageOf([&] { CopyFolder(root + u"\\src", root + u"\\dst"); }), u"<no error>");
    // The copy gets lower-case names at each level: Pics/Wall.JPG becomes pics/wall.jpg.
    EXPECT_EQ(TestSupport::ReadFileBytes(dir.Path() / "dst/pics/wall.jpg"), "wall");
    EXPECT_EQ(TestSupport::ReadFileBytes(dir.Path() / "dst/readme.txt"), "readme");
    // The target already exists from the folder copy. An exception here would fail the test, so
    // overwriting has to work.
    CopyFile(root + u"\\src\\Readme.txt", root + u"\\dst\\readme.txt");
    std::u16string missing = root + u"\\missing.txt";
    EXPECT_EQ(MessageOf([&] { CopyFile(missing, root + u"\\x.txt"); }),
              u"Error copying file '" + missing + u"' to '" + root + u"\\x.txt'!");

    EXPECT_FALSE(DeleteFileOrFolder(u""));
    // The folder still holds files and a subfolder, so deletion has to take its contents too.
    EXPECT_TRUE(DeleteFileOrFolder(root + u"\\dst"));
    EXPECT_FALSE(IsDirectory(root + u"\\dst"));
}

TEST(FolderFunctions, GivesTheExtensionAfterTheLastDot) {
    EXPECT_EQ(GetFileExtension(u"a\\b.tar.GZ"), u"GZ");
    EXPECT_EQ(GetFileExtension(u"a\\b"), u"");
    // The search for the last dot does not stop at a separator, so a dot in a folder name yields a
    // result with a backslash in it.
    EXPECT_EQ(GetFileExtension(u"a.d\\b"), u"d\\b");
}

}  // namespace
