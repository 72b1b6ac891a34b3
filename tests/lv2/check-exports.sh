#!/bin/sh
# check-exports.sh BUNDLE_DIR: the DSP library exports lv2_descriptor and the
# UI library lv2ui_descriptor, nothing else; the DSP library needs no X11.
bundle=$1
status=0
for pair in Borvane5.so:lv2_descriptor Borvane5_ui.so:lv2ui_descriptor; do
  library=$bundle/${pair%%:*}
  [ -f "$library" ] || { echo "$library is missing"; status=1; continue; }
  exports=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TtWw]$/ {print $3}' | tr '\n' ' ')
  [ "$exports" = "${pair#*:} " ] || { echo "$library exports \"$exports\", not ${pair#*:}"; status=1; }
done
if ldd "$bundle/Borvane5.so" | grep -q libX11; then
  echo "the DSP library links X11"
  status=1
fi
[ $status -eq 0 ] && echo "exports as expected"
exit $status
