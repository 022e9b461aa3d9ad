#pragma once

#include "engine/core/Color.h"
#include "engine/core/EngineFwd.h"
#include "engine/core/Transform.h"
#include "engine/gui/GUIWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CorvaneEngine {

// A window that shows a wide text in bitmap fonts. The text may carry style rules as mark-up,
// "{rule" parameters "}{" text "}", with the parameters font(name), color(r g b a),
// scale(number) and id(text); braces outside a "{rule" block are ordinary characters. The label
// breaks lines at line feeds and, when multi-line, at its width; aligns the lines and the
// block in its rectangle; can shrink its text until it fits (auto-fit); and draws its
// characters as quads batched into one model per texture frame of each font it uses (its
// glyph pages).
//
// Work is lazy: setters mark steps pending, and the pipeline parse → characters → group
// layout → layout → quads runs in UpdateVisuals once a frame, or up to the layout when a
// caller asks for the bounds (Refresh). Labels are made by GUIManager::CreateTextLabel.
class GUITextLabel : public GUIWindow {
public:
    // Alignment flags. Layout tests kRight before kCentreX (left otherwise) and kTop before
    // kCentreY (bottom otherwise); kLeft and kBottom name the defaults.
    static constexpr uint32_t kCentreX = 0x1;
    static constexpr uint32_t kCentreY = 0x2;
    static constexpr uint32_t kLeft = 0x4;
    static constexpr uint32_t kRight = 0x8;
    static constexpr uint32_t kTop = 0x10;
    static constexpr uint32_t kBottom = 0x20;

    // A style: what the characters of a plain run (the base rule) or of one mark-up block
    // are drawn with.
    struct Rule {
        GUIFont* font = nullptr;
        float scale = 1.0f;
        // Advance factor, copied from the font when one is assigned.
        float shiftRatio = 1.0f;
        Color color{1.0f, 1.0f, 1.0f, 1.0f};
        // Named only in the log line of characters that cannot be drawn.
        std::string id;
    };

    struct Character {
        uint16_t code = 0;
        Rule* rule = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        Model* page = nullptr;
        uint16_t slot = 0;
        const GUIGlyph* glyph = nullptr;
    };

    // What can change without a new parse: position, scale and colour of one character.
    struct Appearance {
        float x = 0.0f;
        float y = 0.0f;
        float scale = 1.0f;
        Color color;
    };

    // The corners of laid-out text; empty until a placed character widens it.
    struct TextBox {
        Vector2 minimum{100000.0f, 100000.0f};
        Vector2 maximum{-100000.0f, -100000.0f};
        bool IsEmpty() const { return maximum.x < minimum.x; }
        void Merge(const TextBox& other);
    };

    // groups may be null (no group ever applies); camera null draws with the default camera.
    GUITextLabel(const Vector2& position, const Vector2& size, GUIFontManager* fonts, GUITextLabelGroupManager* groups,
                 Camera* camera, const Model* model, const ShaderDescriptor* descriptor, GUIWindow* parent);
    // Deletes the rules, characters and the glyph pages still registered with the model manager.
    ~GUITextLabel() override;

    void SetSize(const Vector2& size) override;
    void SetCamera(Camera* camera) override;
    void SetClipRegion(ClipRegion* region) override;
    void UpdateVisible() override;
    // Before the region is deleted: the glyph pages let go of it.
    void ReleaseClipRegion(const ClipRegion* region);

    // Stores the text normalised: a space after a final line feed, carriage returns removed,
    // a space between two line feeds in a row.
    void SetText(const std::u16string& text);
    const std::u16string& GetText() const { return text_; }
    // The rule's font becomes the named one (none for an empty or unknown name), with the
    // font's shift ratio, colour and line spacing.
    void SetFont(const std::string& name, Rule* rule);
    void SetRuleColor(const Color& color, Rule* rule);
    void SetRuleScale(Rule* rule, float scale);
    void SetLineSpacing(float spacing);
    // The base rule's shift ratio.
    void SetTextScale(float ratio);
    // The character's colour (the edit box's caret); quads are rewritten.
    void SetCharacterColor(size_t index, const Color& color);

    // Direct settings; each makes the layout pending.
    void SetAlignment(uint32_t flags);
    void SetMultiLine(bool on);
    // Also resets the fit scale to 1.
    void SetAutoFit(bool on);
    void SetFontSize(float size);
    void SetFitScale(float scale);
    void SetHardLineBreak(bool on) { hardLineBreak_ = on; }
    void SetNoBreakLetters(const std::u16string& letters) { noBreakLetters_ = letters; }
    // Joins the named label group (leaving the old one), or leaves its group for an empty
    // name; the label keeps the fit scale its group gave it.
    void SetGroup(const std::string& name);

