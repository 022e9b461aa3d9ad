#include "platform/system/SingleInstance.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Platform::SingleInstance;

struct Instances {
    TestSupport::TempDir dir;
    TestSupport::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.Native()};
    std::string title = "quillmoor test " + std::to_string(getpid());

    std::unique_ptr<SingleInstance> Make(const std::string& suffix = "") const {
        return std::make_unique<SingleInstance>(title + suffix + "Mutex", title + suffix + "Restore");
    }
};

TEST(SingleInstance, SecondProcessIsRefusedAndTheFirstIsAskedToRestore) {
    Instances instances;
    auto first = instances.Make();
    ASSERT_TRUE(first->Acquire());
    EXPECT_EQ(SingleInstance::TakePendingRestoreRequests(), 0);

    EXPECT_EXIT(
        {
            auto second = instances.Make();
            _exit(second->Acquire() ? 0 : 1);
        },
        testing::ExitedWithCode(1), "");

    EXPECT_EQ(SingleInstance::TakePendingRestoreRequests(), 1);
    EXPECT_EQ(first->TakeRestoreRequests(), 0);  // each request is seen once

    first->Release();
    EXPECT_EQ(SingleInstance::TakePendingRestoreRequests(), 0);
    auto next = instances.Make();
    EXPECT_TRUE(next->Acquire());  // the lock went with the first copy
}

TEST(SingleInstance, OtherTitlesAndLeftOverLockFilesDoNotStandInTheWay) {
    Instances instances;
    instances.dir.Write(instances.title + "Mutex.lock", "left by a copy that crashed");
    auto first = instances.Make();
    ASSERT_TRUE(first->Acquire());
    EXPECT_TRUE(first->Acquire());  // asking again changes nothing

    auto other = instances.Make(" other");
    EXPECT_TRUE(other->Acquire());
    EXPECT_EQ(first->TakeRestoreRequests(), 0);

    // A copy in the same process is refused too, and its request reaches the first.
    auto again = instances.Make();
    EXPECT_FALSE(again->Acquire());
    EXPECT_FALSE(again->IsHeld());
    EXPECT_EQ(first->TakeRestoreRequests(), 1);
    EXPECT_EQ(other->TakeRestoreRequests(), 0);
}

TEST(SingleInstance, CopiesWithSeparateRuntimeFoldersRunSideBySide) {
    Instances instances;
    auto first = instances.Make();
    ASSERT_TRUE(first->Acquire());

    // Another session (or a test with a private runtime folder) has a lock of its own.
    TestSupport::TempDir otherDir;
    TestSupport::ScopedEnv otherRuntime{"XDG_RUNTIME_DIR", otherDir.Native()};
    auto second = instances.Make();
    EXPECT_TRUE(second->Acquire());
    EXPECT_EQ(first->TakeRestoreRequests(), 0);
}

}  // namespace
