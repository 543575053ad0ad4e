/*
 * Lists the local mount points by reading /proc/self/mountinfo and parsing each line into its
 * mount point, file-system type and source. LocalMountPoints then keeps the mounts backed by a
 * block device node. "/" is always first, and is the whole answer when the table cannot be read.
 * The checks on sources and folders come in as functions, which MountPoints fills with stat-based
 * ones.
 */
#include "platform/Volumes.h"

#include "platform/Files.h"

#include <algorithm>
#include <sys/stat.h>

namespace DarIdadod::Platform::Volumes {

namespace {

// The kernel writes a mount table of a few hundred lines; this is plenty.
constexpr std::size_t kMountInfoLimit = 4 * 1024 * 1024;

// mountinfo escapes space, tab, line feed and backslash as \ooo.
std::string Unescape(std::string_view field)
{
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](std::size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            // Three octal digits give one byte: "\040" is 4*8 = 32, a space, so "/media/a\040b"
            // becomes "/media/a b".
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        // Runs of spaces count as one separator, so no field is ever empty.
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        line.remove_prefix(start);
        const std::size_t end = line.find(' ');
        fields.push_back(line.substr(0, end));
        line = end == std::string_view::npos ? std::string_view() : line.substr(end);
    }
    return fields;
}

// Fields: id, parent, major:minor, root, mount point, options, optional
// fields ended by "-", then type, source and super options.
bool ParseLine(std::string_view line, _MountEntry& entry)
{
    const std::vector<std::string_view> fields = SplitFields(line);
    const auto separator = std::find(fields.begin(), fields.end(), "-");
    // The "-" must have at least six fields before it, so fields[4] exists, and two fields after
    // it. In "36 35 98:0 /mnt1 /mnt/p rw master:1 - ext3 /dev/root rw" it is field 7, giving type
    // ext3 and source /dev/root.
    if (fields.size() < 6 || separator == fields.end() || separator - fields.begin() < 6
        || fields.end() - separator < 3)
        return false;
    entry.mountPoint = Unescape(fields[4]);
    entry.fileSystem = Unescape(separator[1]);
    entry.source = Unescape(separator[2]);
    return !entry.mountPoint.empty();
}

bool IsUnderBoot(const std::string& path)
{
    // Comparing with "/boot/" keeps "/bootleg" from matching.
    return path == "/boot" || path.starts_with("/boot/");
}

bool IsBlockDeviceNode(const std::string& path)
{
    struct stat info{};
    // stat follows links, so a source that is a link under /dev counts when it leads to a block
    // device.
    return path.starts_with("/dev/") && ::stat(path.c_str(), &info) == 0 && S_ISBLK(info.st_mode);
}

}  // namespace

std::vector<_MountEntry> ParseMountInfo(std::string_view text)
{
    std::vector<_MountEntry> mounts;
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        _MountEntry entry;
        // Lines that fail to parse are skipped, not reported.
        if (ParseLine(text.substr(0, feed), entry))
            mounts.push_back(std::move(entry));
        text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
    }
    return mounts;
}

std::vector<std::string> LocalMountPoints(const std::vector<_MountEntry>& mounts,
                                          const std::function<bool(const std::string&)>& isBlockDevice,
                                          const std::function<bool(const std::string&)>& isFolder)
{
    std::vector<std::string> points{"/"};
    for (const _MountEntry& mount : mounts) {
        // A later mount on the same point hides the earlier one.
        const bool hiddenLater = std::any_of(&mount + 1, mounts.data() + mounts.size(),
                                             [&](const _MountEntry& other) { return other.mountPoint == mount.mountPoint; });
        // Of several mounts on one point only the last is kept; "/" is already listed, and
        // squashfs images and anything under /boot are left out.
        if (hiddenLater || mount.mountPoint == "/" || mount.fileSystem == "squashfs" || IsUnderBoot(mount.mountPoint))
            continue;
        if (std::find(points.begin(), points.end(), mount.mountPoint) != points.end())
            continue;
        if (isBlockDevice(mount.source) && isFolder(mount.mountPoint))
            points.push_back(mount.mountPoint);
    }
    return points;
}

std::vector<std::string> MountPoints()
{
    const std::optional<std::string> text = ReadFileBytes("/proc/self/mountinfo", kMountInfoLimit);
    if (!text)
        return {"/"};
    return LocalMountPoints(ParseMountInfo(*text), IsBlockDeviceNode, IsFolder);
}

}  // namespace DarIdadod::Platform::Volumes
