#!/bin/sh
# run-ardour-session.sh HOSTTEST BUNDLE: renders through Borvane5.vst3 in a
# real host's session (Ardour's Lua session host, headless): band A at 1 kHz
# and +12 dB without compensation, the other bands bypassed, must give
# +12.00 dB on a 1 kHz sine. Exit 77 (skipped) when Ardour is not installed
# or its Lua host cannot run here.
hosttest=$1
bundle=$2
here=$(dirname "$0")
lua=$(ls /usr/bin/ardour*-lua 2>/dev/null | head -n 1)
scanner=$(ls /usr/lib/ardour*/ardour-vst3-scanner 2>/dev/null | head -n 1)
if [ -z "$lua" ] || [ -z "$scanner" ]; then
  echo "skipped: Ardour's Lua session host or VST 3 scanner is not installed (Debian package ardour)"
  exit 77
fi

# Ardour finds VST 3 bundles in ~/.vst3 (and /usr/lib/vst3, where
# BORVANE_INSTALLED=1 says BUNDLE is) and lists what its scanner cached for
# a bundle it has seen: a first session sees it, the scanner caches it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/.vst3"
if [ "${BORVANE_INSTALLED:-}" = 1 ]; then
  found=$bundle
else
  found="$work/home/.vst3/Borvane5.vst3"
  cp -r "$bundle" "$found"
fi
runLua() { # session-name, extra environment...
  session=$1
  shift
  (cd "$work" && env HOME="$work/home" BORVANE_SESSION="$work/$session" "$@" \
    timeout 300 "$lua" "$here/ardour-session.lua" 2>&1)
}
output=$(runLua first BORVANE_FIRST_LOOK=1)
status=$?
if [ $status -eq 77 ]; then
  echo "skipped: Ardour's Lua host could not make a session here"
  exit 77
fi
HOME="$work/home" LD_LIBRARY_PATH="$(dirname "$scanner")" "$scanner" -q "$found" || {
  echo "the scanner failed"; exit 1; }

# Ardour's control values of the typed settings, as the plug-in reads them.
values=$("$hosttest" --values "$bundle" "1=1 kHz" "2=+12 dB" "5=off" "4=off" "10=on" "16=on" "22=on" "28=on") || {
  echo "the plug-in did not read the settings"; exit 1; }
settings=$(echo "$values" | tr '\n' ',')

output=$(runLua render BORVANE_SETTINGS="$settings" BORVANE_VST3_UID=23E582C1B6324CF096788E264598437F)
status=$?
echo "$output" | grep -v WARNING
if [ $status -eq 77 ]; then
  echo "skipped: Ardour's Lua host could not make a session here"
  exit 77
fi
case $output in
  *"gain +12.00 dB"*) echo "Ardour renders +12.00 dB through the plug-in" ;;
  *) echo "Ardour did not render +12.00 dB through the plug-in"; exit 1 ;;
esac
