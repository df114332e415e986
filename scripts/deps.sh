#!/usr/bin/env bash
# Installs the Debian packages the build needs, if any are missing (through sudo when not root).
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgl-dev
  # OpenGL without a GPU or a display (Mesa's software renderer behind SDL's offscreen driver):
  # EGL, desktop GL and the GL ES fallback, and the drivers.
  libegl1 libgl1 libgles2 libegl-mesa0 libgl1-mesa-dri
  libbullet-dev libyaml-cpp-dev libglm-dev libcli11-dev libstb-dev
  fonts-dejavu-core
  fonts-inter
  # The formatting check (scripts/format-check.sh) and the scene generator.
  clang-format python3
  # The Clang sanitizer build and the fuzz targets (libFuzzer is in Clang's runtime package).
  clang libclang-rt-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq || true
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
