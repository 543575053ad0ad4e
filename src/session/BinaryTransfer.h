#pragma once

// Files reach the phone as a header message, then per chunk a "bin" message
// frame immediately followed by the chunk's raw bytes, outside any frame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace DarIdadod::Controller {

inline constexpr std::size_t kFileChunkSize = 8192;

// Pause after each chunk, so that control messages get through between the
// chunks of a large file.
inline constexpr int kFileChunkPauseMs = 50;

// The serialised "bin" message that announces bytes startpos..endpos of a file.
std::string MakeBinMessage(std::string_view targetapp, std::string_view binid, std::uint64_t totalSize,
                           std::uint64_t startPos, std::size_t chunkLength);

}  // namespace DarIdadod::Controller
