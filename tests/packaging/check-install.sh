#!/bin/sh
# check-install.sh SOURCE BUILD: `cmake --install` into a scratch prefix
# with a scratch HOME puts every file where the layout says for whoever
# installs (root, or BORVANE_SYSTEM_INSTALL=1: <prefix>/lib/vst ...; any
# other user: ~/.vst ...; the tool, its manual page and the documents under
# the prefix), and the uninstall target removes them and the folders of
# their own. As root the user's case runs as nobody. The build's own
# install_manifest.txt is kept.
set -u
source=$1
build=$2
module=$(uname -m)-linux
work=$(mktemp -d)
chmod 755 "$work"
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && cp -p "$manifest" "$work/kept-manifest"
restore() {
  if [ -f "$work/kept-manifest" ]; then cp -p "$work/kept-manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore EXIT
status=0
fail() { echo "FAILED: $*"; status=1; }

expected() { # plug-in folder of vst, vst3, lv2, clap
  cat <<EOF_FILES
$1/Borvane5.so
$2/Borvane5.vst3/Contents/$module/Borvane5.so
$2/Borvane5.vst3/Contents/Resources/moduleinfo.json
$3/Borvane5.lv2/Borvane5.so
$3/Borvane5.lv2/Borvane5.ttl
$3/Borvane5.lv2/Borvane5_ui.so
$3/Borvane5.lv2/manifest.ttl
$3/Borvane5.lv2/presets.ttl
$4/Borvane5.clap
$work/prefix/bin/borvane5
$work/prefix/share/doc/borvane5/README.md
$work/prefix/share/doc/borvane5/changelog.gz
$work/prefix/share/doc/borvane5/copyright
$work/prefix/share/man/man1/borvane5.1.gz
EOF_FILES
}

check() { # what, system or user, command prefix (env, setpriv)...
  what=$1
  layout=$2
  shift 2
  rm -rf "$work/prefix" "$work/home"
  mkdir -p "$work/home" "$work/prefix"
  : > "$manifest"
  if [ "$layout" = user ] && [ "$(id -u)" -eq 0 ]; then
    chown nobody "$work/home" "$work/prefix" "$manifest"
  fi
  if ! "$@" env HOME="$work/home" cmake --install "$build" --prefix "$work/prefix" > "$work/log" 2>&1; then
    cat "$work/log"
    fail "$what: the install failed"
    return
  fi
  if [ "$layout" = system ]; then
    lib="$work/prefix/lib"
    want=$(expected "$lib/vst" "$lib/vst3" "$lib/lv2" "$lib/clap" | LC_ALL=C sort)
  else
    want=$(expected "$work/home/.vst" "$work/home/.vst3" "$work/home/.lv2" "$work/home/.clap" | LC_ALL=C sort)
  fi
  got=$(find "$work/prefix" "$work/home" -type f | LC_ALL=C sort)
  [ "$want" = "$got" ] || fail "$what: installed
$got
instead of
$want"
  [ "$(LC_ALL=C sort "$manifest")" = "$want" ] || fail "$what: install_manifest.txt does not list what was installed"

  # The uninstall target, or its script for a user who may not write the build.
  if [ $# -eq 0 ]; then
    cmake --build "$build" --target uninstall > "$work/log" 2>&1
  else
    "$@" cmake -DMANIFEST="$manifest" -P "$source/cmake/Uninstall.cmake" > "$work/log" 2>&1
  fi || { cat "$work/log"; fail "$what: the uninstall failed"; }
  left=$(find "$work/prefix" "$work/home" -type f -o -name 'Borvane5.*' -o -path '*/doc/borvane5')
  [ -z "$left" ] || fail "$what: the uninstall left
$left"
  [ $status -eq 0 ] && echo "$what: installed into the $layout folders and uninstalled"
}

if [ "$(id -u)" -eq 0 ]; then
  check "as root" system
  nobody="setpriv --reuid=nobody --regid=nogroup --clear-groups"
  if command -v setpriv >/dev/null 2>&1 && $nobody test -r "$build/cmake_install.cmake" -a -r "$work"; then
    check "as nobody" user $nobody
  else
    echo "not checked: the install of a user who is not root (nobody cannot read $build)"
  fi
else
  check "as $(id -un)" user
  BORVANE_SYSTEM_INSTALL=1 check "with BORVANE_SYSTEM_INSTALL=1" system
fi
exit $status
