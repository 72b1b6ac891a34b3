#!/bin/sh
# check-library.sh LIBRARY [OBJDUMP [EXPORTS]]: the plug-in library exports
# its entry points (by default VST 2's two) and nothing else; a DLL imports
# system DLLs only, so that it runs on a Windows machine without any runtime
# installed.
library=$1
objdump=${2:-objdump}
expected=$(echo "${3:-VSTPluginMain main}" | tr ' ' '\n' | sort | tr '\n' ' ')
[ -f "$library" ] || { echo "$library is missing"; exit 1; }
status=0
case $("$objdump" -f "$library") in
  *"file format pei"*)
    dump=$("$objdump" -p "$library") || exit 1
    exports=$(echo "$dump" | sed -n '/Ordinal\/Name Pointer/,/^$/p' | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
    for dll in $(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
      case $(echo "$dll" | tr '[:upper:]' '[:lower:]') in
        kernel32.dll|user32.dll|gdi32.dll|msvcrt.dll) ;;
        *) echo "imports a DLL that Windows does not ship: $dll"; status=1 ;;
      esac
    done
    ;;
  *)
    exports=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TtWwDdBbRr]$/ && $3 !~ /^(__bss_start|_edata|_end)$/ {print $3}' | sort | tr '\n' ' ')
    ;;
esac
if [ "$exports" != "$expected" ]; then
  echo "exports \"$exports\" instead of the entry points \"$expected\""
  status=1
fi
[ $status -eq 0 ] && echo "$library: exports and imports as expected"
exit $status
