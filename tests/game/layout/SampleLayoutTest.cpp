// Every screen of the sample, walked in the real game, held against the list of the layout
// faults the sample is known to have (known_findings.txt beside this file): a fault not on
// the list fails the test, and so does a listed fault that no longer shows, so that the list
// only shrinks. Every finding of the walk is printed in the list's own form.
//
// With CORVANE_LAYOUT_GALLERY naming a folder, every screen the walk inspects is also saved
// there as a picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tests/game/layout/KnownFindings.h"
#include "tests/game/layout/SampleLayoutWalk.h"

namespace {

const std::filesystem::path kKnownFindings =
    std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/game/layout/known_findings.txt";

TEST(SampleLayout, EveryScreenShowsOnlyTheKnownLayoutFaults) {
    LayoutCheck::SampleLayoutWalk walk;
    if (const char* gallery = std::getenv("CORVANE_LAYOUT_GALLERY")) {
        std::filesystem::create_directories(gallery);
        walk.SetGalleryFolder(gallery);
    }
    walk.WalkEverything();
    const LayoutCheck::KnownFindings known(kKnownFindings);
    ASSERT_TRUE(known.IsLoaded()) << kKnownFindings;

    std::cout << walk.GetScreens().size() << " screens, " << walk.GetFindings().size() << " findings:\n";
    for (const LayoutCheck::LayoutFinding& finding : walk.GetFindings()) std::cout << finding.Line() << "\n";
    for (const LayoutCheck::LayoutFinding& finding : known.Unlisted(walk.GetFindings())) {
        ADD_FAILURE() << "new layout fault: " << finding.Line();
    }
    for (const std::string& key : known.Mended(walk.GetFindings())) {
        ADD_FAILURE() << "no longer seen, take it off the list: " << key;
    }
}

}  // namespace
