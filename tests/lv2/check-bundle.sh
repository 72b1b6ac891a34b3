#!/bin/sh
# The bundle's Turtle against the installed LV2 schemas (lv2_validate, which
# runs sord_validate), its syntax (sordi), and what lv2info shows of it.
#   check-bundle.sh BUNDLE_DIR
set -u
bundle=$(cd "$1" && pwd) || exit 1
for tool in lv2_validate sord_validate sordi lv2info; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (lv2-dev, sordi, lilv-utils)"
    exit 77
  fi
done
status=0
fail() { echo "FAILED: $*"; status=1; }

for file in "$bundle"/*.ttl; do
  sordi "$file" "file://$file" >/dev/null || fail "sordi cannot read $file"
done
report=$(lv2_validate "$bundle"/*.ttl 2>&1)
echo "$report" | grep -v '^Skipping' | grep -q '^Found 0 errors' || { echo "$report"; fail "lv2_validate"; }
echo "$report" | grep -i 'warn' && fail "lv2_validate warns"

# lv2info through the same path as hosts, never an installed copy.
LV2_PATH=$(dirname "$bundle"):/usr/lib/lv2
export LV2_PATH
info=$(lv2info urn:veltrimonics:borvane5 2>&1) || fail "lv2info"
ports=$(echo "$info" | grep -c '^	Port [0-9]*:')
ranged=$(echo "$info" | grep -c 'Maximum:')
[ "$ports" -eq 36 ] || fail "lv2info shows $ports ports, not 36"
[ "$ranged" -eq 32 ] || fail "lv2info shows $ranged ranges, not 32 (every control port)"
echo "$info" | grep -q 'Class: *Equaliser Plugin' || fail "lv2info shows no equaliser class"
described=$(mktemp)
trap 'rm -f "$described"' EXIT
lv2info -p "$described" urn:veltrimonics:borvane5 >/dev/null 2>&1
units=$(grep -c 'units#unit' "$described")
[ "$units" -eq 12 ] || fail "lv2info -p shows $units units, not 12 (Hz and dB ports, the sample rate)"
exit $status
