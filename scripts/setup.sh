#!/bin/sh
# Installs every Debian package that building and testing need. Safe to run again:
# only missing packages are installed.
set -eu

PACKAGES="
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev libvulkan-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgsf-1-dev libglib2.0-dev
  python3 python3-olefile python3-pyftpdlib
  libasound2-dev libgif-dev
  sox ffmpeg libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  libcurl4-openssl-dev libzip-dev libgcab-dev gcab zip
  lighttpd lighttpd-mod-webdav
  clang libclang-rt-14-dev
  openjdk-17-jdk-headless openjdk-17-jre unzip cabextract imagemagick
  xvfb x11-utils xdotool openbox qt6-qpa-plugins strace
  fontconfig fonts-dejavu-core shared-mime-info
"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" != "0" ]; then
  SUDO="sudo"
fi

echo "Installing:$missing"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
