/*
 * Builds the GUI's camera, managers, layer windows and border bars, makes widgets on request and
 * drives them once a frame. Update maps the system cursor into GUI units and reads the mouse
 * button, then hands both to the widget lists one after another; UpdateVisuals walks the same
 * lists to refresh what is drawn. Widgets receive the camera and managers as plain pointers when
 * they are made, so those members must be set before the factories that pass them on are called.
 * Text settings are kept here too, so that later widgets start with the same values as existing
 * ones.
 */
#include "engine/gui/GUIManager.h"

#include "engine/core/Controls.h"
#include "engine/core/KeyNames.h"
#include "engine/core/Rect.h"
#include "engine/core/Window.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ShaderDescriptor.h"

#include <algorithm>
#include <cmath>

namespace CorvaneEngine {
namespace {

constexpr float kCameraNear = 500.0f;
constexpr float kCameraFar = -500.0f;
// The depths of the front, middle and back layer windows.
constexpr float kLayerDepths[3] = {-400.0f, -250.0f, -100.0f};

// The layer number that puts a child of the root at the depth: the division is made in
// double precision with the single-precision step and truncated toward zero.
int32_t LayerForDepth(float rootDepth, float depth) {
    // A depth that is not a whole number of steps from the root's lands on the step nearer to the
    // root.
    return static_cast<int32_t>((static_cast<double>(rootDepth) - depth) / static_cast<double>(GUIWindow::kLayerStep));
}

// Adds 0.5 and truncates toward zero: -2.7 becomes -2.
float RoundPointer(float value) { return std::trunc(value + 0.5f); }

Rect VisibleRect(const Camera& camera) {
    const Camera::ViewRectangle& visible = camera.GetVisibleRectangle();
    return Rect(Vector2{visible.left, visible.bottom}, Vector2{visible.right, visible.top});
}

}  // namespace

GUIManager::GUIManager() {
    // Without a camera manager camera_ stays null. The widgets are still built, and the methods
    // here that read the camera test for null first.
    if (CameraManager* cameras = CameraManager::Instance()) {
        camera_ = cameras->CreateCamera(Camera::kOrthographic);
        camera_->nearDistance = kCameraNear;
        camera_->farDistance = kCameraFar;
    }
    fontManager_ = std::make_unique<GUIFontManager>(camera_);
    soundManager_ = std::make_unique<GUISoundManager>();
    BuildLayerWindows();
    BuildBorderBars();
    // This must follow BuildBorderBars: PlaceBorderBars returns at once while the bar pointers are
    // null, and the bars would keep their zero size.
    SetVirtualResolution(4.0f, 3.0f);
    // All entries start at zero, but MapPointer and SetMousePosition write just the first one.
    pointers_.assign(kPointerCount, Vector2{});
    labelGroups_ = std::make_unique<GUITextLabelGroupManager>();
}

GUIManager::~GUIManager() {
    // The root, layers and bars go while the managers still exist. Other widgets stay listed until
    // the lists themselves are destroyed, after this body has run.
    DeleteListed(windows_, root_);
    for (GUIWindow*& layer : layers_) DeleteListed(windows_, layer);
    for (GUIWindow*& bar : bars_) DeleteListed(windows_, bar);
    labelGroups_.reset();
    fontManager_.reset();
    soundManager_.reset();
    if (CameraManager* cameras = CameraManager::Instance()) cameras->DeleteCamera(camera_);
    camera_ = nullptr;
}

template <typename T>
void GUIManager::DeleteListed(ObjectManager<T>& list, T*& widget) {
    // A widget that was already taken out of the list is not deleted here, which prevents a second
    // delete. The caller's pointer is cleared in both cases, since it is passed by reference.
    if (list.Remove(widget)) delete widget;
    widget = nullptr;
}

void GUIManager::BuildLayerWindows() {
    root_ = CreateWindow(nullptr);
    for (GUIWindow*& layer : layers_) layer = CreateWindow(root_);
    // The layer numbers are worked out from the root's own depth, so the root must exist first.
    for (int i = 0; i < 3; ++i) layers_[i]->SetLayer(LayerForDepth(root_->GetDepth(), kLayerDepths[i]));
}

void GUIManager::BuildBorderBars() {
    const ShaderDescriptor plain;
    for (GUIWindow*& bar : bars_) {
        // The bars have no parent and start with zero size. PlaceBorderBars gives them their
        // place, and UpdateBorderBars decides in each frame whether they show.
        bar = CreateImageWindow(Vector2{}, Vector2{}, nullptr, &plain, nullptr);
        bar->SetColor(Color{0.0f, 0.0f, 0.0f, 1.0f});
        bar->visible = false;
        bar->UpdateVisible();
    }
}

// Factories.

GUIWindow* GUIManager::CreateImageWindow(const Vector2& position, const Vector2& size, const Model* model,
                                         const ShaderDescriptor* descriptor, GUIWindow* parent) {
    auto* window = new GUIWindow(parent, model, camera_, position, size, descriptor);
    windows_.Add(window);
    return window;
}

GUIWindow* GUIManager::CreateWindow(GUIWindow* parent) {
    return CreateImageWindow(Vector2{}, Vector2{}, nullptr, nullptr, parent);
}

GUIButton* GUIManager::CreateButton(const Vector2& position, const Vector2& size, const Model* model,
                                    const ShaderDescriptor* descriptor) {
    auto* button = new GUIButton(position, size, soundManager_.get(), camera_, model, descriptor);
    buttons_.Add(button);
    return button;
}

GUICheckBox* GUIManager::CreateCheckBox(const Vector2& position, const Vector2& size, const Model* model,
                                        const ShaderDescriptor* descriptor) {
    auto* box = new GUICheckBox(position, size, soundManager_.get(), camera_, model, descriptor);
    checkBoxes_.Add(box);
    return box;
}

GUITextLabel* GUIManager::CreateTextLabel(const Vector2& position, const Vector2& size, const Model* model,
                                          const ShaderDescriptor* descriptor, GUIWindow* parent) {
    auto* label =
        new GUITextLabel(position, size, fontManager_.get(), labelGroups_.get(), camera_, model, descriptor, parent);
    // The setters reach just the labels already listed, so a new one must be given the current
    // values here.
    label->SetHardLineBreak(hardLineBreak_);
    label->SetNoBreakLetters(noBreakLetters_);
    textLabels_.Add(label);
    return label;
}

GUIEditBox* GUIManager::CreateEditBox(const Vector2& position, const Vector2& size, const Model* model,
                                      const ShaderDescriptor* descriptor, GUIWindow* parent) {
    auto* box =
        new GUIEditBox(descriptor, model, soundManager_.get(), fontManager_.get(), camera_, position, size, parent);
    box->allowedLetters = inputLetters_;
    editBoxes_.Add(box);
    return box;
}

void GUIManager::DeleteTextLabel(GUITextLabel* label) {
    if (label == nullptr) return;
    if (!label->GetGroupName().empty()) labelGroups_->RemoveLabel(label);
    // topWindows_ does not own its entries and IsPointerOverTopWindow reads through them, so a
    // deleted label left there would be a dangling pointer.
    RemoveTopWindow(label);
    if (textLabels_.Remove(label)) delete label;
}

void GUIManager::SetNoBreakLetters(const std::u16string& letters) {
    noBreakLetters_ = letters;
    for (GUITextLabel* label : textLabels_) label->SetNoBreakLetters(letters);
}

void GUIManager::SetInputLetters(const std::u16string& letters) {
    inputLetters_ = letters;
    for (GUIEditBox* box : editBoxes_) box->allowedLetters = letters;
}

void GUIManager::SetHardLineBreak(bool on) {
    hardLineBreak_ = on;
    for (GUITextLabel* label : textLabels_) label->SetHardLineBreak(on);
}

GUISlider* GUIManager::CreateSlider(const Vector2& position, const Vector2& size, const Model* model,
                                    const ShaderDescriptor* descriptor) {
    // Sliders and scroll areas take size before position, the reverse of the other widgets. Both
    // are Vector2, so the compiler would accept them swapped.
    auto* slider = new GUISlider(descriptor, size, position, soundManager_.get(), camera_, model);
    sliders_.Add(slider);
    return slider;
}

GUIScrollArea* GUIManager::CreateScrollArea(const Vector2& position, const Vector2& size, const Model* model,
                                            const ShaderDescriptor* descriptor) {
    auto* area = new GUIScrollArea(descriptor, size, position, camera_, model);
    scrollAreas_.Add(area);
    return area;
}

// Camera, bars and pointer.

void GUIManager::SetVirtualResolution(float width, float height) {
    if (camera_ != nullptr) {
        camera_->viewWidth = width;
        camera_->viewHeight = height;
        // The visible area is read before the camera manager's next update.
        camera_->UpdateProjection();
    }
    PlaceBorderBars(width, height);
}

void GUIManager::PlaceBorderBars(float width, float height) {
    const Window* window = Window::Instance();
    if (window == nullptr || bars_[0] == nullptr || bars_[1] == nullptr) return;
    const float gameRatio = window->GetGameAspectRatio();
    const float desktopRatio = window->GetDesktopAspectRatio();
    // When the two shapes match, neither branch runs: the bars keep their old place, and
    // UpdateBorderBars hides them.
    if (window->IsDesktopWiderThanGame()) {
        // k is the strip to cover on one side. For an 800 by 600 view, a 4:3 game and a 16:9
        // desktop it is (1.3333 - 1) * 800 / 2 = 133.3, so the left bar runs from -134.3 to 1 and
        // the right one from 799 to 934.3. Both overlap the view by one unit and reach one unit
        // past the strip.
        const float k = (desktopRatio / gameRatio - 1.0f) * width * 0.5f;
        bars_[0]->SetPosition(Vector2{-k - 1.0f, 0.0f});
        bars_[0]->SetSize(Vector2{k + 2.0f, height});
        bars_[1]->SetPosition(Vector2{width - 1.0f, 0.0f});
        bars_[1]->SetSize(Vector2{k + 2.0f, height});
    }
    if (window->IsDesktopNarrowerThanGame()) {
        // The same sum on the height: with a 5:4 desktop k is (1.0667 - 1) * 600 / 2 = 20, so the
        // bars cover -21 to 0 and 600 to 621, here without overlapping the view.
        const float k = (gameRatio / desktopRatio - 1.0f) * height * 0.5f;
        bars_[0]->SetPosition(Vector2{0.0f, -k - 1.0f});
        bars_[0]->SetSize(Vector2{width, k + 1.0f});
        bars_[1]->SetPosition(Vector2{0.0f, height});
        bars_[1]->SetSize(Vector2{width, k + 1.0f});
    }
}

float GUIManager::GetVisibleLeft() const { return camera_ != nullptr ? camera_->GetVisibleRectangle().left : 0.0f; }

float GUIManager::GetVisibleRight() const { return camera_ != nullptr ? camera_->GetVisibleRectangle().right : 0.0f; }

Vector2 GUIManager::GetMousePosition() const { return pointers_.empty() ? defaultPointer_ : pointers_[0]; }

void GUIManager::SetMousePosition(const Vector2& point) {
    // The stored pointer changes even when the system cursor cannot be moved, so a read before the
    // next Update already sees the new point.
    if (!pointers_.empty()) pointers_[0] = point;
    const Window* window = Window::Instance();
    Controls* controls = Controls::Instance();
    if (window == nullptr || controls == nullptr || camera_ == nullptr) return;
    const Rect visible = VisibleRect(*camera_);
    const auto w = static_cast<float>(window->GetModeWidth());
    const auto h = static_cast<float>(window->GetModeHeight());
    if (visible.width == 0.0f || visible.height == 0.0f) return;
    // The inverse of MapPointer. Cursor y grows downward from the top row, so it is flipped: with
    // 800 by 600 units visible from 0, 0 in a 1600 by 1200 mode, the point 200, 150 becomes the
    // cursor position 400, 899.
    controls->SetCursorPosition((point.x - visible.left) * w / visible.width,
                                h - (point.y - visible.bottom) * h / visible.height - 1.0f);
}

void GUIManager::MapPointer() {
    const Window* window = Window::Instance();
    const Controls* controls = Controls::Instance();
    if (window == nullptr || controls == nullptr || camera_ == nullptr || pointers_.empty()) return;
    const auto w = static_cast<float>(window->GetModeWidth());
    const auto h = static_cast<float>(window->GetModeHeight());
    // A mode size of zero would divide by zero below. After any of these early returns the pointer
    // keeps its last value.
    if (w == 0.0f || h == 0.0f) return;
    const Vector2 cursor = controls->GetCursorPosition();
    const Rect visible = VisibleRect(*camera_);
    const float x = visible.left + cursor.x / w * visible.width;
    // The -1 makes the bottom row, h - 1, fall on the visible bottom edge. In the example of
    // SetMousePosition, row 899 gives (1200 - 899 - 1) / 1200 * 600 = 150, the point it came from.
    const float y = visible.bottom + (h - cursor.y - 1.0f) / h * visible.height;
    pointers_[0] = Vector2{RoundPointer(x), RoundPointer(y)};
}

void GUIManager::UpdateBorderBars() {
    const Window* window = Window::Instance();
    const bool shown = window != nullptr && window->IsFullScreen() &&
                       (window->IsDesktopWiderThanGame() || window->IsDesktopNarrowerThanGame());
    for (GUIWindow* bar : bars_) {
        bar->visible = shown;
        bar->UpdateVisible();
        if (Model* model = bar->GetModel()) model->viewDepth = kBorderBarDepth;
    }
}

// The frame.

namespace {

// Most widgets of a list do little in a pass and they lie apart in memory: the one a few
// places ahead is asked for while the current one runs.
template <typename T, typename Visit>
void ForEachWidget(const ObjectManager<T>& list, Visit visit) {
    constexpr size_t kAhead = 8;
    // The size is read again at each step, so the pass follows a list whose length changes while a
    // widget runs. Empty slots are skipped.
    for (size_t i = 0; i < list.Size(); ++i) {
        if (i + kAhead < list.Size() && list[i + kAhead] != nullptr) list[i + kAhead]->PrefetchState();
        if (T* widget = list[i]) visit(*widget);
    }
}

}  // namespace

template <typename T>
void GUIManager::UpdateListInput(ObjectManager<T>& list) {
    // The pointer is copied once per list, so a widget that calls SetMousePosition affects the
    // lists still to come, not its neighbours in this one.
    const Vector2 pointer = GetMousePosition();
    ForEachWidget(list, [&](T& widget) { widget.UpdateInput(pointer, mouse1Held_, mouse1Pressed_); });
}

void GUIManager::Update() {
    UpdateBorderBars();
    // The pointer must be mapped before the lists run, since UpdateListInput reads it.
    MapPointer();
    const Controls* controls = Controls::Instance();
    mouse1Held_ = controls != nullptr && controls->IsKeyDown(kPrimaryMouseButton);
    mouse1Pressed_ = controls != nullptr && controls->IsKeyPressed(kPrimaryMouseButton);
    UpdateListInput(windows_);
    UpdateListInput(buttons_);
    UpdateListInput(checkBoxes_);
    UpdateListInput(textLabels_);
    UpdateListInput(editBoxes_);
    UpdateListInput(sliders_);
    // Scroll areas must come after the buttons: they read the clicked and hover states of their
    // bar buttons, which have had their input step by now.
    UpdateListInput(scrollAreas_);
}

void GUIManager::UpdateVisuals() {
    ForEachWidget(windows_, [](GUIWindow& window) { window.UpdateModel(); });
    ForEachWidget(buttons_, [](GUIButton& button) { button.UpdateModelFrame(); });
    ForEachWidget(checkBoxes_, [](GUICheckBox& box) { box.UpdateModelFrame(); });
    ForEachWidget(textLabels_, [](GUITextLabel& label) { label.UpdateVisuals(); });
    ForEachWidget(editBoxes_, [](GUIEditBox& box) { box.UpdateVisuals(); });
    ForEachWidget(sliders_, [](GUISlider& slider) { slider.UpdateVisual(); });
    ForEachWidget(scrollAreas_, [](GUIScrollArea& area) { area.UpdateModel(); });
}

void GUIManager::ForgetClipRegion(const ClipRegion* region) {
    auto forget = [region](auto& list) {
        for (GUIWindow* widget : list) {
            if (widget->GetClipRegion() == region) widget->ForgetClipRegion(region);
        }
    };
    forget(windows_);
    forget(buttons_);
    forget(checkBoxes_);
    forget(textLabels_);
    forget(editBoxes_);
    // Labels and edit boxes are also asked through ReleaseClipRegion, without the test on
    // GetClipRegion, so this reaches those that the pass above skipped.
    for (GUITextLabel* label : textLabels_) label->ReleaseClipRegion(region);
    for (GUIEditBox* box : editBoxes_) box->ReleaseClipRegion(region);
    forget(sliders_);
    forget(scrollAreas_);
}

void GUIManager::AddTopWindow(GUIWindow* window) {
    // A window is stored at most once, so the single erase in RemoveTopWindow is enough to drop
    // it.
    if (window != nullptr && std::find(topWindows_.begin(), topWindows_.end(), window) == topWindows_.end()) {
        topWindows_.push_back(window);
    }
}

bool GUIManager::RemoveTopWindow(GUIWindow* window) {
    const auto found = std::find(topWindows_.begin(), topWindows_.end(), window);
    if (found == topWindows_.end()) return false;
    topWindows_.erase(found);
    return true;
}

bool GUIManager::IsPointerOverTopWindow() const {
    const Vector2 pointer = GetMousePosition();
    // The list order does not matter: one visible window under the pointer is enough, and an empty
    // list gives false.
    return std::any_of(topWindows_.begin(), topWindows_.end(), [&](const GUIWindow* window) {
        return window->IsEffectivelyVisible() && window->IsPointInside(pointer);
    });
}

}  // namespace CorvaneEngine
