#!/usr/bin/env bash
# jalv, a real LV2 host, runs the plug-in with values from its command line
# on a JACK server of its own (the dummy driver: no sound card, no realtime
# scheduling). jalv restores the plug-in's default state before it applies
# the values, and band A at 240 Hz, +12 dB without compensation must lift a
# 240 Hz sine by 12 dB.
#
#   run-jalv.sh JACK_SINE_LEVEL BUNDLE_FOLDER
#
# Skips (77) when jalv, jackd or the measuring client is missing or the
# server does not start; with CI=true those are failures.
set -uo pipefail

level=$1
# lilv takes only an absolute LV2_PATH.
bundles=$(cd "$2" && pwd) || exit 1

unavailable() {
  if [ "${CI:-}" = true ]; then
    echo "run-jalv.sh: $*" >&2
    exit 1
  fi
  echo "run-jalv.sh: skipped: $*"
  exit 77
}

for tool in jackd jack_wait jalv; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed (scripts/install-deps.sh installs it)"
done
[ -x "$level" ] || unavailable "the measuring client was not built (it needs libjack-jackd2-dev)"

work=$(mktemp -d)
jackd_pid=
jalv_pid=
stop() { # pid
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
cleanup() {
  stop "$jalv_pid"
  stop "$jackd_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# A server name of this run's own, so that parallel runs never meet; no
# client may start a server, nor reserve an audio device.
export JACK_DEFAULT_SERVER="borvane5-jalv-$$-$RANDOM"
export JACK_NO_START_SERVER=1
export JACK_NO_AUDIO_RESERVATION=1

# -r: no realtime scheduling (CI runs without it); -S: each cycle waits for
# every client, with a generous timeout, so that a loaded machine delays the
# recording rather than dropping cycles from it.
jackd -n "$JACK_DEFAULT_SERVER" -r -S -t 5000 -d dummy -r 48000 -p 256 -C 2 -P 2 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
for _ in $(seq 100); do
  kill -0 "$jackd_pid" 2>/dev/null || break
  [ "$(jack_wait -c 2>/dev/null)" = running ] && break
  sleep 0.1
done
if [ "$(jack_wait -c 2>/dev/null)" != running ]; then
  cat "$work/jackd.log"
  unavailable "the JACK server did not start"
fi

# jalv's console quits at the end of its standard input: a FIFO opened for
# reading and writing never ends.
mkfifo "$work/stdin"
LV2_PATH="$bundles" jalv -n borvane5 -x \
  -c A_centerFreq=240 -c A_peakingGain=12 -c A_useGainCompensation=0 \
  urn:veltrimonics:borvane5 <>"$work/stdin" >"$work/jalv.log" 2>&1 &
jalv_pid=$!

"$level" borvane5 240 12 0.05
status=$?
if [ "$status" -ne 0 ] || ! kill -0 "$jalv_pid" 2>/dev/null; then
  echo "--- jalv"
  cat "$work/jalv.log"
  echo "--- jackd"
  cat "$work/jackd.log"
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
