#!/usr/bin/env bash
# Cross-builds the Windows program with Debian's MinGW-w64, installing what is
# missing first (the compiler, zip, and Wine to play it here):
#   scripts/build-windows.sh [cmake options...]
# makes build-windows/pipelink.exe, with the C++ runtime linked in (no DLL
# beside it), and build-windows/pipelink-VERSION-windows-x86_64.zip holding a
# folder with the program, README.md and LICENSE.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh windows

# A tree already configured keeps its generator and toolchain.
first=()
[ -f build-windows/CMakeCache.txt ] ||
  first=(-G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
cmake -S . -B build-windows "${first[@]}" -DCMAKE_BUILD_TYPE=Release -DPIPELINK_REPLAY=OFF -DPIPELINK_TESTS=OFF -DPIPELINK_BENCH=OFF "$@" >/dev/null
cmake --build build-windows --parallel "$(nproc)"

version=$(sed -n 's/^project(Pipelink VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=pipelink-$version-windows-x86_64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/Pipelink-$version"
cp build-windows/pipelink.exe README.md LICENSE "$stage/Pipelink-$version/"
rm -f "build-windows/$name.zip"
(cd "$stage" && zip -q -X -r "$OLDPWD/build-windows/$name.zip" "Pipelink-$version")
echo "build-windows/pipelink.exe ($(stat -c %s build-windows/pipelink.exe) bytes), build-windows/$name.zip"
