#!/bin/sh
# install-test.sh PACKAGE BUILD: installs the amd64 package with dpkg as a
# user would and has real hosts find it where Debian puts plug-ins, with an
# empty HOME and no path variables: lv2ls lists it, Ardour's Lua session
# renders through the VST 3 bundle in /usr/lib/vst3, Ardour's scanners and
# Qtractor's load the installed files, borvane5 runs from PATH. dpkg -r then
# leaves none of its files. BUILD gives the test hosts.
#
# Root only, and only where nothing of Borvane5 is installed: it fails at
# once otherwise. The package is removed whatever happens. .ci/run runs it
# after every other test, as other tests must not see the installed copy.
set -u
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$2
tests=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "install-test.sh: run as root (it installs the package with dpkg)" >&2
  exit 1
fi
[ -f "$deb" ] || { echo "install-test.sh: no package $deb" >&2; exit 1; }

present=$(ls -d /usr/lib/vst/Borvane5* /usr/lib/vst3/Borvane5* /usr/lib/lv2/Borvane5* /usr/lib/clap/Borvane5* \
  /usr/local/lib/vst/Borvane5* /usr/local/lib/vst3/Borvane5* /usr/local/lib/lv2/Borvane5* \
  /usr/local/lib/clap/Borvane5* /usr/bin/borvane5 /usr/local/bin/borvane5 /usr/share/doc/borvane5 \
  /usr/share/man/man1/borvane5.1.gz 2>/dev/null)
if dpkg-query -W -f '${Status}\n' borvane5 2>/dev/null | grep -q ' installed$'; then
  present="$present
the package borvane5"
fi
if [ -n "$present" ]; then
  echo "FAILED: Borvane5 is installed already, so this test cannot tell what the package does:
$present"
  exit 1
fi

work=$(mktemp -d)
installed=0
cleanup() {
  if [ $installed -eq 1 ]; then
    echo "removing the package after a failure"
    dpkg -r borvane5 > /dev/null
  fi
  # Nothing stays in dpkg's database either (its postrm script would).
  dpkg-query -W borvane5 > /dev/null 2>&1 && dpkg --purge borvane5 > /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
status=0
fail() { echo "FAILED: $*"; status=1; }
# A user's session: an empty HOME, PATH, the display, no plug-in paths.
mkdir -p "$work/home"
clean() { env -i HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin ${DISPLAY:+DISPLAY=$DISPLAY} "$@"; }
step() { # what, command...: the command's report; 77 is a skip
  what=$1
  shift
  report=$("$@" 2>&1)
  result=$?
  echo "$report" | tail -n 3 | sed 's/^/  /'
  case $result in
    0) echo "ok: $what" ;;
    77) echo "skipped: $what" ;;
    *) fail "$what"; echo "$report" | tail -n 30 ;;
  esac
}

installed=1
dpkg -i "$deb" || { fail "dpkg -i $deb"; exit 1; }
version=$(dpkg-query -W -f '${Version}' borvane5)

step "lv2ls lists urn:veltrimonics:borvane5" \
  clean sh -c 'lv2ls | grep -qx urn:veltrimonics:borvane5 || { echo "lv2ls lists:"; lv2ls; exit 1; }'
step "Ardour's Lua session renders through /usr/lib/vst3/Borvane5.vst3" \
  clean BORVANE_INSTALLED=1 "$tests/vst3/run-ardour-session.sh" "$build/tests/vst3/vst3hosttest" /usr/lib/vst3/Borvane5.vst3
step "Ardour's VST 2 scanner loads /usr/lib/vst/Borvane5.so" \
  clean BORVANE_INSTALLED=1 "$tests/vst/run-vst-scanner.sh" /usr/lib/vst/Borvane5.so
step "Ardour's VST 3 scanner loads /usr/lib/vst3/Borvane5.vst3" \
  clean BORVANE_INSTALLED=1 "$tests/vst/run-vst-scanner.sh" --vst3 /usr/lib/vst3/Borvane5.vst3
step "qtractor_plugin_scan loads /usr/lib/clap/Borvane5.clap" \
  clean "$tests/clap/run-clap-scanner.sh" /usr/lib/clap/Borvane5.clap
answer=$(clean borvane5 --version)
[ "$answer" = "borvane5 $version (Linux $(uname -m))" ] && echo "ok: borvane5 --version from PATH: $answer" ||
  fail "borvane5 --version from PATH says \"$answer\""

# Removed, nothing of it stays.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|')
if dpkg -r borvane5 > /dev/null; then
  installed=0
else
  fail "dpkg -r borvane5"
fi
left=$(for file in $files /usr/lib/vst3/Borvane5.vst3 /usr/lib/lv2/Borvane5.lv2 /usr/share/doc/borvane5; do
  [ -e "$file" ] && echo "$file"
done)
[ -z "$left" ] && echo "ok: dpkg -r leaves none of the package's files" || fail "dpkg -r left
$left"
exit $status
