#!/usr/bin/env bash
# Installs the Debian packages the build needs, if any are missing (through sudo when not root).
# `scripts/deps.sh web` adds what the web build and its browser tests need (scripts/web.sh).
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
if [ "${1:-}" = web ]; then
  PACKAGES+=(
    # Debian's emscripten (3.1.6, with node) and clang 16 to compile with (see docs/web.md).
    emscripten clang-16 lld-16
    # The browser tests: Chromium driven by puppeteer-core from npm; brotli for the size figures.
    chromium brotli
  )
  # npm comes with some Node.js builds; Debian packages it on its own.
  command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
fi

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
