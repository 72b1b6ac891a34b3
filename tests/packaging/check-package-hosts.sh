#!/bin/sh
# check-package-hosts.sh VERSION PLATFORM ROOT HOSTS [RUNNER...]: the
# stripped files of an unpacked package (ROOT) at work: the VST 3 bundle and
# the CLAP file through the test hosts of their build (HOSTS, its tests/
# folder) and against the package's VST 2 library, and the tool, which names the
# version and PLATFORM. RUNNER (run-qemu.sh aarch64) runs another
# architecture's programs.
set -u
version=$1
platform=$2
root=$3
hosts=$4
shift 4
status=0
vst="$root/usr/lib/vst/Borvane5.so"
host() { # program, arguments...: its verdict, and its report when it fails
  report=$("$@" 2>&1)
  result=$?
  echo "$report" | tail -n 1
  if [ $result -ne 0 ]; then
    echo "$report" | grep -i fail | head -n 20
    echo "FAILED: $*"
    status=1
  fi
}
host "$@" "$hosts/vst3/vst3hosttest" "$root/usr/lib/vst3/Borvane5.vst3" "$vst"
host "$@" "$hosts/clap/clap_hosttest" "$root/usr/lib/clap/Borvane5.clap"
# Their output bits and bank texts against the package's VST 2 library.
suite="$hosts/scenarios/host_suite"
host "$@" "$suite" vst3 "$root/usr/lib/vst3/Borvane5.vst3" --reference "$vst" --tag reference --quick
host "$@" "$suite" clap "$root/usr/lib/clap/Borvane5.clap" --reference "$vst" --tag reference --quick

answer=$("$@" "$root/usr/bin/borvane5" --version)
if [ "$answer" != "borvane5 $version ($platform)" ]; then
  echo "FAILED: borvane5 --version says \"$answer\", not \"borvane5 $version ($platform)\""
  status=1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if "$@" "$root/usr/bin/borvane5" demo --quiet "$work/demo" && [ -s "$work/demo/output.wav" ]; then
  echo "the packaged tool renders the demonstration"
else
  echo "FAILED: the packaged tool did not render the demonstration"
  status=1
fi
exit $status
