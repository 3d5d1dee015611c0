#!/usr/bin/env bash
# msi.sh STAGE VERSION OUT.msi: the per-machine MSI of a program folder (wixl).
set -euo pipefail
stage=$(cd "$1" && pwd)
version=$2
# Apart, so that a folder that is not there stops the script.
out_dir=$(cd "$(dirname "$3")" && pwd)
msi=$out_dir/$(basename "$3")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# wixl takes its source files by paths relative to where it runs.
ln -s "$stage" "$tmp/ZM"
cp "$root/packaging/windows/zm.ico" "$tmp/zm.ico"
cd "$tmp"
# Windows Installer keeps three numbers of a version (the fourth is ignored
# when it compares versions).
IFS=. read -r a b c _ <<<"$version"
find ZM/ -type f | sed 's|^ZM//*|ZM/|' | sort |
  wixl-heat -p ZM/ --component-group CG.ZM --var var.SourceDir --directory-ref INSTALLDIR --win64 \
    >files.wxs
# wixl warns that its Package has no Platform property (the -a x64 above sets
# it): only that warning is left out, and its other messages are shown once it
# is done.
status=0
wixl -a x64 -D Win64=yes -D SourceDir=ZM -D Version="$a.$b.${c:-0}" -D Icon=zm.ico \
  -o "$msi" "$root/packaging/windows/zm.wxs" files.wxs 2>wixl.err || status=$?
grep -v "has no property named 'Platform'" wixl.err >&2 || true
exit "$status"
