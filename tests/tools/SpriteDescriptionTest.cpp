/*
 * Checks the default values of a sprite description and how control sounds are read from the
 * attributes of an XML element. The reading cases parse a short text in memory and hand its
 * element to ReadControlSounds with a newly made ControlSounds, so a sound that no attribute names
 * keeps its default.
 */
#include "tools/SpriteDescription.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/XMLParser.h"

namespace GameTools {
namespace {

ControlSounds ReadFrom(const std::string& xml) {
    // The parser is a temporary that is gone after this statement, while the element is still used
    // below. The text must be well formed, since the result is dereferenced unchecked.
    auto element = XMLParser().ParseMemory(xml.data(), xml.size(), u"sprite.xml");
    ControlSounds sounds;
    ReadControlSounds(*element, sounds);
    return sounds;
}

TEST(SpriteDescription, StartsWithTheDefaults) {
    const SpriteDescription description;
    EXPECT_EQ(description.controlKind, SpriteDescription::kWindow);
    EXPECT_EQ(description.sourceBlend, 4);
    EXPECT_EQ(description.destinationBlend, 5);
    EXPECT_EQ(description.scaleX, 1.0f);
    EXPECT_EQ(description.scaleY, 1.0f);
    EXPECT_EQ(description.uvScaleU, 1.0f);
    EXPECT_EQ(description.uvScaleV, 1.0f);
    EXPECT_EQ(description.uvRotation, 0);
    // The two values are joined with a bitwise or, so one check fails if either is not 0.
    EXPECT_EQ(description.flipVertical | description.flipHorizontal, 0);
    EXPECT_FALSE(description.videoAlphaCompressed);
    EXPECT_EQ(description.model, nullptr);
    EXPECT_EQ(description.controlSounds.buttonClickSound, "gui_default_button_click");
}

TEST(ControlSounds, ElementAttributesReplaceOnlyTheirOwnDefaults) {
    const ControlSounds none = ReadFrom("<sprite name=\"s\"/>");
    EXPECT_EQ(none.buttonClickSound, "gui_default_button_click");
    EXPECT_EQ(none.buttonSelectSound, "gui_default_button_select");
    EXPECT_EQ(none.editBoxPrintSound, "gui_default_edit_box_print");

    const ControlSounds select = ReadFrom("<sprite button_select_sound=\"hover_soft\"/>");
    EXPECT_EQ(select.buttonClickSound, "gui_default_button_click");
    EXPECT_EQ(select.buttonSelectSound, "hover_soft");
    EXPECT_EQ(select.editBoxPrintSound, "gui_default_edit_box_print");

    // The attributes stand in another order than the fields, which shows that they are matched by
    // name.
    const ControlSounds all =
        ReadFrom("<sprite editbox_print_sound=\"typing\" button_click_sound=\"click\" button_select_sound=\"\"/>");
    EXPECT_EQ(all.buttonClickSound, "click");
    EXPECT_EQ(all.buttonSelectSound, "");
    EXPECT_EQ(all.editBoxPrintSound, "typing");
}

}  // namespace
}  // namespace GameTools
