#include "platform/window/Window.h"

#include "platform/input/KeyCodes.h"
#include "platform/system/TerminationSignals.h"
#include "platform/system/Utf8.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {
namespace {

constexpr uint32_t kRestorePollMilliseconds = 100;

// Keys for which the system also types a character (as the engine's edit boxes expect).
char16_t CharacterOfKey(uint16_t virtualKey) {
    switch (virtualKey) {
        case 8:
        case 9:
        case 13:
        case 27:
            return static_cast<char16_t>(virtualKey);
        default:
            return 0;
    }
}

WindowMessage Message(WindowMessage::Kind kind) { return WindowMessage{kind}; }

// What SDL queues for SIGTERM and SIGINT: the window is asked to close.
SDL_Event QuitEvent() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    return quit;
}

// A mouse button going down somewhere else than the pointer was.
bool IsPressAwayFrom(const SDL_Event& event, const CursorPoint& pointer) {
    return event.type == SDL_MOUSEBUTTONDOWN &&
           (static_cast<float>(event.button.x) != pointer.x || static_cast<float>(event.button.y) != pointer.y);
}

void SetIcon(SDL_Window* window, const Picture& icon) {
    if (!icon.IsValid()) {
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(icon.rgba.data()), static_cast<int>(icon.width), static_cast<int>(icon.height), 32,
        static_cast<int>(icon.width) * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

// SDL's video drivers that open no display.
bool IsHeadlessDriver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Without a driver asked for by name, SDL falls back on one that shows nothing when no
// display can be opened; a driver asked for (tests run on "dummy") is taken as it is.
bool FellBackWithoutDisplay() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* driver = SDL_GetCurrentVideoDriver();
    return (asked == nullptr || *asked == '\0') && driver != nullptr && IsHeadlessDriver(driver);
}

// Why each driver that opens a display could not: SDL's reasons, one after another.
std::string DisplayDriverProblems() {
    std::string problems;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || IsHeadlessDriver(driver)) continue;
        if (SDL_VideoInit(driver) == 0) {
            SDL_VideoQuit();
            continue;
        }
        problems += (problems.empty() ? "" : "; ") + std::string(SDL_GetError());
    }
    return problems.empty() ? "SDL found no video driver that opens one" : problems;
}

