#!/usr/bin/env bash
# Prepares the private, headless Wine prefix of a build tree: created once, with the
# simulated runtime provider registered for every runtime class the library activates.
# Quick and silent when the prefix already holds this registration.
#
#   scripts/wine-prefix.sh PREFIX PROVIDER_DLL
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 PREFIX PROVIDER_DLL" >&2
  exit 2
fi
prefix=$(realpath -m "$1")
provider=$(realpath -m "$2")

classes=(
  Windows.Storage.StorageFolder
  Windows.Storage.StorageFile
  Windows.Storage.Search.QueryOptions
  Windows.System.Launcher
  Windows.System.LauncherOptions
  Windows.ApplicationModel.DataTransfer.DataTransferManager
)

export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all
# No Mono or Gecko installer prompts while the prefix is created.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# Wine maps Z: onto the host's root.
provider_windows="Z:${provider//\//\\}"
provider_reg=${provider_windows//\\/\\\\}

registration() {
  echo "REGEDIT4"
  echo
  # Headless: the null display driver, and no crash dialog.
  echo "[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]"
  echo "\"Graphics\"=\"null\""
  echo
  echo "[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]"
  echo "\"ShowCrashDialog\"=dword:00000000"
  for class in "${classes[@]}"; do
    echo
    echo "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\$class]"
    echo "\"DllPath\"=\"$provider_reg\""
    echo "\"ActivationType\"=dword:00000000"
    echo "\"Threading\"=dword:00000000"
  done
}

stamp=$prefix/quillon-registration.reg
wanted=$(registration)
if [ -f "$prefix/system.reg" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
  exit 0
fi

mkdir -p "$prefix"
if [ ! -f "$prefix/system.reg" ]; then
  echo "wine-prefix: creating $prefix"
  wineboot -i >/dev/null 2>&1
fi
printf '%s\n' "$wanted" >"$stamp.new"
wine regedit /S "$(winepath -w "$stamp.new")" >/dev/null 2>&1
# The registry reaches the prefix's files when the server ends.
wineserver -w
mv "$stamp.new" "$stamp"
echo "wine-prefix: $provider_windows registered for ${#classes[@]} classes"
