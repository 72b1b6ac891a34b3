#!/bin/sh
# check-windows-dlls.sh UNPACKED CHECK_LIBRARY: each library of the Windows
# zip (unpacked in UNPACKED) is built for its architecture, carries no debug
# information, exports its format's entry points only and imports Windows'
# own DLLs only (CHECK_LIBRARY, tests/vst/check-library.sh).
set -u
zip=$1
check=$2
status=0
while read -r file triplet format exports; do
  objdump=$triplet-objdump
  "$objdump" -f "$zip/$file" | grep -q "file format $format\$" || {
    echo "FAILED: $file is not $format"; status=1; }
  if "$objdump" -h "$zip/$file" | grep -q '\.debug_'; then
    echo "FAILED: $file carries debug information"; status=1
  fi
  "$check" "$zip/$file" "$objdump" "$(echo "$exports" | tr , ' ')" || status=1
done <<EOF_TABLE
VST2/32-bit/Borvane5.dll i686-w64-mingw32 pei-i386 VSTPluginMain,main
VST2/64-bit/Borvane5.dll x86_64-w64-mingw32 pei-x86-64 VSTPluginMain,main
VST3/Borvane5.vst3/Contents/x86-win/Borvane5.vst3 i686-w64-mingw32 pei-i386 ExitDll,GetPluginFactory,InitDll
VST3/Borvane5.vst3/Contents/x86_64-win/Borvane5.vst3 x86_64-w64-mingw32 pei-x86-64 ExitDll,GetPluginFactory,InitDll
CLAP/Borvane5.clap x86_64-w64-mingw32 pei-x86-64 clap_entry
EOF_TABLE
exit $status
