/*
 * Builds a panel of titles for the groups to find from a layout scene and runs it frame by frame.
 * Load reads the layout, works out the grid and sorts the titles into on view, waiting and done;
 * it must run before Update, which uses the layout without a check. Update slides the panel,
 * refreshes the titles and refills a cell freed by a completed title. A title is owned by one of
 * the three vectors at a time and moves from waiting to on view to done.
 */
#include "game/play/lists/GroupsDisplayList.h"

#include <cmath>
#include <utility>

#include "engine/core/EngineLog.h"
#include "engine/core/ParseNumbers.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/lists/GroupTitle.h"
#include "game/play/lists/GroupTitleImage.h"
#include "quest/Group.h"
#include "quest/GroupManager.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "tools/GUITextTool.h"
#include "tools/ParseVector2.h"

namespace TheGame {

namespace {

constexpr const char* kListInfoLayer = "info/ho_list";
constexpr const char* kTitleInfoLayer = "info/item_title";
constexpr const char* kSingleGroupLayer = "info/single_group";
constexpr CorvaneEngine::Vector2 kTextCell{165.0f, 20.0f};
constexpr CorvaneEngine::Vector2 kSilhouetteCell{64.0f, 64.0f};
constexpr uint32_t kTextRows = 3;
constexpr uint32_t kSilhouetteRows = 1;
constexpr uint32_t kDefaultColumns = 4;
constexpr CorvaneEngine::Vector2 kDefaultSingleGroupPosition{225.0f, 23.0f};
constexpr float kPresetTolerance = 0.0001f;
constexpr float kOffViewProgress = 2.0f;

// A value counts as preset when either coordinate is away from zero, so (0, 30) is kept, while (0,
// 0) reads as not given and lets the layout's attribute in.
bool IsPreset(const CorvaneEngine::Vector2& value) {
    return std::fabs(value.x) >= kPresetTolerance || std::fabs(value.y) >= kPresetTolerance;
}

}  // namespace

GroupsDisplayList::GroupsDisplayList(GameTools::SoundLibrary* sounds, SceneTools::SceneEventManager* events,
                                     GameTools::DataKeeper* interfaceData, GameTools::DataKeeper* levelData,
                                     Ostrel::GroupManager* groups, SceneTools::SceneVariableManager* variables,
                                     GUITools::GUITextTool* texts)
    : interfaceData_(interfaceData),
      levelData_(levelData),
      sounds_(sounds),
      events_(events),
      variables_(variables),
      texts_(texts),
      groups_(groups) {}

GroupsDisplayList::~GroupsDisplayList() {
    // The titles' windows sit under the layout's titles area, so the titles go first and the
    // layout scene last.
    done_.clear();
    waiting_.clear();
    onView_.clear();
    layout_.reset();
}

float GroupsDisplayList::FrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

bool GroupsDisplayList::IsSilhouetteMode() const { return groups_->GetListMode() == Ostrel::GroupManager::kSilhouette; }

void GroupsDisplayList::OpenLayoutFile(CorvaneEngine::GUIWindow* parent) {
    layoutFile_ = IsSilhouetteMode() ? kSilhouetteLayout : kListLayout;
    layout_ = std::make_unique<SceneTools::ScenePlayer>(layoutFile_, interfaceData_, parent, texts_, sounds_,
                                                        variables_, events_, nullptr, false);
}

void GroupsDisplayList::SaveState(GameLogicStateStore&, uint32_t, const std::string&) {}

void GroupsDisplayList::LoadState(GameLogicStateStore&, uint32_t, const std::string&) {}

const char* GroupsDisplayList::LayerAttribute(SceneTools::SceneLayer* layer, const char* name) {
    return layer != nullptr && layer->GetElement() != nullptr ? layer->GetElement()->GetAttribute(name) : nullptr;
}

void GroupsDisplayList::ReadUIntAttribute(SceneTools::SceneLayer* layer, const char* name, uint32_t& value) {
    if (const char* text = LayerAttribute(layer, name)) CorvaneEngine::StringToUInt(text, value);
}

void GroupsDisplayList::ReadFloatAttribute(SceneTools::SceneLayer* layer, const char* name, float& value) {
    if (const char* text = LayerAttribute(layer, name)) CorvaneEngine::StringToFloat(text, value);
}

SceneTools::SceneLayer* GroupsDisplayList::FindLayer(const std::string& path) const {
    return layout_ != nullptr ? layout_->GetLayer(path) : nullptr;
}

SceneTools::SceneLayer& GroupsDisplayList::RequireLayer(const std::string& path, const std::string& message) const {
    SceneTools::SceneLayer* layer = FindLayer(path);
    if (layer == nullptr || layer->GetWindow() == nullptr) {
        // The dereference below counts on this call not returning when the layer is null.
        CorvaneEngine::RaiseFatalError(CorvaneEngine::ToWideString(message));
    }
    return *layer;
}

CorvaneEngine::GUIWindow& GroupsDisplayList::RequireLayerWindow(const std::string& path) const {
    return *RequireLayer(path, "Hidden-object list '" + layoutFile_ + "': cannot find layer '" + path + "'")
                .GetWindow();
}

// The order matters: ComputeCapacity needs the rows and columns, and CreateTitles needs the
// capacity, the titles area as parent and its width for the spacing. The speeds are set first so
// that a layout without those attributes gets 1 and 3. A layout already opened by OpenLayoutFile
// is used as it is.
void GroupsDisplayList::Load(CorvaneEngine::GUIWindow* parent, uint32_t) {
    if (layout_ == nullptr) OpenLayoutFile(parent);
    const bool silhouettes = IsSilhouetteMode();
    layout_->Start();
    fadeSpeed_ = 1.0f;
    slideSpeed_ = 3.0f;
    ReadListSettings(silhouettes ? kSilhouetteCell : kTextCell, silhouettes ? kSilhouetteRows : kTextRows);
    ReadSingleGroupPosition();
    ComputeCapacity();
    TakeSlideWindow();
    ReadTitlesArea();
    ReadCounterTemplate();
    CreateTitles();
    DeriveSlideCurve();
    TakeCounterLabel();
}

void GroupsDisplayList::ReadListSettings(const CorvaneEngine::Vector2& defaultCell, uint32_t defaultRows) {
    columnWidth_ = defaultCell.x;
    rowHeight_ = defaultCell.y;
    SceneTools::SceneLayer* list = FindLayer(kListInfoLayer);
    ReadFloatAttribute(list, "fade_speed", fadeSpeed_);
    ReadFloatAttribute(list, "slide_speed", slideSpeed_);
    // Without the cell layer the default grid still applies: a 0 × 0 grid would leave every
    // group waiting, its layers taking no clicks.
    SceneTools::SceneLayer* cell = FindLayer(kTitleInfoLayer);
    if (cell != nullptr && cell->GetWindow() != nullptr) {
        columnWidth_ = cell->GetWindow()->GetSize().x;
        rowHeight_ = cell->GetWindow()->GetSize().y;
    }
    // Zero means no preset. The default goes in before the attribute is read, so a cell layer
    // without it gives 3 text rows or 1 silhouette row, while a preset ignores the layout.
    if (rows_ == 0) {
        rows_ = defaultRows;
        ReadUIntAttribute(cell, "rows_count", rows_);
    }
    if (columns_ == 0) {
        columns_ = kDefaultColumns;
        ReadUIntAttribute(cell, "columns_count", columns_);
    }
}

void GroupsDisplayList::ReadSingleGroupPosition() {
    singleGroupPosition_ = kDefaultSingleGroupPosition;
    SceneTools::SceneLayer* single = FindLayer(kSingleGroupLayer);
    if (single != nullptr && single->GetWindow() != nullptr) singleGroupPosition_ = single->GetWindow()->GetPosition();
}

void GroupsDisplayList::ComputeCapacity() {
    // Twelve cells for 7 groups give a capacity of 7. Staying within the group count also keeps
    // the unsigned subtraction in CreateTextTitles from wrapping.
    capacity_ = rows_ * columns_;
    const auto groupCount = static_cast<uint32_t>(groups_->GetGroups().size());
    if (groupCount < capacity_) capacity_ = groupCount;
}

void GroupsDisplayList::TakeSlideWindow() {
    slideWindow_ = RequireLayer(kSlideLayer, "ui_ho_list: cant find layer parent/slide_parent").GetWindow();
}

void GroupsDisplayList::ReadTitlesArea() {
    titlesArea_ = &RequireLayerWindow(kTitlesLayer);
    SceneTools::SceneLayer* area = FindLayer(kTitlesLayer);
    if (!IsPreset(titlesSize_)) {
        if (const char* size = LayerAttribute(area, "size")) titlesSize_ = GameTools::ParseVector2(size);
    }
    if (!IsPreset(titlesPosition_)) {
        if (const char* position = LayerAttribute(area, "position"))
            titlesPosition_ = GameTools::ParseVector2(position);
    }
}

void GroupsDisplayList::ReadCounterTemplate() {
    const char* key = LayerAttribute(FindLayer(kCounterLayer), "text");
    const std::string textKey = key != nullptr && *key != '\0' ? key : kDefaultCounterKey;
    counterTemplate_ = texts_ != nullptr ? texts_->GetText(textKey) : std::u16string();
}

void GroupsDisplayList::TakeCounterLabel() {
    const std::string message = "ui_ho_list: cant find layer parent/slide_parent/background/items_list_label";
    counterLabel_ = dynamic_cast<CorvaneEngine::GUITextLabel*>(RequireLayer(kCounterLayer, message).GetWindow());
    if (counterLabel_ == nullptr) CorvaneEngine::RaiseFatalError(CorvaneEngine::ToWideString(message));
}

// Solves offset = A * p * p + B * p for A + B = travel and a peak of h. For h 5 and travel -120
// the square root is 25, so A = -120 - 10 - 50 = -180 and B = 60, with the peak at 60 / 360 = 1/6.
// Adding the root instead would give A = -80 and B = -40, whose peak lies at -0.25, outside the
// slide.
void GroupsDisplayList::DeriveSlideCurve() {
    const float h = slideOvershoot_;
    const float travel = slideTravel_;
    curveA_ = travel - 2.0f * h - 2.0f * std::sqrt(h * h - h * travel);
    curveB_ = travel - curveA_;
}

// Shares the width left over between the columns: an area 400 wide with four cells of 64 leaves
// 144, so each of the 3 gaps is 48 and the cells start at 0, 112, 224 and 336. One column has no
// gap, and the division would be by zero.
float GroupsDisplayList::SilhouetteSpacing() const {
    if (columns_ <= 1) return 0.0f;
    return (titlesSize_.x - columnWidth_ * static_cast<float>(columns_)) / static_cast<float>(columns_ - 1);
}

CorvaneEngine::Vector2 GroupsDisplayList::SilhouetteCell(size_t index) const {
    return {(columnWidth_ + SilhouetteSpacing()) * static_cast<float>(index), 0.0f};
}

// Fills row by row: with 4 columns of 165 x 20, index 5 lands in column 1, row 1, at (165, 20).
// The fallback to 1 keeps the division valid when columns_ is 0.
CorvaneEngine::Vector2 GroupsDisplayList::TextCell(size_t index) const {
    const size_t columns = columns_ > 0 ? columns_ : 1;
    return {static_cast<float>(index % columns) * columnWidth_, static_cast<float>(index / columns) * rowHeight_};
}

void GroupsDisplayList::CreateTitles() {
    switch (groups_->GetListMode()) {
        case Ostrel::GroupManager::kSingleGroup:
            CreateSingleGroupTitle();
            break;
        case Ostrel::GroupManager::kSilhouette:
            CreateSilhouetteTitles();
            break;
        default:
            CreateTextTitles();
            break;
    }
}

// The done flag wins over onView, so such a title takes no cell even when there is room.
void GroupsDisplayList::PlaceTitle(std::unique_ptr<GroupTitleBase> title, bool onView, bool done) {
    if (done) {
        title->Retire();
        done_.push_back(std::move(title));
    } else if (onView) {
        onView_.push_back(std::move(title));
    } else {
        // A waiting title stays out of sight until it moves into a cell.
        title->SetHiddenFromList(true);
        // This one call has to hide the window, since the list's Update does not visit waiting
        // titles.
        title->Update(true);
        waiting_.push_back(std::move(title));
    }
}

void GroupsDisplayList::CreateSingleGroupTitle() {
    const std::vector<Ostrel::Group*>& groups = groups_->GetGroups();
    if (groups.empty()) return;
    // Only the first group gets a title, and it goes on view even when it is already complete.
    onView_.push_back(std::make_unique<GroupTitle>(groups.front(), titlesArea_, singleGroupPosition_,
                                                   CorvaneEngine::Vector2{columnWidth_, rowHeight_}, interfaceData_,
                                                   sounds_));
}

void GroupsDisplayList::CreateSilhouetteTitles() {
    const CorvaneEngine::Vector2 cell{columnWidth_, rowHeight_};
    const float offScreen = CorvaneEngine::GUIManager::Instance()->GetVisibleRight();
    for (Ostrel::Group* group : groups_->GetGroups()) {
        // The index grows only when a title goes on view, so groups that are already complete
        // leave no gaps in the row.
        const size_t n = onView_.size();
        const bool room = n < capacity_;
        const CorvaneEngine::Vector2 position = room ? SilhouetteCell(n) : CorvaneEngine::Vector2{offScreen, 0.0f};
        auto title = std::make_unique<GroupTitleImage>(group, titlesArea_, position, cell, levelData_, sounds_);
        const bool complete = !title->HasUnfoundItems();
        PlaceTitle(std::move(title), room, complete);
    }
}

void GroupsDisplayList::CreateTextTitles() {
    const CorvaneEngine::Vector2 cell{columnWidth_, rowHeight_};
    const size_t groupCount = groups_->GetGroups().size();
    // With 15 groups and 12 cells at most 3 complete titles go straight to done, which leaves 12
    // or more to fill the grid. A further complete one is placed on view or waiting like the rest.
    const size_t doneLimit = groupCount - capacity_;
    for (Ostrel::Group* group : groups_->GetGroups()) {
        const size_t k = onView_.size();
        auto title = std::make_unique<GroupTitle>(group, titlesArea_, TextCell(k), cell, interfaceData_, sounds_);
        const bool done = !title->HasUnfoundItems() && done_.size() < doneLimit;
        PlaceTitle(std::move(title), k < capacity_, done);
    }
}

void GroupsDisplayList::Update(bool interfaceHidden) {
    layout_->Update();
    UpdateSlide(kOffViewProgress);
    PositionSlideWindow();
    // Titles on view are refreshed inside this call, so UpdateTitles is needed only for the done
    // ones, which lets those still sliding away finish.
    ReplaceCompletedTitles(interfaceHidden);
    UpdateTitles(done_, interfaceHidden);
    ShowCounter(interfaceHidden);
}

// A change of the shown flag in mid-slide keeps the progress, so the panel turns back from where
// it is. At the default speed of 3, sliding out from 0 to 1 takes a third of a second, and the
// next update parks the progress at offViewProgress. Update passes 2, so sliding in from there
// starts at offset -600 and takes two thirds of a second.
void GroupsDisplayList::UpdateSlide(float offViewProgress) {
    if (shown_ != 0) {
        if (slideState_ == kOffView || slideState_ == kSlidingOut) slideState_ = kSlidingIn;
    } else if (slideState_ == kOnView || slideState_ == kSlidingIn) {
        slideState_ = kSlidingOut;
    }
    const float dt = FrameTime();
    switch (slideState_) {
        case kSlidingIn:
            slideProgress_ -= dt * slideSpeed_;
            if (slideProgress_ <= 0.0f) {
                slideProgress_ = 0.0f;
                slideState_ = kOnView;
            }
            break;
        case kOnView:
            slideProgress_ = 0.0f;
            break;
        case kSlidingOut:
            slideProgress_ += dt * slideSpeed_;
            if (slideProgress_ >= 1.0f) slideState_ = kOffView;
            break;
        default:
            slideProgress_ = offViewProgress;
            break;
    }
}

void GroupsDisplayList::PositionSlideWindow() {
    if (slideWindow_ != nullptr) slideWindow_->SetPosition({0.0f, SlideOffset(slideProgress_)});
}

void GroupsDisplayList::UpdateTitles(std::vector<std::unique_ptr<GroupTitleBase>>& titles, bool interfaceHidden) {
    for (const auto& title : titles) {
        title->UpdateColor(*variables_);
        title->Update(interfaceHidden);
    }
}

void GroupsDisplayList::ReplaceCompletedTitles(bool interfaceHidden) {
    const bool silhouettes = IsSilhouetteMode();
    for (size_t i = 0; i < onView_.size(); ++i) {
        GroupTitleBase& title = *onView_[i];
        title.UpdateColor(*variables_);
        title.Update(interfaceHidden);
        // The group's count and the title's own state change separately, and a cell is freed only
        // when both say the title is finished. IsCompleted is asked after Update, which may have
        // just completed it.
        if (title.HasUnfoundItems() || !title.IsCompleted()) continue;
        if (waiting_.empty()) {
            // IsLeaving stops the slide from restarting each frame. A completed text title with
            // none waiting stays in its cell.
            if (silhouettes && !title.IsLeaving()) title.StartDisappear();
            continue;
        }
        // The cell is null from this move until the waiting title is moved in below; erase then
        // drops the emptied waiting entry. The title object itself stays at its address, so
        // pointers to it remain valid.
        done_.push_back(std::move(onView_[i]));
        done_.back()->StartDisappear();
        const auto next = silhouettes ? waiting_.begin() : waiting_.end() - 1;
        onView_[i] = std::move(*next);
        waiting_.erase(next);
        onView_[i]->SetHiddenFromList(false);
        onView_[i]->MoveTo(silhouettes ? SilhouetteCell(i) : TextCell(i));
    }
}

void GroupsDisplayList::ShowCounter(bool interfaceHidden) {
    UpdateItemsCounter();
    if (counterLabel_ == nullptr) return;
    counterLabel_->visible = !interfaceHidden;
    counterLabel_->UpdateVisible();
}

void GroupsDisplayList::UpdateItemsCounter() {
    if (counterLabel_ == nullptr) return;
    // Works on a copy so that the template keeps its placeholders. With 4 of 12 groups unfinished,
    // "%ITEMS_LEFT%/%ITEMS_TOTAL%" becomes "4/12"; groups are counted, not single items.
    std::u16string text = counterTemplate_;
    const std::string left = std::to_string(groups_->GetUnfinishedGroupCount());
    const std::string total = std::to_string(groups_->GetGroups().size());
    CorvaneEngine::ReplaceAllNoCase(text, u"%ITEMS_LEFT%", CorvaneEngine::ToWideString(left));
    CorvaneEngine::ReplaceAllNoCase(text, u"%ITEMS_TOTAL%", CorvaneEngine::ToWideString(total));
    if (counterLabel_->GetText() != text) counterLabel_->SetText(text);
}

bool GroupsDisplayList::IsSelectionHovered() const {
    if (layout_ == nullptr || !layout_->GetLayerContainer()->input) return false;
    const SceneTools::SceneLayer* top = layout_->GetTopHoveredLayer();
    return top != nullptr && top->GetPath() == kSelectionLayer;
}

// Looks at titles on view only, so a group whose title is waiting or done gives null. The list
// keeps ownership of the result.
GroupTitleBase* GroupsDisplayList::FindEntryByGroup(const Ostrel::Group* group) const {
    for (const auto& title : onView_) {
        if (title->GetGroup() == group) return title.get();
    }
    return nullptr;
}

Ostrel::Group* GroupsDisplayList::PickRandomUnfinishedGroup() const {
    std::vector<size_t> indices;
    for (size_t i = 0; i < onView_.size(); ++i) {
        if (onView_[i]->HasUnfoundItems()) indices.push_back(i);
    }
    if (indices.empty()) return nullptr;
    // Shuffles the candidates and takes the first: with 3 of them, position 1 swaps with one of 0
    // to 1, then position 2 with one of 0 to 2. Random has to give a value below its argument for
    // the index to stay in range.
    for (size_t k = 1; k < indices.size(); ++k) {
        std::swap(indices[k], indices[CorvaneEngine::Random(static_cast<uint32_t>(k + 1))]);
    }
    return onView_[indices.front()]->GetGroup();
}

}  // namespace TheGame
