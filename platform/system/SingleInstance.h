#pragma once

#include <string>

namespace Platform {

// Where the lock file and the restore socket lie.
struct SingleInstanceFolders {
    // The program's per-user folder, made when it is missing and needed; empty: none.
    std::string userFolder;
    // Where the private folder is made without $XDG_RUNTIME_DIR.
    std::string temporaryFolder = "/tmp";
};

// Keeps the program to one running copy per user and per-user folder. The first copy holds
// a lock (a flock on a file in the per-user folder, whose data it guards, when that folder is
// the user's own, whatever its mode) and listens for restore requests (datagrams on a socket
// file in a folder only the user can enter: $XDG_RUNTIME_DIR, else /tmp/corvane-<uid>, made
// with mode 0700 and checked to be the user's own and private); a later copy finds the lock
// taken, sends the running copy a restore request and learns that it must end. A copy that
// ends, even by a crash, lets go of the lock. So how a copy was started (with a runtime folder
// or without) does not change which lock it takes; a restore request reaches the running copy
// when both were started alike.
//
// The lock file is opened without following a link and must be this user's own regular
// file, so no other user's process can keep the program from starting or let a second copy
// in through it. Where the per-user folder cannot hold it (a read-only folder, a link or
// another user's file in its place), the lock lies beside the socket. Another user may make
// /tmp/corvane-<uid> first: then the socket lies beside the lock, unless other users may
// write to the per-user folder, where no socket is made. Without a per-user folder the lock
// lies beside the socket; without any such folder the program runs unguarded, and a socket
// that cannot be made only loses the restore requests; Problem() then says why, and also
// when the per-user folder is open to other users.
class SingleInstance {
public:
    // lockName names the lock, restoreName the restore request (the engine uses its
    // trimmed, lower-cased title followed by "Mutex" and "Restore").
    SingleInstance(std::string lockName, std::string restoreName, SingleInstanceFolders folders = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True: this is the first copy; it now holds the lock. False: another copy runs;
    // it has been sent a restore request, and this copy should end.
    bool Acquire();
    void Release();
    bool IsHeld() const { return held_; }

    // Why the last Acquire works without the lock, with the lock outside the per-user folder,
    // in a per-user folder open to other users or without restore requests, or, when it gave
    // false, which lock another copy holds and whether that copy was asked to restore its
    // window; empty when nothing went wrong.
    const std::string& Problem() const { return problem_; }

    // The restore requests that arrived since the last call (0 when none).
    int TakeRestoreRequests();
    // The same for the copy of this process that holds the lock (0 when there is none);
    // the window's message pump calls it.
    static int TakePendingRestoreRequests();

private:
    struct Places {
        std::string lockFolder;
        std::string fallbackLockFolder;  // for a lock file in lockFolder that cannot be used
        std::string socketFolder;
    };
    Places ChoosePlaces();
    std::string PrivateFolder(std::string& why) const;
    std::string FitUserFolder(std::string& why, std::string& open) const;
    void AddProblem(const std::string& text);
    bool TakeLock(const Places& places);
    bool TryLock(const std::string& lockPath, std::string& why);
    void SendRestoreRequest();
    void ListenForRestoreRequests();
    void CloseAll();

    std::string lockName_;
    std::string restoreName_;
    SingleInstanceFolders folders_;
    std::string socketPath_;
    std::string problem_;
    int lockFd_ = -1;
    int socketFd_ = -1;
    bool held_ = false;
    bool taken_ = false;  // another copy holds the lock
};

}  // namespace Platform
