// The concept-art export: loose and packed documents read through the file manager into
// "Quillmoor 5 CE" in the documents folder, else on the desktop; exporting again overwrites;
// a document that cannot be written is logged and the others still arrive; names from the
// data never lead out of the export folder.
#include "game/play/ConceptArtCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "authoring/PackWriter.h"
#include "engine/core/FailedSaves.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using CorvaneEngine::FileManager;
using CorvaneEngine::MessageManager;
using TheGame::ConceptArtCopy;

// Reads in binary mode, so the text compared is the file's exact bytes. A file that cannot be
// opened reads as an empty string, which fails any comparison with real content.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs each test on a throwaway install, user folder and home. The tests call the export through
// the global file manager and judge it by the files it leaves and the errors it logs.
class ConceptArtCopyTest : public ::testing::Test {
protected:
    // The members are built before this body, so HOME already points into the temporary folder
    // here. The install is written to disk before the file manager is created over it.
    ConceptArtCopyTest() {
        MessageManager::Instance(new MessageManager(u"test", u"", false, false, u""));
        FileManager::SetExecutablePath(CorvaneEngine::FromNativePath((dir_.Path() / "base/game").string()));
        dir_.Write("base/game", "EXECUTABLE");
        // The capital letter is deliberate: the tests expect this document to arrive as
        // "intro.doc", so the exported name is in lower case.
        dir_.Write("base/extras/concept_doc/Intro.doc", "loose intro");
        Authoring::PackWriter pack;
        pack.AddFile("concept_doc\\world.doc", "packed world");
        // Sits beside the packed document with another extension. The exact name lists in the
        // tests would show it if the export took everything in the folder.
        pack.AddFile("concept_doc\\notes.txt", "not a document");
        dir_.Write("base/extras/extras.pak", pack.Build());
        // Only the bare home is made. Documents and Desktop do not exist yet, so a successful
        // export has to create its whole target path.
        fs::create_directories(dir_.Path() / "home");
        FileManager::Instance(new FileManager(CorvaneEngine::FromNativePath((dir_.Path() / "base").string()),
                                              CorvaneEngine::FromNativePath((dir_.Path() / "user").string()), true));
    }
    // Both managers are global and would carry over into the next test. This body runs before the
    // members are destroyed, so the temporary folder and the environment still stand while the
    // managers go.
    ~ConceptArtCopyTest() override {
        FileManager::Reset();
        FileManager::SetExecutablePath(u"");
        MessageManager::Reset();
    }

    fs::path Documents() const { return dir_.Path() / "home/Documents/Quillmoor 5 CE"; }
    fs::path Desktop() const { return dir_.Path() / "home/Desktop/Quillmoor 5 CE"; }
    // A plain file where the export folder would be: that base folder cannot take it.
    void Block(const fs::path& folder) const {
        // Makes the parents only, since the last path element itself has to become a file.
        fs::create_directories(folder.parent_path());
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // export starts.
        std::ofstream(folder) << "in the way";
    }
    // Returns the errors logged since the list was last cleared, in list order, and skips messages
    // of other kinds.
    static std::vector<std::u16string> Errors() {
        std::vector<std::u16string> lines;
        for (const auto& message : MessageManager::Instance()->GetMessages()) {
            if (message.kind == MessageManager::kError) lines.push_back(message.text);
        }
        return lines;
    }
    // Directory iteration has no fixed order, hence the sort. Every entry counts, so a leftover
    // temporary file would also show up; a missing folder throws and fails the test.
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Has to stay the first member: the two environment overrides below build their values from
    // its path, and it is destroyed after them.
    TestSupport::TempDir dir_;
    TestSupport::ScopedEnv home_{"HOME", (dir_.Path() / "home").string()};
    // Keeps the desktop configuration of whoever runs the tests from deciding where Documents and
    // Desktop are.
    TestSupport::ScopedEnv config_{"XDG_CONFIG_HOME", (dir_.Path() / "config").string()};
};

