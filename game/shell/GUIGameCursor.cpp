#include "game/shell/GUIGameCursor.h"

namespace TheGame {

GUIGameCursor::GUIGameCursor(GameTools::DataKeeper* resources, CorvaneEngine::GUIWindow* parent)
    : GUITools::GUIGameCursorBase(parent), resources_(resources) {}

GUIGameCursor::~GUIGameCursor() = default;

void GUIGameCursor::Update() {}

void GUIGameCursor::SetVisible(bool visible) { GUIGameCursorBase::SetVisible(visible); }

void GUIGameCursor::LoadTextures() {}

void GUIGameCursor::SetCursor(const std::string& name) { currentName_ = name.empty() ? kDefaultCursor : name; }

const GUIGameCursorRecord* GUIGameCursor::GetCursorInfo(const std::string&) const { return nullptr; }

void GUIGameCursor::CreateCursorPicture(const std::string&) {}

void GUIGameCursor::CreateLabel(CorvaneEngine::GUIWindow*) {}

void GUIGameCursor::HideLabelIfShowing() {}

}  // namespace TheGame
