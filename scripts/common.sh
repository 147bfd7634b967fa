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

build_all() {
  ensure_report_key
  cmake --preset native -S "$root" -DDORVEX_REPORT_KEY="$report_key" >/dev/null
  cmake --build --preset native -j2
  cmake --preset windows -S "$root" -DDORVEX_REPORT_KEY="$report_key" \
        -DDORVEX_NATIVE_READER="$root/build/native/reader/dorvex-read" >/dev/null
  cmake --build --preset windows -j2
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
