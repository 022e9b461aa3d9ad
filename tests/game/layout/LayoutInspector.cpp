/*
 * Walks the window trees shown on a screen and reports text that leaves its box or has too little
 * contrast, controls that leave their parent, and siblings that overlap. The constructor first
 * records names for the windows of the scene layers, by address. Inspect then gathers the opaque
 * windows of all roots, and only after that walks the trees, since a label may be hidden by a
 * window met later. The checks share one Context and add to its findings through Report, which
 * names the window so that a fault keeps its key between walks.
 */
#include "tests/game/layout/LayoutInspector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/graphics/Image.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "platform/system/Utf8.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/layout/ContrastMeter.h"

namespace LayoutCheck {

namespace {

using CorvaneEngine::GUIButton;
using CorvaneEngine::GUITextLabel;
using CorvaneEngine::GUIWindow;
using CorvaneEngine::Vector2;

// A window whose alpha lies between these two limits is still checked for its placing, but its
// text is not measured for contrast and it does not count as a cover.
constexpr float kShownAlpha = 0.5f;
constexpr float kOpaqueAlpha = 0.99f;
constexpr size_t kQuotedLetters = 40;

// Patterns may use up to four figures, all of them doubles; unused ones are ignored. Text beyond
// 159 characters is cut off.
std::string Format(const char* pattern, double a, double b = 0.0, double c = 0.0, double d = 0.0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

bool IsBlank(const std::u16string& text) {
    // An empty text counts as blank too, as all_of is true for an empty range.
    return std::all_of(text.begin(), text.end(), [](char16_t letter) { return letter == u' ' || letter == u'\n'; });
}

}  // namespace

LayoutInspector::LayoutInspector(const std::vector<const SceneTools::ScenePlayer*>& scenes) {
    for (const SceneTools::ScenePlayer* scene : scenes) {
        if (scene == nullptr) continue;
        for (const SceneTools::SceneLayer* layer : scene->GetLayerContainer()->GetLayers()) {
            const GUIWindow* window = layer->GetWindow();
            // The colon parts scene from layer path; SceneOf relies on it.
            if (window != nullptr) names_.emplace(window, scene->GetName() + ":" + layer->GetPath());
        }
    }
}

std::vector<LayoutFinding> LayoutInspector::Inspect(const std::string& screen, const std::vector<GUIWindow*>& roots,
                                                    const CorvaneEngine::Image& frame) const {
    std::vector<LayoutFinding> findings;
    std::vector<const GUIWindow*> covers;
    for (const GUIWindow* root : roots) CollectCovers(*root, covers);
    // What Report adds through the context lands in the list returned below.
    Context context{screen, frame, findings, covers};
    for (GUIWindow* root : roots) InspectTree(*root, context);
    return findings;
}

void LayoutInspector::CollectCovers(const GUIWindow& window, std::vector<const GUIWindow*>& covers) {
    // A window that is not shown ends the descent, so its children are not looked at either.
    // InspectTree prunes in the same way.
    if (!IsShown(window)) return;
    if (window.GetModel() != nullptr && HasSize(window) && !window.usesOwnMatrix &&
        window.GetEffectiveAlpha() >= kOpaqueAlpha && dynamic_cast<const GUITextLabel*>(&window) == nullptr) {
        covers.push_back(&window);
    }
    for (const GUIWindow* child : window.GetChildren()) CollectCovers(*child, covers);
}

bool LayoutInspector::IsCovered(const GUITextLabel& label, const Rectangle& text, const Context& context) {
    for (const GUIWindow* cover : context.covers) {
        // A smaller depth counts as nearer to the viewer. A window at the label's own depth does
        // not cover it.
        if (cover->GetDepth() >= label.GetDepth()) continue;
        const Rectangle area = RectangleOf(*cover);
        // One window must hide the whole text; two that hide half each do not count.
        if (area.minimum.x <= text.minimum.x && area.minimum.y <= text.minimum.y && area.maximum.x >= text.maximum.x &&
            area.maximum.y >= text.maximum.y) {
            return true;
        }
    }
    return false;
}

// "menu:window_options/title" gives "menu". A name without a colon, such as "(root)", comes back
// whole.
std::string LayoutInspector::SceneOf(const std::string& name) { return name.substr(0, name.find(':')); }

// Climbs to the nearest named window and adds a step for each unnamed one on the way back, for
// example "menu:window_options/label#2". The number is the place among all the parent's children,
// counted from 0 whatever their kind, so adding a child before it changes the name and with it the
// key of a known fault.
std::string LayoutInspector::NameOf(const GUIWindow& window) const {
    const auto named = names_.find(&window);
    if (named != names_.end()) return named->second;
    const GUIWindow* parent = window.GetParent();
    if (parent == nullptr) return "(root)";
    const auto& siblings = parent->GetChildren();
    const auto place = std::find(siblings.begin(), siblings.end(), &window) - siblings.begin();
    const char* kind = dynamic_cast<const GUITextLabel*>(&window) != nullptr ? "label"
                       : dynamic_cast<const GUIButton*>(&window) != nullptr  ? "button"
                                                                             : "window";
    return NameOf(*parent) + "/" + kind + "#" + std::to_string(place);
}

bool LayoutInspector::IsShown(const GUIWindow& window) {
    return window.IsEffectivelyVisible() && window.GetEffectiveAlpha() > kShownAlpha;
}

// Only labels with visible text and buttons are judged; other windows are merely walked through.
bool LayoutInspector::IsSubject(const GUIWindow& window) {
    if (window.usesOwnMatrix) return false;
    if (const auto* label = dynamic_cast<const GUITextLabel*>(&window)) return !IsBlank(label->GetText());
    return dynamic_cast<const GUIButton*>(&window) != nullptr;
}

bool LayoutInspector::HasSize(const GUIWindow& window) {
    return window.GetSize().x > 0.0f && window.GetSize().y > 0.0f;
}

LayoutInspector::Rectangle LayoutInspector::RectangleOf(const GUIWindow& window) {
    const Vector2 corner = window.GetAbsolutePosition();
    return {corner, Vector2{corner.x + window.GetSize().x, corner.y + window.GetSize().y}};
}

// Line breaks become spaces so that a finding stays on one line, as the list of known faults
// needs. The quote goes into the figure, so a changed wording leaves the key as it was.
std::string LayoutInspector::Quoted(const GUITextLabel& label) {
    std::u16string text = label.GetText();
    std::replace(text.begin(), text.end(), u'\n', u' ');
    if (text.size() > kQuotedLetters) text = text.substr(0, kQuotedLetters) + u"...";
    return "\"" + Platform::ToUtf8(text) + "\"";
}

void LayoutInspector::InspectTree(GUIWindow& window, Context& context) const {
    if (!IsShown(window)) return;
    if (IsSubject(window)) {
        if (auto* label = dynamic_cast<GUITextLabel*>(&window)) InspectLabel(*label, context);
        InspectOverhang(window, context);
    }
    InspectSiblings(window, context);
    for (GUIWindow* child : window.GetChildren()) InspectTree(*child, context);
}

void LayoutInspector::InspectLabel(GUITextLabel& label, Context& context) const {
    // The bounds are relative to the label's corner, and every check below builds on them. Refresh
    // is why the label is passed as non-const.
    const CorvaneEngine::Transform& bounds = label.Refresh();
    if (bounds.localMax.x <= bounds.localMin.x) return;
    const Vector2 size = label.GetSize();
    if (HasSize(label)) {
        // The largest of the four sides counts, and it is negative or zero when the text fits.
        // Text from 0 to 112 in a box 100 wide hangs over by 12.
        const float overhang =
            std::max({-bounds.localMin.x, bounds.localMax.x - size.x, -bounds.localMin.y, bounds.localMax.y - size.y});
        if (overhang > kSlack) {
            Report(context, label, "text outside its box",
                   Format("text %.0f x %.0f in a box of %.0f x %.0f, ", bounds.localMax.x - bounds.localMin.x,
                          bounds.localMax.y - bounds.localMin.y, size.x, size.y) +
                       Format("%.0f units over its edge: ", overhang) + Quoted(label));
        }
    }
    // A label still partly transparent mixes with what lies behind it, so its contrast is not
    // judged.
    if (label.GetEffectiveAlpha() < kOpaqueAlpha) return;
    const Vector2 corner = label.GetAbsolutePosition();
    const Rectangle text{{corner.x + bounds.localMin.x, corner.y + bounds.localMin.y},
                         {corner.x + bounds.localMax.x, corner.y + bounds.localMax.y}};
    // The frame shows the cover's pixels there, not the text's.
    if (IsCovered(label, text, context)) return;
    // Rounded outwards to whole pixels: 10.3 to 20.2 becomes 10 to 21, with column 21 itself
    // outside. One window unit is taken as one frame pixel.
    const ContrastMeter::Box box{static_cast<int32_t>(std::floor(corner.x + bounds.localMin.x)),
                                 static_cast<int32_t>(std::floor(corner.y + bounds.localMin.y)),
                                 static_cast<int32_t>(std::ceil(corner.x + bounds.localMax.x)),
                                 static_cast<int32_t>(std::ceil(corner.y + bounds.localMax.y))};
    const std::optional<double> ratio = ContrastMeter::Measure(context.frame, box);
    if (ratio.has_value() && *ratio < kLeastContrast) {
        Report(context, label, "contrast", Format("%.2f : 1 for ", *ratio) + Quoted(label));
    }
}

void LayoutInspector::InspectOverhang(const GUIWindow& window, Context& context) const {
    if (!HasSize(window) || window.GetClipRegion() != nullptr) return;
    const GUIWindow* parent = window.GetParent();
    while (parent != nullptr && !HasSize(*parent)) parent = parent->GetParent();
    // Parents without a size have been passed over above. A root, which has no parent of its own,
    // is not held to be a box that its children must stay in.
    if (parent == nullptr || parent->GetParent() == nullptr || parent->usesOwnMatrix) return;
    // A scene hosted on another scene's window may spread over the host on purpose.
    if (SceneOf(NameOf(*parent)) != SceneOf(NameOf(window))) return;
    const Rectangle inner = RectangleOf(window);
    const Rectangle outer = RectangleOf(*parent);
    const float overhang = std::max({outer.minimum.x - inner.minimum.x, inner.maximum.x - outer.maximum.x,
                                     outer.minimum.y - inner.minimum.y, inner.maximum.y - outer.maximum.y});
    if (overhang > kSlack) {
        Report(context, window, "outside its parent",
               Format("%.0f units past the edge of ", overhang) + NameOf(*parent));
    }
}

void LayoutInspector::InspectSiblings(const GUIWindow& parent, Context& context) const {
    // Only direct children of one parent are compared, so windows in different branches are never
    // reported as overlapping.
    std::vector<const GUIWindow*> shown;
    for (const GUIWindow* child : parent.GetChildren()) {
        if (IsShown(*child) && IsSubject(*child) && HasSize(*child)) shown.push_back(child);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        // Starting at i + 1 meets each pair once. The fault is filed under the earlier child, so
        // the order of the children decides its key.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Rectangle a = RectangleOf(*shown[i]);
            const Rectangle b = RectangleOf(*shown[j]);
            // Spans of 0 to 100 and 90 to 150 share 100 - 90 = 10 units. Windows that lie apart
            // give a negative number, and both directions must exceed the slack.
            const float width = std::min(a.maximum.x, b.maximum.x) - std::max(a.minimum.x, b.minimum.x);
            const float height = std::min(a.maximum.y, b.maximum.y) - std::max(a.minimum.y, b.minimum.y);
            if (width > kSlack && height > kSlack) {
                Report(context, *shown[i], "overlap with " + NameOf(*shown[j]),
                       Format("%.0f x %.0f units in common", width, height));
            }
        }
    }
}

void LayoutInspector::Report(Context& context, const GUIWindow& window, const std::string& rule,
                             const std::string& figure) const {
    // The rule is part of the key and the figure is not, so measured numbers belong in the figure;
    // in the rule they would make a known fault look new whenever they moved.
    context.findings.push_back({context.screen, NameOf(window), rule, figure});
}

}  // namespace LayoutCheck