// The desktop size a headless test asked for, when SDL runs on its dummy video driver.
std::optional<WindowSize> HeadlessDesktop() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* setting = std::getenv(Window::kHeadlessDesktopVariable);
    if (driver == nullptr || std::strcmp(driver, "dummy") != 0 || setting == nullptr) {
        return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long width = std::strtoul(setting, &end, 10);
    if (end == setting || *end != 'x') {
        return std::nullopt;
    }
    const char* heightText = end + 1;
    const unsigned long height = std::strtoul(heightText, &end, 10);
    constexpr unsigned long kLargest = 16384;
    if (end == heightText || *end != '\0' || width == 0 || height == 0 || width > kLargest || height > kLargest) {
        return std::nullopt;
    }
    return WindowSize{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

}  // namespace

Window::Window(const WindowSettings& settings)
    : watch_(std::make_unique<X11WindowWatch>()), form_(settings.form), fixed_(settings.client) {
    // The program decides itself when a full-screen window goes away.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw WindowError(WindowError::Stage::VideoSystem, SDL_GetError());
    }
    if (FellBackWithoutDisplay()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError(WindowError::Stage::NoDisplay, DisplayDriverProblems());
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (form_ == WindowForm::FullScreen) {
        fixed_ = DisplayBounds(0);
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
    }
    window_ = SDL_CreateWindow(ToUtf8(settings.title).c_str(), fixed_.x, fixed_.y, fixed_.width, fixed_.height, flags);
    if (window_ == nullptr) {
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError(WindowError::Stage::Window, reason);
    }
    if (settings.icon != nullptr) {
        SetIcon(window_, *settings.icon);
    }
    blankCursor_ = Cursor::Blank();
    watch_->Watch(window_);
}

// The watch outlives the video system: a window that another program destroyed fails to be
// destroyed again, and SDL learns it only as it closes its connections to the display. Such
// a window may be gone without a pump having taken the notice (the program was already on
// its way out): the teardown's probe finds it lost before SDL waits for it.
Window::~Window() {
    blankCursor_.reset();
    watch_->StartTeardown();
    watch_->LetGoOfLostWindow(window_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::ProbeLoss() { return watch_->ProbeLoss(); }

void Window::SetDisplayLostHandler(std::function<void()> handler) { watch_->SetDisplayLostHandler(std::move(handler)); }

void Window::SetTitle(const std::u16string& title) { SDL_SetWindowTitle(window_, ToUtf8(title).c_str()); }

void Window::SetPlacement(WindowForm form, const WindowRect& client) {
    form_ = form;
    if (watch_->IsLost()) return;
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0) {
        SDL_RestoreWindow(window_);
    }
    // Full screen is a borderless window over the whole display, so the display mode
    // never changes and switching back and forth is quick.
    bool fullScreen = form == WindowForm::FullScreen;
    fixed_ = fullScreen ? DisplayBounds(DisplayIndex()) : client;
    SDL_SetWindowBordered(window_, fullScreen ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowAlwaysOnTop(window_, fullScreen ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(window_, fixed_.width, fixed_.height);
    SDL_SetWindowPosition(window_, fixed_.x, fixed_.y);
    // The screen saver keeps away from a full-screen game only.
    if (fullScreen) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void Window::Show(bool activate) {
    if (watch_->IsLost()) return;
    SDL_ShowWindow(window_);
    if (activate) {
        Activate();
    }
}

WindowSize Window::ClientSize() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

void Window::Minimise() {
    if (!watch_->IsLost()) SDL_MinimizeWindow(window_);
    posted_.push_back(Message(WindowMessage::Kind::Minimised));
}

void Window::Restore() {
    if (!watch_->IsLost()) {
        SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }
    posted_.push_back(Message(WindowMessage::Kind::Restored));
}

void Window::Activate() {
    if (!watch_->IsLost()) SDL_RaiseWindow(window_);
}

void Window::DeliverPosted(const Handler& handle) {
    std::vector<WindowMessage> posted;
    posted.swap(posted_);
    for (const WindowMessage& message : posted) {
        handle(message);
    }
}

void Window::PumpMessages(const Handler& handle) {
    DeliverPosted(handle);
    if (restoreRequested_ || (restorePoll_ && restorePoll_())) {
        restoreRequested_ = false;
        handle(Message(WindowMessage::Kind::RestoreRequest));
    }
    // The events held back by the last pump go first, and are never held again.
    std::vector<SDL_Event> events;
    events.swap(heldBack_);
    const std::size_t heldCount = events.size();
    // Not SDL_PollEvent: after a wait, SDL leaves a marker in the queue at which a poll
    // stops, and events queued behind it would wait for the pump after this one.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        // An X event's data lasts only until the next event is taken.
        if (event.type == SDL_SYSWMEVENT) {
            watch_->Notice(event);
            continue;
        }
        events.push_back(event);
    }
    if (TerminationSignals::TakeHangUp()) events.push_back(QuitEvent());
    const CursorPoint lastSeen = cursor_;
    bool moved = false;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const bool fresh = i >= heldCount;
        if (fresh && moved && IsPressAwayFrom(events[i], lastSeen)) {
            cursor_ = {static_cast<float>(events[i].button.x), static_cast<float>(events[i].button.y)};
            heldBack_.assign(events.begin() + static_cast<std::ptrdiff_t>(i), events.end());
            break;
        }
        moved |= fresh && events[i].type == SDL_MOUSEMOTION;
        DispatchEvent(events[i], handle);
    }
    HandOverLoss(handle);
    DeliverPosted(handle);
}

void Window::HandOverLoss(const Handler& handle) {
    if (lossHandedOver_ || !watch_->IsLost()) {
        return;
    }
    lossHandedOver_ = true;
    handle(Message(WindowMessage::Kind::Destroyed));
}

void Window::WaitMessage() {
    if (!posted_.empty() || restoreRequested_ || !heldBack_.empty() || IsLossWaiting() ||
        TerminationSignals::IsHangUpWaiting()) {
        return;
    }
    for (;;) {
        if (SDL_WaitEventTimeout(nullptr, kRestorePollMilliseconds) != 0 || IsLossWaiting() ||
            TerminationSignals::IsHangUpWaiting()) {
            return;
        }
        if (restorePoll_ && restorePoll_()) {
            restoreRequested_ = true;
            return;
        }
    }
}

bool Window::HasCloseRequest() const {
    SDL_PumpEvents();
    if (SDL_HasEvent(SDL_QUIT) || IsLossWaiting() || watch_->IsNoticeWaiting() ||
        TerminationSignals::IsHangUpWaiting()) {
        return true;
    }
    SDL_Event waiting[64];
    const int count = SDL_PeepEvents(waiting, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i) {
        if (waiting[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
    }
    return false;
}

bool Window::IsLossWaiting() const { return !lossHandedOver_ && watch_->IsLost(); }

void Window::DispatchEvent(const SDL_Event& event, const Handler& handle) {
    switch (event.type) {
        case SDL_QUIT:
            handle(Message(WindowMessage::Kind::Close));
            break;
        case SDL_WINDOWEVENT:
            DispatchWindowEvent(event, handle);
            break;
        case SDL_KEYDOWN:
            input_.HandleEvent(event);
            DispatchKeyDown(event, handle);
            break;
        case SDL_KEYUP:
            input_.HandleEvent(event);
            break;
        case SDL_TEXTINPUT:
            DispatchText(event, handle);
            break;
        case SDL_MOUSEMOTION:
            cursor_ = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            cursor_ = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            input_.HandleEvent(event);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            handle(Message(WindowMessage::Kind::Suspend));
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            handle(Message(WindowMessage::Kind::Resume));
            break;
        default:
            break;
    }
}

void Window::DispatchWindowEvent(const SDL_Event& event, const Handler& handle) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            handle(Message(WindowMessage::Kind::Close));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hasFocus_ = true;
            input_.SetForeground(true);
            handle(Message(WindowMessage::Kind::Activated));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            hasFocus_ = false;
            input_.SetForeground(false);
            handle(Message(WindowMessage::Kind::Deactivated));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            handle(Message(WindowMessage::Kind::Minimised));
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            // The size is fixed: a maximised window goes back at once; the program decides
            // what maximising means.
            if (form_ == WindowForm::Windowed) {
                SDL_RestoreWindow(window_);
            }
            handle(Message(WindowMessage::Kind::Maximised));
            break;
        case SDL_WINDOWEVENT_RESTORED:
            handle(Message(WindowMessage::Kind::Restored));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            KeepFixedSize(event.window.data1, event.window.data2);
            break;
        default:
            break;
    }
}

void Window::KeepFixedSize(int32_t width, int32_t height) {
    if (width == fixed_.width && height == fixed_.height) {
        return;
    }
    SDL_SetWindowSize(window_, fixed_.width, fixed_.height);
    SDL_SetWindowPosition(window_, fixed_.x, fixed_.y);
}

bool Window::IsAltMenuHeld() const {
    // Scan codes of the Alt and Ctrl keys (KeyCodes.h).
    const InputDevice& keys = input_.Keyboard();
    bool alt = keys.IsDown(56) || keys.IsDown(184);
    bool ctrl = keys.IsDown(29) || keys.IsDown(157);
    return alt && !ctrl;
}

void Window::DispatchKeyDown(const SDL_Event& event, const Handler& handle) {
    SDL_Scancode key = event.key.keysym.scancode;
    if (IsAltMenuHeld()) {
        // Keys typed with Alt belong to the window menu; Alt+F4 closes the window.
        if (key == SDL_SCANCODE_F4) {
            handle(Message(WindowMessage::Kind::Close));
        }
        return;
    }
    uint16_t virtualKey = VirtualKeyFromSdl(key);
    if (virtualKey == 0 || key == SDL_SCANCODE_F10) {
        return;
    }
    WindowMessage down = Message(WindowMessage::Kind::KeyDown);
    down.virtualKey = virtualKey;
    handle(down);
    if (char16_t character = CharacterOfKey(virtualKey); character != 0) {
        WindowMessage typed = Message(WindowMessage::Kind::Character);
        typed.character = character;
        handle(typed);
    }
}

void Window::DispatchText(const SDL_Event& event, const Handler& handle) {
    if (IsAltMenuHeld()) {
        return;
    }
    for (char16_t unit : FromUtf8(event.text.text)) {
        WindowMessage typed = Message(WindowMessage::Kind::Character);
        typed.character = unit;
        handle(typed);
    }
}

int Window::ShowCursor(bool show) {
    cursorCounter_ += show ? 1 : -1;
    SDL_ShowCursor(cursorCounter_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCounter_;
}

void Window::SetCursor(const Cursor* cursor) {
    const Cursor* shown = cursor != nullptr ? cursor : blankCursor_.get();
    if (shown != nullptr) {
        SDL_SetCursor(shown->Handle());
    }
}

void Window::SetCursorPosition(int32_t x, int32_t y) {
    cursor_ = {static_cast<float>(x), static_cast<float>(y)};
    SDL_WarpMouseInWindow(window_, x, y);
}

WindowRect Window::DisplayBounds(int display) {
    if (std::optional<WindowSize> headless = HeadlessDesktop()) {
        return {0, 0, static_cast<int32_t>(headless->width), static_cast<int32_t>(headless->height)};
    }
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) {
        return {};
    }
    return {bounds.x, bounds.y, bounds.w, bounds.h};
}

int Window::DisplayIndex() const {
    int index = SDL_GetWindowDisplayIndex(window_);
    return index >= 0 ? index : 0;
}

WindowSize Window::DesktopSize() const {
    if (std::optional<WindowSize> headless = HeadlessDesktop()) {
        return *headless;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(DisplayIndex(), &mode) != 0) {
        return {};
    }
    return {static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h)};
}

WindowRect Window::WorkArea() const {
    if (HeadlessDesktop()) {
        return DisplayBounds(0);
    }
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(DisplayIndex(), &area) != 0) {
        WindowSize desktop = DesktopSize();
        return {0, 0, static_cast<int32_t>(desktop.width), static_cast<int32_t>(desktop.height)};
    }
    return {area.x, area.y, area.w, area.h};
}

std::u16string Window::ClipboardText() const {
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return {};
    }
    std::u16string wide = FromUtf8(text);
    SDL_free(text);
    return wide;
}

}  // namespace Platform
