#!/bin/bash
# Runs tests/start-monitor.sh as a user runs it, in a scratch program
# directory and Wine prefix of its own, without a display of the user's (so
# each start needs a private Xvfb):
# - the first run builds (its lines go to build.log), puts the shipped prefix
#   table into the program directory, and the monitor names a LAN call by it;
# - a second run while that monitor runs says so, names its display, shows
#   its window in front of another one, also when the monitor started
#   minimised and hid it in the tray, says that it did, starts nothing and
#   leaves it running: a later call is still recorded;
# - Ctrl+C ends the monitor as its tray menu's exit does (the closing lines
#   end vestrix.log) and leaves no process;
# - a start in a program directory with a vestrix.pfx of the user's leaves
#   it as it is;
# - the terminal shows only the script's own lines, Wine's go to wine.log.
set -u
root=$(cd "$(dirname "$0")/../../.." && pwd)
bin=$root/build/win/bin
[ "${VX_ARCH:-win32}" = win32 ] || bin=$root/build/win64/bin
tmp=$(mktemp -d)
sessions=()
cleanup() {
  for s in "${sessions[@]}"; do kill -INT -- "-$s" 2>/dev/null; done
  for s in "${sessions[@]}"; do wait "$s" 2>/dev/null; done
  WINEPREFIX=$tmp/prefix wineserver -k >/dev/null 2>&1
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$tmp"/*.out; do echo "--- terminal of ${f##*/}:"; cat "$f"; done
  exit 1
}
u8() { iconv -f CP1250 -t UTF-8 "$1" 2>/dev/null; }
free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# ini DIR PORT [LINES]: a LAN source whose own lookup names the calls
# (acceptname off), with more settings when given.
ini() { printf 'isCAPI=0\r\nisCOM=0\r\nisnet=-1\r\nUDPserverport=%s\r\nacceptname=0\r\n%s' "$2" "${3:-}" >"$1/vestrix.ini"; }
call() { printf '%s;Port 1;10.12.2026;14:30:00;;' "$2" >"/dev/udp/127.0.0.1/$1"; }

# start NAME DIR [VAR=VALUE...]: tests/start-monitor.sh in a session of its
# own, as a terminal gives it: a process group that Ctrl+C reaches whole,
# with SIGINT handled by default (a job that a script starts in the
# background would ignore it). Its terminal goes to NAME.out; its pid (the
# session's id) to $started.
start() {
  local name=$1 dir=$2
  shift 2
  env -u DISPLAY VX_MONITOR_DIR="$dir" VX_WINEPREFIX="$tmp/prefix" "$@" /usr/bin/python3 -c '
import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.setsid()
os.execv(sys.argv[1], sys.argv[1:])' "$root/tests/start-monitor.sh" >"$tmp/$name.out" 2>&1 </dev/null &
  started=$!
  sessions+=("$started")
}
# A process that has not ended (an ended child stays a zombie until waited for).
alive() { [ -r "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }
# finish SESSION WHAT: waits at most 30 s for the script to end by itself.
finish() {
  for _ in $(seq 300); do
    alive "$1" || break
    sleep 0.1
  done
  alive "$1" && fail "the script still runs 30 s after $2"
  wait "$1"
  local rc=$? s
  local rest=()
  for s in "${sessions[@]}"; do [ "$s" = "$1" ] || rest+=("$s"); done
  sessions=("${rest[@]}")
  return $rc
}
# up DIR SESSION: waits for the monitor's first log line.
up() {
  for _ in $(seq 600); do
    grep -q "Štart programu" <(u8 "$1/vestrix.log") && return 0
    alive "$2" || fail "the script ended before the monitor started"
    sleep 0.2
  done
  fail "the monitor did not start"
}
# listening PORT: waits until the monitor's LAN source has bound its port.
listening() {
  local hex
  hex=$(printf %04X "$1")
  for _ in $(seq 100); do
    awk -v p="$hex" 'NR > 1 { split($2, a, ":"); if (a[2] == p) f = 1 } END { exit !f }' /proc/net/udp && return 0
    sleep 0.1
  done
  fail "the monitor did not listen on UDP port $1"
}
# recorded DIR TEXT: waits for a history line holding TEXT.
recorded() {
  for _ in $(seq 100); do
    grep -qF "$2" <(u8 "$1/vestrix.hst") && return 0
    sleep 0.2
  done
  return 1
}
# ctrl_c SESSION: Ctrl+C at its terminal.
ctrl_c() {
  kill -INT -- "-$1"
  finish "$1" Ctrl+C
}
# The processes of this check's prefix and the scripts' sessions.
left() {
  grep -lsF "WINEPREFIX=$tmp/prefix" /proc/[0-9]*/environ | cut -d/ -f3
  for s in "${sessions[@]}"; do pgrep -s "$s"; done
}
# The monitor's own process.
monitor_pid() {
  for p in $(grep -lsF "WINEPREFIX=$tmp/prefix" /proc/[0-9]*/environ | cut -d/ -f3); do
    tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q 'Vestrix\.exe' && echo "$p"
  done
}

# --- The first run, from a build, in a program directory without a prefix table.
port=$(free_port)
mkdir -p "$tmp/prog"
# It hides in the tray five seconds after its start; no caller-ID window
# stands in front of anything.
ini "$tmp/prog" "$port" $'startminimized=-1\r\ncid=0\r\n'
start first "$tmp/prog"
first=$started
up "$tmp/prog" "$first"
[ -s "$tmp/prog/build.log" ] || fail "the build's lines did not go to build.log"
cmp -s "$bin/vestrix.pfx" "$tmp/prog/vestrix.pfx" || fail "the shipped vestrix.pfx was not put into the program directory"
listening "$port"
call "$port" 0905123456
recorded "$tmp/prog" ";0905123456;;Mobilná sieť;Port 1" || fail "the first call was not named by the shipped prefix table"
monitor=$(monitor_pid)
[ -n "$monitor" ] || fail "no monitor process found"

# --- Second runs while the first monitor runs, with another window in
# front as when the user works elsewhere: first while the monitor is hidden
# in the tray, then while its window is behind that other one.
display=$(sed -n 's/^Vestrix runs on display \([^;]*\);.*/\1/p' "$tmp/first.out")
# shown: the monitor's main window is mapped on the X server.
shown() { DISPLAY=$display xwininfo -name Vestrix 2>/dev/null | grep -q 'Map State: IsViewable'; }
# in_front: the X server stacks the monitor's main window above every
# Notepad window (xwininfo lists the top one first).
in_front() {
  DISPLAY=$display xwininfo -root -children 2>/dev/null | awk '
    / "Vestrix": / && !v { v = NR } / \("notepad\.exe" / && !n { n = NR }
    END { exit !(v && n && v < n) }'
}
notepads=()
# notepad: one more Notepad window, in front of the monitor's.
notepad() {
  local before
  before=$(DISPLAY=$display xwininfo -root -children 2>/dev/null | grep -c '("notepad\.exe" ')
  DISPLAY=$display WINEPREFIX=$tmp/prefix "$VX_WINE" notepad >/dev/null 2>&1 </dev/null &
  notepads+=($!)
  for _ in $(seq 300); do
    [ "$(DISPLAY=$display xwininfo -root -children 2>/dev/null | grep -c '("notepad\.exe" ')" -gt "$before" ] &&
      ! in_front && return 0
    sleep 0.1
  done
  fail "Notepad did not come in front of the monitor"
}
# second_run NAME WHAT: a second run, which must show the window in front.
second_run() {
  start "$1" "$tmp/prog" VX_NO_BUILD=1
  finish "$started" "its start" || fail "the second run $2 failed"
  # The X server follows Wine's stacking a moment later.
  for _ in $(seq 100); do shown && in_front && break; sleep 0.1; done
  shown && in_front || fail "the second run $2 did not show the monitor's window in front of Notepad's"
  alive "$monitor" || fail "the second run $2 ended the first monitor"
  [ "$(monitor_pid)" = "$monitor" ] || fail "the second run $2 started a monitor of its own"
  grep -qxF "Vestrix already runs in this Wine prefix ($tmp/prefix), from $tmp/prog on display $display: its window is shown in front now; nothing else is started." "$tmp/$1.out" ||
    fail "the second run $2 did not say that the monitor on display $display runs and that its window is in front now"
}

for _ in $(seq 300); do shown || break; sleep 0.1; done
shown && fail "the monitor started minimised did not hide its window in the tray"
notepad
second_run second "while the monitor was hidden"
notepad
second_run again "while the monitor's window was behind another one"
call "$port" 0212345678
recorded "$tmp/prog" ";0212345678;;Bratislava;Port 1" || fail "a call after the second runs was not recorded"

# --- Ctrl+C at the first run's terminal.
ctrl_c "$first"
for n in "${notepads[@]}"; do wait "$n"; done
[ -f "$tmp/prog/wine.log" ] || fail "no wine.log in the program directory"
u8 "$tmp/prog/vestrix.log" | tail -n 2 >"$tmp/last"
sed -n 1p "$tmp/last" | grep -qE '^[0-9.]{10} [0-9:]{8}  Ukončenie programu Vestrix'$'\r''$' &&
  sed -n 2p "$tmp/last" | grep -qE '^[0-9.]{10} [0-9:]{8}  -{42}'$'\r''$' ||
  fail "Ctrl+C did not end the monitor with its closing lines: $(cat -A "$tmp/last")"
for _ in $(seq 50); do [ -z "$(left)" ] && break; sleep 0.1; done
[ -z "$(left)" ] || fail "processes left after Ctrl+C: $(left | tr '\n' ' ')"

# --- A program directory with a prefix table of the user's own, after a run
# that was killed left its lock's lines and pipe behind. A run started while
# this one builds names no monitor of that killed run.
port=$(free_port)
mkdir -p "$tmp/own"
ini "$tmp/own" "$port"
printf '004219;Moja sie\x9d\r\n' >"$tmp/own/vestrix.pfx"
cp "$tmp/own/vestrix.pfx" "$tmp/own.pfx"
printf ':77\n%s\n1\n' "$tmp/killed" >"$tmp/prefix.monitor"
mkfifo "$tmp/prefix.monitor.ask"
start own "$tmp/own"
own=$started
for _ in $(seq 100); do flock -n "$tmp/prefix.monitor" true || break; sleep 0.05; done
start during "$tmp/own" VX_NO_BUILD=1
finish "$started" "its start" || fail "the run during the build failed"
grep -qF "$tmp/killed" "$tmp/during.out" && fail "a run during the build named the killed run's monitor: $(cat "$tmp/during.out")"
up "$tmp/own" "$own"
cmp -s "$tmp/own.pfx" "$tmp/own/vestrix.pfx" || fail "the user's own vestrix.pfx was changed"
ctrl_c "$own"

# --- Only the script's own lines on each terminal.
for out in first second again own during; do
  while IFS= read -r line; do
    case "$line" in
      "Starting the 32-bit product (build/win) natively." | \
      "This machine cannot execute 32-bit programs: starting the 32-bit product (build/win) under qemu user-mode emulation." | \
      "This machine cannot run 32-bit Windows programs: starting the x86_64 build (build/win64)." | \
      "Building; the build's lines go to $tmp/"*"/build.log." | \
      "Another tests/start-monitor.sh is starting or ending Vestrix in this Wine prefix ($tmp/prefix): nothing else is started." | \
      "Program directory: $tmp/"* | \
      "The prefix table that comes with the monitor is now its vestrix.pfx there." | \
      "Vestrix runs on display "*"; end it from its tray menu (Wine System Tray) or with Ctrl+C." | \
      "What Wine prints goes to $tmp/"*"/wine.log." | \
      "That is a private Xvfb: look at it with  import -display "*" -window root shot.png" | \
      "Vestrix already runs in this Wine prefix ($tmp/prefix), from $tmp/"*" on display "*": its window is shown in front now; nothing else is started." | \
      "Vestrix already runs in this Wine prefix ($tmp/prefix), from $tmp/"*" on display "*": its window did not come forward; nothing else is started.") ;;
      *) fail "a line on the terminal of the $out run that is not the script's: $line" ;;
    esac
  done <"$tmp/$out.out"
done
grep -q "^Building;" "$tmp/first.out" || fail "the first run did not build"
echo "start-monitor.sh: the monitor took calls named by the shipped prefix table, second runs showed its window in front (also from the tray) and left it running, Ctrl+C ended it with its closing lines and nothing left, a table of the user's own stayed; the terminals showed only the script's lines"
