#!/bin/sh
# The installed tmpfiles.d entry makes the lock folder as a boot would: owner, group and mode.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/inst" cmake --install "$build" --component lockfolder --prefix /usr >/dev/null
conf="$work/inst/usr/lib/tmpfiles.d/velmora.conf"
test -f "$conf" || { echo "not installed: $conf"; exit 1; }
command -v systemd-tmpfiles >/dev/null || { echo "no systemd-tmpfiles"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "making a folder for root needs root"; exit 77; }
mkdir -p "$work/sys/run/lock"
systemd-tmpfiles --create --root="$work/sys" "$conf"
got=$(stat -c '%a %U %G' "$work/sys/run/lock/velmora")
[ "$got" = "750 root root" ] || { echo "made as: $got"; exit 1; }
# a folder someone made first is taken back
rm -rf "$work/sys/run/lock/velmora"
mkdir -m 0777 "$work/sys/run/lock/velmora"
chown nobody "$work/sys/run/lock/velmora"
systemd-tmpfiles --create --root="$work/sys" "$conf"
got=$(stat -c '%a %U %G' "$work/sys/run/lock/velmora")
[ "$got" = "750 root root" ] || { echo "a folder made first stays: $got"; exit 1; }
echo "ok: $got"
