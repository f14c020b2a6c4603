#!/usr/bin/env bash
# The private, headless Wine prefix of a build tree: created once, with the simulated
# runtime provider registered for every runtime class the library activates; quick and
# silent when the prefix already holds this registration. Given a program, it then runs
# that program under Wine in the prefix, which makes it the build's test emulator.
# WINEARCH chooses the prefix's kind when it is made: win32 (the default) for the 32-bit
# build, win64 for the 64-bit one (which runs 32-bit programs as well). The prefix is
# headless unless QUILLON_WINE_DISPLAY=1, which shows windows on the display of the session
# (to try a window program such as the sample by hand; tests leave it unset). A new prefix
# is a copy of one kept in QUILLON_WINE_TEMPLATES, when that names a folder (see new_prefix).
#
#   [WINEARCH=win64] [QUILLON_WINE_DISPLAY=1] [QUILLON_WINE_TEMPLATES=FOLDER] scripts/wine-prefix.sh PREFIX PROVIDER_DLL [PROGRAM [ARGUMENT ...]]
#   scripts/wine-prefix.sh --help
set -euo pipefail

# Named in its messages as it is run: installed in the kit, it is quillon-wine-prefix.sh.
self=$(basename "$0")

usage() {
  cat <<EOF
usage: [WINEARCH=win32|win64] [QUILLON_WINE_DISPLAY=1] [QUILLON_WINE_TEMPLATES=FOLDER] \\
       $self PREFIX PROVIDER_DLL [PROGRAM [ARGUMENT ...]]
       $self --help

Makes PREFIX a private, headless Wine prefix (once: later runs are quick) in which the
simulated platform PROVIDER_DLL serves the runtime classes that Quillon.dll activates, then
runs PROGRAM there with its arguments, and exits with PROGRAM's exit code.

  WINEARCH                win32 (the default) for a 32-bit host, win64 for a 64-bit one:
                          the prefix's kind, chosen when the prefix is made
  QUILLON_WINE_DISPLAY=1  shows the prefix's windows on the session's display
  QUILLON_WINE_TEMPLATES  a folder where a fresh prefix of each kind is kept and copied
  QUILLON_SCRATCH         set for PROGRAM: a scratch folder of its own, removed at its end
EOF
}

case ${1:-} in
  -h | --help)
    usage
    exit 0
    ;;
  -*)
    echo "$self: unknown option $1" >&2
    usage >&2
    exit 2
    ;;
esac
if [ $# -lt 2 ]; then
  echo "$self: a prefix and a provider are needed" >&2
  usage >&2
  exit 2
fi
prefix=$(realpath -m "$1")
provider=$(realpath -m "$2")
shift 2

# The classes the simulation provides, from its class list: the one installed beside this
# script in the kit, else the source tree's.
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
class_list=
for candidate in "$here/quillon-sim-classes.txt" "$here/../sim/classes/runtime_classes.txt"; do
  if [ -f "$candidate" ]; then
    class_list=$candidate
    break
  fi
done
if [ -z "$class_list" ]; then
  echo "$self: no class list (quillon-sim-classes.txt) beside the script" >&2
  exit 2
fi
classes=()
while read -r class _; do
  case $class in '' | '#'*) continue ;; esac
  classes+=("$class")
done <"$class_list"

export WINEPREFIX=$prefix WINEARCH=${WINEARCH:-win32} WINEDEBUG=-all
display=${QUILLON_WINE_DISPLAY:-0}
if [ "$display" != 1 ]; then
  unset DISPLAY WAYLAND_DISPLAY
fi

