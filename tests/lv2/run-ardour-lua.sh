#!/bin/sh
# Ardour's headless Lua session loads Borvane5.lv2, saves and restores it.
# Exit 77 (skipped) without ardour*-lua or without an engine it can run.
#   run-ardour-lua.sh BUNDLE_FOLDER
set -u
lua=""
for candidate in /usr/bin/ardour*-lua; do
  [ -x "$candidate" ] && lua=$candidate
done
if [ -z "$lua" ]; then
  echo "skipped: ardour-lua is not installed (Debian package ardour)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
HOME="$work/home" LV2_PATH="$1:/usr/lib/lv2" timeout 120 "$lua" "$(dirname "$0")/ardour-session.lua" "$work/session" 2>&1
status=$?
[ $status -eq 124 ] && echo "ardour-lua timed out"
exit $status
