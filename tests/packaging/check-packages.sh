#!/bin/sh
# check-packages.sh DIST UNPACKED VERSION: what the packages target wrote:
# the names, SHA256SUMS, the files and control fields of each Debian
# package, the Windows zip's files and README.txt, and the one version in
# the names, the control fields, moduleinfo.json, the Turtle, the changelog
# and the manual page. UNPACKED holds them as build-packages.sh unpacked
# them.
set -u
dist=$1
unpacked=$2
version=$3
status=0
fail() { echo "FAILED: $*"; status=1; }
same() { # what, expected, actual
  [ "$2" = "$3" ] || fail "$1: expected
$2
got
$3"
}

deb() { echo "$dist/borvane5_${version}_$1.deb"; }
same "the files in dist" "Borvane5-$version-windows.zip
SHA256SUMS
borvane5_${version}_amd64.deb
borvane5_${version}_arm64.deb" "$(cd "$dist" && ls | LC_ALL=C sort)"
(cd "$dist" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not match"
same "the files SHA256SUMS lists" "$(cd "$dist" && ls | grep -v '^SHA256SUMS$' | LC_ALL=C sort)" \
  "$(awk '{print $2}' "$dist/SHA256SUMS" | LC_ALL=C sort)"

# Each package: its regular files with their modes, and its control fields.
for arch in amd64 arm64; do
  case $arch in
    amd64) module=x86_64-linux machine="X86-64" ;;
    arm64) module=aarch64-linux machine="AArch64" ;;
  esac
  expected="-rwxr-xr-x ./usr/bin/borvane5
-rw-r--r-- ./usr/lib/clap/Borvane5.clap
-rw-r--r-- ./usr/lib/lv2/Borvane5.lv2/Borvane5.so
-rw-r--r-- ./usr/lib/lv2/Borvane5.lv2/Borvane5.ttl
-rw-r--r-- ./usr/lib/lv2/Borvane5.lv2/Borvane5_ui.so
-rw-r--r-- ./usr/lib/lv2/Borvane5.lv2/manifest.ttl
-rw-r--r-- ./usr/lib/lv2/Borvane5.lv2/presets.ttl
-rw-r--r-- ./usr/lib/vst/Borvane5.so
-rw-r--r-- ./usr/lib/vst3/Borvane5.vst3/Contents/$module/Borvane5.so
-rw-r--r-- ./usr/lib/vst3/Borvane5.vst3/Contents/Resources/moduleinfo.json
-rw-r--r-- ./usr/share/doc/borvane5/README.md
-rw-r--r-- ./usr/share/doc/borvane5/changelog.gz
-rw-r--r-- ./usr/share/doc/borvane5/copyright
-rw-r--r-- ./usr/share/man/man1/borvane5.1.gz"
  same "the files of the $arch package" "$(echo "$expected" | LC_ALL=C sort -k2)" \
    "$(dpkg-deb -c "$(deb $arch)" | awk '$1 !~ /^d/ {print $1, $6}' | LC_ALL=C sort -k2)"

  same "the $arch package's name, version, architecture and section" "borvane5 $version $arch sound" \
    "$(dpkg-deb -f "$(deb $arch)" Package Version Architecture Section | sed 's/^[A-Za-z]*: //' | tr '\n' ' ' | sed 's/ $//')"
  dpkg-deb -f "$(deb $arch)" Maintainer | grep -Eq '^[^<]+ <[^@ <>]+@[^@ <>]+\.[a-z]+>$' ||
    fail "the $arch package's Maintainer has no e-mail address"
  dpkg-deb -f "$(deb $arch)" Description | grep -q equaliser || fail "the $arch package has no description"
  depends=$(dpkg-deb -f "$(deb $arch)" Depends)
  for library in libc6 libstdc++6 libx11-6 libsndfile1 libpng16-16; do
    echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -Fxq "$library" ||
      fail "the $arch package does not depend on $library ($depends)"
  done

  root="$unpacked/$arch"
  for binary in usr/bin/borvane5 usr/lib/clap/Borvane5.clap usr/lib/lv2/Borvane5.lv2/Borvane5.so \
      usr/lib/lv2/Borvane5.lv2/Borvane5_ui.so usr/lib/vst/Borvane5.so \
      usr/lib/vst3/Borvane5.vst3/Contents/$module/Borvane5.so; do
    readelf -h "$root/$binary" | grep -q "Machine:.*$machine" || fail "$arch: $binary is not built for $machine"
    readelf -S "$root/$binary" | grep -q '\.debug_\|\.symtab' && fail "$arch: $binary is not stripped"
    grep -q borvaneRealtimeHooks "$root/$binary" && fail "$arch: $binary carries the test-only real-time checks"
  done

  # One version everywhere; LV2 calls odd or zero minor and odd micro
  # versions development versions.
  same "the $arch moduleinfo.json versions" "\"Version\": \"$version\",