# Wine maps Z: onto the host's root.
provider_windows="Z:${provider//\//\\}"
provider_reg=${provider_windows//\\/\\\\}

registration() {
  echo "REGEDIT4"
  echo
  if [ "$WINEARCH" = win64 ]; then
    echo "; in the registry's 64-bit view"
    echo
  fi
  # Headless: the null display driver, and no crash dialog. On a display: Wine's own choice
  # of driver, the setting removed.
  echo "[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]"
  if [ "$display" = 1 ]; then
    echo "\"Graphics\"=-"
  else
    echo "\"Graphics\"=\"null\""
  fi
  echo
  echo "[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]"
  echo "\"ShowCrashDialog\"=dword:00000000"
  # No debugger attaches to a crashing program: it ends at once with its exception code,
  # where an attached debugger can hold it until the test's time-out.
  local views=("Software")
  if [ "$WINEARCH" = win64 ]; then views+=("Software\\Wow6432Node"); fi
  for view in "${views[@]}"; do
    echo
    echo "[HKEY_LOCAL_MACHINE\\$view\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug]"
    echo "\"Debugger\"=\"\""
    echo "\"Auto\"=\"1\""
  done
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

registered() {
  [ -f "$prefix/system.reg" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]
}

# A fresh prefix made by Wine in the folder given.
boot_prefix() {
  # No Mono or Gecko installer prompts while the prefix is made.
  WINEPREFIX=$1 WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
}

# The new prefix. Where QUILLON_WINE_TEMPLATES names a folder (the test command names one for
# all its build trees), a copy of the fresh prefix of this kind and this Wine kept there, made
# by the first tree that needs it: Wine takes 10 to 20 seconds to make a prefix, a copy
# about one.
new_prefix() {
  if [ -z "${QUILLON_WINE_TEMPLATES:-}" ]; then
    boot_prefix "$prefix"
    return
  fi
  local template
  template=$QUILLON_WINE_TEMPLATES/$WINEARCH-$(wine --version)
  mkdir -p "$QUILLON_WINE_TEMPLATES"
  exec 7>"$template.lock"
  flock 7
  if [ ! -f "$template/system.reg" ]; then
    rm -rf "$template"
    boot_prefix "$template"
    # Its registry reaches its files when its server ends.
    WINEPREFIX=$template wineserver -w
  fi
  exec 7>&-
  cp -a "$template/." "$prefix/"
  # The file that names the template's server folder: the copy's server makes its own.
  rm -f "$prefix/wineserver"
}

prepare() {
  if [ ! -f "$prefix/system.reg" ]; then
    echo "$self: creating $prefix" >&2
    new_prefix
  fi
  printf '%s\n' "$wanted" >"$stamp.new"
  if [ "$WINEARCH" = win64 ]; then
    # The view that 64-bit programs read: Wine's regedit may run as a 32-bit program,
    # whose writes to HKLM\Software land in the 32-bit view.
    wine reg import "$(winepath -w "$stamp.new")" /reg:64 >/dev/null 2>&1
  else
    wine regedit /S "$(winepath -w "$stamp.new")" >/dev/null 2>&1
  fi
  # The registry reaches the prefix's files when the server ends.
  wineserver -w
  mv "$stamp.new" "$stamp"
  echo "$self: $provider_windows registered for ${#classes[@]} classes" >&2
}

if ! registered; then
  mkdir -p "$prefix"
  # Test programs discovered or run side by side wait for one preparation.
  exec 9>"$prefix.lock"
  flock 9
  registered || prepare
  exec 9>&-
fi

# The prefix's desktop process, when it runs: the one Wine process that every program with
# a window needs, and that outlives the program that started it.
desktop_running() {
  local pid
  for pid in $(pgrep -f 'explorer\.exe /desktop' || true); do
    grep -qzxF "WINEPREFIX=$prefix" "/proc/$pid/environ" 2>/dev/null && return 0
  done
  return 1
}

# Closes the files a caller may leave open to us beyond the standard three (ctest hands its
# children a pipe of its own, and waits until every holder has closed it).
close_inherited_files() {
  local fd
  for fd in /proc/self/fd/*; do
    fd=${fd##*/}
    if [ "$fd" -gt 2 ]; then eval "exec $fd>&-" 2>/dev/null || true; fi
  done
}

# Runs a command with none of our open files, the standard ones included.
detached() {
  (
    close_inherited_files
    exec "$@" </dev/null >/dev/null 2>&1
  )
}

# The command that lays out a Wine process's address space without randomisation, in a 64-bit
# prefix. This system's Wine runs without its preloader, which would reserve the fixed addresses
# Windows programs expect before anything else is mapped. The first thing a 64-bit Wine
# process maps is the shared user data page, at 0x7ffe0000; the 64-bit loader sits at
# 0x7d000000, and the kernel starts a 64-bit process's heap anywhere in the gigabyte after
# its program. About one start in several thousand the heap covers that page: the process
# ends at once with exit code 1 ("failed to map the shared user data: c0000018", an error
# WINEDEBUG=-all does not print), before any of the program's code runs. Without
# randomisation the heap follows the loader, far below the page, and every process the
# program starts inherits the layout. (A 32-bit process's heap moves by 32 MB at most and
# cannot reach the page.)
fixed_layout=()
if [ "$WINEARCH" = win64 ] && command -v setarch >/dev/null; then
  fixed_layout=(setarch "$(uname -m)" --addr-no-randomize)
fi

# One session for the programs of a tier: a server that stays for a while after the last
# program ends, with Wine's system processes and the desktop, all started here detached
# from our files. Started by a program instead, they inherit its files and hold them open
# for as long as the server lives, and a caller that reads to the end (ctest) waits that
# out, or for ever while the program waits for them.
start_session() {
  exec 8>"$prefix.session.lock"
  flock 8
  if ! desktop_running; then
    # Fails harmlessly when a server already runs.
    detached wineserver -p"${QUILLON_WINE_LINGER:-30}" || true
    detached "${fixed_layout[@]}" wine cmd /c exit || true
  fi
  exec 8>&-
}

# The loader for a program: the 64-bit one for a 64-bit program file, where it is installed
# apart (as wine64), else `wine`. Where `wine` is the 32-bit loader (as Debian's is), it does
# not run a 64-bit program itself: it runs start.exe, a 32-bit program that starts the real
# one as its child and waits for it, and when that child does not start, all a caller sees is
# start.exe's own complaint and exit code 1. The right loader runs the program as the one
# process, its own exit code and messages the caller's.
loader_for() {
  local program=$1 offset header candidate
  if [ "$WINEARCH" = win64 ] && [ -f "$program" ]; then
    offset=$(od -An -tu4 -j60 -N4 "$program" 2>/dev/null | tr -d ' \n')
    if [ -n "$offset" ]; then
      # The signature "PE\0\0", then the machine: 0x8664 for x86-64.
      header=$(od -An -tx1 -j"$offset" -N6 "$program" 2>/dev/null | tr -d ' \n')
      if [ "$header" = 504500006486 ]; then
        for candidate in "$(command -v wine64 || true)" \
          "$(dirname "$(realpath "$(command -v wineserver)")")/wine64"; do
          if [ -n "$candidate" ] && [ -x "$candidate" ]; then
            echo "$candidate"
            return
          fi
        done
      fi
    fi
  fi
  echo wine
}

# The program's standard error goes to a file, and from there to ours once the program has
# ended. A Wine process that starts the server, the desktop or another of Wine's system
# processes, when the session's have gone (the desktop ends a second after its last window),
# hands them its standard error, which they hold for as long as they live: a caller that reads
# ours to its end (ctest) would wait for them. Standard output they do not take. The files a
# caller leaves open to us beyond the standard three are closed for the same reason.
# The file lies in a scratch folder of the program's own, which it finds in QUILLON_SCRATCH
# (as a host path: Z: and the path, to Windows) and which goes when the program has ended: the
# tests load copies of the DLL from there, which stay mapped for as long as the program runs.
if [ $# -gt 0 ]; then
  # A signal to us, from the first moment on, reaches the program once it runs, and leaves
  # nothing of ours behind.
  program=
  scratch=
  finish() {
    if [ -n "$scratch" ]; then
      cat "$scratch/stderr" >&2 2>/dev/null || true
      rm -rf "$scratch"
    fi
  }
  # shellcheck disable=SC2317 # called by the traps below
  on_signal() {
    if [ -n "$program" ]; then
      kill -"$1" "$program" 2>/dev/null || true
      wait "$program" || true
    fi
    finish
    exit $((128 + $(kill -l "$1")))
  }
  for signal in HUP INT TERM; do
    # shellcheck disable=SC2064
    trap "on_signal $signal" "$signal"
  done
  start_session
  loader=$(loader_for "$1")
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillon-wine.XXXXXX")
  export QUILLON_SCRATCH=$scratch
  # The program runs in the background, so that a signal to us reaches it and its errors are
  # still shown; its standard input stays ours.
  exec 5<&0
  (
    exec 0<&5
    close_inherited_files
    exec "${fixed_layout[@]}" "$loader" "$@" 2>"$scratch/stderr"
  ) &
  program=$!
  exec 5<&-
  status=0
  wait "$program" || status=$?
  finish
  # A Windows program that crashes ends with its exception's code (no debugger attaches); a
  # Wine process that a Unix signal ends is Wine's own fault, which the caller is told of.
  case $status in
    132 | 134 | 135 | 136 | 139)
      echo "$self: the Wine process was ended by signal SIG$(kill -l $((status - 128)))" >&2
      ;;
  esac
  exit "$status"
fi
