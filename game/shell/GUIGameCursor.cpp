/*
 * Shows the game's mouse cursors from a list in an XML file, together with a text label that
 * follows the pointer. The list is loaded once, keyed by name, and each record's index links the
 * name to the picture registered with the base class. The constructor makes only the default
 * picture; LoadTextures adds the others. Update then swaps the default and click cursors with the
 * mouse button and moves the label.
 */
#include "game/shell/GUIGameCursor.h"

#include "engine/core/Controls.h"
#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/KeyNames.h"
#include "engine/core/ParseNumbers.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "tools/DataKeeper.h"
#include "tools/NumberLists.h"
#include "tools/XMLParser.h"

namespace TheGame {
namespace {

constexpr char kLabelFont[] = "button";

// Does not return, which lets ReadRecord use the size without a further null test.
[[noreturn]] void ListError(const std::string& text) {
    CorvaneEngine::RaiseFatalError(u"'" + CorvaneEngine::ToWideString(GUIGameCursor::kCursorsFile) + u"': " +
                                   CorvaneEngine::ToWideString(text));
}

std::unique_ptr<GUIGameCursorRecord> ReadRecord(GameTools::XMLNode<char>& element, int32_t index) {
    auto record = std::make_unique<GUIGameCursorRecord>();
    record->index = index;
    if (const char* resourceId = element.GetAttribute("resource_id")) {
        record->resourceId = static_cast<int32_t>(CorvaneEngine::UIntFromToken(resourceId));
    }
    const char* size = element.GetAttribute("size");
    if (size == nullptr) ListError("the cursor '" + element.GetName() + "' has no 'size'");
    float pair[2] = {0.0f, 0.0f};
    GameTools::ParseFloatList(size, pair);
    record->width = pair[0];
    record->height = pair[1];
    // The offset is optional; without it the record keeps its initial hot spot.
    if (const char* offset = element.GetAttribute("offset")) {
        float hotSpot[2] = {0.0f, 0.0f};
        GameTools::ParseFloatList(offset, hotSpot);
        record->hotSpotX = hotSpot[0];
        record->hotSpotY = hotSpot[1];
    }
    return record;
}

}  // namespace

GUIGameCursor::CursorMap GUIGameCursor::LoadCursorList() {
    std::unique_ptr<GameTools::XMLNode<char>> root;
    try {
        root = GameTools::XMLParser().ParseFile(kCursorsFile);
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
    return ReadCursorList(*root);
}

GUIGameCursor::CursorMap GUIGameCursor::ReadCursorList(GameTools::XMLNode<char>& root) {
    CursorMap cursors;
    int32_t index = 0;
    for (size_t i = 0; i < root.GetChildCount(); ++i) {
        GameTools::XMLNode<char>& element = *root.GetChild(i);
        // Skipped before the index is advanced, so nameless nodes do not shift the numbering.
        if (element.GetName().empty()) continue;
        auto record = ReadRecord(element, index++);
        // The first of two equal names wins, but the second still uses up an index: a, b, a, c
        // leaves a = 0, b = 1 and c = 3.
        cursors.try_emplace(element.GetName(), std::move(record));
    }
    // Update switches between these two by name, so a list without either of them is fatal at load
    // time.
    for (const char* required : {kDefaultCursor, kClickCursor}) {
        if (cursors.count(required) == 0) ListError("the cursor '" + std::string(required) + "' is missing");
    }
    return cursors;
}

GUIGameCursor::GUIGameCursor(GameTools::DataKeeper* resources, CorvaneEngine::GUIWindow* parent)
    : GUITools::GUIGameCursorBase(parent), resources_(resources), cursors_(LoadCursorList()) {
    // Needs cursors_, which the initializer list has already filled. The picture is added before
    // SetCursor selects its index.
    CreateCursorPicture(kDefaultCursor);
    SetCursor(kDefaultCursor);
    CreateLabel(parent);
}

GUIGameCursor::~GUIGameCursor() {
    if (CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance(); gui != nullptr && label_ != nullptr) {
        gui->DeleteTextLabel(label_);
    }
    label_ = nullptr;
    cursors_.clear();
}

void GUIGameCursor::Update() {
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    const bool held = controls != nullptr && controls->IsKeyDown(CorvaneEngine::kPrimaryMouseButton);
    // Only the default and click cursors react to the button; any other cursor stays as it is
    // while the button is held. The name comparisons also keep SetCursor from running on every
    // frame.
    if (currentName_ == kDefaultCursor && held) {
        SetCursor(kClickCursor);
    } else if (currentName_ == kClickCursor && !held) {
        SetCursor(kDefaultCursor);
    }
    const CorvaneEngine::Vector2 pointer = CorvaneEngine::GUIManager::Instance()->GetMousePosition();
    label_->SetPosition({pointer.x + kLabelOffsetX, pointer.y + kLabelOffsetY});
    UpdateCursorMode();
}

void GUIGameCursor::SetVisible(bool visible) {
    // The base class goes first because the label step asks IsVisible().
    GUIGameCursorBase::SetVisible(visible);
    ShowLabelIfCursorShows(visible);
}

void GUIGameCursor::LoadTextures() {
    for (const auto& [name, record] : cursors_) {
        // The constructor has already added the default picture, and a second one would use the
        // same index.
        if (name != kDefaultCursor) CreateCursorPicture(name);
    }
}

void GUIGameCursor::SetCursor(const std::string& name) {
    // An empty name means the default cursor. An unknown name is still remembered as current, but
    // the base class keeps showing the previous picture.
    currentName_ = name.empty() ? kDefaultCursor : name;
    const GUIGameCursorRecord* record = GetCursorInfo(currentName_);
    if (record == nullptr) return;
    GUIGameCursorBase::SetCursor(record->index);
    // Index 0 is the first named element of the list, whichever cursor that is; choosing it hides
    // the label.
    if (record->index == 0) ShowLabelIfCursorShows(false);
}

const GUIGameCursorRecord* GUIGameCursor::GetCursorInfo(const std::string& name) const {
    auto found = cursors_.find(name);
    if (found != cursors_.end()) return found->second.get();
    // An unknown name is logged and gives null, which SetCursor and CreateCursorPicture answer by
    // doing nothing more.
    CorvaneEngine::LogError(u"(GUIGameCursor::GetCursorInfo): Failed to find '" + CorvaneEngine::ToWideString(name) +
                            u"' cursor");
    return nullptr;
}

void GUIGameCursor::CreateCursorPicture(const std::string& name) {
    const GUIGameCursorRecord* record = GetCursorInfo(name);
    if (record == nullptr) return;
    CorvaneEngine::GUIWindow* picture = CorvaneEngine::GUIManager::Instance()->CreateImageWindow(
        {0.0f, 0.0f}, {record->width, record->height}, nullptr, resources_->GetShader(kPictureGroup + name),
        GetOwner());
    // Registers the picture under the record's index, the same number SetCursor later passes to
    // the base class.
    AddCursor({record->hotSpotX, record->hotSpotY}, picture, record->index, record->resourceId);
}

void GUIGameCursor::CreateLabel(CorvaneEngine::GUIWindow* parent) {
    label_ = CorvaneEngine::GUIManager::Instance()->CreateTextLabel({0.0f, 0.0f}, {kLabelWidth, kLabelHeight}, nullptr,
                                                                    nullptr, parent);
    // Starts hidden; SetVisible(true) can show it once the cursor is on screen.
    label_->visible = false;
    label_->UpdateVisible();
    label_->SetFont(kLabelFont, label_->GetBaseRule());
    label_->SetAutoFit(true);
    label_->SetMultiLine(false);
    label_->SetAlignment(CorvaneEngine::GUITextLabel::kCentreX | CorvaneEngine::GUITextLabel::kCentreY);
    label_->SetLayer(kLabelLayer);
}

// The label follows the cursor's visibility only while the cursor itself is on screen.
void GUIGameCursor::ShowLabelIfCursorShows(bool shown) {
    // The null test matters during construction, where SetCursor can get here before CreateLabel
    // has run.
    if (label_ == nullptr || !IsVisible()) return;
    label_->visible = shown;
    label_->UpdateVisible();
}

}  // namespace TheGame
