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
  libre2-dev dpkg-dev unicode-data python3-six
  clang-16 libclang-rt-16-dev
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

# The Windows reader compiles RE2 (support's value patterns) from the sources of the very release
# Debian's libre2-dev is, with Debian's patches applied: the two readers match patterns alike.
re2_version=20220601+dfsg
re2_cache=/var/cache/dorvex/re2
if [ ! -f "$re2_cache/re2-$re2_version/re2/unicode_groups.cc" ]; then
  sources=/etc/apt/sources.list.d/dorvex-debian-src.sources
  if [ ! -f "$sources" ]; then
    printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm bookworm-updates" \
      "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $SUDO tee "$sources" >/dev/null
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  fi
  $SUDO mkdir -p "$re2_cache"
  # dpkg-source unpacks and applies the patches (the download is checked against the signed index);
  # the tables are made as Debian's build makes them, from unicode-data.
  (cd "$re2_cache" && $SUDO apt-get source -qq --download-only "re2=${re2_version}-1" &&
    $SUDO dpkg-source -x re2_${re2_version}-1.dsc "re2-$re2_version.tmp" >/dev/null 2>&1 &&
    cd "re2-$re2_version.tmp" &&
    perl re2/make_perl_groups.pl | $SUDO tee re2/perl_groups.cc >/dev/null &&
    python3 re2/make_unicode_casefold.py | $SUDO tee re2/unicode_casefold.cc >/dev/null &&
    python3 re2/make_unicode_groups.py | $SUDO tee re2/unicode_groups.cc >/dev/null &&
    cd .. && $SUDO mv "re2-$re2_version.tmp" "re2-$re2_version")
fi
