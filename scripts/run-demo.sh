#!/usr/bin/env bash
# The main job: builds every target (the Linux plug-in, both Windows DLLs,
# the command-line tool) and runs the tool's demo, which renders a generated
# test signal through a demonstration setting and writes the result, the
# editor's picture and the preset into the folder given (default: out/demo).
set -euo pipefail
. "$(dirname "$0")/common.sh"
install_if_root

out=${1:-$root/out/demo}
configure_and_build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
"$root/build/tools/borvane5" demo "$out"
