/*
 * Connects the engine's window state to a real platform window. The constructor makes the window
 * first, then installs its handlers and the arrow cursor. From then on PumpMessages drives
 * everything: HandleMessage turns each system message into a flag, a console command or a call,
 * after which the focus rules and the base's pending full-screen toggle are applied. Placement
 * comes from fullScreen_ and ClientRect, so the base's mode fields must be up to date before the
 * window is placed.
 */
#include "engine/core/Window_WinOS.h"

#include "engine/core/Controls.h"
#include "engine/core/EngineLog.h"
#include "engine/core/NativePath.h"

#include "platform/system/SingleInstance.h"
#include "platform/system/Utf8.h"
#include "platform/window/PictureResources.h"

namespace CorvaneEngine {

Window_WinOS::Window_WinOS(std::u16string title, uint32_t gameWidth, uint32_t gameHeight, bool fullScreen, int32_t x,
                           int32_t y, uint32_t /*hostWindow*/, uint32_t iconResource,
                           uint32_t /*restoreMessage: another copy asks through the single-instance socket*/,
                           bool centre)
    : Window(std::move(title), gameWidth, gameHeight, centre, x, y, fullScreen) {
    LogMessage(u" ");
    LogMessage(u"Window creation:");
    LogMessage(u"...Registering the window class...");
    // Has to precede the handlers below, which are set on the window_ it creates.
    CreateSystemWindow(iconResource);
    LogMessage(u"...Creating a device context...");
    // A second copy of the program asks this one to come back through the single-instance
    // lock's restore requests.
    window_->SetRestoreRequestPoll([] {
        // Taking the requests clears them, so several copies started between two polls lead to one
        // restore.
        if (Platform::SingleInstance::TakePendingRestoreRequests() == 0) return false;
        LogMessage(u"(Window_WinOS): Another copy of the game was started; it ended, and this window is restored");
        return true;
    });
    // Nothing can be shown or saved through the display any more: the log says why the game
    // ends at once, with the saves as they were last written.
    window_->SetDisplayLostHandler([] {
        LogError(
            u"(Window_WinOS): The connection to the display was lost; the game ends at once, its saves as "
            u"last written");
    });
    arrowCursor_ = Platform::Cursor::Arrow();
    // A plain pointer to a cursor owned elsewhere, either by arrowCursor_ or by the cache.
    currentCursor_ = arrowCursor_.get();
}

// Makes window_ or ends in a fatal error. The window is placed in two steps because centring needs
// the work area, which is asked from the window itself.
void Window_WinOS::CreateSystemWindow(uint32_t iconResource) {
    Platform::WindowSettings settings;
    settings.title = title_;
    // A provisional position at 0, 0; the SetPlacement call at the end moves the window to its
    // real place.
    settings.client = {0, 0, static_cast<int32_t>(modeWidth_), static_cast<int32_t>(modeHeight_)};
    settings.form = Form();
    settings.icon = iconResource != 0 ? Platform::FindPictureResource(iconResource) : nullptr;
    try {
        window_ = std::make_unique<Platform::Window>(settings);
    } catch (const Platform::WindowError& error) {
        // The fatal error keeps the engine's words; the log has SDL's reason before them.
        const std::u16string reason = Platform::FromUtf8(error.what());
        // The first two cases have no break: they count on RaiseFatalError not returning. Control
        // past the catch block uses window_, which is still null after a failure.
        switch (error.GetStage()) {
            case Platform::WindowError::Stage::NoDisplay:
                RaiseFatalError(u"no display: " + reason);
            case Platform::WindowError::Stage::VideoSystem:
                LogError(u"(Window_WinOS): The video system could not start: " + reason);
                RaiseFatalError(u"Failed to register the window class");
            case Platform::WindowError::Stage::Window:
                break;
        }
        LogError(u"(Window_WinOS): The window could not be made: " + reason);
        RaiseFatalError(u"Failed to create window");
    }
    // Read once here; GetDesktopSize keeps giving this size for the life of the window.
    Platform::WindowSize desktop = window_->DesktopSize();
    desktopSize_ = {desktop.width, desktop.height};
    window_->SetPlacement(Form(), ClientRect(modeWidth_, modeHeight_));
}

Window_WinOS::~Window_WinOS() {
    LogMessage(u"\nWindow destroying:");
    LogMessage(u"...Releasing device context...");
    LogMessage(u"...Releasing window...");
    if (window_ != nullptr && window_->ProbeLoss()) {
        LogMessage(u"...The window was already destroyed by another program...");
    }
    // Dropped before the cursors it may point to are freed; the window goes after them.
    currentCursor_ = nullptr;
    cursorCache_.clear();
    arrowCursor_.reset();
    window_.reset();
    LogMessage(u"...Unregistering class...");
}

Platform::WindowForm Window_WinOS::Form() const {
    return fullScreen_ ? Platform::WindowForm::FullScreen : Platform::WindowForm::Windowed;
}

// Full screen starts at 0, 0 and an uncentred window at its stored position. Otherwise half the
// spare space goes on each side: 1280 x 720 in a 1920 x 1040 work area at 0, 0 starts at 320, 160,
// and a width of 2000 starts at -40. Calling it for a centred window needs window_ to exist.
Platform::WindowRect Window_WinOS::ClientRect(uint32_t width, uint32_t height) const {
    auto w = static_cast<int32_t>(width);
    auto h = static_cast<int32_t>(height);
    if (fullScreen_) {
        return {0, 0, w, h};
    }
    if (!centre_) {
        return {positionX_, positionY_, w, h};
    }
    // A window larger than the work area starts left of or above it.
    Platform::WindowRect area = window_->WorkArea();
    return {area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h};
}

// The order matters: messages come first, so the focus rules see flags such as minimised_ after
// this round's changes. The base part runs last and may flip the setting, which the focus rules
// then see at the next pump.
void Window_WinOS::PumpMessages() {
    window_->PumpMessages([this](const Platform::WindowMessage& message) { HandleMessage(message); });
    bool fullScreenSetting = FullScreenSetting();
    // A full-screen game steps aside when another program comes to the front.
    if (fullScreenSetting && !minimised_ && !window_->HasFocus()) {
        // Sets minimised_ at once, so the condition above does not minimise again at the next
        // pump.
        Minimise();
    }
    if (!fullScreenSetting && !window_->HasFocus()) {
        if (Controls* controls = Controls::Instance()) {
            // Runs at each pump while a windowed game lacks the focus, not just when the focus is
            // lost.
            controls->ShowSystemCursor();
        }
    }
    Window::PumpMessages();
}

void Window_WinOS::HandleMessage(const Platform::WindowMessage& message) {
    using Kind = Platform::WindowMessage::Kind;
    switch (message.kind) {
        case Kind::RestoreRequest:
            // Restored before activation, so a minimised window is back before it is asked to come
            // to the front.
            Restore();
            window_->Activate();
            break;
        case Kind::Close:
            // Closing goes through the console command instead of destroying the window here, so
            // window_ stays valid for the rest of the pump.
            FireCommand("exit");
            break;
        case Kind::Destroyed:
            // The game ends as when the window is closed, saving what closing saves.
            LogMessage(
                u"(Window_WinOS): The window was destroyed by another program; the game ends as when it is "
                u"closed");
            FireCommand("exit");
            break;
        case Kind::Activated:
            break;
        case Kind::Deactivated:
            // The command is fired even while the engine closes; LoseFocus then decides whether
            // the input is cleared.
            FireCommand("focus_lost");
            LoseFocus();
            break;
        case Kind::Minimised:
            minimised_ = true;
            break;
        case Kind::Restored:
            minimised_ = false;
            break;
        case Kind::Maximised:
            minimised_ = false;
            // Maximising a windowed game means switching to full screen. With the setting already
            // on, nothing is saved or fired again.
            if (!FullScreenSetting()) {
                SwitchToFullScreen();
            }
            break;
        case Kind::KeyDown:
            // A key press clears the character of an earlier one, so a key that types nothing
            // leaves 0. For a typing key the Character message follows and fills typedChar_, while
            // typedKey_ keeps the key.
            typedChar_ = 0;
            typed_ = true;
            typedKey_ = message.virtualKey;
            break;
        case Kind::Character:
            typed_ = true;
            typedChar_ = message.character;
            break;
        case Kind::Suspend:
            suspended_ = true;
            break;
        case Kind::Resume:
            suspended_ = false;
            break;
    }
}

// Clears the input state, so a key held while the focus goes away does not stay down. Once
// SetClosing has been called, the input is left alone.
void Window_WinOS::LoseFocus() {
    if (closing_) {
        return;
    }
    if (Controls* controls = Controls::Instance()) {
        controls->ClearAll();
    }
}

void Window_WinOS::SetTitle(const std::u16string& title) {
    Window::SetTitle(title);
    window_->SetTitle(title);
}

// Each resource number is loaded once and kept in the cache until the window is destroyed, so
// switching back and forth between cursors reuses them.
void Window_WinOS::SetCursor(uint32_t cursorResource) {
    auto cached = cursorCache_.find(cursorResource);
    if (cached == cursorCache_.end()) {
        // A number without a picture shows the system cursor it names (the arrow for the
        // game's own numbers), never an empty pointer.
        cached = cursorCache_.emplace(cursorResource, Platform::Cursor::OfResource(cursorResource)).first;
    }
    currentCursor_ = cached->second.get();
    window_->SetCursor(currentCursor_);
}

void Window_WinOS::Minimise() {
    Window::Minimise();
    window_->Minimise();
}

// Leaves minimised_ alone; the Restored message or SetMode clears it.
void Window_WinOS::Restore() { window_->Restore(); }

void Window_WinOS::SetMode(uint32_t width, uint32_t height, bool fullScreen, bool activate) {
    // Has to come first: Form and ClientRect read the fullScreen_ value it stores. With the old
    // value the window would be placed for the previous mode.
    Window::SetMode(width, height, fullScreen, activate);
    window_->SetPlacement(Form(), ClientRect(width, height));
    window_->Show(activate);
    SetTitle(title_);
    // Showing the window in a new mode ends a minimised state without waiting for a Restored
    // message.
    minimised_ = false;
}

std::pair<uint32_t, uint32_t> Window_WinOS::GetDesktopSize() const { return desktopSize_; }

bool Window_WinOS::HasFocus() const { return window_->HasFocus(); }

void Window_WinOS::WaitMessage() { window_->WaitMessage(); }

// Answers false while there is no window, unlike the neighbouring queries, which need one.
bool Window_WinOS::HasCloseRequest() const { return window_ != nullptr && window_->HasCloseRequest(); }

void Window_WinOS::SetRestoreRequestPoll(std::function<bool()> poll) {
    window_->SetRestoreRequestPoll(std::move(poll));
}

}  // namespace CorvaneEngine
