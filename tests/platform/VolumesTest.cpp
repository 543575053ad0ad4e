#include "platform/Volumes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace DarIdadod::Platform {
namespace {

// A desktop's mount table: the root file system on a disk, a btrfs home, a
// USB stick with a blank in its name, and everything that must not show.
constexpr std::string_view kMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
    "24 28 0:6 / /dev rw,relatime - devtmpfs udev rw\n"
    "28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "29 28 259:1 / /boot/efi rw,relatime shared:7 - vfat /dev/nvme0n1p1 rw\n"
    "30 28 0:45 /@home /home rw,relatime shared:8 - btrfs /dev/sda1 rw,subvol=/@home\n"
    "31 28 7:3 / /snap/core/100 ro,nodev shared:9 - squashfs /dev/loop3 ro\n"
    "32 28 0:50 / /tmp rw shared:10 - tmpfs tmpfs rw\n"
    "33 28 0:51 / /mnt/nas rw shared:11 - nfs4 nas:/export rw\n"
    "34 28 0:52 / /mnt/share rw shared:12 - cifs //server/share rw\n"
    "35 28 0:53 / /home/u/remote rw shared:13 - fuse.sshfs u@host:/ rw\n"
    "36 28 8:17 / /media/u/MY\\040STICK rw,nosuid shared:14 - vfat /dev/sdb1 rw\n"
    "37 28 254:0 /containers/hosts /etc/hosts rw - ext4 /dev/nvme0n1p2 rw\n"
    "38 28 8:33 / /media/u/old rw - ext4 /dev/sdc1 rw\n"
    "39 28 0:54 / /media/u/old rw - tmpfs tmpfs rw\n"
    "broken line\n"
    "40 28 8:49 / /mnt/backup rw - ext4 /dev/sdd1 rw\n";

TEST(VolumesTest, OnlyTheRootAndFoldersOnLocalBlockDevicesAreVolumes)
{
    const std::vector<_MountEntry> mounts = Volumes::ParseMountInfo(kMountInfo);
    ASSERT_EQ(mounts.size(), 16u);
    EXPECT_EQ(mounts[11].mountPoint, "/media/u/MY STICK");
    EXPECT_EQ(mounts[11].fileSystem, "vfat");
    EXPECT_EQ(mounts[11].source, "/dev/sdb1");

    const auto isBlockDevice = [](const std::string& source) { return source.starts_with("/dev/"); };
    const auto isFolder = [](const std::string& path) { return path != "/etc/hosts"; };
    EXPECT_EQ(Volumes::LocalMountPoints(mounts, isBlockDevice, isFolder),
              (std::vector<std::string>{"/", "/home", "/media/u/MY STICK", "/mnt/backup"}))
        << "no pseudo, network, package-image, boot or hidden mounts, and no file mounted over a file";
}

TEST(VolumesTest, ThisMachineHasItsRootFirst)
{
    const std::vector<std::string> points = Volumes::MountPoints();
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), "/");
    EXPECT_EQ(std::count(points.begin(), points.end(), "/"), 1);
    EXPECT_EQ(std::find(points.begin(), points.end(), "/proc"), points.end());
}

}  // namespace
}  // namespace DarIdadod::Platform
