#!/bin/bash
# Installs the build into a temporary prefix, checks the layout, and runs the
# installed kestrinreg (inventory switches) and the installed wizard with a
# clean environment, in a folder outside the build: KESTRIN_REGISTRY unset, no
# library path, so only the prefix's own hive can name the agent.
#   install_test.sh BUILD_DIR SOURCE_DIR CMAKE WIZARD_WALKER
set -u

build=$(cd "$1" && pwd -P)
source=$(cd "$2" && pwd -P)
cmake=$3
walker=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Runs a command with nothing of the caller's environment but a home and data
# folder of its own, from inside the temporary folder. It runs as a user: run
# by root, the switches would record in the machine's inventory instead.
as_user=
mkdir "$work/home" "$work/data"
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$work"
    chown 65534:65534 "$work/home" "$work/data"
    as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
run_clean() {
    (cd "$work" && $as_user env -i HOME="$work/home" XDG_DATA_HOME="$work/data" PATH=/usr/bin:/bin "$@")
}

if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

agent=$prefix/lib/kestrin/libravirezo.so
print_module=$prefix/lib/kestrin/libkestrinqtprint.so
browser=$prefix/lib/kestrin/libkestrinbrowser.so
for file in bin/kestrinreg bin/kestrin-packet bin/kestrin-regserver lib/kestrin/libravirezo.so \
            lib/kestrin/libkestrinqtprint.so lib/kestrin/libkestrinbrowser.so \
            share/kestrin/registry.reg share/kestrin/translations/kestrin_fr.qm share/applications/kestrinreg.desktop share/man/man1/kestrinreg.1.gz \
            share/metainfo/example.kestrin.kestrinreg.metainfo.xml \
            share/man/man1/kestrin-packet.1.gz share/man/man1/kestrin-regserver.1.gz \
            share/icons/hicolor/16x16/apps/kestrinreg.png share/icons/hicolor/32x32/apps/kestrinreg.png \
            share/icons/hicolor/48x48/apps/kestrinreg.png share/icons/hicolor/128x128/apps/kestrinreg.png \
            bin/kestrin-login-offer lib/kestrin/libkestrinnotify.so share/man/man1/kestrin-login-offer.1.gz \
            etc/xdg/autostart/kestrin-login-offer.desktop; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done

# The installed hive names the installed agent and browser component, and no other path.
hive=$prefix/share/kestrin/registry.reg
for library in "$agent" "$browser"; do
    grep -qxF "@=\"$library\"" "$hive" || fail "the installed hive does not name $library: $(cat "$hive")"
done
grep -o '"/[^"]*"' "$hive" | grep -vxF -e "\"$agent\"" -e "\"$browser\"" && fail "the installed hive names another path"

# The wizard's walker runs from the prefix, so that the registry layer finds
# the prefix's hive next to it; it is checked like the installed programs.
cp "$walker" "$prefix/bin/kestrin-wizard-walker"

# Installed programs and libraries: no run path into the build or source tree,
# and every library they need resolves outside them.
while IFS= read -r elf; do
    runpath=$(readelf -d "$elf" | grep -E 'RPATH|RUNPATH')
    case $runpath in *"$build"* | *"$source"*) fail "$elf has a run path into the tree: $runpath" ;; esac
    resolved=$(env -i ldd "$elf" 2>&1)
    case $resolved in *"not found"*) fail "$elf: a library is not found: $resolved" ;; esac
    case $resolved in *"$build"* | *"$source"*) fail "$elf loads a library from the tree: $resolved" ;; esac
done < <(find "$prefix" -type f \( -path '*/bin/*' -o -name '*.so' \))
grep -rlF "$build" "$prefix/share" && fail "installed data files name the build folder"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/kestrinreg.desktop" || fail "desktop entry does not validate"
    desktop-file-validate "$prefix/etc/xdg/autostart/kestrin-login-offer.desktop" ||
        fail "the autostart entry does not validate"
else
    fail "desktop-file-validate is missing (package desktop-file-utils, scripts/bootstrap)"
