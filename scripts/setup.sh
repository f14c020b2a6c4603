#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for every build and test tier.
# Idempotent: does nothing when everything is present.
set -euo pipefail

need_native=(cmake ninja-build g++ clang libclang-rt-14-dev clang-format googletest libgtest-dev libgmock-dev libbenchmark-dev python3-pefile
             nlohmann-json3-dev)
# The benchmarks count the library's instructions with callgrind.
need_native+=(valgrind)
# The test command's build trees share their compilations.
need_native+=(ccache)
need_cross=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix)
# LLVM's dlltool writes Quillon.lib, the import library for MSVC linkers, in every build.
need_cross+=(llvm)
# The release archives' test builds hosts with pkg-config's flags, and with clang-cl (as the
# msvc-clang presets do) against Quillon.lib.
need_cross+=(pkgconf clang-tools-14)
# clang links the MinGW-w64 builds with lld 16: the default lld 14 numbers exports from 0.
need_clang_mingw=(clang lld-16)
# The MSVC-mode build's clang-cl (clang-tools-14) and LLVM's tools: its librarian, resource
# compiler and manifest tool, and the symbolizer, objdump and program database reader that
# the DLL checks and the documented symbol commands run.
need_clang_mingw+=(clang-tools-14 llvm)
# wine64 for the 64-bit build, whose tests run in a 64-bit prefix.
need_wine=(wine wine32:i386 wine64)
# pgrep finds a prefix's desktop process.
need_wine+=(procps)

missing=()
for pkg in "${need_native[@]}" "${need_cross[@]}" "${need_clang_mingw[@]}" "${need_wine[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
  command -v sudo >/dev/null || { echo "setup: missing packages (${missing[*]}) and no root or sudo to install them" >&2; exit 1; }
else
  SUDO=
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq || { echo "setup: apt-get update failed; cannot reach the package registry" >&2; exit 1; }
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
  || { echo "setup: could not install ${missing[*]} from Debian's packages" >&2; exit 1; }
echo "setup: done"
