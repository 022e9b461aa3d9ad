// The engine window's cursors on a private X server (Xvfb), where the system has cursors to
// show. Skipped where Xvfb is missing.
#include "tests/engine/core/WindowFixture.h"

#include "platform/window/Cursor.h"
#include "platform/window/PictureResources.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/XServer.h"

#include <SDL.h>

#include <optional>

namespace {

using Platform::CursorShape;

// Points SDL at a private X server for the life of the object, when one can be started.
class PrivateDisplay {
protected:
    PrivateDisplay() {
        if (!TestSupport::OnPath("Xvfb")) return;
        server_.emplace();
        if (server_->Display().empty()) return;
        display_.emplace("DISPLAY", server_->Display());
        driver_.emplace("SDL_VIDEODRIVER", "x11");
    }
    bool HasDisplay() const { return display_.has_value(); }

private:
    std::optional<TestSupport::XServer> server_;
    std::optional<TestSupport::ScopedEnv> display_;
    std::optional<TestSupport::ScopedEnv> driver_;
};

// The display comes up before the engine's window and goes after it.
class WindowCursorTest : protected PrivateDisplay, public TestSupport::EngineWindowTest {
protected:
    ~WindowCursorTest() override { Platform::ClearPictureResources(); }
};

TEST_F(WindowCursorTest, CursorNumbersShowTheSystemCursorsTheyName) {
    if (!HasDisplay()) GTEST_SKIP() << "Xvfb is not available";
    const struct {
        uint32_t number;
        CursorShape shape;
    } cases[] = {
        {109, CursorShape::Arrow},  // the game's own pointer, whose picture the program lacks
        {120, CursorShape::Arrow},  // another number of the game's own
        {32512, CursorShape::Arrow}, {32513, CursorShape::IBeam},  {32514, CursorShape::Wait},
        {32649, CursorShape::Hand},  {32644, CursorShape::SizeWe}, {32648, CursorShape::No},
        {109, CursorShape::Arrow},  // again, from the cache
    };
    for (const auto& c : cases) {
        window->SetCursor(c.number);
        const Platform::Cursor* cursor = window->GetCurrentCursor();
        ASSERT_NE(cursor, nullptr) << c.number;
        EXPECT_EQ(cursor->Shape(), c.shape) << c.number;
        EXPECT_EQ(SDL_GetCursor(), cursor->Handle()) << c.number;
    }
}

TEST_F(WindowCursorTest, ARegisteredPictureWinsOverTheSystemCursor) {
    if (!HasDisplay()) GTEST_SKIP() << "Xvfb is not available";
    Platform::Picture finger;
    finger.width = 2;
    finger.height = 2;
    finger.rgba.assign(16, 255);
    Platform::RegisterPictureResource(32649, finger);
    window->SetCursor(32649);
    const Platform::Cursor* cursor = window->GetCurrentCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->Shape(), CursorShape::Picture);
    EXPECT_EQ(SDL_GetCursor(), cursor->Handle());
}

}  // namespace
