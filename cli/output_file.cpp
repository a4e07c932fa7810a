#include "output_file.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumeno {
namespace {

// The mode a file created now gets: 0666 less the umask (read by setting it back, before any
// thread runs).
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

OutputFile::OutputFile(const std::string& path, bool replaceAtEnd)
    : path_(path) {
    if (path.empty()) {
        return;
    }
    owned_ = true;
    // A link is written through, as before: renaming over it would put a file in its place.
    struct stat existing {};
    const bool exists = lstat(path.c_str(), &existing) == 0;
    if (replaceAtEnd && (!exists || S_ISREG(existing.st_mode)) &&
        openBeside(exists ? existing.st_mode & 07777 : newFileMode())) {
        return;
    }
    // A folder that takes no new file may still hold a file that can be written: written in place,
    // as a streamed format is.
    if (openError_ != 0 && !(exists && (openError_ == EACCES || openError_ == EROFS))) {
        return;
    }
    openError_ = 0;
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        openError_ = errno;
    }
}

bool OutputFile::openBeside(mode_t mode) {
    const std::filesystem::path target(path_);
    const std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        openError_ = errno;
        return false;
    }
    newPath_ = name.data();
    if (fchmod(fd_, mode) != 0) {
        openError_ = errno;
        ::close(fd_);
        unlink(newPath_.c_str());
        newPath_.clear();
        fd_ = -1;
        return false;
    }
    return true;
}

OutputFile::~OutputFile() {
    finish(false);
}

int OutputFile::finish(bool keep) {
    if (!owned_ || fd_ < 0) {
        return 0;
    }
    int error = ::close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    if (!newPath_.empty()) {
        if (keep && error == 0 && rename(newPath_.c_str(), path_.c_str()) != 0) {
            error = errno;
        }
        if (!keep || error != 0) {
            unlink(newPath_.c_str());
        }
        newPath_.clear();
    }
    return error;
}

} // namespace lumeno
