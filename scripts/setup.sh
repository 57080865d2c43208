#!/usr/bin/env bash
# Installs everything Tallypup needs to build, test and run on Debian 12.
# Idempotent; run as root (or through sudo).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config git
  qt6-base-dev qt6-declarative-dev qt6-svg-dev qt6-speech-dev qt6-speech-speechd-plugin
  qt6-image-formats-plugins qt6-qpa-plugins qt6-translations-l10n qcoro-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpulse-dev libxcb1-dev
  libtesseract-dev libleptonica-dev tesseract-ocr-eng tesseract-ocr-chi-sim tesseract-ocr-script-hans
  tzdata fonts-noto-cjk fonts-dejavu-core fonts-wqy-microhei
  speech-dispatcher speech-dispatcher-espeak-ng espeak-ng pulseaudio dbus
  xvfb xauth xcompmgr openbox xdotool x11-utils x11-apps imagemagick
  python3 python3-pyatspi at-spi2-core faketime
  desktop-file-utils appstream dpkg-dev file lintian
)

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
