/*
 * Checks that engine paths, written with backslashes, and native paths, written with slashes in
 * UTF-8, convert into each other, and which engine paths count as absolute. The folder tests put
 * the platform's own answer through the same conversion, so they do not depend on the machine's
 * folder names.
 */
#include "engine/core/Folders.h"
#include "engine/core/NativePath.h"

#include "platform/system/Folders.h"

#include <gtest/gtest.h>

namespace {

using namespace CorvaneEngine;

TEST(NativePath, ConvertsSeparatorsAndEncodings) {
    EXPECT_EQ(ToNativePath(u"\\home\\u\\caf\u00e9\\\u0416.txt"), "/home/u/caf\xC3\xA9/\xD0\x96.txt");
    EXPECT_EQ(ToNativePath(std::string_view("data\\caf\xE9\\a.xml")), "data/caf\xC3\xA9/a.xml");
    EXPECT_EQ(FromNativePath("/home/u/caf\xC3\xA9/\xD0\x96.txt"), u"\\home\\u\\caf\u00e9\\\u0416.txt");
    // The Cyrillic letter has no form in the single-byte text and is dropped, so this conversion
    // cannot be undone.
    EXPECT_EQ(FromNativePathNarrow("/tmp/caf\xC3\xA9/\xD0\x96.txt"), "\\tmp\\caf\xE9\\.txt");
}

TEST(NativePath, AbsolutePaths) {
    EXPECT_TRUE(IsAbsoluteEnginePath(u"C:\\x"));
    EXPECT_TRUE(IsAbsoluteEnginePath(u"\\\\server\\x"));
    EXPECT_TRUE(IsAbsoluteEnginePath(u"\\home\\u"));
    EXPECT_TRUE(IsAbsoluteEnginePath(u"\\"));
    EXPECT_FALSE(IsAbsoluteEnginePath(u"data\\x"));
    EXPECT_FALSE(IsAbsoluteEnginePath(u"C"));
    EXPECT_FALSE(IsAbsoluteEnginePath(u""));
}

TEST(Folders, ExecutableFolderIsTheNativeFolderInEngineForm) {
    EXPECT_EQ(GetExecutableFolder(), FromNativePath(Platform::ExecutableFolder()));
    EXPECT_EQ(GetExecutableFolder()[0], u'\\');
}

TEST(Folders, AppDataFolderIsTheNativeFolderInEngineForm) {
    EXPECT_EQ(GetAppDataFolder(), FromNativePath(Platform::AppDataFolder()));
}

}  // namespace
