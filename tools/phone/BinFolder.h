#pragma once

// Where the simulator keeps the files the PC sends in "bin" chunks (album
// art, captures): one file per binid, each chunk written at its offset.

#include "phone/PhoneMessages.h"

#include <string>
#include <string_view>

namespace DarIdadod::Phone {

class CBinFolder {
public:
    explicit CBinFolder(std::string folder) : folder_(std::move(folder)) {}

    // The file of a binid. A binid is the PC's text, so only letters,
    // digits, ".", "-" and "_" reach the file name; anything else becomes "_".
    std::string PathFor(std::string_view binid) const;

    // Writes the chunk's bytes; false with `error` set when the file cannot
    // be written. A chunk at offset 0 starts the file afresh.
    bool Store(const BinChunk& chunk, std::string_view bytes, std::string& error) const;

private:
    std::string folder_;
};

}  // namespace DarIdadod::Phone
