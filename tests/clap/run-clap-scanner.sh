#!/bin/sh
# run-clap-scanner.sh FILE: has a real host's CLAP scanner (Qtractor's, which
# reads CLAP:PATH lines on standard input and answers one line per plug-in)
# look into the file and checks what it found. Exit 77 (skipped) when no
# scanner is installed.
file=$1
scanner=""
for candidate in /usr/lib/*/qtractor/qtractor_plugin_scan /usr/lib/qtractor/qtractor_plugin_scan; do
  if [ -x "$candidate" ]; then
    scanner=$candidate
    break
  fi
done
if [ -z "$scanner" ]; then
  echo "skipped: qtractor_plugin_scan is not installed (Debian package qtractor)"
  exit 77
fi

# The scanner may keep settings under HOME: keep them out of the user's.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
output=$(echo "CLAP:$file" | HOME="$work" timeout 60 "$scanner" 2>&1)
status=$?
echo "$output"
if [ $status -ne 0 ]; then
  echo "scanner failed with status $status"
  exit 1
fi
# type|name|audio ins:outs|midi ins:outs|params ins:outs|flags|path|index|id
line=$(echo "$output" | grep '^CLAP|')
fields=$(echo "$line" | cut -d'|' -f1-5)
if [ "$fields" != "CLAP|Borvane5|2:2|0:0|31:0" ]; then
  echo "the scanner reports \"$fields\" instead of CLAP|Borvane5|2:2|0:0|31:0"
  exit 1
fi
flags=$(echo "$line" | cut -d'|' -f6)
for expected in GUI EXT; do
  case ",$flags," in
    *",$expected,"*) ;;
    *) echo "flag $expected missing from the scanner's report ($flags)"; exit 1 ;;
  esac
done
echo "the scanner lists the plug-in as expected"