TEST_F(ConceptArtCopyTest, LooseAndPackedDocumentsReachTheDocumentsFolderAndASecondExportOverwrites) {
    ASSERT_TRUE(ConceptArtCopy::Run(*FileManager::Instance()));
    EXPECT_EQ(Names(Documents()), (std::vector<std::string>{"intro.doc", "world.doc"}));
    EXPECT_EQ(Read(Documents() / "intro.doc"), "loose intro");
    EXPECT_EQ(Read(Documents() / "world.doc"), "packed world");

    // Opening the stream truncates the exported copy, so only a real second write can bring
    // "packed world" back.
    std::ofstream(Documents() / "world.doc") << "changed by the player";
    ASSERT_TRUE(ConceptArtCopy::Run(*FileManager::Instance()));
    EXPECT_EQ(Read(Documents() / "world.doc"), "packed world");
    EXPECT_EQ(Names(Documents()), (std::vector<std::string>{"intro.doc", "world.doc"}));  // no temporary files left
    EXPECT_FALSE(fs::exists(Desktop()));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ConceptArtCopyTest, WithoutADocumentsFolderTheDesktopTakesThemAndWithNeitherNothingIsCopied) {
    Block(Documents());
    ASSERT_TRUE(ConceptArtCopy::Run(*FileManager::Instance()));
    EXPECT_EQ(Names(Desktop()), (std::vector<std::string>{"intro.doc", "world.doc"}));
    EXPECT_EQ(Read(Documents()), "in the way");

    // The first export left a real folder here, and a plain file cannot be opened under that name
    // until it is gone.
    fs::remove_all(Desktop());
    Block(Desktop());
    // Drops whatever the first export logged, so that the two errors counted below belong to the
    // second one alone.
    MessageManager::Instance()->ClearMessageList();
    EXPECT_FALSE(ConceptArtCopy::Run(*FileManager::Instance()));
    EXPECT_EQ(Read(Desktop()), "in the way");
    EXPECT_EQ(Errors().size(), 2u);  // each folder that could not be made
}

// A copy for the player is no save of the player's data: its failure does not count as one.
TEST_F(ConceptArtCopyTest, ADocumentThatCannotBeWrittenIsLoggedAndTheOthersStillArrive) {
    // A directory with something in it stands at the target's name, so the document can neither be
    // opened there for writing nor take its place by a simple rename.
    fs::create_directories(Documents() / "intro.doc" / "occupied");
    CorvaneEngine::FailedSaves::Clear();
    ASSERT_TRUE(ConceptArtCopy::Run(*FileManager::Instance()));
    EXPECT_FALSE(CorvaneEngine::FailedSaves::Any());
    EXPECT_EQ(Read(Documents() / "world.doc"), "packed world");
    EXPECT_TRUE(fs::is_directory(Documents() / "intro.doc"));
    const std::vector<std::u16string> errors = Errors();
    // Stops the test unless there is exactly one error, because the next line indexes the first.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(u"Error copying file 'extras\\concept_doc\\intro.doc'"), std::u16string::npos);
}

// Both kinds of slash separate elements, and only what follows the last one counts: "..\..\x.doc"
// gives "x.doc". A last element that is empty, "." or ".." gives an empty name.
TEST_F(ConceptArtCopyTest, ANameFromTheDataIsItsLastPlainPathElement) {
    const std::pair<const char*, const char*> cases[] = {
        {"extras\\concept_doc\\a.doc", "a.doc"},
        {"extras/concept_doc/b.doc", "b.doc"},
        {"c.doc", "c.doc"},
        {"extras\\concept_doc\\..", ""},
        {"extras\\concept_doc\\.", ""},
        {"extras\\concept_doc\\", ""},
        {"..\\..\\x.doc", "x.doc"},
    };
    for (const auto& [listed, name] : cases) EXPECT_EQ(ConceptArtCopy::TargetName(listed), name) << listed;
}

}  // namespace
