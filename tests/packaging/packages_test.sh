#!/bin/sh
# The two Debian packages of one build: each holds its own files and depends
# only on what those need, and both pass lintian with no error and no warning.
#   packages_test.sh CPACK_CONFIG CPACK
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v lintian >/dev/null || fail "lintian is missing (package lintian, scripts/bootstrap)"
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! "$2" --config "$1" -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "the packages could not be built"
fi
wizard=$(ls "$work"/kestrinreg_*.deb 2>/dev/null)
server=$(ls "$work"/kestrin-regserver_*.deb 2>/dev/null)
[ -f "$wizard" ] && [ -f "$server" ] || fail "cpack made: $(ls "$work")"

# has DEB PATH...: every path is in the package; lacks DEB PATH...: none is.
has() {
    deb=$1; shift
    for path in "$@"; do
        dpkg-deb -c "$deb" | awk '{print $6}' | grep -qx "\./$path" || fail "$(basename "$deb") lacks $path"
    done
}
lacks() {
    deb=$1; shift
    for path in "$@"; do
        ! dpkg-deb -c "$deb" | awk '{print $6}' | grep -qx "\./$path" || fail "$(basename "$deb") holds $path"
    done
}
depends_on() { dpkg-deb -f "$1" Depends | tr ',' '\n' | grep -q "^ *$2"; }

has "$wizard" usr/bin/kestrinreg usr/bin/kestrin-packet usr/lib/kestrin/libravirezo.so \
    usr/share/man/man1/kestrinreg.1.gz usr/share/doc/kestrinreg/copyright \
    usr/bin/kestrin-login-offer usr/lib/kestrin/libkestrinnotify.so usr/share/man/man1/kestrin-login-offer.1.gz \
    etc/xdg/autostart/kestrin-login-offer.desktop
[ "$(dpkg-deb -I "$wizard" conffiles)" = /etc/xdg/autostart/kestrin-login-offer.desktop ] ||
    fail "kestrinreg's conffiles: $(dpkg-deb -I "$wizard" conffiles)"
dpkg-deb --fsys-tarfile "$wizard" | tar -xO ./etc/xdg/autostart/kestrin-login-offer.desktop >"$work/autostart.desktop"
desktop-file-validate "$work/autostart.desktop" || fail "the autostart entry is not valid"
lacks "$wizard" usr/bin/kestrin-regserver usr/share/man/man1/kestrin-regserver.1.gz \
    lib/systemd/system/kestrin-regserver.service
has "$server" usr/bin/kestrin-regserver usr/share/man/man1/kestrin-regserver.1.gz \
    lib/systemd/system/kestrin-regserver.service lib/systemd/system/kestrin-regserver.socket \
    usr/share/doc/kestrin-regserver/copyright usr/share/doc/kestrin-regserver/changelog.gz \
    usr/share/doc/kestrin-regserver/examples/regserver.conf usr/share/doc/kestrin-regserver/examples/nginx-site.conf
lacks "$server" usr/bin/kestrinreg usr/lib/kestrin/libravirezo.so var/lib/kestrin/ \
    etc/xdg/autostart/kestrin-login-offer.desktop
dpkg-deb --ctrl-tarfile "$server" | tar -t | grep -q postrm && fail "kestrin-regserver carries a postrm"

for library in libqt6widgets6 libsqlite3-0; do
    depends_on "$wizard" "$library" || fail "kestrinreg does not depend on $library: $(dpkg-deb -f "$wizard" Depends)"
done
for library in libpq5 libssl3; do
    ! depends_on "$wizard" "$library" || fail "kestrinreg depends on the server's $library"
done
for library in libpq5 libssl3 libsqlite3-0 libexpat1; do
    depends_on "$server" "$library" || fail "kestrin-regserver does not depend on $library: $(dpkg-deb -f "$server" Depends)"
done
! depends_on "$server" libqt6 || fail "kestrin-regserver depends on Qt: $(dpkg-deb -f "$server" Depends)"

dpkg-deb --fsys-tarfile "$server" | tar -xO ./lib/systemd/system/kestrin-regserver.service |
    grep -q '^ExecStart=/usr/bin/kestrin-regserver ' || fail "the packaged service does not start /usr/bin/kestrin-regserver"

lintian --fail-on error,warning "$wizard" "$server"
