#include "support/FeedFile.h"

#include "support/Waiting.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DarIdadod::Test {

FeedFile::FeedFile(std::string path) : path_(std::move(path)), made_(::mkfifo(path_.c_str(), 0600) == 0)
{
    // A reader that went away must fail a write, not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
}

FeedFile::~FeedFile()
{
    Close();
}

bool FeedFile::WaitForReader()
{
    if (!made_)
        return false;
    // Opening without blocking fails until a reader has the file open.
    const bool opened = WaitUntil([&] {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return fd_ >= 0;
    });
    return opened && ::fcntl(fd_, F_SETFL, 0) == 0;
}

bool FeedFile::Write(const std::string& bytes)
{
    std::size_t written = 0;
    while (fd_ >= 0 && written < bytes.size()) {
        const auto count = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return fd_ >= 0;
}

void FeedFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

}  // namespace DarIdadod::Test
