// The build step that keeps a generated data folder exactly as its sources make it
// (sample/PruneData.cmake), run on a small folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Each test starts from a temporary folder whose data subfolder holds just the listed files,
// spoils that folder or the list, runs the CMake script as a child process and compares what is
// left on disk with what should be there. The exit status tells success from failure, and the same
// command serves pruning and checking. Files placed beside the data folder show whether a deletion
// reached too far.
const fs::path kScript = fs::path(CORVANE_SOURCE_DIR) / "sample" / "PruneData.cmake";

// Paths are relative to the data folder with forward slashes, the form DataFiles() returns, so
// both sets compare directly.
const char* const kListed[] = {"pack0.pak", "textures.tsf", "audio/click.wav", "scenes/place/a.png",
                               "scenes/place/a.srf"};

class PruneDataTest : public ::testing::Test {
protected:
    PruneDataTest() {
        std::string list;
        for (const char* file : kListed) list += std::string(file) + "\n";
        root_.Write("generated.txt", list);
        root_.Write("keep.txt", "outside the data folder");
        root_.Write("outside/precious.txt", "behind a link");
        WriteListedFiles();
    }

    // A data folder holding just the listed files.
    void WriteListedFiles() const {
        // Wiping first keeps one case's change, such as an added empty folder, out of the next
        // case.
        fs::remove_all(Data());
        for (const char* file : kListed) root_.Write(std::string("data/") + file, file);
    }

    fs::path Data() const { return root_.Path() / "data"; }

    // Runs the script over the data folder with the list; true when it succeeds.
    bool Run(bool check, const std::string& list = "generated.txt") const {
        // CMake handles its arguments in order, so the definitions must stand before -P for the
        // script to see them.
        std::string command = std::string("\"") + CORVANE_CMAKE_COMMAND + "\" -DDATA_FOLDER=\"" + Data().string() +
                              "\" -DFILE_LIST=\"" + (root_.Path() / list).string() + "\"" +
                              (check ? " -DCHECK=ON" : "") + " -P \"" + kScript.string() + "\"";
        return std::system(command.c_str()) == 0;
    }

    // Every file and link under the data folder, relative to it, with '/' separators.
    std::set<std::string> DataFiles() const {
        std::set<std::string> files;
        for (const auto& item : fs::recursive_directory_iterator(Data())) {
            // is_directory() follows links, so a link to a folder needs the second test to be
            // counted. The iterator does not descend into such links, and plain folders are left
            // out of the set.
            if (!item.is_directory() || item.is_symlink()) {
                files.insert(item.path().lexically_relative(Data()).generic_string());
            }
        }
        return files;
    }
    std::set<std::string> Listed() const { return {std::begin(kListed), std::end(kListed)}; }

    void AddStaleFiles() const {
        root_.Write("data/old.png", "left by an older build");
        root_.Write("data/.hidden", "hidden");
        root_.Write("data/scenes/place/gone.srf", "stale");
        root_.Write("data/scenes/old_place/deep/b.png", "a whole folder gone");
        fs::create_symlink(root_.Path() / "outside", Data() / "link");
        fs::create_directories(Data() / "scenes" / "empty");
    }

    TestSupport::TempDir root_;
};

TEST_F(PruneDataTest, RemovesEveryFileAndFolderTheListDoesNotNameAndNothingOutside) {
    AddStaleFiles();
    ASSERT_TRUE(Run(false));
    EXPECT_EQ(DataFiles(), Listed());
    // DataFiles() does not report folders, so their removal is checked on its own.
    EXPECT_FALSE(fs::exists(Data() / "scenes" / "old_place"));
    EXPECT_FALSE(fs::exists(Data() / "scenes" / "empty"));
    EXPECT_FALSE(fs::is_symlink(Data() / "link"));
    EXPECT_TRUE(fs::exists(root_.Path() / "keep.txt"));
    EXPECT_TRUE(fs::exists(root_.Path() / "outside" / "precious.txt"));
    // A pruned folder must also satisfy the check mode.
    EXPECT_TRUE(Run(true));
}

TEST_F(PruneDataTest, ACheckFailsOnAnyDifferenceAndRemovesNothing) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> change;
    } cases[] = {
        {"an unlisted file", [](const fs::path& data) { std::ofstream(data / "old.png") << "x"; }},
        {"an empty folder", [](const fs::path& data) { fs::create_directories(data / "scenes" / "empty"); }},
        {"a listed file missing", [](const fs::path& data) { fs::remove(data / "audio" / "click.wav"); }},
    };
    // The untouched folder passes, so the failures below come from the changes alone.
    EXPECT_TRUE(Run(true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteListedFiles();
        c.change(Data());
        const std::set<std::string> before = DataFiles();
        EXPECT_FALSE(Run(true));
        EXPECT_EQ(DataFiles(), before);
        // The empty folder may exist just in the case that made it, and there the failed check
        // must have left it.
        EXPECT_TRUE(fs::exists(Data() / "scenes" / "empty") == (std::string(c.name) == "an empty folder"));
    }
}

// The stale files give a wrongly pruning run something to remove, which would change the set.
TEST_F(PruneDataTest, WithoutAUsableListNothingIsRemoved) {
    root_.Write("empty.txt", "");
    AddStaleFiles();
    const std::set<std::string> before = DataFiles();
    for (const char* list : {"missing.txt", "empty.txt"}) {
        SCOPED_TRACE(list);
        EXPECT_FALSE(Run(false, list));
        EXPECT_EQ(DataFiles(), before);
    }
}

}  // namespace
