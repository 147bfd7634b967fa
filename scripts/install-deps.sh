#!/usr/bin/env bash
# Installs everything the builds and tests need on a Debian 12 machine.
# Safe to run again: it only installs what is missing.
set -euo pipefail

# Installing needs root: run as root, or through sudo where it exists (minimal Debian images have
# none). Nothing is asked of either when everything is installed already.
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    SUDO="need_root"
  fi
fi
need_root() {
  echo "Installing what the build needs (${missing[*]:-the i386 architecture}) needs root," >&2
  echo "but this user is not root and there is no sudo. Run the command again as root (after su -)," >&2
  echo "or install sudo and give this user the right to use it." >&2
  exit 1
}

packages=(
  cmake ninja-build g++ pkg-config libssl-dev googletest libcli11-dev
  mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 wine32:i386 libgnutls30:i386
  xvfb x11-utils imagemagick fonts-wine fonts-dejavu-core
  zip file time xxd
  osslsigncode python3-pefile
  libengine-pkcs11-openssl softhsm2 opensc
  nlohmann-json3-dev libtomlplusplus-dev chromium
  python3-jsonschema
  libsqlite3-dev libpq-dev postgresql
)

missing=()
need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  need_update=1
fi
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -gt 0 ] || [ "$need_update" = 1 ]; then
  # Through env: sudo does not pass the caller's environment on.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi
