/*
 * Shows an illustrated guide inside a window of the interface scene. The controls are looked up
 * once, on the first update that finds the interface ready; after that each frame checks whether
 * the guide is open, handles the zoomed screenshot or the pointer over the small ones, and then
 * the arrows, the back button and the chapter buttons. Navigation changes currentChapter_ and
 * currentPage_ and then calls ShowPage, which rebuilds the pictures and text from those two
 * indices. The handler creates the picture windows and deletes them itself, while the other
 * controls belong to the scene.
 */
#include "game/shell/GameHandlerGameStrategy.h"

#include <cmath>

#include "engine/core/Controls.h"
#include "engine/core/FileManager.h"
#include "engine/core/KeyNames.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/ScreenshotWindow.h"
#include "game/shell/StrategyGuideReader.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {
namespace {

constexpr char kWindow[] = "window_strategy";
constexpr char kChapterButton[] = "window_strategy/chapters_menu/button_";
constexpr char kIcon[] = "window_strategy/inner_menu/icon_";
constexpr CorvaneEngine::Vector2 kPicturePosition{16.0f, 13.0f};
constexpr CorvaneEngine::Vector2 kPictureSize{170.0f, 120.0f};
constexpr CorvaneEngine::Vector2 kZoomPosition{200.0f, 170.0f};
// The same size as the used part of the texture: 0.625 × 1024 = 640 and 0.703125 × 512 = 360, so
// the large view is not rescaled.
constexpr CorvaneEngine::Vector2 kZoomSize{640.0f, 360.0f};
constexpr int32_t kZoomLayer = 20;
constexpr CorvaneEngine::Color kHoveredLabel{0.0f, 0.0f, 0.0f, 1.0f};
constexpr CorvaneEngine::Color kLabel{1.0f, 1.0f, 1.0f, 1.0f};

void Show(CorvaneEngine::GUIWindow& window, bool shown) {
    window.visible = shown;
    window.UpdateVisible();
}

// A null window or one that is not a button counts as not clicked, so callers need no check of
// their own.
bool IsClicked(const CorvaneEngine::GUIWindow* window) {
    const auto* button = dynamic_cast<const CorvaneEngine::GUIButton*>(window);
    return button != nullptr && button->IsClicked();
}

bool WentDown(const char* key) {
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    return controls != nullptr && controls->IsKeyPressed(key);
}

bool AnythingWentDown() {
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    return controls != nullptr && controls->IsAnyKeyPressed();
}

std::string ScreenshotPath(const std::string& image) { return GameHandlerGameStrategy::kScreensFolder + image; }

// The texture name of a picture file: its path without the extension.
std::string WithoutExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t folder = path.find_last_of("\\/");
    // A dot inside a folder name is not an extension: "a.b\pic" comes back whole, while
    // "a.b\pic.jpg" becomes "a.b\pic".
    if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) return path;
    return path.substr(0, dot);
}

// The break goes between lines and not after the last: "a" and "b" give "a\nb", and an empty list
// gives an empty text.
std::u16string JoinLines(const std::vector<std::u16string>& lines) {
    std::u16string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += u'\n';
        text += lines[i];
    }
    return text;
}

}  // namespace

// The lambda keeps the cursor's pointer and uses it on later frames, so the cursor must not be
// null and must outlive this handler.
GameHandlerGameStrategy::GameHandlerGameStrategy(GUIGameUI* interface, GUITools::GUITextTool* texts,
                                                 GUIGameCursor* cursor)
    : GameHandlerGameStrategy(WindowSceneAccess::Of(interface), texts,
                              [cursor](const std::string& name) { cursor->SetCursor(name); }) {}

GameHandlerGameStrategy::GameHandlerGameStrategy(WindowSceneAccess interfaceScene, GUITools::GUITextTool* texts,
                                                 CursorSelection selectCursor)
    : interface_(std::move(interfaceScene)), texts_(texts), selectCursor_(std::move(selectCursor)) {
    openValue_ = &Variable(kOpenVariable);
    chapters_ = StrategyGuideReader::Load();
}

GameHandlerGameStrategy::~GameHandlerGameStrategy() {
    RemovePagePictures();
    ScreenshotWindow::Delete(zoomWindow_);
}

std::string& GameHandlerGameStrategy::Variable(const char* name) {
    return interface_.variables->GetOrCreateVariable(name);
}

