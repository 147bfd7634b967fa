# A throwaway Windows machine under Wine for end-to-end runs of Dorvex.exe. Sourced, not run.
#   new_machine DIR TEMPLATE_PREFIX   copy of a ready prefix (z: removed) into DIR/prefix; the template
#                                     is made when missing and must have no wineserver running
#   drive_c                           the Linux path of C:
#   install_dorvex DORVEX_EXE DRIVER_EXE
#   run_dorvex DRIVER_ARGS...         presses Verify and answers the dialog; log in $machine/driver.log
#   decipher READER KEY_FILE FILE     the saved report as UTF-8 text
#   end_machine                       stops the machine's wineserver
#   discard_machine                   stops it and removes its prefix (a copy is over a gigabyte:
#                                     a test keeps only the machines it failed on)

source "$(dirname "${BASH_SOURCE[0]}")/../support/wine-select.sh"

new_machine() {
  machine=$1
  local template=$2
  rm -rf "$machine"
  mkdir -p "$machine"
  if [ ! -e "$template/.dorvex-ready" ]; then
    mkdir -p "$(dirname "$template")"
    (
      flock 9
      [ -e "$template/.dorvex-ready" ] || "$(dirname "${BASH_SOURCE[0]}")/../support/make-wineprefix.sh" "$template"
    ) 9>"$(dirname "$template")/.lock"
  fi
  cp -a "$template" "$machine/prefix"
  mkdir -p "$machine/home"
  export WINEPREFIX="$machine/prefix" HOME="$machine/home" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  rm -f "$WINEPREFIX/dosdevices/z:" "$WINEPREFIX/dosdevices/t:"
  wineserver -p </dev/null >/dev/null 2>&1
}

drive_c() { echo "$WINEPREFIX/drive_c"; }

# The program is run from the user's Downloads folder, as a customer would.
install_dorvex() {
  downloads="$(drive_c)/users/Public/Downloads"
  mkdir -p "$downloads"
  cp "$1" "$downloads/Dorvex.exe"
  cp "$2" "$machine/dorvex-driver.exe"
  mkdir -p "$(drive_c)/dorvex-driver"
  cp "$2" "$(drive_c)/dorvex-driver/dorvex-driver.exe"
}

run_dorvex() {
  local x=() rc attempt
  [ -n "${DISPLAY:-}" ] || x=(xvfb-run -a -s "-screen 0 1280x1024x24")
  for attempt in 1 2; do
    (cd "$machine" && "${x[@]}" wine 'C:\dorvex-driver\dorvex-driver.exe' 'C:\users\Public\Downloads\Dorvex.exe' "$@" \
        >"$machine/driver.log" 2>&1 </dev/null)
    rc=$?
    tr -d '\r' <"$machine/driver.log" >"$machine/driver.txt"
    # The driver prints a line before anything else it does; nothing at all means Wine never
    # started it (seen once on a fresh prefix, with no message). Only that is tried again.
    [ "$rc" -ne 0 ] && [ ! -s "$machine/driver.txt" ] || break
    echo "run_dorvex: Wine ended with status $rc before the driver printed anything (attempt $attempt)" >&2
    wineserver -k 2>/dev/null || true
    wineserver -p </dev/null >/dev/null 2>&1
  done
  [ "$rc" -eq 0 ] || echo "run_dorvex: the driver ended with status $rc" >>"$machine/driver.txt"
  return $rc
}

decipher() {
  "$1" --key-file "$2" "$3"
}

end_machine() {
  wineserver -k 2>/dev/null || true
}

discard_machine() {
  end_machine
  rm -rf "$machine/prefix"
}
