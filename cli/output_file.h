#pragma once

#include <string>

#include <sys/types.h>

namespace lumeno {

// The file a run's results go to, opened before the scans so that a wrong path is reported at
// once, not after an hour's crawl; standard output when the path is empty.
//
// A document written whole at the end (`replaceAtEnd`, the JSON document) that goes to a regular
// file, or to one not there yet, is written to a new file beside it (".NAME.XXXXXX", of the old
// file's permissions, else those a new file gets) and renamed over it by finish(): until then the
// old file stays whole, and a run killed before leaves it as it was (and the new file, which the
// next run does not read). A device, a pipe or a symbolic link is written as it is, and so is a
// file in a folder that takes no new file.
class OutputFile {
public:
    OutputFile(const std::string& path, bool replaceAtEnd);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&&) = delete;
    OutputFile& operator=(OutputFile&&) = delete;

    // Negative when it could not be opened, with the errno in openError().
    int fd() const { return fd_; }
    int openError() const { return openError_; }
    // Closes a file of its own, so that an error of the file system's last write is seen, and puts
    // a new file in the old one's place; 0 or errno. A file written in vain (`keep` false: a write
    // failed) is removed instead, and the old one stays.
    int finish(bool keep);

private:
    // Opens the new file beside the path, of `mode`; false with openError() set when it cannot.
    bool openBeside(mode_t mode);

    std::string path_;
    std::string newPath_; // the file beside it, while it is not in place
    int fd_ = 1;          // standard output
    bool owned_ = false;
    int openError_ = 0;
};

} // namespace lumeno
