#pragma once

// What the fuzz targets share: a private scratch folder that HOME, the XDG
// folders and TMPDIR point into, so that nothing a target does is written
// anywhere else, and a connected pair of stream sockets.

#include "platform/Socket.h"

#include <memory>
#include <string>
#include <string_view>

namespace DarIdadod::Fuzz {

// Creates the scratch folder once (inside $DARIDADOD2_FUZZ_SCRATCH when set,
// else on a memory file system when there is one), points the environment
// at it and removes it when the process ends normally.
// Returns its path.
const std::string& UseScratchHome();

// Keeps a pointer to the object where the leak checker sees it.
void RememberLasting(const void* object);

// The object lives until the process ends and is never destroyed: windows
// and the Qt application belong to the main thread, whose thread-local state
// is gone before static objects would be destroyed when the fuzzer exits.
template <typename T>
T& KeepUntilExit(std::unique_ptr<T> object)
{
    T* kept = object.release();
    RememberLasting(kept);
    return *kept;
}

// Two connected Unix stream sockets: the target reads from `reader`, the
// input is written to `writer`.
struct SocketPair {
    SocketPair();
    // Writes all bytes (they fit in the socket's buffer for the input sizes
    // the targets are run with); false when the socket took fewer.
    bool Write(std::string_view bytes);
    // No more bytes: the reader sees the end of the stream.
    void EndWriting();

    Platform::UniqueSocket reader;
    Platform::UniqueSocket writer;
};

}  // namespace DarIdadod::Fuzz
