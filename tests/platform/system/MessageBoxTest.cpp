/*
 * Checks that under SDL's dummy video driver a message box becomes one line on standard error: the
 * title, a colon, the text and a newline.
 */
#include "platform/system/MessageBox.h"

#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBox, WithoutADisplayTheMessageGoesToStandardError) {
    TestSupport::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    testing::internal::CaptureStderr();
    Platform::ShowMessageBox(Platform::MessageBoxKind::Error, "Fatal Error", "Can't create file 'x' GetLastError = 2");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fatal Error: Can't create file 'x' GetLastError = 2\n");
}

}  // namespace
