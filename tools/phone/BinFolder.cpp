/*
 * Stores the chunks of files the PC sends. PathFor turns a binid into a file inside the folder
 * through SafeFileName. Store opens that file and writes each chunk's bytes at its start offset,
 * emptying the file only for the chunk at offset 0.
 */
#include "phone/BinFolder.h"

#include <cctype>
#include <fstream>

namespace DarIdadod::Phone {

namespace {

// Every byte outside letters, digits, '.', '-' and '_' becomes '_', so "../x" gives ".._x". An
// empty, "." or ".." result gets "bin" in front, so no name can point at the folder or its parent.
std::string SafeFileName(std::string_view binid)
{
    std::string name;
    for (const char c : binid) {
        const bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
        name += allowed ? c : '_';
    }
    if (name.empty() || name == "." || name == "..")
        return "bin" + name;
    return name;
}

}  // namespace

std::string CBinFolder::PathFor(std::string_view binid) const
{
    return folder_ + "/" + SafeFileName(binid);
}

bool CBinFolder::Store(const BinChunk& chunk, std::string_view bytes, std::string& error) const
{
    const std::string path = PathFor(chunk.binid);
    std::fstream file;
    if (chunk.start == 0) {
        file.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
    } else {
        // This mode keeps chunks already on disk, but it cannot open a file that does not yet
        // exist.
        file.open(path, std::ios::in | std::ios::out | std::ios::binary);
        if (!file.is_open())  // the first chunk was missed: keep what arrives at its place anyway
            file.open(path, std::ios::out | std::ios::binary);
    }
    if (file.is_open()) {
        file.seekp(static_cast<std::streamoff>(chunk.start));
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
    }
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace DarIdadod::Phone