\"Version\": \"$version\"," \
    "$(grep '"Version"' "$root/usr/lib/vst3/Borvane5.vst3/Contents/Resources/moduleinfo.json" | sed 's/^ *//')"
  minor=$(echo "$version" | cut -d. -f2)
  micro=$(echo "$version" | cut -d. -f3)
  [ "$minor" -gt 0 ] && [ $((minor % 2)) -eq 0 ] && [ $((micro % 2)) -eq 0 ] ||
    fail "LV2 takes version $minor.$micro for a development version"
  grep -q "lv2:minorVersion $minor ;" "$root/usr/lib/lv2/Borvane5.lv2/Borvane5.ttl" &&
    grep -q "lv2:microVersion $micro ;" "$root/usr/lib/lv2/Borvane5.lv2/Borvane5.ttl" ||
    fail "the $arch Turtle does not give version $minor.$micro"
  zcat "$root/usr/share/doc/borvane5/changelog.gz" | head -n 1 | grep -q "^borvane5 ($version) " ||
    fail "the changelog's latest entry is not $version"
  zcat "$root/usr/share/man/man1/borvane5.1.gz" | head -n 1 | grep -q "\"borvane5 $version\"" ||
    fail "the manual page is not of $version"
  for command in render params picture plot demo; do
    zcat "$root/usr/share/man/man1/borvane5.1.gz" | grep -q "^Usage: borvane5 $command " ||
      fail "the manual page lacks the help of $command"
  done
done

# The zip: its files, and a README.txt with Windows line ends.
windows="$unpacked/windows"
same "the files of the Windows zip" "CLAP/Borvane5.clap
README.txt
VST2/32-bit/Borvane5.dll
VST2/64-bit/Borvane5.dll
VST3/Borvane5.vst3/Contents/Resources/moduleinfo.json
VST3/Borvane5.vst3/Contents/x86-win/Borvane5.vst3
VST3/Borvane5.vst3/Contents/x86_64-win/Borvane5.vst3" "$(cd "$windows" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
lines=$(wc -l < "$windows/README.txt")
crlf=$(grep -c "$(printf '\r')\$" "$windows/README.txt")
[ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "README.txt has $crlf CRLF line ends in $lines lines"
grep -q "Borvane5 $version" "$windows/README.txt" || fail "README.txt does not name version $version"
grep -q '"Version": "'"$version"'"' "$windows/VST3/Borvane5.vst3/Contents/Resources/moduleinfo.json" ||
  fail "the zip's moduleinfo.json is not of $version"

for binary in CLAP/Borvane5.clap VST2/32-bit/Borvane5.dll VST2/64-bit/Borvane5.dll \
    VST3/Borvane5.vst3/Contents/x86-win/Borvane5.vst3 VST3/Borvane5.vst3/Contents/x86_64-win/Borvane5.vst3; do
  grep -q borvaneRealtimeHooks "$windows/$binary" && fail "the zip's $binary carries the test-only real-time checks"
done

[ $status -eq 0 ] && echo "the packages hold what they should"
exit $status
