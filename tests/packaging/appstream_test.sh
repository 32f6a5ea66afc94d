#!/bin/sh
# The AppStream metadata validates, without looking anything up on the network.
#   appstream_test.sh METAINFO
set -u
if ! command -v appstreamcli >/dev/null; then
    echo "FAIL: appstreamcli is missing (package appstream, scripts/bootstrap)" >&2
    exit 1
fi
appstreamcli validate --no-net "$1"
