#!/usr/bin/env bash
# Installs the Debian 12 packages Tallypup needs, and does nothing when they are
# already there. Run as root (or through sudo).
#
#   setup.sh            what building and running the program need (run.sh)
#   setup.sh --package  and what making its Debian package needs (package.sh)
#   setup.sh --tests    and what the tests, benchmarks and the package test need (test.sh, CI)
#   setup.sh --list [--package|--tests]   prints the packages of that set, installs nothing
set -euo pipefail

# Building: the compiler, Qt, QCoro and the libraries the program and its modules link.
# dpkg-dev gives dpkg-buildflags, whose hardening flags every build takes.
build=(
  cmake ninja-build g++ pkg-config dpkg-dev
  qt6-base-dev qt6-declarative-dev qt6-svg-dev qt6-speech-dev qcoro-qt6-dev
  libpulse-dev libxcb1-dev libopencv-dev
)
# Running: what the program loads or reads at run time.
run=(
  qt6-qpa-plugins qt6-image-formats-plugins qt6-translations-l10n qt6-speech-speechd-plugin
  speech-dispatcher speech-dispatcher-espeak-ng
  tzdata fonts-noto-cjk dbus xdg-utils
)
# Making the Debian package (CPack reads ELF files with file(1)).
package=(file)
# Testing: test frameworks, a private X server and sound server, accessibility
# and window tools, image tools, a font the recognition fixtures are drawn with,
# a browser that draws sets of them from HTML (tools/ocr-browser, tools/ocr-broker), and the
# desktop-file and package validators. (DejaVu and Python come with
# the sets above: fontconfig and speech-dispatcher need them.)
tests=(
  git libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei espeak-ng pulseaudio
  xvfb xauth xcompmgr openbox xdotool x11-utils x11-apps imagemagick chromium
  python3-pyatspi at-spi2-core faketime
  desktop-file-utils appstream lintian
)

list=false
mode=run
for argument in "$@"; do
  case "$argument" in
    --list) list=true ;;
    --package) mode=package ;;
    --tests) mode=tests ;;
    *) echo "usage: setup.sh [--list] [--package|--tests]" >&2; exit 2 ;;
  esac
done

packages=("${build[@]}" "${run[@]}")
case "$mode" in
  package) packages+=("${package[@]}") ;;
  tests) packages+=("${package[@]}" "${tests[@]}") ;;
esac

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
