#pragma once

// A file that the test writes while the code under test reads it: a named
// pipe, so that each read waits until the test has written the bytes. A
// file transfer then sends a chunk exactly when the test lets it.

#include <string>

namespace DarIdadod::Test {

class FeedFile {
public:
    // Makes the named pipe at `path`; IsValid tells whether it could.
    explicit FeedFile(std::string path);
    ~FeedFile();

    FeedFile(const FeedFile&) = delete;
    FeedFile& operator=(const FeedFile&) = delete;

    bool IsValid() const { return made_; }

    // Waits until the reader has opened the file, then opens the writing end.
    bool WaitForReader();

    // Writes all bytes; false when the reader has gone.
    bool Write(const std::string& bytes);

    // The reader sees the end of the file.
    void Close();

private:
    std::string path_;
    bool made_ = false;
    int fd_ = -1;
};

}  // namespace DarIdadod::Test