fi
for page in "$prefix"/share/man/man1/*.1.gz; do
    warnings=$(gzip -dc "$page" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
for size in 16 32 48 128; do
    png=$prefix/share/icons/hicolor/${size}x$size/apps/kestrinreg.png
    file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "icon $size: $(file -b "$png")"
done

# The tools start from the prefix.
for tool in kestrin-packet kestrin-regserver; do
    run_clean "$prefix/bin/$tool" --help >/dev/null || fail "$tool --help ended with $?"
done

# The installed kestrinreg hands switches to the agent the installed hive names.
kestrinreg=$prefix/bin/kestrinreg
out=$(run_clean LD_DEBUG=files "$kestrinreg" /application ID=Monitor majorRev=5 minorRev=1 os=Linux \
      installDate=12/16/2026 2>"$work/ld.log") || fail "kestrinreg /application ended with $?"
[ -z "$out" ] || fail "kestrinreg /application printed: $out"
loaded=$(grep -o 'file=[^ ]*libravirezo\.so' "$work/ld.log" | sort -u)
[ "$loaded" = "file=$agent" ] || fail "kestrinreg loaded the agent from: ${loaded:-nowhere}"
grep -v '^ *[0-9]*:' "$work/ld.log" >&2 || true
run_clean "$kestrinreg" /device ID=QS123 make=Unit model=1000 purchaseDate=12/16/2026 || fail "kestrinreg /device"
list=$(run_clean "$kestrinreg" /list) || fail "kestrinreg /list ended with $?"
for expected in ID=Monitor majorRev=5 ID=QS123 model=1000; do
    grep -qF "$expected" <<<"$list" || fail "/list lacks $expected: $list"
done
database=$work/data/kestrin/registration.db
[ "$(stat -c %a "$database" 2>/dev/null)" = 600 ] || fail "no database with mode 0600 at $database"

# The installed login offer finds the agent and its notification module from the prefix: the
# items above wait, but without a session bus it posts nothing, says nothing and ends with 0.
offer_said=$(run_clean "$prefix/bin/kestrin-login-offer" 2>&1) || fail "kestrin-login-offer ended with $?: $offer_said"
[ -z "$offer_said" ] || fail "kestrin-login-offer said: $offer_said"

# The installed packet tool finds the same hive beside its folder (without an
# agent it ends with 3).
document=$(run_clean "$prefix/bin/kestrin-packet" build) || fail "kestrin-packet build ended with $?"
grep -qF '<registration type="agent"' <<<"$document" || fail "kestrin-packet build printed no document: $document"

# The wizard, run from an executable placed in the prefix: the Welcome page
# with the agent it mapped and what that agent holds, then Next leads on to
# another dialog.
walk=$(run_clean "$prefix/bin/kestrin-wizard-walker" 2>"$work/walk.err") || fail "wizard walk ended with $?"
mapfile -t steps <<<"$walk"
[ "${steps[0]}" = dialog=102 ] || fail "the wizard did not open on the Welcome page: $walk"
[ "${steps[1]}" = "agent-mapped=$agent" ] || fail "the wizard mapped another agent, or none: $walk"
[ "${steps[2]}" = "agent-loaded=1 applications=1 devices=1" ] || fail "the wizard's agent does not hold the installer's items: $walk"
case ${steps[3]:-} in
    dialog=[0-9]*) ;;
    *) fail "Next on the Welcome page opened nothing: $walk" ;;
esac
# Then the print module the completion page would load: the prefix's own.
grep -qxF "print-module-loaded=1" <<<"$walk" || fail "the installed wizard could not load its print module: $walk"
mapped=$(grep '^print-module-mapped=' <<<"$walk")
[ "$mapped" = "print-module-mapped=$print_module" ] || fail "the wizard mapped another print module, or none: $mapped"
[ -s "$work/walk.err" ] && cat "$work/walk.err" >&2

[ "$failures" -eq 0 ] && echo "install test: all checks passed"
[ "$failures" -eq 0 ]
