#!/bin/sh
# The shipped systemd units, installed into a temporary prefix: systemd
# accepts them (no running systemd needed) and rates the service's sandbox at
# an exposure of 2.0 or lower ("OK" or better).
#   service_units_test.sh BUILD_DIR CMAKE
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v systemd-analyze >/dev/null || fail "systemd-analyze is missing (package systemd, scripts/bootstrap)"
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-units.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$2" --install "$1" --component server --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "the server could not be installed"; }
units="$work/prefix/lib/systemd/system"
[ -f "$units/kestrin-regserver.service" ] && [ -f "$units/kestrin-regserver.socket" ] ||
    fail "the units were not installed: $(ls -R "$work/prefix")"
grep -qx "ExecStart=$work/prefix/bin/kestrin-regserver --db \${REGSERVER_DB} \$REGSERVER_OPTIONS" \
    "$units/kestrin-regserver.service" || fail "the service does not start the installed server"

# verify resolves ExecStart and the socket's service; the manual page is checked by the install test.
cd "$units" || exit 1
systemd-analyze verify --man=no ./kestrin-regserver.socket ./kestrin-regserver.service ||
    fail "systemd-analyze verify rejects the units"
systemd-analyze security --offline=yes --threshold=20 ./kestrin-regserver.service >"$work/security.txt" 2>&1 || {
    cat "$work/security.txt" >&2
    fail "the service is exposed above 2.0"
}
tail -n 1 "$work/security.txt"
