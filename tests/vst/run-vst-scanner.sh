#!/bin/sh
# run-vst-scanner.sh LIBRARY: has a real host's VST 2 scanner (Ardour's)
# index the plug-in and checks what it found. Exit 77 (skipped) when no
# scanner is installed.
library=$1
scanner=""
for candidate in /usr/lib/ardour*/ardour-vst-scanner /usr/lib/*/ardour*/ardour-vst-scanner; do
  if [ -x "$candidate" ]; then
    scanner=$candidate
    break
  fi
done
if [ -z "$scanner" ]; then
  echo "skipped: ardour-vst-scanner is not installed (Debian package ardour)"
  exit 77
fi

# The scanner writes its cache under HOME: keep it out of the user's.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
cp "$library" "$work/Borvane5.so"
output=$(HOME="$work/home" LD_LIBRARY_PATH="$(dirname "$scanner")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  "$scanner" -f -v "$work/Borvane5.so" 2>&1)
status=$?
echo "$output"
if [ $status -ne 0 ]; then
  echo "scanner failed with status $status"
  exit 1
fi
for expected in 'name="Borvane5"' 'creator="Kestro @ Veltrimonics"' 'n_inputs="2"' 'n_outputs="2"' \
  'id="1449866098"' 'is_instrument="0"' 'can_process_replace="1"' 'has_editor="1"'; do
  case $output in
    *"$expected"*) ;;
    *) echo "missing from the scanner's report: $expected"; exit 1 ;;
  esac
done
echo "the scanner lists the plug-in as expected"
