/*
 * Wraps one POSIX descriptor and turns errno values into the engine's error numbers. Open keeps a
 * descriptor only once it has proved to be a regular file; Read, Write, Seek and Flush then work
 * on it until Close or a move gives it up. Their failures go through Fail, which sets both
 * lastError_ and errno. Open clears lastError_ but a later success does not, so a short Read means
 * end of file only if no error number was left.
 */
#include "platform/system/File.h"

#include "platform/system/DiskSteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace Platform {
namespace {

// The engine's numbers for the failures a file can meet.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kNotEnoughMemory = 8;
constexpr int kWriteProtect = 19;
constexpr int kGeneralFailure = 31;
constexpr int kSharingViolation = 32;
constexpr int kFileExists = 80;
constexpr int kInvalidParameter = 87;
constexpr int kDiskFull = 112;
constexpr int kDirectoryNotEmpty = 145;
constexpr int kNameTooLong = 206;
constexpr int kFileTooLarge = 223;
constexpr int kDeviceError = 1117;
constexpr int kCannotResolveName = 1921;

// A bare name such as "a.dat" lies in the current folder, which is taken to exist; for "/a.dat"
// the parent is "/" itself, not an empty string.
bool ParentFolderExists(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return true;
    std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat info {};
    return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int File::ErrorNumberFor(int errnoValue) {
    switch (errnoValue) {
        case 0:
            return 0;
        case ENOENT:
        // Opening a pipe for writing without waiting gives ENXIO when nobody reads from it.
        case ENXIO:
            return kFileNotFound;
        case ENOTDIR:
            return kPathNotFound;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
            return kAccessDenied;
        case ENOMEM:
            return kNotEnoughMemory;
        case EROFS:
            return kWriteProtect;
        case EBUSY:
        case ETXTBSY:
        case EWOULDBLOCK:
            return kSharingViolation;
        case EEXIST:
            return kFileExists;
        case EINVAL:
        case ESPIPE:
        case EBADF:
            return kInvalidParameter;
        case ENOSPC:
        case EDQUOT:
            return kDiskFull;
        case ENOTEMPTY:
            return kDirectoryNotEmpty;
        case ENAMETOOLONG:
            return kNameTooLong;
        case EFBIG:
        case EOVERFLOW:
            return kFileTooLarge;
        case EIO:
            return kDeviceError;
        case ELOOP:
            return kCannotResolveName;
        default:
            return kGeneralFailure;
    }
}

File::~File() { Close(); }

File::File(File&& other) noexcept : descriptor_(other.descriptor_), lastError_(other.lastError_) {
    // With -1 left behind, the other object's destructor closes nothing and the descriptor keeps a
    // single owner.
    other.descriptor_ = -1;
}

File& File::operator=(File&& other) noexcept {
    // Moving an object onto itself must do nothing: Close would give up the very descriptor about
    // to be taken over.
    if (this != &other) {
        Close();
        descriptor_ = other.descriptor_;
        lastError_ = other.lastError_;
        other.descriptor_ = -1;
    }
    return *this;
}

// errno keeps the reason too, for whoever reports the failure in the system's words.
bool File::Fail(int errnoValue) {
    lastError_ = ErrorNumberFor(errnoValue);
    errno = errnoValue;
    return false;
}

bool File::Open(const std::string& path, Access access) {
    Close();
    lastError_ = 0;
    // Without waiting: opening a pipe waits for its other end, which may never come.
    int flags = O_CLOEXEC | O_NONBLOCK | (access == Access::Read ? O_RDONLY : (O_WRONLY | O_CREAT | O_TRUNC));
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int error = errno;
        // ENOENT stands for a missing file and a missing folder alike. For "save/a.dat" without a
        // folder "save" the error becomes ENOTDIR, number 3; with the folder there it stays number
        // 2.
        if (error == ENOENT && !ParentFolderExists(path)) error = ENOTDIR;
        return Fail(error);
    }
    // Only regular files are files: a folder, a pipe, a device or a socket is refused.
    struct stat info {};
    int error = 0;
    // The check asks the open descriptor, not the path, so it judges exactly what was opened even
    // if the path changes meanwhile.
    if (fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    if (error != 0) {
        ::close(fd);
        // The close before this may change errno; Fail puts the saved reason back.
        return Fail(error);
    }
    // Not waiting was meant for the opening alone; reads and writes get the ordinary blocking mode
    // back.
    const int statusFlags = fcntl(fd, F_GETFL);
    if (statusFlags != -1) fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK);
    descriptor_ = fd;
    return true;
}

void File::Close() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        // Makes a second Close, or the destructor after it, a no-op.
        descriptor_ = -1;
    }
}

size_t File::Read(void* buffer, size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    // One read may deliver less than was asked for: with count 100 and a first result of 60, the
    // next turn asks for 40 at offset 60.
    while (done < count) {
        ssize_t got = ::read(descriptor_, bytes + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            Fail(errno);
            break;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

size_t File::Write(const void* buffer, size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t put = ::write(descriptor_, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno and would repeat forever, so it ends the loop and is
        // reported as a full disk.
        if (put <= 0) {
            Fail(put < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<size_t>(put);
    }
    return done;
}

int64_t File::Seek(int64_t offset, Origin origin) {
    int whence = origin == Origin::Begin ? SEEK_SET : origin == Origin::End ? SEEK_END : SEEK_CUR;
    off_t result = ::lseek(descriptor_, static_cast<off_t>(offset), whence);
    if (result < 0) {
        Fail(errno);
        return -1;
    }
    return result;
}

// A failure gives -1 with errno set, but leaves lastError_ as it was, since this const method does
// not go through Fail.
int64_t File::Tell() const { return ::lseek(descriptor_, 0, SEEK_CUR); }

int64_t File::Size() const {
    struct stat info {};
    if (fstat(descriptor_, &info) != 0) return -1;
    return info.st_size;
}

bool File::Flush() {
    const bool flushed = ::fsync(descriptor_) == 0;
    // Saved right after fsync, so that the step noted in between cannot disturb the reason. The
    // step counts whether or not the flush succeeded.
    const int error = errno;
    DiskSteps::Note();
    return flushed || Fail(error);
}

}  // namespace Platform