void GameHandlerGameStrategy::Update() {
    if (!built_) {
        if (!interface_.IsReady()) return;
        Build();
    }
    if (!OpenOrClose()) return;
    if (zoomed_) {
        // The press that closes the zoom ends the frame, so it cannot also turn a page or open
        // another screenshot.
        if (!Zoomed()) return;
    } else {
        PointAtPictures();
    }
    TurnPages();
    if (IsClicked(backButton_)) Variable(kFirstPageVariable) = "1";
    FollowChapterButtons();
}

void GameHandlerGameStrategy::Build() {
    for (size_t n = 0; n < chapters_.size(); ++n) {
        const std::string button = kChapterButton + std::to_string(n);
        // Buttons are numbered from 0 without gaps. Chapters beyond the last button get none, but
        // the arrows can still reach them.
        if (!interface_.HasLayer(button)) break;
        chapterButtons_.push_back(interface_.LayerWindow(button));
        chapterLabels_.push_back(interface_.LayerControl<CorvaneEngine::GUITextLabel>(button + "/text"));
        chapterLabels_.back()->SetText(chapters_[n]->title);
    }
    commonText_ = interface_.LayerControl<CorvaneEngine::GUITextLabel>("window_strategy/inner_menu/common_text");
    commonTextFull_ =
        interface_.LayerControl<CorvaneEngine::GUITextLabel>("window_strategy/inner_menu/common_text_full");
    pageNumber_ = interface_.LayerControl<CorvaneEngine::GUITextLabel>("window_strategy/inner_menu/pages/text");
    leftArrow_ = interface_.LayerControl<CorvaneEngine::GUIButton>("window_strategy/inner_menu/arrow_left");
    rightArrow_ = interface_.LayerControl<CorvaneEngine::GUIButton>("window_strategy/inner_menu/arrow_right");
    backButton_ = interface_.LayerControl<CorvaneEngine::GUIButton>("window_strategy/button_back");
    strategyWindow_ = interface_.LayerWindow(kWindow);
    for (size_t n = 0;; ++n) {
        CorvaneEngine::GUIWindow* icon = interface_.findLayerWindow(kIcon + std::to_string(n));
        if (icon == nullptr) break;
        icons_.push_back(icon);
    }
    // Runs parallel to icons_: entry i is the picture on icon i, or null if that icon shows none.
    pagePictures_.assign(icons_.size(), nullptr);
    Variable(kFirstPageVariable) = "1";
    built_ = true;
}

// Opens on "1" and closes only on an empty value; any other value leaves the state as it was. The
// chapter and page indices survive closing, so the guide reopens where it was left.
bool GameHandlerGameStrategy::OpenOrClose() {
    if (open_ && openValue_->empty()) {
        open_ = false;
    } else if (!open_ && *openValue_ == "1") {
        open_ = true;
        zoomed_ = false;
        ShowPage();
    }
    // Repeated on every closed frame, so HideZoom has to work with no zoom window present.
    if (!open_) HideZoom();
    return open_;
}

bool GameHandlerGameStrategy::Zoomed() {
    if (AnythingWentDown()) {
        HideZoom();
        return false;
    }
    // PointAtPictures is skipped while zoomed and may have left the loupe selected.
    selectCursor_("default");
    return true;
}

void GameHandlerGameStrategy::PointAtPictures() {
    bool loupe = false;
    const StrategyGuidePage* page = CurrentPage();
    for (size_t i = 0; i < pagePictures_.size(); ++i) {
        if (pagePictures_[i] != nullptr && pagePictures_[i]->hover) loupe = true;
        if (icons_[i]->hover && WentDown(CorvaneEngine::kPrimaryMouseButton)) {
            // An icon without an image passes an empty name, which ShowZoom ignores.
            ShowZoom(page != nullptr && i < page->images.size() ? page->images[i] : std::string());
            break;
        }
    }
    selectCursor_(loupe ? "loupe" : "default");
}

// Steps across chapter borders. With chapters of 3 and 2 pages, the right arrow leads from the
// last page of the first (index 2) to page 0 of the second, and the left arrow leads back to index
// 2. At either end of the guide the indices stay put and the same page is shown again.
void GameHandlerGameStrategy::TurnPages() {
    if (IsClicked(rightArrow_) && currentChapter_ < chapters_.size() && !chapters_[currentChapter_]->pages.empty()) {
        if (currentPage_ + 1 < chapters_[currentChapter_]->pages.size()) {
            ++currentPage_;
        } else if (currentChapter_ + 1 < chapters_.size()) {
            ++currentChapter_;
            currentPage_ = 0;
        }
        ShowPage();
    }
    if (IsClicked(leftArrow_)) {
        if (currentPage_ > 0) {
            --currentPage_;
        } else if (currentChapter_ > 0 && currentChapter_ - 1 < chapters_.size() &&
                   !chapters_[currentChapter_ - 1]->pages.empty()) {
            --currentChapter_;
            currentPage_ = static_cast<uint32_t>(chapters_[currentChapter_]->pages.size() - 1);
        }
        ShowPage();
    }
}

