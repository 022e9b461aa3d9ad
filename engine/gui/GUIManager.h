#pragma once

#include "engine/core/EngineFwd.h"
#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/ObjectManager.h"
#include "engine/core/Vector2.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIScrollArea.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUISoundManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUITextLabelGroupManager.h"
#include "engine/gui/GUIWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace CorvaneEngine {

// The engine's retained-mode GUI. It owns every widget (in one list per widget class), the
// orthographic GUI camera they are drawn with, the GUI sound manager, a root window with
// three depth-layer windows, and two black border bars that fill the sides of a full-screen
// display whose shape differs from the game's.
//
// Once a frame the engine's BeginFrame calls Update (the pointer and MOUSE1, then every
// widget's input step, in list order) and Render calls UpdateVisuals first (alpha, world
// matrices, animation frames). Every widget sees the same pointer and the same MOUSE1 flags:
// there is no focus, capture or routing by depth, and overlapping widgets all react. Callers
// read each widget's state after Update.
//
// To delete a widget, a caller removes it from its list and deletes it only when Remove
// reports that it was listed.
class GUIManager : public GlobalPointerHolder<GUIManager> {
public:
    static constexpr uint32_t kPointerCount = 11;
    // Border bars are drawn in front of every window.
    static constexpr float kBorderBarDepth = -401.0f;

    GUIManager();
    virtual ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // The GUI camera's view becomes width × height GUI units; the border bars are placed.
    void SetVirtualResolution(float width, float height);
    // The edges of the area the GUI camera shows (wider than the virtual width when the
    // desktop is wider than the game in full screen).
    float GetVisibleLeft() const;
    float GetVisibleRight() const;
    // The first pointer position in GUI units.
    Vector2 GetMousePosition() const;
    // Stores the point as the pointer and moves the system cursor there.
    void SetMousePosition(const Vector2& point);

    void Update();
    void UpdateVisuals();

    // Factories: each widget is made with the GUI camera and listed. Buttons, check boxes,
    // sliders and scroll areas are made without a parent (attach them with SetParent).
    GUIWindow* CreateImageWindow(const Vector2& position, const Vector2& size, const Model* model,
                                 const ShaderDescriptor* descriptor, GUIWindow* parent);
    // A pure container: no size, no visual.
    GUIWindow* CreateWindow(GUIWindow* parent);
    GUIButton* CreateButton(const Vector2& position, const Vector2& size, const Model* model,
                            const ShaderDescriptor* descriptor);
    GUICheckBox* CreateCheckBox(const Vector2& position, const Vector2& size, const Model* model,
                                const ShaderDescriptor* descriptor);
    // Labels get the font manager and the label group manager, the hard-line-break rule
    // and the no-break letters; edit boxes the sound and font managers and the input letters.
    GUITextLabel* CreateTextLabel(const Vector2& position, const Vector2& size, const Model* model,
                                  const ShaderDescriptor* descriptor, GUIWindow* parent);
    GUIEditBox* CreateEditBox(const Vector2& position, const Vector2& size, const Model* model,
                              const ShaderDescriptor* descriptor, GUIWindow* parent);
    // Takes the label out of its group, then out of the list, and deletes it when it was listed.
    void DeleteTextLabel(GUITextLabel* label);
    // The three setters below also copy their values into the existing labels or edit boxes.
    // The letters before which a text line may not be broken.
    void SetNoBreakLetters(const std::u16string& letters);
    // The letters edit boxes let the player type.
    void SetInputLetters(const std::u16string& letters);
    // With the rule on, a line that must be broken without a break candidate breaks before
    // any character.
    void SetHardLineBreak(bool on);
    const std::u16string& GetNoBreakLetters() const { return noBreakLetters_; }
    const std::u16string& GetInputLetters() const { return inputLetters_; }
    bool GetHardLineBreak() const { return hardLineBreak_; }
    GUISlider* CreateSlider(const Vector2& position, const Vector2& size, const Model* model,
                            const ShaderDescriptor* descriptor);
    GUIScrollArea* CreateScrollArea(const Vector2& position, const Vector2& size, const Model* model,
                                    const ShaderDescriptor* descriptor);

