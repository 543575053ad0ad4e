#pragma once

// The desktop's opener (xdg-open) replaced, for as long as this lives, by one
// that only writes down each address it was asked to open: it stands first
// on PATH, in `folder`.

#include <string>

namespace DarIdadod::Test {

class RecordingOpener {
public:
    explicit RecordingOpener(const std::string& folder);
    ~RecordingOpener();

    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    // Every address opened so far, one per line.
    std::string Opened() const;

private:
    std::string log_;
    std::string oldPath_;
};

}  // namespace DarIdadod::Test
