#!/bin/sh
# run-lintian.sh PACKAGE: Debian's checker finds no errors in the package
# (it prints its warnings). Exit 77 (skipped) when lintian is not installed.
if ! command -v lintian >/dev/null 2>&1; then
  echo "skipped: lintian is not installed"
  exit 77
fi
report=$(lintian --fail-on error "$1" 2>&1)
status=$?
echo "$report" | grep -v '^running with root privileges'
[ $status -eq 0 ] && echo "lintian finds no errors in $1"
exit $status
