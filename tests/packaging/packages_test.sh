#!/bin/sh
# The Debian package passes lintian with no error and no warning.
#   lintian_test.sh CPACK_CONFIG CPACK
set -u
if ! command -v lintian >/dev/null; then
    echo "FAIL: lintian is missing (package lintian, scripts/bootstrap)" >&2
    exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-lintian.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! "$2" --config "$1" -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: the package could not be built" >&2
    exit 1
fi
set -- "$work"/kestrinreg_*.deb
[ -f "$1" ] || { echo "FAIL: cpack made no package: $(ls "$work")" >&2; exit 1; }
lintian --fail-on error,warning "$1"
