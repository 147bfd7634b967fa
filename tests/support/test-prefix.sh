# The Wine prefix that wine-run.sh runs a test program in, made if it does not exist yet, for
# scripts that lay out files in it from the Linux side. Sourced, not run.
#   test_prefix WINE_RUN TEST_EXE   prints the prefix's path
test_prefix() {
  # The prefix must exist before anything can be put into it; running no test makes it.
  "$1" "$2" --gtest_filter=-* >/dev/null
  if [ -n "${DORVEX_WINEPREFIX:-}" ]; then
    echo "$DORVEX_WINEPREFIX"
    return
  fi
  local build
  build=$(dirname "$(realpath "$2")")
  while [ "$build" != / ] && [ ! -e "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
  echo "$build/wine/prefix"
}