void GameHandlerGameStrategy::FollowChapterButtons() {
    for (size_t i = 0; i < chapterButtons_.size(); ++i) {
        CorvaneEngine::GUITextLabel& label = *chapterLabels_[i];
        label.SetRuleColor(chapterButtons_[i]->hover ? kHoveredLabel : kLabel, label.GetBaseRule());
        if (!IsClicked(chapterButtons_[i])) continue;
        // The two variables lead the scripts from the chapter menu to the pages; the indices set
        // here decide which page ShowPage fills in.
        Variable(kFirstPageVariable) = "0";
        currentChapter_ = static_cast<uint32_t>(i);
        currentPage_ = 0;
        Variable(kPagesStateVariable) = "show";
        ShowPage();
    }
}

// Null when either index is out of range, which happens at the start if the guide has fewer than
// two chapters.
const StrategyGuidePage* GameHandlerGameStrategy::CurrentPage() const {
    if (currentChapter_ >= chapters_.size()) return nullptr;
    const auto& pages = chapters_[currentChapter_]->pages;
    return currentPage_ < pages.size() ? pages[currentPage_].get() : nullptr;
}

bool GameHandlerGameStrategy::IsScreenshotOnDisk(const std::string& image) {
    const CorvaneEngine::FileManager* files = CorvaneEngine::FileManager::Instance();
    // An empty name would otherwise leave just the folder's path to be tested.
    if (image.empty() || files == nullptr) return false;
    return CorvaneEngine::FileManager::IsFileOnDisk(
        files->GetFullPath(CorvaneEngine::ToWideString(ScreenshotPath(image))));
}

void GameHandlerGameStrategy::ShowPage() {
    const StrategyGuidePage* page = CurrentPage();
    // Returns before anything is removed, so the page shown earlier stays intact.
    if (page == nullptr) return;
    RemovePagePictures();
    bool anyPicture = false;
    // Images beyond the number of icons are not shown: with 3 icons, a page of 5 images shows the
    // first 3. An icon whose file is missing is hidden.
    for (size_t i = 0; i < icons_.size(); ++i) {
        const bool shown = i < page->images.size() && IsScreenshotOnDisk(page->images[i]);
        Show(*icons_[i], shown);
        if (!shown) continue;
        // The disk check needs the file name with its extension, the texture name goes without it.
        pagePictures_[i] = ScreenshotWindow::Create(WithoutExtension(ScreenshotPath(page->images[i])), kPicturePosition,
                                                    kPictureSize, kShownU, kShownV, icons_[i]);
        anyPicture = true;
    }
    pageNumber_->SetText(CorvaneEngine::UIntToWString(page->number));
    // Two labels share the text's role: one for pages with at least one picture, the other for
    // pages with none. Only the chosen one is visible and gets the text.
    CorvaneEngine::GUITextLabel& shown = anyPicture ? *commonText_ : *commonTextFull_;
    Show(*commonText_, anyPicture);
    Show(*commonTextFull_, !anyPicture);
    // The tolerance absorbs float rounding: 0.99995 is accepted as 1, and the spacing is set only
    // when it really differs.
    if (std::fabs(shown.GetLineSpacing() - 1.0f) > 0.0001f) shown.SetLineSpacing(1.0f);
    shown.SetText(JoinLines(page->lines));
}

void GameHandlerGameStrategy::ShowZoom(const std::string& image) {
    if (!IsScreenshotOnDisk(image)) return;
    // The previous window must go before its only pointer is overwritten, or it could no longer be
    // deleted.
    ScreenshotWindow::Delete(zoomWindow_);
    zoomWindow_ = ScreenshotWindow::Create(WithoutExtension(ScreenshotPath(image)), kZoomPosition, kZoomSize, kShownU,
                                           kShownV, strategyWindow_);
    zoomWindow_->SetLayer(kZoomLayer);
    zoomed_ = true;
}

void GameHandlerGameStrategy::HideZoom() {
    ScreenshotWindow::Delete(zoomWindow_);
    zoomed_ = false;
}

void GameHandlerGameStrategy::RemovePagePictures() {
    // Taken by reference, so Delete is given the vector's own pointer and not a copy.
    for (CorvaneEngine::GUIWindow*& picture : pagePictures_) ScreenshotWindow::Delete(picture);
}

}  // namespace TheGame
