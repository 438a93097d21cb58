/*
 * Creates folders and reads and replaces files through POSIX calls, reporting failures as values
 * with the system's reason. A replacement is written in full to a temporary file beside the
 * target, flushed, closed and then renamed over it. That order means a reader of the target sees
 * the old contents or the new, not a half-written mix.
 */
#include "engine/platform/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace ts {
namespace {

Failure SystemFailure(std::string_view what, const std::filesystem::path& path, int error) {
    return Fail(std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Gives up ownership: the destructor sees -1 and closes nothing.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

Status WriteAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return SystemFailure("cannot write", path, errno);
        }
        // write may accept fewer bytes than asked: if 4096 of 10000 go out, the next round sends
        // the remaining 5904.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

}  // namespace

Status EnsurePrivateFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return Fail("no folder given");
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return {};
        return Fail("not a folder: " + folder.string());
    }
    // Parents are made first: for /a/b/c with just /a present, the recursion creates /a/b and then
    // c. The inequality stops it at "/", which is its own parent.
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        Status parent = EnsurePrivateFolder(folder.parent_path());
        if (!parent) return parent;
    }
    // EEXIST is accepted because another process may have created the folder since the stat above.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return SystemFailure("cannot create folder", folder, errno);
    }
    return {};
}

Status WriteFileAtomically(const std::filesystem::path& file, std::string_view contents) {
    std::filesystem::path temp = file;
    // Staying in the target's folder keeps both names on one file system, which rename requires.
    temp += ".tmp";
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) return SystemFailure("cannot create", temp, errno);
    // The mode given to open is reduced by the umask and ignored for an existing file.
    if (::fchmod(fd.get(), 0600) != 0) return SystemFailure("cannot set permissions of", temp, errno);
    if (Status written = WriteAll(fd.get(), contents, temp); !written) {
        ::unlink(temp.c_str());
        return written;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (::fsync(fd.get()) != 0) {
        // Saved at once, because unlink may overwrite errno.
        int error = errno;
        ::unlink(temp.c_str());
        return SystemFailure("cannot flush", temp, error);
    }
    // Released before closing so the destructor cannot close the same number again, which might by
    // then belong to another file.
    if (::close(fd.release()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return SystemFailure("cannot close", temp, error);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return SystemFailure("cannot replace", file, error);
    }
    // Without flushing the folder, the rename itself may be lost in a power cut.
    std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The result is ignored because the new contents are already in place.
    if (dir.get() >= 0) ::fsync(dir.get());
    return {};
}

Result<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail("cannot open " + file.string());
    std::ostringstream contents;
    // An empty file sets the fail bit on contents, not a bad bit on in, so it reads as "".
    contents << in.rdbuf();
    if (in.bad()) return Fail("cannot read " + file.string());
    return contents.str();
}

}  // namespace ts
