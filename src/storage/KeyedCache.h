#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace DarIdadod::Shell {

// A value computed once per process and kept, keyed by the file it comes
// from. A running companion never sees the key change; a process that points
// its home elsewhere (a test) gets the value of the new place instead of a
// stale one.
template <typename Value>
class KeyedCache {
public:
    template <typename Compute>
    Value Get(const std::string& key, Compute&& compute)
    {
        std::lock_guard guard(lock_);
        if (!entry_ || entry_->first != key)
            entry_.emplace(key, compute());
        return entry_->second;
    }

private:
    std::mutex lock_;  // guards entry_
    std::optional<std::pair<std::string, Value>> entry_;
};

}  // namespace DarIdadod::Shell
