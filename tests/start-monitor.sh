#!/bin/bash
# Builds the monitor and starts it under Wine with its main window and tray
# icon: on the display in DISPLAY when there is one, else on a private Xvfb.
# It runs the 32-bit product: natively where this machine executes 32-bit
# programs, else under qemu's user-mode emulation (tests/wine/emulate.sh);
# only where neither can be had, the x86_64 build of the same sources. It
# says which. The monitor runs until its tray menu's exit entry ends it, or
# until Ctrl+C, which chooses that entry for the user; either way the
# session then ends everything it started.
#
# One monitor runs in a Wine prefix. A second run while one runs there
# starts nothing: it says so, has that monitor's window shown in front (also
# one hidden in the tray), as a second start of Vestrix.exe does, and says
# whether it came.
#
#   tests/start-monitor.sh                 build, then start
#   VX_NO_BUILD=1 tests/start-monitor.sh   start what is built
#   VX_MONITOR_DIR=DIR                     another program directory than build/monitor
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)

arch=$(tests/wine/arch.sh)
how=$(tests/wine/arch.sh --how)
if [ "$arch" = win32 ]; then preset=win; else preset=win64; fi
bin=$root/build/$preset/bin

# The run that starts the monitor holds this lock until its session has
# ended, and writes there where the monitor shows (display, program
# directory, whether the display is a private Xvfb). The pipe beside it
# takes a second run's request to bring the window forward, with the file
# where the answer goes.
# A prefix of its own, not the tests' one: a test session run meanwhile ends
# everything in its prefix when it is over.
prefix=${VX_WINEPREFIX:-$root/build/wine/monitor-$arch}
lock=$prefix.monitor
mkdir -p "$(dirname "$lock")"
exec 9>>"$lock"
if ! flock -n 9; then
  display= dir= private=
  { read -r display && read -r dir && read -r private; } <"$lock" || true
  if [ -z "$dir" ] || [ ! -p "$lock.ask" ]; then
    echo "Another tests/start-monitor.sh is starting or ending Vestrix in this Wine prefix ($prefix): nothing else is started."
    exit 0
  fi
  # The first run's session does it, where its monitor runs, and answers
  # whether the window came.
  reply=$lock.reply.$$
  rm -f "$reply"
  forward=": its window did not come forward"
  if timeout 5 bash -c 'echo "front $2" >"$1"' _ "$lock.ask" "$reply" 2>/dev/null; then
    for _ in $(seq 600); do [ -s "$reply" ] && break; sleep 0.1; done
    [ "$(cat "$reply" 2>/dev/null)" = 0 ] && forward=": its window is shown in front now"
  fi
  rm -f "$reply"
  echo "Vestrix already runs in this Wine prefix ($prefix), from $dir on display $display$forward; nothing else is started."
  [ -z "$private" ] || echo "That is a private Xvfb: look at it with  import -display $display -window root shot.png"
  exit 0
fi
# What a run that was killed left there names no monitor that runs.
: >"$lock"
rm -f "$lock.ask"

if [ "$arch" != win32 ]; then
  echo "This machine cannot run 32-bit Windows programs: starting the x86_64 build (build/win64)."
elif [ "$how" = emulated ]; then
  echo "This machine cannot execute 32-bit programs: starting the 32-bit product (build/win) under qemu user-mode emulation."
else
  echo "Starting the 32-bit product (build/win) natively."
fi

# A program directory of its own: the monitor keeps every data file beside
# the program (vestrix.ini, vestrix.log, vestrix.hst, ...).
prog=${VX_MONITOR_DIR:-$root/build/monitor}
mkdir -p "$prog"
prog=$(cd "$prog" && pwd)
if [ -z "${VX_NO_BUILD:-}" ]; then
  log=$prog/build.log
  echo "Building; the build's lines go to $log."
  if ! { cmake --preset $preset && cmake --build --preset $preset --target Vestrix vestrix_lng vestrix_pfx linkor_ocx vx_monitorctl; } >"$log" 2>&1; then
    echo "The build failed; its last lines (all of them in $log):" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
fi
# A new file, not the old one rewritten: a program that still maps the old
# one keeps it whole.
cp --remove-destination "$bin/Vestrix.exe" "$bin/vestrix.lng" "$prog/"
echo "Program directory: $prog"
[ -f "$prog/vestrix.ini" ] || echo "(no vestrix.ini there: the built-in settings apply, with the ISDN card as the call source)"
# The user's own prefix table stays as it is.
if [ ! -e "$prog/vestrix.pfx" ]; then
  cp "$bin/vestrix.pfx" "$prog/"
  echo "The prefix table that comes with the monitor is now its vestrix.pfx there."
fi

run() {
  # What the Wine processes print (the sound library's complaints, the CAPI
  # library's debug lines, Wine's own messages) goes to a file in the
  # program directory; the terminal shows only this script's lines.
  out=$prog/wine.log
  : >"$out"
  stop=
  trap 'stop=1' INT TERM HUP
  printf '%s\n%s\n%s\n' "$DISPLAY" "$prog" "${VX_PRIVATE_DISPLAY:-}" >"$lock"
  # The main window embeds the Linkor control, which must be registered.
  wine regsvr32 /s "$(winepath -w "$ocx" 2>>"$out")" >>"$out" 2>&1 ||
    { echo "LINKOR.OCX could not be registered (see $out)" >&2; return 1; }
  [ -z "$stop" ] || return 0
  cd "$prog"
  echo "Vestrix runs on display $DISPLAY; end it from its tray menu (Wine System Tray) or with Ctrl+C."
  echo "What Wine prints goes to $out."
  [ -n "${VX_PRIVATE_DISPLAY:-}" ] &&
    echo "That is a private Xvfb: look at it with  import -display $DISPLAY -window root shot.png"
  rm -f "$lock.ask"
  mkfifo "$lock.ask"
  while :; do
    ask= reply=
    read -r ask reply <"$lock.ask" && [ "$ask" = front ] || continue
    wine "$ctl" front 10 >>"$out" 2>&1
    answer=$?
    # Whole or not at all: the asking run reads it as soon as it is there.
    [ -z "$reply" ] || { echo "$answer" >"$reply.tmp" && mv -f "$reply.tmp" "$reply"; }
  done &
  asks=$!
  # A GUI program under Wine takes no notice of Ctrl+C: waited for in the
  # background, it leaves this shell free to take the signal.
  wine ./Vestrix.exe >>"$out" 2>&1 &
  # A Ctrl+C that came before the wait began has already been taken.
  [ -n "$stop" ] || wait $!
  if [ -n "$stop" ]; then
    # Ended as from its tray menu, it writes its closing lines; what still
    # runs after a few seconds ends with the session.
    trap '' INT TERM HUP
    wine "$ctl" end 10 >>"$out" 2>&1 ||
      echo "Vestrix did not end within 10 seconds of Ctrl+C: it is ended with the Wine session."
  fi
  kill $asks 2>/dev/null
  rm -f "$lock.ask" "$lock".reply.*
}
export -f run
export prog lock
export ocx=$bin/LINKOR.OCX ctl=$bin/vx_monitorctl.exe
[ -n "${DISPLAY:-}" ] || export VX_PRIVATE_DISPLAY=1
export VX_WINEPREFIX=$prefix
# The lock is this script's alone, held until the session has ended the
# monitor; a signal waits for that too.
trap : INT TERM HUP
VX_ARCH=$arch tests/wine/session.sh bash -c run 9>&-
