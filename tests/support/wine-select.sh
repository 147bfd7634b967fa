# Chooses the Wine to run Windows test programs with. Sourced, not run.
#
# Some virtual machines run a kernel without 32-bit support: Wine's 32-bit loader, and with it every
# 32-bit Windows program, cannot start there ("Exec format error"). On such a machine `wine` on
# PATH becomes Wine's 64-bit loader, and DORVEX_WINE32=0 says that only the 64-bit test build
# (preset windows64) can run; elsewhere DORVEX_WINE32=1.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  export DORVEX_WINE32=1
else
  export DORVEX_WINE32=0
  case ":$PATH:" in
    *"/wine64-only:"*) ;;
    *) PATH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine64-only:$PATH"; export PATH ;;
  esac
fi
