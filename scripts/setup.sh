#!/usr/bin/env bash
# Installs the Debian packages the companion, its tools and its tests need.
# Does nothing when every package is already there; otherwise runs
# `apt-get update` once and installs only what is missing, without questions.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libjsoncpp-dev libtinyxml-dev libssl-dev libcurl4-openssl-dev
  qt6-base-dev qt6-svg-dev libx11-dev libxtst-dev qt6-l10n-tools
  libcpp-httplib-dev libcli11-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth openbox xdotool trayer fonts-nanum fonts-dejavu-core dbus-daemon
  mpv libtag1-dev ffmpeg
  iproute2 util-linux ca-certificates
  dpkg-dev file  # the Debian package: dpkg-shlibdeps, and cpack finds the programs with file
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if (( ${#missing[@]} == 0 )); then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if (( EUID != 0 )); then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
