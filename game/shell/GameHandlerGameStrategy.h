#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/GameHandlerBase.h"
#include "game/shell/StrategyGuideChapter.h"
#include "game/shell/WindowSceneAccess.h"

namespace CorvaneEngine {
class GUIButton;
class GUITextLabel;
class GUIWindow;
}  // namespace CorvaneEngine
namespace GUITools {
class GUITextTool;
}

namespace TheGame {

class GUIGameCursor;

// The strategy guide in the interface scene's "window_strategy": chapter buttons, pages of
// text and screenshots turned with two arrows, and a screenshot shown large while its icon
// is clicked. The scripts open and close it through "_is_in_strategy_window" and switch
// between the chapter menu and the pages through "sg_is_first_page" and
// "strategy_pages_state". The guide is read once, at construction.
class GameHandlerGameStrategy : public GameFramework::GameHandlerBase {
public:
    using CursorSelection = std::function<void(const std::string& name)>;

    static constexpr char kOpenVariable[] = "_is_in_strategy_window";
    static constexpr char kFirstPageVariable[] = "sg_is_first_page";
    static constexpr char kPagesStateVariable[] = "strategy_pages_state";
    static constexpr char kScreensFolder[] = "extras\\strategy_guide\\screens\\";
    // A screenshot fills 640 × 360 of a 1024 × 512 texture.
    static constexpr float kShownU = 0.625f;
    static constexpr float kShownV = 0.703125f;

    GameHandlerGameStrategy(GUIGameUI* interface, GUITools::GUITextTool* texts, GUIGameCursor* cursor);
    GameHandlerGameStrategy(WindowSceneAccess interfaceScene, GUITools::GUITextTool* texts,
                            CursorSelection selectCursor);
    ~GameHandlerGameStrategy() override;

    void Update() override;

    const StrategyGuideChapters& GetChapters() const { return chapters_; }
    uint32_t GetCurrentChapter() const { return currentChapter_; }
    uint32_t GetCurrentPage() const { return currentPage_; }
    bool IsOpen() const { return open_; }
    bool IsZoomed() const { return zoomed_; }
    CorvaneEngine::GUIWindow* GetZoomWindow() const { return zoomWindow_; }
    const std::vector<CorvaneEngine::GUIWindow*>& GetPagePictures() const { return pagePictures_; }

private:
    void Build();
    // Steps of the frame; each returns false when the frame's work ends with it.
    bool OpenOrClose();
    bool Zoomed();
    void PointAtPictures();
    void TurnPages();
    void FollowChapterButtons();

    void ShowPage();
    void ShowZoom(const std::string& image);
    void HideZoom();
    void RemovePagePictures();
    const StrategyGuidePage* CurrentPage() const;
    static bool IsScreenshotOnDisk(const std::string& image);
    std::string& Variable(const char* name);

    WindowSceneAccess interface_;
    GUITools::GUITextTool* texts_;
    CursorSelection selectCursor_;
    bool built_ = false;
    bool open_ = false;
    bool zoomed_ = false;
    std::vector<CorvaneEngine::GUIWindow*> chapterButtons_;
    std::vector<CorvaneEngine::GUITextLabel*> chapterLabels_;
    CorvaneEngine::GUIButton* leftArrow_ = nullptr;
    CorvaneEngine::GUIButton* rightArrow_ = nullptr;
    CorvaneEngine::GUIButton* backButton_ = nullptr;
    uint32_t currentPage_ = 0;
    // The guide opens at the second chapter until a chapter is chosen.
    uint32_t currentChapter_ = 1;
    CorvaneEngine::GUITextLabel* commonText_ = nullptr;
    CorvaneEngine::GUITextLabel* commonTextFull_ = nullptr;
    CorvaneEngine::GUITextLabel* pageNumber_ = nullptr;
    std::vector<CorvaneEngine::GUIWindow*> icons_;
    std::vector<CorvaneEngine::GUIWindow*> pagePictures_;
    CorvaneEngine::GUIWindow* zoomWindow_ = nullptr;
    CorvaneEngine::GUIWindow* strategyWindow_ = nullptr;
    StrategyGuideChapters chapters_;
    std::string* openValue_ = nullptr;
};

}  // namespace TheGame
