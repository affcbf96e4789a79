#!/usr/bin/env bash
# The two ways in:
#   ./build.sh run    builds hello and runs it
#   ./build.sh test   builds and runs every test, in the optimised build and
#                     again under AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

need() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "build.sh: '$tool' is needed but not installed; README.md lists what to install" >&2
            exit 1
        fi
    done
}

case "${1:-}" in
run)
    need cmake ninja g++
    cmake --preset hello >/dev/null
    cmake --build --preset hello >/dev/null
    exec build/hello/hello
    ;;
test)
    need cmake ninja g++ strace localedef
    for preset in release sanitize; do
        cmake --preset "$preset" >/dev/null
        cmake --build --preset "$preset"
        ctest --preset "$preset"
    done
    ;;
*)
    echo "usage: ./build.sh run | test" >&2
    exit 2
    ;;
esac
