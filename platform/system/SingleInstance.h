#pragma once

#include <string>

namespace Platform {

// Keeps the program to one running copy per user. The first copy holds a lock (a flock on
// a file in $XDG_RUNTIME_DIR) and listens for restore requests (datagrams on a socket
// file beside the lock file, in the user's private runtime folder); a later copy finds
// the lock taken, sends the running copy a restore request and learns that it must end.
// A copy that ends, even by a crash, lets go of the lock.
//
// The lock alone tells whether a copy runs: nothing another process does with sockets can
// keep the program from starting. A socket that cannot be made only loses the restore
// requests; Problem() then says why.
class SingleInstance {
public:
    // lockName names the lock, restoreName the restore request (the engine uses its
    // trimmed, lower-cased title followed by "Mutex" and "Restore").
    SingleInstance(std::string lockName, std::string restoreName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True: this is the first copy; it now holds the lock. False: another copy runs;
    // it has been sent a restore request, and this copy should end.
    bool Acquire();
    void Release();
    bool IsHeld() const { return held_; }

    // Why the last Acquire works without the lock or without restore requests; empty
    // when nothing went wrong.
    const std::string& Problem() const { return problem_; }

    // The restore requests that arrived since the last call (0 when none).
    int TakeRestoreRequests();
    // The same for the copy of this process that holds the lock (0 when there is none);
    // the window's message pump calls it.
    static int TakePendingRestoreRequests();

private:
    void SendRestoreRequest() const;
    void ListenForRestoreRequests();
    void CloseAll();

    std::string lockName_;
    std::string restoreName_;
    std::string socketPath_;
    std::string problem_;
    int lockFd_ = -1;
    int socketFd_ = -1;
    bool held_ = false;
};

}  // namespace Platform
