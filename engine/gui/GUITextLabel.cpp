/*
 * Turns text with {rule ...} mark-up into placed glyph quads. Setters mark the stages that have
 * gone stale, and Refresh runs the stale ones in order: parse the text into characters and rules,
 * make the glyph pages, settle a group's shared scale, lay out the lines. UpdateVisuals, the
 * per-frame entry, calls Refresh, then writes the quads and places the pages. Characters hold the
 * layout and appearances hold what is drawn; both use the same index, but a label that is
 * measuring has no appearances and no pages.
 */
#include "engine/gui/GUITextLabel.h"

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIGlyph.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabelGroupManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace CorvaneEngine {
namespace {

constexpr float kEpsilon = 0.0001f;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;
constexpr uint16_t kSpace = 32;
constexpr uint16_t kNoBreakSpace = 160;
constexpr std::u16string_view kRuleOpen = u"{rule";
// Quads farther out than this cannot be placed on whole pixels; they are drawn empty.
constexpr float kDrawableLimit = 1.0e9f;

bool Differs(float a, float b) { return std::fabs(a - b) > kEpsilon; }

bool SameColor(const Color& a, const Color& b) {
    return !Differs(a.r, b.r) && !Differs(a.g, b.g) && !Differs(a.b, b.b) && !Differs(a.a, b.a);
}

// Letters, digits and punctuation, from a fixed table rather than the process locale:
// control characters, spaces, surrogates and the byte-order mark are not graphic.
bool IsGraphicCharacter(uint16_t code) {
    if (code <= kSpace || code == 0x7F) return false;
    if (code >= 0x80 && code <= 0xA0) return false;
    if (code == 0xAD || code == 0x1680 || code == 0x3000 || code == 0xFEFF) return false;
    if ((code >= 0x2000 && code <= 0x200F) || (code >= 0x2028 && code <= 0x202F)) return false;
    if (code >= 0x205F && code <= 0x206F) return false;
    return code < 0xD800 || code > 0xDFFF;
}

// A value of a mark-up parameter: from the end of the keyword to the next ")" or the end.
std::u16string_view ParameterValue(std::u16string_view text, size_t start) {
    const size_t end = text.find(u')', start);
    return text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
}

// Letters count as part of a number, so an exponent such as 1e3 stays in one piece; a plain word
// also fills a place and is then read as 0.
bool IsNumberPart(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'+' || c == u'-' ||
           c == u'.';
}

float ParseNumber(std::u16string_view text) { return static_cast<float>(std::atof(ToNarrowString(text).c_str())); }

// Up to four numbers separated by anything but letters, digits, '+', '-' and '.'; missing
// numbers are 0.
Color ParseColor(std::u16string_view value) {
    float parts[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    size_t count = 0;
    size_t i = 0;
    while (i < value.size() && count < 4) {
        if (!IsNumberPart(value[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < value.size() && IsNumberPart(value[end])) ++end;
        // "1, 0.5, 0" gives red 1, green 0.5, blue 0 and alpha 0, so a colour meant to be seen
        // needs its fourth number.
        parts[count++] = ParseNumber(value.substr(i, end - i));
        i = end;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

// Tests both corners of the quad. A NaN fails the comparison too, so it counts as not drawable.
bool IsDrawable(float x, float y, float width, float height) {
    const float values[4] = {x, y, x + width, y + height};
    return std::all_of(values, values + 4, [](float v) { return std::fabs(v) < kDrawableLimit; });
}

// Fonts from version 300 on are laid out with kerning, glyph offsets and per-glyph advances; for
// older ones the advance comes from the glyph's width.
bool IsNewerFont(const GUIFont& font) { return font.GetVersion() >= 300; }

}  // namespace

void GUITextLabel::TextBox::Merge(const TextBox& other) {
    minimum.x = std::min(minimum.x, other.minimum.x);
    minimum.y = std::min(minimum.y, other.minimum.y);
    maximum.x = std::max(maximum.x, other.maximum.x);
    maximum.y = std::max(maximum.y, other.maximum.y);
}

// The line being laid out.
struct GUITextLabel::LineState {
    float penX = 0.0f;
    // Height of the line's middle, not its base: characters are centred on it, and it falls as
    // lines are added.
    float penY = 0.0f;
    // Index of the line's first character. EndLine shifts from here, and a break before it is
    // refused.
    size_t first = 0;
    TextBox box;
    bool placed = false;
    // The character after which the line may end; none below 0.
    int64_t candidate = -1;
};

GUITextLabel::GUITextLabel(const Vector2& position, const Vector2& size, GUIFontManager* fonts,
                           GUITextLabelGroupManager* groups, Camera* camera, const Model* model,
                           const ShaderDescriptor* descriptor, GUIWindow* parent)
    : GUIWindow(parent, model, camera, position, size, descriptor), fonts_(fonts), groups_(groups) {
    // The alpha that the quads were last written with; UpdateVisuals compares against it to see
    // whether they must be rewritten.
    pageAlpha_ = GetEffectiveAlpha();
    pageClipRegion_ = GetClipRegion();
}

GUITextLabel::~GUITextLabel() { DeletePages(); }

// Window overrides.

void GUITextLabel::SetSize(const Vector2& size) {
    if (std::fabs(size.x - GetSize().x) >= kEpsilon || std::fabs(size.y - GetSize().y) >= kEpsilon) {
        // The group's shared scale depends on the size of its members, so a resize makes the whole
        // group due for a new fit.
        InvalidateGroup();
        layoutPending_ = true;
    }
    GUIWindow::SetSize(size);
}

void GUITextLabel::SetCamera(Camera* camera) {
    GUIWindow::SetCamera(camera);
    Camera* pageCamera = camera;
    if (pageCamera == nullptr) {
        if (GUIManager* gui = GUIManager::Instance()) pageCamera = gui->GetCamera();
    }
    for (Model* page : pages_) {
        if (pageCamera != nullptr) {
            page->camera = pageCamera;
        } else {
            page->UseDefaultCamera();
        }
    }
}

void GUITextLabel::SetClipRegion(ClipRegion* region) {
    GUIWindow::SetClipRegion(region);
    pageClipRegion_ = region;
    // A new parse drops the present pages, and the Refresh that follows builds new ones, which
    // take the region stored above.
    parsePending_ = true;
    Refresh();
}

void GUITextLabel::ReleaseClipRegion(const ClipRegion* region) {
    // Acts just on the region in use. Null is turned away first, since it would otherwise match a
    // label that has no region.
    if (region == nullptr || pageClipRegion_ != region) return;
    pageClipRegion_ = nullptr;
    for (Model* page : pages_) page->SetClipRegion(nullptr);
}

void GUITextLabel::UpdateVisible() {
    GUIWindow::UpdateVisible();
    ShowPages(IsEffectivelyVisible());
}

void GUITextLabel::ShowPages(bool shown) {
    for (Model* page : pages_) {
        if (shown) {
            page->SetFlags(Model::kVisible);
        } else {
            page->ClearFlags(Model::kVisible);
        }
    }
}

// Setters.

void GUITextLabel::SetText(const std::u16string& text) {
    if (text == text_) return;
    text_ = text;
    // A line feed at the end would leave no character on the last line, and that line would not be
    // counted. The space gives it one.
    if (!text_.empty() && text_.back() == kLineFeed) text_.push_back(u' ');
    text_.erase(std::remove(text_.begin(), text_.end(), kCarriageReturn), text_.end());
    for (size_t at = text_.find(u"\n\n"); at != std::u16string::npos; at = text_.find(u"\n\n", at + 3)) {
        // A line that holds no placed character has no height, so the pen would not move down for
        // it. The space gives the blank line its height: "a\n\nb" becomes "a\n \nb".
        text_.insert(at + 1, 1, u' ');
    }
    InvalidateGroup();
    parsePending_ = true;
}

void GUITextLabel::SetFont(const std::string& name, Rule* rule) {
    if (rule == nullptr) return;
    // Without a font the shift ratio falls back to 1 and the line spacing to 1.2, while the rule's
    // colour stays as it was.
    rule->font = fonts_ != nullptr ? fonts_->GetFont(name) : nullptr;
    rule->shiftRatio = rule->font != nullptr ? rule->font->shiftRatio : 1.0f;
    if (rule->font != nullptr) rule->color = rule->font->color;
    lineSpacing_ = rule->font != nullptr ? rule->font->lineSpacing : 1.2f;
    parsePending_ = true;
}

void GUITextLabel::SetRuleColor(const Color& color, Rule* rule) {
    if (rule == nullptr || SameColor(color, rule->color)) return;
    rule->color = color;
    // Replaces colours set through SetCharacterColor on this rule's characters as well. Positions
    // do not depend on colour, so rewriting the quads is enough.
    for (size_t i = 0; i < characters_.size() && i < appearances_.size(); ++i) {
        if (characters_[i].rule == rule) appearances_[i].color = color;
    }
    quadsPending_ = true;
}

void GUITextLabel::SetRuleScale(Rule* rule, float scale) {
    if (rule == nullptr || !Differs(scale, rule->scale)) return;
    if (parsePending_) ParseText();
    InvalidateGroup();
    rule->scale = scale;
    for (size_t i = 0; i < characters_.size() && i < appearances_.size(); ++i) {
        if (characters_[i].rule == rule) appearances_[i].scale = scale;
    }
    layoutPending_ = true;
}

void GUITextLabel::SetLineSpacing(float spacing) {
    if (!Differs(spacing, lineSpacing_)) return;
    InvalidateGroup();
    lineSpacing_ = spacing;
    layoutPending_ = true;
}

void GUITextLabel::SetTextScale(float ratio) {
    if (!Differs(ratio, baseRule_.shiftRatio)) return;
    InvalidateGroup();
    // This ratio stretches the pen's advance between characters, not the glyphs' height. Mark-up
    // blocks hold the copy they took when the text was parsed.
    baseRule_.shiftRatio = ratio;
    layoutPending_ = true;
}

void GUITextLabel::SetCharacterColor(size_t index, const Color& color) {
    // The index counts parsed characters, without mark-up, so the text must be parsed before it
    // means anything. The next parse discards the colour set here.
    if (parsePending_) ParseText();
    if (index >= appearances_.size()) return;
    appearances_[index].color = color;
    quadsPending_ = true;
}

void GUITextLabel::SetAlignment(uint32_t flags) {
    alignment_ = flags;
    layoutPending_ = true;
}

void GUITextLabel::SetMultiLine(bool on) {
    multiLine_ = on;
    layoutPending_ = true;
}

void GUITextLabel::SetAutoFit(bool on) {
    autoFit_ = on;
    fitScale_ = 1.0f;
    layoutPending_ = true;
}

void GUITextLabel::SetFontSize(float size) {
    fontSize_ = size;
    layoutPending_ = true;
}

void GUITextLabel::SetFitScale(float scale) {
    fitScale_ = scale;
    layoutPending_ = true;
}

// Parsing.

void GUITextLabel::ParseText() {
    parsePending_ = false;
    // Characters point into these rules, so both lists go together. A pointer to a mark-up rule is
    // valid until the next parse; the base rule is a member and stays.
    rules_.clear();
    characters_.clear();
    appearances_.clear();
    DeletePages();
    const std::u16string_view text = text_;
    size_t position = 0;
    while (position < text.size()) {
        const size_t open = text.find(kRuleOpen, position);
        if (open == std::u16string_view::npos) {
            AddRun(position, text.size(), &baseRule_);
            break;
        }
        AddRun(position, open, &baseRule_);
        const size_t close = text.find(u'}', open + kRuleOpen.size());
        // A header that is never closed hides the rest of the text.
        if (close == std::u16string_view::npos) break;
        auto rule = std::make_unique<Rule>();
        // A block starts as a copy of the base rule, so its header needs to name just what
        // differs.
        rule->font = baseRule_.font;
        rule->scale = baseRule_.scale;
        rule->shiftRatio = baseRule_.shiftRatio;
        rule->color = baseRule_.color;
        ParseRuleHeader(open, close, *rule);
        // The character after the header's brace (written "{") is skipped; a header closed by
        // the text's last character leaves an empty block.
        const size_t begin = std::min(close + 2, text.size());
        size_t end = text.find(u'}', begin);
        // Without its closing brace, the block ends before the text's last character.
        if (end == std::u16string_view::npos) end = std::max(begin, text.size() - 1);
        // In "a{rule scale(2)}{bc}d" the header closes at index 15, so the block runs from 17 up
        // to 19 and "bc" gets the rule; parsing goes on at 20 with "d".
        AddRun(begin, end, rule.get());
        // The characters already hold the rule's address. Moving the owning pointer leaves the
        // rule where it is, even when the vector grows.
        rules_.push_back(std::move(rule));
        position = end + 1;
    }
    if (!measuring_) charactersPending_ = true;
    layoutPending_ = true;
}

void GUITextLabel::ParseRuleHeader(size_t start, size_t close, Rule& rule) const {
    const std::u16string_view text = text_;
    auto find = [&](std::u16string_view keyword, std::u16string_view& value) {
        // Parameters may come in any order. A keyword that is absent, or first found beyond the
        // header's brace, leaves the inherited value alone.
        const size_t at = text.find(keyword, start);
        if (at == std::u16string_view::npos || at >= close) return false;
        value = ParameterValue(text, at + keyword.size());
        return true;
    };
    std::u16string_view value;
    if (find(u"font(", value)) rule.font = fonts_ != nullptr ? fonts_->GetFont(ToNarrowString(value)) : nullptr;
    if (find(u"color(", value)) rule.color = ParseColor(value);
    if (find(u"scale(", value)) rule.scale = ParseNumber(value);
    if (find(u"id(", value)) rule.id = ToNarrowString(value);
}

void GUITextLabel::AddRun(size_t begin, size_t end, Rule* rule) {
    for (size_t i = begin; i < end; ++i) {
        Character character;
        character.code = static_cast<uint16_t>(text_[i]);
        character.rule = rule;
        character.glyph = rule->font != nullptr ? rule->font->FindGlyph(character.code) : nullptr;
        characters_.push_back(character);
        // Measuring adds no appearances, which is why later loops check the size of both lists.
        if (!measuring_) appearances_.push_back(Appearance{0.0f, 0.0f, rule->scale, rule->color});
    }
}

// Glyph pages.

void GUITextLabel::DeletePages() {
    ModelManager* models = ModelManager::Instance();
    for (Model* page : pages_) {
        // Remove tells whether the manager still listed the page. One that it no longer lists is
        // not deleted here, which avoids deleting it twice.
        if (models != nullptr && models->GetModels().Remove(page)) delete page;
    }
    pages_.clear();
    // The pages are gone, so the characters must not keep pointing at them.
    for (Character& character : characters_) character.page = nullptr;
}

// Gives each drawable character a page and a slot in two passes. The first counts the glyphs per
// font frame, so that the second can create each batch at its final size and hand out slots in
// text order.
void GUITextLabel::UpdateCharacters() {
    charactersPending_ = false;
    if (measuring_) return;
    DeletePages();
    std::vector<GUIFont*> fonts;
    auto use = [&fonts](GUIFont* font) {
        if (font != nullptr && std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
    };
    use(baseRule_.font);
    for (const auto& rule : rules_) use(rule->font);
    for (GUIFont* font : fonts) {
        // The counters live in the font, which other labels may use too. They hold values for this
        // call alone and must start from zero.
        std::fill(font->frameGlyphCounts.begin(), font->frameGlyphCounts.end(), 0u);
        std::fill(font->frameNextSlots.begin(), font->frameNextSlots.end(), 0u);
        std::fill(font->framePages.begin(), font->framePages.end(), nullptr);
    }
    // The glyph and the rule's font must be set before this is called. A frame number beyond the
    // font's frames makes the glyph count as missing.
    auto hasFrame = [](const Character& c) { return c.glyph->frame < c.rule->font->frameGlyphCounts.size(); };
    for (Character& character : characters_) {
        if (character.rule->font != nullptr && character.glyph != nullptr && hasFrame(character)) {
            ++character.rule->font->frameGlyphCounts[character.glyph->frame];
        }
    }
    for (Character& character : characters_) {
        character.page = nullptr;
        character.slot = 0;
        GUIFont* font = character.rule->font;
        if (font == nullptr) continue;
        if (character.glyph == nullptr || !hasFrame(character)) {
            if (IsGraphicCharacter(character.code)) LogUnknownCharacter(character);
            continue;
        }
        const uint32_t frame = character.glyph->frame;
        const uint32_t slot = font->frameNextSlots[frame]++;
        // The first glyph of a frame creates its batch. Five glyphs in frame 0 and two in frame 1
        // make one batch of 5 with slots 0 to 4 and one of 2 with slots 0 and 1.
        if (slot == 0) font->framePages[frame] = font->CreateGlyphBatch(font->frameGlyphCounts[frame], frame);
        character.slot = static_cast<uint16_t>(slot);
        character.page = font->framePages[frame];
    }
    for (GUIFont* font : fonts) {
        for (Model* page : font->framePages) {
            if (page != nullptr) pages_.push_back(page);
        }
    }
    // Fresh pages know nothing of the label's state, so they are given its clip region and
    // visibility at once.
    for (Model* page : pages_) page->SetClipRegion(pageClipRegion_);
    ShowPages(IsEffectivelyVisible());
}

void GUITextLabel::LogUnknownCharacter(const Character& character) const {
    char code[16];
    std::snprintf(code, sizeof(code), "0x%x", static_cast<unsigned>(character.code));
    LogError(u"GUITextLabel::UpdateCharacters: unknown character '" + std::u16string(1, character.code) + u"' (code: " +
             ToWideString(code) + u") in font: " + ToWideString(character.rule->id) + u" text: " + text_);
}

// Layout.

float GUITextLabel::CharacterScale(size_t index) const {
    const Character& character = characters_[index];
    float scale =
        (measuring_ || index >= appearances_.size() ? character.rule->scale : appearances_[index].scale) * fitScale_;
    const GUIFont& font = *character.rule->font;
    // A set font size replaces the font's own: size 24 with a font of 32, rule scale 1 and fit
    // scale 0.5 gives 0.375, so a character is 32 * 0.375 = 12 high. The check on font.size
    // prevents a division by zero.
    if (fontSize_ > 0.0f && font.size > 0.0f) scale *= fontSize_ / font.size;
    return scale;
}

// Places one character at the pen, moves the pen on and widens the line's box. The character's
// rule must have a font; LayoutLines skips those without one.
void GUITextLabel::PlaceCharacter(size_t index, LineState& line) {
    Character& character = characters_[index];
    const GUIFont& font = *character.rule->font;
    const float s = CharacterScale(index);
    float ratio = font.space;
    if (character.glyph != nullptr) {
        ratio = character.glyph->widthRatio;
        const bool noBreak = noBreakLetters_.find(static_cast<char16_t>(character.code)) != std::u16string::npos;
        // With a list of no-break letters, a line may end before a glyph that is not in it, so the
        // candidate is the previous character. With an empty list, just characters without a glyph
        // allow a break.
        if (!noBreakLetters_.empty() && index > 0 && !noBreak) line.candidate = static_cast<int64_t>(index) - 1;
    } else if (character.code != kNoBreakSpace) {
        // A character without a glyph, such as a space, may itself be the last of its line; the
        // no-break space is excepted.
        line.candidate = static_cast<int64_t>(index);
    }
    const float height = font.size * s;
    character.width = height * ratio;
    character.height = height;
    character.x = line.penX;
    character.y = line.penY;
    const bool newer = IsNewerFont(font);
    if (newer && index + 1 < characters_.size()) {
        // Kerning is added after this character's x was taken, so it moves the next character and
        // not this one.
        line.penX += static_cast<float>(font.GetKerning(character.code, characters_[index + 1].code)) * s;
    }
    // The glyph's offset shifts its quad but not the pen, so the characters that follow are
    // unaffected.
    if (newer) character.x += (character.glyph != nullptr ? character.glyph->xOffset : 0.0f) * s;
    // Y is the quad's lower edge. Half the height below the pen puts characters of different sizes
    // on a common centre line.
    character.y -= height / 2.0f;
    line.box.minimum.x = std::min(line.box.minimum.x, character.x);
    line.box.minimum.y = std::min(line.box.minimum.y, character.y);
    line.box.maximum.y = std::max(line.box.maximum.y, character.y + height);
    float right = character.x + character.width;
    if (newer && character.code == kSpace) {
        const float advance = font.space * s;
        line.penX += advance;
        right = character.x + advance;
        line.penX += advance + s;
    } else if (newer) {
        line.penX += static_cast<float>(font.GetGlyphAdvance(character.code)) * font.shiftRatio *
                         character.rule->shiftRatio * s +
                     s;
    } else {
        // A width of 10, a shift ratio of 0.9 and a scale of 1 move the pen by 9 + 1 = 10. The box
        // takes the full width, not the pen, as its right edge.
        line.penX += character.rule->shiftRatio * character.width + s;
    }
    line.box.maximum.x = std::max(line.box.maximum.x, right);
    line.placed = true;
}

void GUITextLabel::EndLine(size_t last, LineState& line, TextBox& box) {
    const float lineWidth = line.placed ? line.box.maximum.x - line.box.minimum.x : 0.0f;
    const float lineHeight = line.placed ? line.box.maximum.y - line.box.minimum.y : 0.0f;
    float offset = 0.0f;
    if ((alignment_ & kRight) != 0) {
        offset = GetSize().x - lineWidth;
    } else if ((alignment_ & kCentreX) != 0) {
        offset = (GetSize().x - lineWidth) / 2.0f;
    }
    if (std::fabs(offset) > kEpsilon) {
        for (size_t i = line.first; i <= last && i < characters_.size(); ++i) characters_[i].x += offset;
        line.box.minimum.x += offset;
        line.box.maximum.x += offset;
    }
    // Y grows upward, so the next line lies lower: a height of 20 with spacing 1.2 takes the pen
    // down by 24.
    line.penY -= lineHeight * lineSpacing_;
    line.penX = 0.0f;
    // A line without placed characters adds nothing to the text's box.
    if (line.placed) box.Merge(line.box);
    ++lineCount_;
    line.box = TextBox{};
    line.placed = false;
    line.candidate = -1;
    line.first = last + 1;
}

// Places characters until a line feed or an overflow ends the line. After an overflow it goes back
// to the character behind the break and places the rest again, overwriting their earlier
// positions.
void GUITextLabel::LayoutLines(TextBox& box) {
    lineCount_ = 0;
    LineState line;
    const float width = GetSize().x;
    size_t i = 0;
    bool open = false;
    while (i < characters_.size()) {
        const Character& character = characters_[i];
        if (character.rule->font == nullptr) {
            ++i;
            continue;
        }
        // Tells whether a line has been begun and not yet closed, so that the last line is closed
        // after the loop and a finished one is not closed twice.
        open = true;
        if (character.code == kLineFeed) {
            EndLine(i, line, box);
            open = false;
            ++i;
            continue;
        }
        PlaceCharacter(i, line);
        // A character that is itself the candidate, such as a space, may stick out past the edge
        // without causing a break.
        if (multiLine_ && line.box.maximum.x - line.box.minimum.x > width && i > 1 &&
            static_cast<int64_t>(i) != line.candidate) {
            // A hard break gives up looking for a word's end and breaks right before the character
            // that overflowed.
            if (hardLineBreak_) line.candidate = static_cast<int64_t>(i) - 1;
            // A candidate before the line's first character would start the line again at
            // that character, forever: such a line overflows instead.
            if (line.candidate > 0 && line.candidate >= static_cast<int64_t>(line.first)) {
                const auto last = static_cast<size_t>(line.candidate);
                const Character& before = characters_[last - 1];
                // When the candidate is a space, the line's width ends with the character before
                // it. Neither the space nor the characters that move to the next line then disturb
                // the alignment.
                line.box.maximum.x = std::min(line.box.maximum.x, before.x + before.width);
                EndLine(last, line, box);
                open = false;
                // In "aa bb", an overflow at either b ends the line with the space at index 2, and
                // layout resumes at 3.
                i = last + 1;
                continue;
            }
        }
        ++i;
    }
    if (open) EndLine(characters_.size() - 1, line, box);
}

bool GUITextLabel::Fits(const TextBox& box) const {
    if (box.IsEmpty()) return true;
    if (box.maximum.y - box.minimum.y > GetSize().y) return false;
    // Multi-line text is judged by height alone, since breaking lines is what deals with its
    // width.
    return multiLine_ || box.maximum.x - box.minimum.x <= GetSize().x;
}

float GUITextLabel::SmallestFontHeight() const {
    float smallest = 100000.0f;
    // A height of 0 (a font of size 0 or a rule of scale 0) would divide by zero: left out.
    auto lower = [&smallest](const Rule& rule) {
        if (rule.font == nullptr) return;
        const float height = rule.font->size * rule.scale;
        if (height > kEpsilon) smallest = std::min(smallest, height);
    };
    lower(baseRule_);
    for (const auto& rule : rules_) lower(*rule);
    return smallest;
}

// Finds the largest whole percentage at which the text fits, by halving the range, and leaves the
// characters laid out at that scale. Text that fits at full size returns at once with scale 1.
void GUITextLabel::FitText(TextBox& box) {
    if (parsePending_) ParseText();
    fitScale_ = 1.0f;
    box = TextBox{};
    LayoutLines(box);
    if (Fits(box)) return;
    // Starts where the smallest font would be 8 units high: 8 / 32 gives 25 percent. The cap of 98
    // keeps a range to search for tiny fonts. If nothing fits, this lower end is used and the text
    // overflows.
    int low = std::min(98, static_cast<int>(8.0f / SmallestFontHeight() * 100.0f));
    int best = low;
    int high = 99;
    int lastTried = -1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        lastTried = mid;
        fitScale_ = static_cast<float>(mid) / 100.0f;
        box = TextBox{};
        LayoutLines(box);
        if (!Fits(box)) {
            high = mid - 1;
        } else {
            low = mid + 1;
            best = std::max(best, mid);
        }
    }
    // The characters hold the last scale tried, which need not be the best. When 50 fits and 51
    // does not, a search from 25 ends on 51, so the text is laid out once more at 0.50.
    if (lastTried != best) {
        fitScale_ = static_cast<float>(best) / 100.0f;
        box = TextBox{};
        LayoutLines(box);
    }
}

void GUITextLabel::AlignVertically(TextBox& box) {
    if (box.IsEmpty()) return;
    const float height = GetSize().y;
    // Without a flag the text's lower edge goes to 0, the bottom of the label.
    float offset = -box.minimum.y;
    if ((alignment_ & kTop) != 0) {
        offset = height - box.maximum.y;
    } else if ((alignment_ & kCentreY) != 0) {
        // For a label 100 high and a box from -40 to 10 the offset is 25 + 40 = 65, which puts the
        // text at 25 to 75.
        offset = (height - (box.maximum.y - box.minimum.y)) / 2.0f - box.minimum.y;
    }
    if (std::fabs(offset) <= kEpsilon) return;
    for (Character& character : characters_) character.y += offset;
    box.minimum.y += offset;
    box.maximum.y += offset;
}

void GUITextLabel::UpdateLayout() {
    if (parsePending_) ParseText();
    layoutPending_ = false;
    bounds_ = Transform::FromBox(Vector3{}, Vector3{});
    lineCount_ = 0;
    TextBox box;
    if (autoFit_) {
        FitText(box);
    } else {
        LayoutLines(box);
    }
    AlignVertically(box);
    // The sizes differ while measuring, when there is nothing to draw; the bounds below are still
    // worked out.
    if (appearances_.size() == characters_.size()) {
        for (size_t i = 0; i < characters_.size(); ++i) {
            appearances_[i].x = characters_[i].x;
            appearances_[i].y = characters_[i].y;
        }
    }
    if (!characters_.empty() && !box.IsEmpty()) {
        bounds_ = Transform::FromBox(Vector3{box.minimum.x, box.minimum.y, 0.0f},
                                     Vector3{box.maximum.x, box.maximum.y, 0.0f});
    }
    quadsPending_ = true;
    // Even an empty text reports one line.
    lineCount_ = std::max<uint32_t>(1, lineCount_);
}

// Groups.

void GUITextLabel::SetGroup(const std::string& name) {
    if (groups_ != nullptr) {
        if (!name.empty()) {
            // Leaves the former group before joining the new one, so that the label is not listed
            // in both.
            groups_->RemoveLabel(this);
            groupName_ = name;
            groups_->AddLabel(this, name);
            InvalidateGroup();
        } else if (!groupName_.empty()) {
            groups_->RemoveLabel(this);
            groupName_.clear();
        }
    }
    if (!text_.empty()) parsePending_ = true;
}

void GUITextLabel::InvalidateGroup() {
    if (groups_ == nullptr || groupName_.empty()) return;
    for (GUITextLabel* member : groups_->GetGroup(groupName_)) member->groupLayoutPending = true;
}

void GUITextLabel::LayoutGroup() {
    groupLayoutPending = false;
    if (groups_ == nullptr) return;
    const GUITextLabelGroupManager::Group& members = groups_->GetGroup(groupName_);
    float smallest = 100000.0f;
    for (GUITextLabel* member : members) {
        if (!member->autoFit_) {
            member->autoFit_ = true;
            member->fitScale_ = 1.0f;
            member->layoutPending_ = true;
        }
        TextBox scratch;
        member->FitText(scratch);
        smallest = std::min(smallest, member->fitScale_);
    }
    for (GUITextLabel* member : members) {
        if (member->autoFit_) {
            // Auto-fit must be off afterwards, or UpdateLayout would search again and replace the
            // shared scale with the member's own.
            member->autoFit_ = false;
            member->fitScale_ = 1.0f;
            member->layoutPending_ = true;
        }
        if (Differs(member->fitScale_, smallest)) {
            member->fitScale_ = smallest;
            member->layoutPending_ = true;
        }
    }
}

// Drawing.

void GUITextLabel::UpdateGlyphQuads() {
    if (parsePending_) ParseText();
    if (charactersPending_) UpdateCharacters();
    quadsPending_ = false;
    pageAlpha_ = GetEffectiveAlpha();
    for (size_t i = 0; i < characters_.size() && i < appearances_.size(); ++i) {
        const Character& character = characters_[i];
        if (character.page == nullptr || character.glyph == nullptr) continue;
        VertexBuffer* vertices = character.page->GetUnclippedVertexBuffer();
        if (vertices == nullptr) continue;
        const Appearance& look = appearances_[i];
        // The label's alpha is written into the vertex colours, so a fade has to rewrite the
        // quads.
        const Color color{look.color.r, look.color.g, look.color.b, look.color.a * pageAlpha_};
        if (IsDrawable(look.x, look.y, character.width, character.height)) {
            GUIFont::WriteGlyphQuad(*vertices, *character.glyph, *character.page, character.slot, look.x, look.y,
                                    character.width, character.height, color);
        } else {
            // An empty quad is written instead of skipping the character, so that its slot does
            // not keep an earlier one.
            GUIFont::WriteGlyphQuad(*vertices, *character.glyph, *character.page, character.slot, 0.0f, 0.0f, 0.0f,
                                    0.0f, color);
        }
    }
}

const Transform& GUITextLabel::Refresh() {
    if (parsePending_) ParseText();
    if (charactersPending_) UpdateCharacters();
    // Must come before the layout step, because it changes the fit scale and marks the layout as
    // pending.
    if (groupLayoutPending) LayoutGroup();
    if (layoutPending_) UpdateLayout();
    return bounds_;
}

void GUITextLabel::PlacePages() {
    const auto count = static_cast<float>(pages_.size());
    Matrix4 placement = ownMatrix;
    if (!usesOwnMatrix) {
        const Vector2 origin = GetAbsolutePosition();
        placement = Matrix4{};
        placement.m[3] = origin.x;
        placement.m[7] = origin.y;
    }
    for (size_t i = 0; i < pages_.size(); ++i) {
        Model* page = pages_[i];
        // Spreads the pages over slightly different depths so that they do not tie. Two pages lie
        // 0.0025 and 0.005 below the label's depth value, and more pages share the same 0.005.
        page->viewDepth = GetDepth() - (0.01f / count * 0.5f) * static_cast<float>(i + 1);
        page->worldMatrix = placement;
        page->bounds.placement = page->GetModelMatrix();
        page->bounds.Update(true);
        page->SetFlags(Model::kVisible);
    }
}

bool GUITextLabel::UpdateVisuals() {
    if (!UpdateModel()) return false;
    const float alpha = GetEffectiveAlpha();
    const bool alphaChanged = Differs(alpha, pageAlpha_);
    // Pending work waits while the label is transparent. A change of alpha with pages present
    // still goes through, so the quads carry the new value.
    if (alpha > kAlphaThreshold || (!pages_.empty() && alphaChanged)) {
        Refresh();
        if (quadsPending_ || alphaChanged) UpdateGlyphQuads();
    }
    if (alpha > kAlphaThreshold) {
        PlacePages();
    } else {
        // Faded-out pages are hidden, not deleted, and PlacePages shows them again.
        ShowPages(false);
    }
    return true;
}

}  // namespace CorvaneEngine
