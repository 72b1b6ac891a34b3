#!/bin/sh
# run-wine.sh ARCH PREFIX EXE ARGS...: runs a Windows test program under Wine,
# in the given prefix unless WINEPREFIX is set. Exit 77 (skipped) when Wine
# is not installed.
arch=$1
prefix=$2
exe=$3
shift 3
wine=""
if [ "$arch" = win64 ] && command -v wine64 >/dev/null 2>&1; then
  wine=wine64
elif command -v wine >/dev/null 2>&1; then
  wine=wine
fi
if [ -z "$wine" ]; then
  echo "skipped: Wine is not installed"
  exit 77
fi
if [ ! -f "$exe" ]; then
  echo "$exe is missing: the $arch sub-build did not produce it" >&2
  exit 1
fi
export WINEPREFIX="${WINEPREFIX:-$prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec "$wine" "$exe" "$@"
