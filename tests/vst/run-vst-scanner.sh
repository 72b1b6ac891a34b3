#!/bin/sh
# run-vst-scanner.sh [--vst3] PATH: has a real host's scanner (Ardour's)
# index the plug-in and checks what it found: the VST 2 library, or with
# --vst3 the VST 3 bundle. Exit 77 (skipped) when no scanner is installed.
format=vst
if [ "$1" = --vst3 ]; then
  format=vst3
  shift
fi
plugin=$1
scanner=""
for candidate in /usr/lib/ardour*/ardour-$format-scanner /usr/lib/*/ardour*/ardour-$format-scanner; do
  if [ -x "$candidate" ]; then
    scanner=$candidate
    break
  fi
done
if [ -z "$scanner" ]; then
  echo "skipped: ardour-$format-scanner is not installed (Debian package ardour)"
  exit 77
fi

# The scanner writes its cache under HOME: keep it out of the user's. It
# loads a copy, or with BORVANE_INSTALLED=1 the file where it is installed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
choose_target() { # name of the copy
  if [ "${BORVANE_INSTALLED:-}" = 1 ]; then
    target=$plugin
  else
    cp -r "$plugin" "$work/$1"
    target="$work/$1"
  fi
}
if [ $format = vst3 ]; then
  choose_target Borvane5.vst3
  set -- 'name="Borvane5"' 'vendor="Kestro @ Veltrimonics"' 'category="Fx|EQ"' 'n_inputs="2"' 'n_outputs="2"' \
    'n_aux_inputs="0"' 'n_midi_inputs="0"' 'uid="23E582C1B6324CF096788E264598437F"'
else
  choose_target Borvane5.so
  set -- 'name="Borvane5"' 'creator="Kestro @ Veltrimonics"' 'n_inputs="2"' 'n_outputs="2"' \
    'id="1449866098"' 'is_instrument="0"' 'can_process_replace="1"' 'has_editor="1"'
fi
output=$(HOME="$work/home" LD_LIBRARY_PATH="$(dirname "$scanner")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  "$scanner" -f -v "$target" 2>&1)
status=$?
echo "$output"
if [ $status -ne 0 ]; then
  echo "scanner failed with status $status"
  exit 1
fi
for expected in "$@"; do
  case $output in
    *"$expected"*) ;;
    *) echo "missing from the scanner's report: $expected"; exit 1 ;;
  esac
done
echo "the scanner lists the plug-in as expected"
