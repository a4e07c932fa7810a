#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumeno::bench {

// A file's bytes mapped read-only into memory, every page faulted in at once. The walks take a
// string_view, so a benchmark needs no copy of the page: reading a 100 MB file into a string
// (zero-filled, then copied out of the page cache) costs more than the walk over a sparse page,
// and no user of the window ever pays it, since the window gets its pages from the download.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            return;
        }
        struct stat status {};
        if (::fstat(descriptor, &status) == 0) {
            size_ = static_cast<std::size_t>(status.st_size);
            ok_ = true;
            if (size_ > 0) {
                void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
                ok_ = mapped != MAP_FAILED;
                data_ = ok_ ? static_cast<const char*>(mapped) : nullptr;
            }
        }
        ::close(descriptor);
    }
    ~MappedFile() {
        if (data_ != nullptr) {
            ::munmap(const_cast<char*>(data_), size_);
        }
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False when the file could not be opened or mapped.
    bool ok() const { return ok_; }
    std::string_view text() const { return data_ == nullptr ? std::string_view() : std::string_view(data_, size_); }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool ok_ = false;
};

} // namespace lumeno::bench
