#!/usr/bin/env bash
# msi.sh FOLDER VERSION OUTPUT: makes Kestrune's Windows Installer package
# OUTPUT of version VERSION (X.Y.Z) from FOLDER, the programs as installed
# (cmake --install), with the icon of assets/ in Add or remove programs.
#
# The product code is a name-based UUID of the version: the same version
# is always the same product, and each version a new one, which the
# package's major upgrade replaces the older ones with.
set -eu
folder=$1
version=$2
output=$3
here=$(cd "$(dirname "$0")" && pwd)

[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "msi.sh: version '$version' is not X.Y.Z" >&2; exit 64; }
command -v wixl >/dev/null || { echo "msi.sh: wixl is not installed (scripts/install-deps installs it)" >&2; exit 1; }
product_code=$(python3 -c 'import sys, uuid
namespace = uuid.UUID("FF4BFB2E-902D-43E9-A664-BAE7FEF2A6F2")
print(str(uuid.uuid5(namespace, "Kestrune " + sys.argv[1])).upper())' "$version")

# wixl takes files by names relative to where it runs: it runs in a folder
# of links to them.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for file in kestrune.exe kestrune-levels.exe README.txt LICENSE.txt; do
    [ -f "$folder/$file" ] || { echo "msi.sh: no $file in $folder" >&2; exit 1; }
    ln -s "$(realpath "$folder/$file")" "$work/$file"
done
ln -s "$(realpath "$here/../../assets/kestrune.ico")" "$work/kestrune.ico"
output=$(realpath -m "$output")

# wixl reports what it does not implement on stderr and goes on; that would
# be a package other than the one written, so it stops the build here.
(cd "$work" && wixl --arch x64 -D Version="$version" -D ProductCode="$product_code" \
    -o "$output" "$here/kestrune.wxs" 2>wixl.log) || { cat "$work/wixl.log" >&2; exit 1; }
if [ -s "$work/wixl.log" ]; then
    cat "$work/wixl.log" >&2
    rm -f "$output"
    echo "msi.sh: wixl did not take all of kestrune.wxs" >&2
    exit 1
fi
