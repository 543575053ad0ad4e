#include "session/BinaryTransfer.h"

#include "session/DarIdadodHost.h"
#include "session/RemoteMessage.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

namespace DarIdadod::Controller {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

std::uint64_t FileSize(std::FILE* file)
{
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

// True while the socket lock is held on the session the job was queued for:
// between two chunks that session may have ended and the next phone's begun.
bool IsJobSession(const LockedSocket& socket, const CDarIdadodHost& host, const FileJob& job)
{
    return socket.IsValid() && host.SessionSerial() == job.session;
}

// Streams the chunks after the header was written; stops at the first write
// that fails or when the session is gone.
void SendChunks(CDarIdadodHost& host, const FileJob& job, std::FILE* file)
{
    const std::uint64_t totalSize = FileSize(file);
    std::uint64_t offset = 0;
    char chunk[kFileChunkSize];
    for (std::size_t length = std::fread(chunk, 1, sizeof chunk, file); length > 0;
         length = std::fread(chunk, 1, sizeof chunk, file)) {
        {
            LockedSocket socket(host);
            if (!IsJobSession(socket, host, job))
                return;
            const std::string bin = MakeBinMessage(job.targetapp, job.binid, totalSize, offset, length);
            if (!host.SendFileChunk(socket.Get(), bin, chunk, length))
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kFileChunkPauseMs));
        offset += length;
    }
}

}  // namespace

std::string MakeBinMessage(std::string_view targetapp, std::string_view binid, std::uint64_t totalSize,
                           std::uint64_t startPos, std::size_t chunkLength)
{
    RemoteMessage bin;
    bin.SetCommand("bin");
    bin.SetField("targetapp", targetapp);
    bin.SetParam("binid", binid);
    bin.SetParam("totalsize", std::to_string(totalSize));
    bin.SetParam("startpos", std::to_string(startPos));
    bin.SetParam("endpos", std::to_string(startPos + chunkLength - 1));
    return bin.Serialize();
}

void CDarIdadodHost::SendOneFile()
{
    FileJob job;
    if (!PopFile(job))
        return;

    UniqueFile file(std::fopen(job.path.c_str(), "rb"));
    if (!file)
        return;  // nothing sent, nothing deleted

    bool headerSent = false;
    {
        LockedSocket socket(*this);
        if (!IsJobSession(socket, *this, job))
            return;
        headerSent = SendMessageNow(socket.Get(), job.type, job.header);
    }
    if (headerSent)
        SendChunks(*this, job, file.get());

    file.reset();
    if (job.deleteAfter)
        ::unlink(job.path.c_str());
}

}  // namespace DarIdadod::Controller
