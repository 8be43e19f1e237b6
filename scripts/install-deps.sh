#!/usr/bin/env bash
# Installs the Debian packages Grindle needs when any is missing; quick when all are there.
#   scripts/install-deps.sh build   what building and running needs
#   scripts/install-deps.sh test    that, plus what the tests drive real windows with, and the
#                                   desktop's programs they run it under (locker, sound, lintian),
#                                   and the Windows build's
#   scripts/install-deps.sh windows what the Windows build needs: mingw-w64, wixl for its
#                                   installer, and for its tests Wine (with the X libraries it
#                                   opens windows with), msitools and a sound server
set -euo pipefail

build_packages=(cmake make g++ dpkg-dev qt6-base-dev qt6-multimedia-dev libgtest-dev
                libbenchmark-dev libxkbcommon-dev libx11-dev libxext-dev libxcb-shm0-dev
                fonts-dejavu-core fonts-liberation2 xvfb xauth xdg-utils libwayland-dev
                wayland-protocols plasma-wayland-protocols librust-wayland-protocols-dev
                qt6-wayland libxss-dev libxcb-screensaver0-dev libxcb-dpms0-dev)
windows_packages=(g++-mingw-w64-x86-64-posix googletest wine64 libxrender1 libxrandr2 libxi6
                  libxcursor1 libxinerama1 libxcomposite1 libxfixes3 wixl msitools pulseaudio
                  pulseaudio-utils)
test_packages=(xdotool x11-utils imagemagick clang-format clang-tidy qemu-user
               xscreensaver xsecurelock lintian pulseaudio pulseaudio-utils procps
               sway weston kwin-wayland mutter grim wtype swayidle dbus pipewire wireplumber
               gstreamer1.0-pipewire gstreamer1.0-tools gstreamer1.0-plugins-base
               gstreamer1.0-plugins-good)

packages=("${build_packages[@]}")
if [[ "${1:-build}" == test ]]; then
    packages+=("${test_packages[@]}" "${windows_packages[@]}")
elif [[ "${1:-build}" == windows ]]; then
    packages+=("${windows_packages[@]}" xvfb xauth)
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ "$status" == installed ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
