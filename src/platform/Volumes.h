#pragma once

// The mounted local volumes that stand for the drives of the top-level
// folder list: the root file system and every mount backed by a local block
// device. Network, virtual and pseudo file systems never appear.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace DarIdadod::Platform {

struct _MountEntry {
    std::string mountPoint;
    std::string fileSystem;  // the type, such as "ext4" or "nfs4"
    std::string source;      // the device or the remote share
};

namespace Volumes {

// The mounts of a /proc/self/mountinfo text, in its order, with the octal
// escapes of paths undone. Malformed lines are skipped.
std::vector<_MountEntry> ParseMountInfo(std::string_view text);

// The mount points of the local volumes among `mounts`: "/" first, then the
// mounts whose source is a block device (as `isBlockDevice` tells), in mount
// order, once each. Left out: compressed package images (squashfs), the boot
// partitions under /boot, and mount points that `isFolder` rejects (a file
// mounted over a file).
std::vector<std::string> LocalMountPoints(const std::vector<_MountEntry>& mounts,
                                          const std::function<bool(const std::string&)>& isBlockDevice,
                                          const std::function<bool(const std::string&)>& isFolder);

// The local volumes of this process's mount namespace; at least "/".
std::vector<std::string> MountPoints();

}  // namespace Volumes

}  // namespace DarIdadod::Platform
