#include "platform/system/SingleInstance.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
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

// FNV-1a, as a program anyone can read would make a "stable" name with it.
uint32_t NameHash(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

// Binds a datagram socket to the address; false when it cannot.
bool BindDatagram(int fd, const sockaddr_un& address, socklen_t length) {
    return bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

// Another local process binds every name it can work out from the title and the user
// before the program starts: abstract socket names and the socket file in the runtime
// folder. The lock alone decides, so the program still starts, and it still hears a
// second copy's restore request.
TEST(SingleInstance, SocketsBoundByAnotherProcessDoNotStopTheStart) {
    Instances instances;
    const std::string restoreName = instances.title + "Restore";
    const std::string lockPath = instances.dir.Native() + "/" + instances.title + "Mutex.lock";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t squatter = fork();
    if (squatter == 0) {
        for (const std::string& name :
             {restoreName, restoreName + "-" + std::to_string(getuid()) + "-" + std::to_string(NameHash(lockPath))}) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.data(), std::min(name.size(), sizeof address.sun_path - 2));
            BindDatagram(socket(AF_UNIX, SOCK_DGRAM, 0), address,
                         static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size()));
        }
        sockaddr_un file{};
        file.sun_family = AF_UNIX;
        const std::string path = instances.dir.Native() + "/" + restoreName + ".socket";
        std::snprintf(file.sun_path, sizeof file.sun_path, "%s", path.c_str());
        BindDatagram(socket(AF_UNIX, SOCK_DGRAM, 0), file, sizeof file);
        (void)!write(ready[1], "x", 1);
        for (;;) pause();
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);

    auto first = instances.Make();
    EXPECT_TRUE(first->Acquire());
    EXPECT_EQ(first->Problem(), "");
    auto second = instances.Make();
    EXPECT_FALSE(second->Acquire());
    EXPECT_EQ(first->TakeRestoreRequests(), 1);

    kill(squatter, SIGKILL);
    waitpid(squatter, nullptr, 0);
}

// A socket that cannot be made loses the restore requests only: the program runs, says
// why, and the lock still keeps a second copy out.
TEST(SingleInstance, ASocketThatCannotBeMadeOnlyLosesTheRestoreRequests) {
    Instances instances;
    std::filesystem::create_directories(instances.dir.Path() / (instances.title + "Restore.socket"));
    auto first = instances.Make();
    EXPECT_TRUE(first->Acquire());
    EXPECT_NE(first->Problem().find("cannot be made"), std::string::npos) << first->Problem();
    auto second = instances.Make();
    EXPECT_FALSE(second->Acquire());
    EXPECT_EQ(first->TakeRestoreRequests(), 0);
}

// Without a runtime folder the lock lies in the user's private folder under /tmp, out of
// other users' reach: a lock file of the same name held in /tmp itself keeps nothing out.
// A copy that finds the lock taken says which lock and that the first copy was asked back.
TEST(SingleInstance, WithoutARuntimeFolderTheLockLiesInAPrivateFolderUnderTmp) {
    TestSupport::ScopedEnv noRuntime{"XDG_RUNTIME_DIR", std::nullopt};
    const std::string title = "quillmoor private " + std::to_string(getpid());
    const std::string uid = std::to_string(getuid());
    const std::string squatted = "/tmp/" + title + "Mutex-" + uid + ".lock";
    const int squatter = open(squatted.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(squatter, 0);
    ASSERT_EQ(flock(squatter, LOCK_EX | LOCK_NB), 0);

    SingleInstance first(title + "Mutex", title + "Restore");
    EXPECT_TRUE(first.Acquire());
    EXPECT_EQ(first.Problem(), "");
    const std::string folder = "/tmp/corvane-" + uid;
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, getuid());
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const std::string lockPath = folder + "/" + title + "Mutex.lock";
    EXPECT_TRUE(std::filesystem::exists(lockPath));

    SingleInstance second(title + "Mutex", title + "Restore");
    EXPECT_FALSE(second.Acquire());
    EXPECT_EQ(second.Problem(),
              "another copy is running: it holds the lock file '" + lockPath + "'; it was asked to restore its window");
    EXPECT_EQ(first.TakeRestoreRequests(), 1);

    first.Release();
    std::filesystem::remove(lockPath);
    close(squatter);
    unlink(squatted.c_str());
}