    // Every listed widget that holds the region lets go of it (the region is about to be deleted).
    void ForgetClipRegion(const ClipRegion* region);

    // The top-window list: windows in front of everything else, over which the pointer
    // belongs to the interface. Owners take a window out before deleting it.
    void AddTopWindow(GUIWindow* window);
    // True when the window was listed.
    bool RemoveTopWindow(GUIWindow* window);
    // Whether the pointer is inside an effectively visible listed window.
    bool IsPointerOverTopWindow() const;

    Camera* GetCamera() const { return camera_; }
    GUISoundManager* GetSoundManager() const { return soundManager_.get(); }
    GUIFontManager* GetFontManager() const { return fontManager_.get(); }
    GUITextLabelGroupManager* GetLabelGroupManager() const { return labelGroups_.get(); }
    GUIWindow* GetRootWindow() const { return root_; }
    // Depth -400: drawn in front of the other two.
    GUIWindow* GetFrontLayerWindow() const { return layers_[0]; }
    GUIWindow* GetMiddleLayerWindow() const { return layers_[1]; }
    GUIWindow* GetBackLayerWindow() const { return layers_[2]; }
    // 0: left (or bottom), 1: right (or top).
    GUIWindow* GetBorderBar(int index) const { return bars_[index]; }
    const std::vector<Vector2>& GetPointers() const { return pointers_; }
    bool IsMouse1Held() const { return mouse1Held_; }
    bool IsMouse1Pressed() const { return mouse1Pressed_; }

    ObjectManager<GUIWindow>& GetWindows() { return windows_; }
    ObjectManager<GUIButton>& GetButtons() { return buttons_; }
    ObjectManager<GUICheckBox>& GetCheckBoxes() { return checkBoxes_; }
    ObjectManager<GUITextLabel>& GetTextLabels() { return textLabels_; }
    ObjectManager<GUIEditBox>& GetEditBoxes() { return editBoxes_; }
    ObjectManager<GUISlider>& GetSliders() { return sliders_; }
    ObjectManager<GUIScrollArea>& GetScrollAreas() { return scrollAreas_; }

private:
    void BuildLayerWindows();
    void BuildBorderBars();
    void PlaceBorderBars(float width, float height);
    void UpdateBorderBars();
    void MapPointer();
    template <typename T>
    void UpdateListInput(ObjectManager<T>& list);
    template <typename T>
    void DeleteListed(ObjectManager<T>& list, T*& widget);

    // The lists go last, in the reverse order, each deleting the widgets still listed.
    ObjectManager<GUIWindow> windows_;
    ObjectManager<GUIButton> buttons_;
    ObjectManager<GUICheckBox> checkBoxes_;
    ObjectManager<GUITextLabel> textLabels_;
    ObjectManager<GUIEditBox> editBoxes_;
    ObjectManager<GUISlider> sliders_;
    ObjectManager<GUIScrollArea> scrollAreas_;

    Camera* camera_ = nullptr;
    std::unique_ptr<GUISoundManager> soundManager_;
    // Made with the GUI camera; deleted before the sounds.
    std::unique_ptr<GUIFontManager> fontManager_;
    // Handed to every label; deleted before the fonts.
    std::unique_ptr<GUITextLabelGroupManager> labelGroups_;
    bool hardLineBreak_ = false;
    std::vector<GUIWindow*> topWindows_;  // not owned
    std::u16string noBreakLetters_;
    std::u16string inputLetters_;
    std::vector<Vector2> pointers_;
    Vector2 defaultPointer_{-10000.0f, -10000.0f};
    bool mouse1Held_ = false;
    bool mouse1Pressed_ = false;
    GUIWindow* bars_[2] = {nullptr, nullptr};
    GUIWindow* root_ = nullptr;
    GUIWindow* layers_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace CorvaneEngine
