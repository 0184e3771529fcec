#!/bin/sh
# usage: check-no-widgets.sh <static library> <Qt Widgets shared library>
# Fails when the library needs a symbol that the widgets library defines, and removes the library
# so that the next build makes it again.
lib=$1
widgets=$2
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
nm -D --defined-only --format=posix "$widgets" | awk '{ sub(/@.*/, "", $1); print $1 }' | sort -u > "$tmp/defined"
nm -u --format=posix "$lib" | awk '$2 == "U" { print $1 }' | sort -u > "$tmp/needed"
comm -12 "$tmp/defined" "$tmp/needed" > "$tmp/both"
if [ -s "$tmp/both" ]; then
    echo "$(basename "$lib") must not use Qt Widgets; it needs:" >&2
    c++filt < "$tmp/both" | head -n 20 >&2
    rm -f "$lib"
    exit 1
fi
