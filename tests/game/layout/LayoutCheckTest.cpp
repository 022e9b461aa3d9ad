// The parts of the layout walk that judge: the contrast of a text on a frame, and the list
// of known faults held against a walk's findings.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/graphics/Image.h"
#include "tests/game/layout/ContrastMeter.h"
#include "tests/game/layout/KnownFindings.h"

namespace {

using LayoutCheck::ContrastMeter;
using LayoutCheck::KnownFindings;
using LayoutCheck::LayoutFinding;
using Colour = std::array<uint8_t, 3>;

// A 40 x 20 frame of the background colour with a text-like pattern: every fourth column of
// the middle rows in the text colour (a fifth of the pixels, as thin strokes cover them).
void PaintTextOn(const Colour& text, const Colour& background, CorvaneEngine::Image& frame) {
    // Three bytes a pixel, which the step of x * 3 below relies on.
    frame.Create(40, 20, 24);
    for (uint32_t y = 0; y < 20; ++y) {
        for (uint32_t x = 0; x < 40; ++x) {
            // Columns 1, 5, ... 37 in rows 4 to 15 make 120 stroke pixels of 800. That is more
            // than the 80 Measure takes as glyphs and far less than half, so both medians are
            // exactly the painted colours.
            const bool stroke = y >= 4 && y < 16 && x % 4 == 1;
            const Colour& colour = stroke ? text : background;
            uint8_t* pixel = frame.Row(y) + x * 3;
            for (int c = 0; c < 3; ++c) pixel[c] = colour[c];
        }
    }
}

TEST(ContrastMeter, MeasuresTheTextAgainstWhatLiesBehindIt) {
    struct Case {
        const char* what;
        Colour text;
        Colour background;
        double least;
        double most;
    };
    // The first two cases swap text and background, as the ratio must not depend on which is
    // lighter. White on parchment comes to about 1.05 / 0.75 = 1.4, well inside its limits.
    const Case cases[] = {
        {"black on white", {0, 0, 0}, {255, 255, 255}, 20.9, 21.0},
        {"white on black", {255, 255, 255}, {0, 0, 0}, 20.9, 21.0},
        {"white on pale parchment", {255, 255, 255}, {232, 216, 180}, 1.0, 1.5},
        {"cream on cream", {250, 240, 215}, {240, 228, 200}, 1.0, 1.2},
        {"dark red on dark brown", {120, 20, 20}, {60, 40, 25}, 1.0, 2.0},
        {"cream on dark brown", {250, 240, 215}, {45, 35, 25}, 10.0, 21.0},
    };
    for (const Case& test : cases) {
        CorvaneEngine::Image frame;
        PaintTextOn(test.text, test.background, frame);
        const std::optional<double> ratio = ContrastMeter::Measure(frame, {0, 0, 40, 20});
        ASSERT_TRUE(ratio.has_value()) << test.what;
        EXPECT_GE(*ratio, test.least) << test.what;
        EXPECT_LE(*ratio, test.most) << test.what;
    }
}

TEST(ContrastMeter, ABoxCutByTheFrameEdgeOrTooSmallGivesNothingOrWhatLiesInside) {
    CorvaneEngine::Image frame;
    PaintTextOn({0, 0, 0}, {255, 255, 255}, frame);
    // Three ways to too few pixels: a box beyond the frame, one of 4 x 4 = 16 pixels where 20 are
    // needed, and one whose right and top edges lie before its left and bottom ones.
    EXPECT_FALSE(ContrastMeter::Measure(frame, {100, 100, 140, 120}).has_value());
    EXPECT_FALSE(ContrastMeter::Measure(frame, {0, 0, 4, 4}).has_value());
    EXPECT_FALSE(ContrastMeter::Measure(frame, {10, 10, 5, 5}).has_value());
    // Cut to the frame, this box is the whole picture, so the ratio is that of black on white.
    const std::optional<double> spilling = ContrastMeter::Measure(frame, {-20, -20, 60, 40});
    ASSERT_TRUE(spilling.has_value());
    EXPECT_GT(*spilling, 20.0);
}

TEST(KnownFindings, NewFaultsAndMendedFaultsAreBothReported) {
    // The lines cover what the reader must cope with: a comment, a blank line, a figure to ignore,
    // uneven spaces, no figure at all, and a closing bar with an empty figure.
    const KnownFindings known = KnownFindings::FromText(
        "# faults of the sample\n"
        "\n"
        "options | menu:window_options/title | contrast | 1.4 : 1\n"
        "  credits | gui:window_credits/label#2  |  text outside its box  \n"
        "map | map:close_button | overlap with map:title\n"
        "logo | log | warning: picture too large! |\n");
    // The options fault has another figure than the list and must still match. The diary fault is
    // unlisted and comes twice with different figures, yet counts once.
    const std::vector<LayoutFinding> found = {
        {"options", "menu:window_options/title", "contrast", "2.1 : 1"},
        {"credits", "gui:window_credits/label#2", "text outside its box", "41 units"},
        {"diary", "diary:book/text", "contrast", "1.2 : 1"},
        {"diary", "diary:book/text", "contrast", "1.3 : 1"},
        {"logo", "log", "warning: picture too large!", ""},
    };
    const std::vector<LayoutFinding> unlisted = known.Unlisted(found);
    ASSERT_EQ(unlisted.size(), 1u);
    EXPECT_EQ(unlisted[0].Key(), "diary | diary:book/text | contrast");
    // Only the map line has no finding to match it.
    EXPECT_EQ(known.Mended(found), std::vector<std::string>{"map | map:close_button | overlap with map:title"});
}

TEST(KnownFindings, AMissingFileIsNotAnEmptyList) {
    // The key set is empty here too, so IsLoaded is what a caller must ask before trusting the
    // list.
    const KnownFindings known("/nonexistent/known_findings.txt");
    EXPECT_FALSE(known.IsLoaded());
}

}  // namespace
