#!/usr/bin/env bash
# Fetches and unpacks the Debian sources of the image decoders the game links (libspng,
# libjpeg-turbo), at the installed versions with Debian's patches, for the instrumented image
# fuzzer (fuzz/README.md). Run by hand before a fuzz session, never at build or test time.
# apt keeps its source lists under the destination; the machine's apt setup is not changed.
# Usage: tools/fetch-decoder-sources.sh [destination]   (default: build/decoder-src)
set -euo pipefail
cd "$(dirname "$0")/.."
dest="$(realpath -m "${1:-build/decoder-src}")"
mkdir -p "$dest/apt/lists/partial"

# The machine's Debian archive, as sources.
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$dest/apt/src.sources"
  list=(-o "Dir::Etc::SourceList=$dest/apt/src.sources")
else
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$dest/apt/src.list"
  list=(-o "Dir::Etc::SourceList=$dest/apt/src.list")
fi
apt_opts=("${list[@]}" -o Dir::Etc::SourceParts=/dev/null -o "Dir::State::Lists=$dest/apt/lists")

version_of() { dpkg-query -W -f='${source:Version}' "$1"; }
spng="libspng=$(version_of libspng-dev)"
jpeg="libjpeg-turbo=$(version_of libturbojpeg0-dev)"

apt-get "${apt_opts[@]}" -qq update
cd "$dest"
rm -rf libspng-*/ libjpeg-turbo-*/
apt-get "${apt_opts[@]}" -qq source "$spng" "$jpeg"
ls -d "$dest"/libspng-*/ "$dest"/libjpeg-turbo-*/