// Without a runtime folder, another user may make the private folder's name under the
// temporary folder first, or leave something else there. Then the restore socket goes into
// the per-user folder (made when missing) beside the lock, which still keeps a second copy
// out, and says so; the restore requests reach the first copy through it, and nothing is
// written into what the other user made.
TEST(SingleInstance, APrivateFolderNameTakenByAnotherUserMovesTheSocketIntoThePerUserFolder) {
    TestSupport::ScopedEnv noRuntime{"XDG_RUNTIME_DIR", std::nullopt};
    struct Case {
        const char* name;
        const char* reason;
        void (*take)(const std::filesystem::path& place, const std::filesystem::path& elsewhere);
    };
    const Case cases[] = {
        {"another user's folder", "it belongs to user 65534",
         [](const std::filesystem::path& place, const std::filesystem::path&) {
             ASSERT_EQ(mkdir(place.c_str(), 0700), 0);
             ASSERT_EQ(chown(place.c_str(), 65534, 65534), 0);
         }},
        {"a folder open to every user", "its mode 1777 lets other users in",
         [](const std::filesystem::path& place, const std::filesystem::path&) {
             ASSERT_EQ(mkdir(place.c_str(), 0700), 0);
             ASSERT_EQ(chmod(place.c_str(), 01777), 0);
         }},
        {"a link to another folder", "it is a symbolic link",
         [](const std::filesystem::path& place, const std::filesystem::path& elsewhere) {
             std::filesystem::create_directory(elsewhere);
             std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_all);
             std::filesystem::create_directory_symlink(elsewhere, place);
         }},
        {"a file", "it is not a folder",
         [](const std::filesystem::path& place, const std::filesystem::path&) {
             ASSERT_EQ(close(open(place.c_str(), O_WRONLY | O_CREAT, 0600)), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (getuid() != 0 && std::string(c.reason).find("65534") != std::string::npos) continue;  // needs root
        TestSupport::TempDir temporary;
        const std::filesystem::path place = temporary.Path() / ("corvane-" + std::to_string(getuid()));
        const std::filesystem::path elsewhere = temporary.Path() / "elsewhere";
        c.take(place, elsewhere);
        const std::string userFolder = (temporary.Path() / "home/maker/title/default").string();
        const Platform::SingleInstanceFolders folders{userFolder, temporary.Native()};
        const std::string title = "quillmoor taken " + std::to_string(getpid());

        SingleInstance first(title + "Mutex", title + "Restore", folders);
        ASSERT_TRUE(first.Acquire());
        EXPECT_EQ(first.Problem(), "the folder '" + place.string() + "' cannot be used: " + c.reason +
                                       "; the restore socket lies in the per-user folder '" + userFolder + "'");
        EXPECT_TRUE(std::filesystem::exists(userFolder + "/" + title + "Mutex.lock"));

        EXPECT_EXIT(
            {
                SingleInstance second(title + "Mutex", title + "Restore", folders);
                _exit(second.Acquire() ? 0 : 1);
            },
            testing::ExitedWithCode(1), "");
        EXPECT_EQ(first.TakeRestoreRequests(), 1);
        if (std::filesystem::is_directory(place)) {
            EXPECT_TRUE(std::filesystem::is_empty(place));
        }
        first.Release();
    }
}

// The lock lies in the per-user folder it protects, wherever the runtime folder is: a copy
// started from a desktop login (with a runtime folder) and one started from a shell that
// has none, or another one, share the profiles and so the lock, in either order.
TEST(SingleInstance, CopiesOnOnePerUserFolderShareTheLockWhateverTheirRuntimeFolder) {
    TestSupport::TempDir temporary;
    const std::string login = (temporary.Path() / "run-login").string();
    const std::string remote = (temporary.Path() / "run-remote").string();
    std::filesystem::create_directories(login);
    std::filesystem::create_directories(remote);
    struct Case {
        const char* name;
        std::optional<std::string> firstRuntime;
        std::optional<std::string> secondRuntime;
    };
    const Case cases[] = {
        {"with a runtime folder, then without", login, std::nullopt},
        {"without a runtime folder, then with", std::nullopt, login},
        {"two runtime folders", login, remote},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string userFolder = (temporary.Path() / "home/maker/title/default").string();
        const Platform::SingleInstanceFolders folders{userFolder, temporary.Native()};
        const std::string title = "quillmoor mixed " + std::to_string(getpid()) + "-" + std::to_string(++round);
        const std::string lockPath = userFolder + "/" + title + "Mutex.lock";

        std::optional<TestSupport::ScopedEnv> firstEnv(std::in_place, "XDG_RUNTIME_DIR", c.firstRuntime);
        SingleInstance first(title + "Mutex", title + "Restore", folders);
        ASSERT_TRUE(first.Acquire());
        EXPECT_EQ(first.Problem(), "");
        EXPECT_TRUE(std::filesystem::exists(lockPath));
        firstEnv.reset();

        TestSupport::ScopedEnv secondEnv("XDG_RUNTIME_DIR", c.secondRuntime);
        EXPECT_EXIT(
            {
                SingleInstance second(title + "Mutex", title + "Restore", folders);
                _exit(second.Acquire() ? 0 : 1);
            },
            testing::ExitedWithCode(1), "");
        SingleInstance second(title + "Mutex", title + "Restore", folders);
        EXPECT_FALSE(second.Acquire());
        EXPECT_EQ(second.Problem().rfind("another copy is running: it holds the lock file '" + lockPath + "'", 0), 0u)
            << second.Problem();
        first.Release();
        EXPECT_TRUE(second.Acquire());  // the lock went with the first copy
    }
}

// Without a private folder and with a per-user folder other users may write to, the lock
// still lies in the per-user folder and keeps a second copy out; no socket is put where
// others may write, so restore requests are lost, and the copy says why.
TEST(SingleInstance, WithoutAPrivateFolderAnOpenPerUserFolderHoldsTheLockButNoSocket) {
    TestSupport::ScopedEnv noRuntime{"XDG_RUNTIME_DIR", std::nullopt};
    TestSupport::TempDir temporary;
    const std::filesystem::path place = temporary.Path() / ("corvane-" + std::to_string(getuid()));
    ASSERT_EQ(mkdir(place.c_str(), 0700), 0);
    ASSERT_EQ(chmod(place.c_str(), 0777), 0);
    const std::filesystem::path userFolder = temporary.Path() / "user";
    ASSERT_EQ(mkdir(userFolder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(userFolder.c_str(), 0777), 0);
    const std::string title = "quillmoor open " + std::to_string(getpid());
    const Platform::SingleInstanceFolders folders{userFolder.string(), temporary.Native()};

    SingleInstance first(title + "Mutex", title + "Restore", folders);
    EXPECT_TRUE(first.Acquire());
    EXPECT_EQ(first.Problem(),
              "the per-user folder '" + userFolder.string() +
                  "' is open to other users (its mode 0777 lets other users in); the lock file stays "
                  "there; the folder '" +
                  place.string() +
                  "' cannot be used: its mode 0777 lets other users in; there is no restore socket, so "
                  "another copy started now cannot bring this one back");
    SingleInstance second(title + "Mutex", title + "Restore", folders);
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(std::filesystem::is_empty(place));
    const std::filesystem::directory_iterator files(userFolder);
    EXPECT_EQ(std::vector<std::filesystem::path>(begin(files), end(files)),
              std::vector<std::filesystem::path>{userFolder / (title + "Mutex.lock")});
}

// A per-user folder other users may write to keeps the lock all the same, so copies started
// with different runtime folders still share it: the second is kept out. The copy says that
// the folder is open; the socket stays in the private folder.
TEST(SingleInstance, APerUserFolderOpenToOtherUsersKeepsTheLockWhateverTheRuntimeFolder) {
    TestSupport::TempDir temporary;
    const std::filesystem::path runtime = temporary.Path() / "run";
    const std::filesystem::path otherRuntime = temporary.Path() / "run-other";
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(otherRuntime);
    const std::filesystem::path userFolder = temporary.Path() / "user";
    ASSERT_EQ(mkdir(userFolder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(userFolder.c_str(), 0777), 0);
    const std::string title = "quillmoor shared " + std::to_string(getpid());
    const Platform::SingleInstanceFolders folders{userFolder.string(), temporary.Native()};
    const std::string lockPath = (userFolder / (title + "Mutex.lock")).string();

    std::optional<TestSupport::ScopedEnv> runtimeEnv(std::in_place, "XDG_RUNTIME_DIR", runtime.string());
    SingleInstance first(title + "Mutex", title + "Restore", folders);
    EXPECT_TRUE(first.Acquire());
    EXPECT_EQ(first.Problem(), "the per-user folder '" + userFolder.string() +
                                   "' is open to other users (its mode 0777 lets other users in); the lock file stays "
                                   "there");
    EXPECT_TRUE(std::filesystem::exists(lockPath));
    EXPECT_TRUE(std::filesystem::exists(runtime / (title + "Restore.socket")));
    runtimeEnv.emplace("XDG_RUNTIME_DIR", otherRuntime.string());
    EXPECT_EXIT(
        {
            SingleInstance second(title + "Mutex", title + "Restore", folders);
            _exit(second.Acquire() ? 0 : 1);
        },
        testing::ExitedWithCode(1), "");
    SingleInstance second(title + "Mutex", title + "Restore", folders);
    EXPECT_FALSE(second.Acquire());
    EXPECT_EQ(second.Problem().rfind("another copy is running: it holds the lock file '" + lockPath + "'", 0), 0u)
        << second.Problem();
    EXPECT_TRUE(std::filesystem::is_empty(otherRuntime));
}

// What stands in the lock file's place in the per-user folder, made there by the user or,
// in a folder open to others, by another user, is not used and left as it is: the lock lies
// in the private folder then, still keeps a second copy out, and the copy says why.
TEST(SingleInstance, ALockFileThatCannotBeUsedGivesWayToOneInThePrivateFolder) {
    Instances instances;
    const std::filesystem::path userFolder = instances.dir.Path() / "user";
    const std::filesystem::path lockPath = userFolder / (instances.title + "Mutex.lock");
    const std::filesystem::path own = instances.dir.Path() / "own.txt";
    struct Case {
        const char* name;
        const char* why;
        void (*make)(const std::filesystem::path& lock, const std::filesystem::path& own);
    };
    const Case cases[] = {
        {"a link to another file", "cannot be opened (it is a symbolic link)",
         [](const std::filesystem::path& lock, const std::filesystem::path& own) {
             std::filesystem::create_symlink(own, lock);
         }},
        {"a folder", "cannot be opened (Is a directory)",
         [](const std::filesystem::path& lock, const std::filesystem::path&) {
             std::filesystem::create_directory(lock);
         }},
        {"a FIFO", "is not a regular file",
         [](const std::filesystem::path& lock, const std::filesystem::path&) {
             ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
         }},
        {"another user's file", "belongs to user 65534",
         [](const std::filesystem::path& lock, const std::filesystem::path&) {
             ASSERT_EQ(close(open(lock.c_str(), O_WRONLY | O_CREAT, 0666)), 0);
             ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (getuid() != 0 && std::string(c.why).find("65534") != std::string::npos) continue;  // needs root
        for (const mode_t mode : {0700, 0777}) {
            std::filesystem::remove_all(userFolder);
            ASSERT_EQ(mkdir(userFolder.c_str(), 0700), 0);
            ASSERT_EQ(chmod(userFolder.c_str(), mode), 0);
            std::ofstream(own) << "the user's own file";
            c.make(lockPath, own);
            const Platform::SingleInstanceFolders folders{userFolder.string(), instances.dir.Native()};

            SingleInstance first(instances.title + "Mutex", instances.title + "Restore", folders);
            ASSERT_TRUE(first.Acquire());
            const std::string why = "the lock file '" + lockPath.string() + "' " + c.why + "; the lock file lies in '" +
                                    instances.dir.Native() + "'";
            EXPECT_EQ(first.Problem(), mode == 0700 ? why
                                                    : "the per-user folder '" + userFolder.string() +
                                                          "' is open to other users (its mode 0777 lets other users "
                                                          "in); the lock file stays there; " +
                                                          why);
            EXPECT_TRUE(std::filesystem::exists(instances.dir.Path() / (instances.title + "Mutex.lock")));
            SingleInstance second(instances.title + "Mutex", instances.title + "Restore", folders);
            EXPECT_FALSE(second.Acquire());
            EXPECT_EQ(first.TakeRestoreRequests(), 1);
            EXPECT_EQ(TestSupport::ReadFileBytes(own), "the user's own file");
            first.Release();
        }
    }
}

}  // namespace
