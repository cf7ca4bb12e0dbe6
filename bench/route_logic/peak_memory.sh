#!/bin/sh
# Peak resident memory (VmHWM) of the game process in a route level with "HIGH" traffic:
# headless (the JSON-lines driver, 60 s of play) and in the window at 1280x720 under xvfb
# with the real renderer (SECONDS_WINDOWED of play, default 30).
#   bench/route_logic/peak_memory.sh [build/release/app/brimvale] [level]
set -eu
game=${1:-build/release/app/brimvale}
level=${2:-9}
windowed=${SECONDS_WINDOWED:-30}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

hwm() { awk '/^VmHWM:/ { printf "%.1f MB\n", $2 / 1024 }' "/proc/$1/status"; }

# Headless: the level with HIGH traffic, engine on, creeping forward for a minute.
fifo="$data/commands"
mkfifo "$fifo"
"$game" --automation --data-dir "$data" --route-level "$level" <"$fifo" >"$data/replies" &
pid=$!
exec 3>"$fifo"
printf '%s\n' '{"cmd":"settings.set","key":"TrafficIntensity","type":"string","value":"HIGH"}' \
  '{"cmd":"load","scene":"Play"}' '{"cmd":"step","frames":2}' \
  '{"cmd":"click","path":"**/EngineStateBtn"}' '{"cmd":"step","frames":1}' \
  '{"cmd":"advance","seconds":60}' '{"cmd":"state"}' >&3
while [ "$(wc -l <"$data/replies")" -lt 7 ]; do sleep 0.2; done
echo "headless level $level: $(hwm $pid)"
echo '{"cmd":"quit"}' >&3
exec 3>&-
wait $pid || echo "headless game ended with status $?" >&2

# Windowed: the same store (HIGH traffic), the desktop window under xvfb.
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$data" --route-level "$level" &
runner=$!
sleep "$windowed"
game_pid=$(pgrep -n -f -- "--data-dir $data --route-level $level" || true)
if [ -n "$game_pid" ] && [ "$game_pid" != "$runner" ]; then
  echo "windowed level $level after ${windowed} s: $(hwm "$game_pid")"
  kill "$game_pid"
else
  echo "windowed game not found" >&2
fi
wait $runner || true
