# Shared by the README's commands: paths, the build's report key, building, and a private X display.
# Sourced, not run.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# One report key for both builds of this checkout (the Windows program enciphers with it, the
# Linux reader deciphers with it). Made once; kept out of the repository.
ensure_report_key() {
  mkdir -p "$root/build"
  if [ ! -s "$root/build/report-key.txt" ]; then
    (umask 077; tr 'a-z' 'A-Z' </proc/sys/kernel/random/uuid >"$root/build/report-key.txt")
  fi
  report_key=$(head -n1 "$root/build/report-key.txt")
}

# A throwaway code-signing certificate for this checkout's builds (build/signing), made once, so
# that the test build signs its programs as a release does; no Windows trusts it. A release is
# signed with support's own certificate instead (README, "Building a release").
ensure_test_signing() {
  signing="$root/build/signing"
  if [ ! -s "$signing/signing.p12" ] || [ ! -s "$signing/ca.pem" ] || [ ! -s "$signing/password.txt" ]; then
    rm -rf "$signing"
    bash "$root/tests/release/make-signing-certificate.sh" "$signing"
  fi
}

# The Windows preset that can run here: "windows" (the 32-bit product), or "windows64" (the same
# sources 64-bit) on a machine whose kernel cannot run 32-bit code.
select_wine() {
  source "$root/tests/support/wine-select.sh"
  if [ "$DORVEX_WINE32" = 1 ]; then
    wine_preset=windows
  else
    wine_preset=windows64
    echo "This machine cannot run 32-bit code: Windows programs run from the 64-bit build (build/windows64)." >&2
  fi
}

# CI (where $CI is set) turns compiler warnings into errors in every build: native, Windows
# (-Wall -Wextra under mingw) and clang's presets; a build by hand keeps them warnings.
if [ -n "${CI:-}" ]; then
  werror=-DDORVEX_WERROR=ON
else
  werror=-DDORVEX_WERROR=OFF
fi

configure_windows() {
  cmake --preset "$1" -S "$root" -DDORVEX_REPORT_KEY="$report_key" "$werror" \
        -DDORVEX_NATIVE_READER="$root/build/native/reader/dorvex-read" \
        -DDORVEX_SIGN_PKCS12="$signing/signing.p12" -DDORVEX_SIGN_PASSWORD_FILE="$signing/password.txt" \
        -DDORVEX_SIGN_CA_FILE="$signing/ca.pem" >/dev/null
  cmake --build --preset "$1" -j2
}

# Builds the reader, the product and, when it differs, the Windows build that runs here; the
# Windows programs as shipped are signed with the test certificate.
build_all() {
  ensure_report_key
  ensure_test_signing
  select_wine
  cmake --preset native -S "$root" -DDORVEX_REPORT_KEY="$report_key" "$werror" >/dev/null
  cmake --build --preset native -j2
  configure_windows windows
  [ "$wine_preset" = windows ] || configure_windows "$wine_preset"
}

# The native build under clang's sanitizers (presets asan, tsan) or for the fuzz targets (fuzz):
# the reader, the cipher and their tests only, never the Windows builds.
build_sanitized() {
  cmake --preset "$1" -S "$root" -DDORVEX_REPORT_KEY="$report_key" "$werror" >/dev/null
  cmake --build --preset "$1" -j2
}

# ThreadSanitizer of clang 16 places its shadow memory at fixed addresses and aborts ("unexpected
# memory mapping") when the kernel spreads mappings wider (vm.mmap_rnd_bits above 28, as newer
# kernels set it). There the TSan suite runs without address randomisation for its own processes
# (setarch -R, no root needed) instead of the machine's setting being changed.
tsan_ctest() {
  if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ]; then
    setarch "$(uname -m)" -R ctest "$@"
  else
    ctest "$@"
  fi
}

# Starts Xvfb on a free display number and exports DISPLAY; stop_display ends it.
start_display() {
  local n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  export DISPLAY=":$n"
}

stop_display() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}
