/*
 * Checks that setting the desktop wallpaper runs a settings tool with the right arguments, or
 * refuses and runs nothing. A shell script in a temporary folder takes the tool's place and logs
 * what it is called with. Each test compares that log with the calls it expects.
 */
#include "platform/window/Wallpaper.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A stand-in settings tool that appends its arguments, one per line, to a file.
class RecordingTool {
public:
    RecordingTool() {
        script_ = folder_.Write("tool.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> \"" + Log() +
                                               "\"; done\necho --- >> \"" + Log() + "\"\n");
        // A script can be started by its path only with the execute bit set.
        chmod(script_.c_str(), 0755);
        Platform::SetWallpaperTool(script_.string());
    }
    // The tool is set for the whole process, so it is replaced here, before folder_ deletes the
    // script.
    ~RecordingTool() { Platform::SetWallpaperTool(""); }
    std::string Log() const { return folder_.Native() + "/calls.txt"; }
    std::string Calls() const { return TestSupport::ReadFileBytes(Log()); }

private:
    TestSupport::TempDir folder_;
    std::filesystem::path script_;
};

TEST(Wallpaper, SetsBothStylesToAQuotedFileAddress) {
    RecordingTool tool;
    ASSERT_TRUE(Platform::SetDesktopWallpaper("/home/u/My Pictures/it's \"new\"\\1.jpg"));
    // Space, single quote, double quote and backslash become %20, %27, %22 and %5C, so the only
    // bare single quotes are the pair around the address.
    std::string value = "'file:///home/u/My%20Pictures/it%27s%20%22new%22%5C1.jpg'";
    EXPECT_EQ(tool.Calls(), "set\norg.gnome.desktop.background\npicture-uri\n" + value +
                                "\n---\nset\norg.gnome.desktop.background\npicture-uri-dark\n" + value + "\n---\n");
}

TEST(Wallpaper, RefusesRelativePathsAndAMissingTool) {
    RecordingTool tool;
    EXPECT_FALSE(Platform::SetDesktopWallpaper("pictures/a.jpg"));
    EXPECT_FALSE(Platform::SetDesktopWallpaper(""));
    EXPECT_EQ(tool.Calls(), "");
    Platform::SetWallpaperTool("/nonexistent/tool");
    EXPECT_FALSE(Platform::SetDesktopWallpaper("/a.jpg"));
}

}  // namespace