    // The steps of the pipeline; each clears its own pending flag.
    void ParseText();
    void UpdateCharacters();
    void UpdateLayout();
    void UpdateGlyphQuads();
    // Every label of the label's group gets its group layout pending.
    void InvalidateGroup();
    // Fits the label's whole group: each member is auto-fitted alone, then every member
    // lays out without auto-fit at the smallest of their fit scales.
    void LayoutGroup();
    // Runs the pending steps up to the layout and gives the bounds of the text.
    const Transform& Refresh();
    // The per-frame step; false when the label is not shown.
    bool UpdateVisuals();

    // Lays the characters out from the pen at (0, 0) and widens the box around them; the
    // line count becomes that of this layout.
    void LayoutLines(TextBox& box);
    // Whether laid-out text of that box fits the label.
    bool Fits(const TextBox& box) const;
    // The smallest font height among the rules (font size × rule scale); 100000 when no rule
    // has a font of a height above 0.0001.
    float SmallestFontHeight() const;

    Rule* GetBaseRule() { return &baseRule_; }
    const std::vector<std::unique_ptr<Rule>>& GetRules() const { return rules_; }
    const std::vector<Character>& GetCharacters() const { return characters_; }
    const std::vector<Appearance>& GetAppearances() const { return appearances_; }
    const std::vector<Model*>& GetPages() const { return pages_; }
    const Transform& GetBounds() const { return bounds_; }
    uint32_t GetLineCount() const { return lineCount_; }
    uint32_t GetAlignment() const { return alignment_; }
    float GetFitScale() const { return fitScale_; }
    float GetFontSize() const { return fontSize_; }
    float GetLineSpacing() const { return lineSpacing_; }
    bool IsMultiLine() const { return multiLine_; }
    bool IsAutoFit() const { return autoFit_; }
    bool GetHardLineBreak() const { return hardLineBreak_; }
    const std::u16string& GetNoBreakLetters() const { return noBreakLetters_; }
    float GetPageAlpha() const { return pageAlpha_; }
    GUIFontManager* GetFontManager() const { return fonts_; }
    GUITextLabelGroupManager* GetGroupManager() const { return groups_; }
    const std::string& GetGroupName() const { return groupName_; }

    bool IsParsePending() const { return parsePending_; }
    bool IsCharactersPending() const { return charactersPending_; }
    bool IsLayoutPending() const { return layoutPending_; }
    bool IsQuadsPending() const { return quadsPending_; }
    void MarkLayoutPending() { layoutPending_ = true; }
    bool groupLayoutPending = false;

protected:
    // A label that only measures: no appearances, no glyph pages.
    void SetMeasuring() { measuring_ = true; }

private:
    struct LineState;

    void AddRun(size_t begin, size_t end, Rule* rule);
    void ParseRuleHeader(size_t start, size_t close, Rule& rule) const;
    void DeletePages();
    void LogUnknownCharacter(const Character& character) const;
    float CharacterScale(size_t index) const;
    void PlaceCharacter(size_t index, LineState& line);
    void EndLine(size_t last, LineState& line, TextBox& box);
    void AlignVertically(TextBox& box);
    void FitText(TextBox& box);
    void PlacePages();
    void ShowPages(bool shown);

    GUIFontManager* fonts_ = nullptr;
    GUITextLabelGroupManager* groups_ = nullptr;
    bool measuring_ = false;
    uint32_t alignment_ = 0;
    float fitScale_ = 1.0f;
    float fontSize_ = 0.0f;
    float lineSpacing_ = 1.2f;
    bool multiLine_ = false;
    bool autoFit_ = false;
    std::string groupName_;
    bool hardLineBreak_ = false;
    std::u16string text_;
    Rule baseRule_;
    std::vector<std::unique_ptr<Rule>> rules_;
    std::vector<Character> characters_;
    std::vector<Appearance> appearances_;
    bool parsePending_ = false;
    bool charactersPending_ = false;
    bool layoutPending_ = false;
    bool quadsPending_ = false;
    std::vector<Model*> pages_;
    Transform bounds_;
    uint32_t lineCount_ = 1;
    float pageAlpha_ = 1.0f;
    ClipRegion* pageClipRegion_ = nullptr;
    std::u16string noBreakLetters_;

    friend class GUIEditBox;
};

}  // namespace CorvaneEngine
