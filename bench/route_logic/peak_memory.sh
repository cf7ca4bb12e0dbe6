#!/bin/sh
# Peak resident memory (VmHWM) of the game process in a route level with "HIGH" traffic:
# headless (the JSON-lines driver, 60 s of play) and in the window at 1280x720 under xvfb
# with the real renderer (SECONDS_WINDOWED of play, default 30), RUNS windowed runs
# (default 3) with their median. The last windowed run also prints where its resident
# memory lies (mappings of /proc/PID/smaps by kind).
#   bench/route_logic/peak_memory.sh [build/release/app/brimvale] [level]
#   HEADLESS=0 skips the headless run.
set -eu
game=${1:-build/release/app/brimvale}
level=${2:-9}
windowed=${SECONDS_WINDOWED:-30}
runs=${RUNS:-3}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

hwm_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f MB", kb / 1024 }'; }

# Resident memory by kind of mapping.
split() {
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / {
      name = $6
      if (name == "") kind = "anonymous (other arenas, large blocks, JIT code, stacks)"
      else if (name == "[heap]") kind = "heap (main malloc arena)"
      else if (name ~ /libLLVM/) kind = "libLLVM code and data pages"
      else if (name ~ /swrast_dri/) kind = "swrast (llvmpipe) code and data pages"
      else if (name ~ /SYSV/) kind = "shared memory (the X image of the window)"
      else if (name ~ /^\[/) kind = "stack, vdso"
      else kind = "other files (the game, other libraries)"
    }
    /^Rss:/ { rss[kind] += $2; total += $2 }
    END {
      for (k in rss) printf "  %7.1f MB  %s\n", rss[k] / 1024, k
      printf "  %7.1f MB  resident at the end\n", total / 1024
    }' "/proc/$1/smaps" | sort -rn
}

if [ "${HEADLESS:-1}" != 0 ]; then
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
  echo "headless level $level: $(mb "$(hwm_kb $pid)")"
  echo '{"cmd":"quit"}' >&3
  exec 3>&-
  wait $pid || echo "headless game ended with status $?" >&2
else
  # The windowed runs still need the store to say HIGH.
  "$game" --automation --data-dir "$data" >/dev/null 2>&1 <<'EOF'
{"cmd":"settings.set","key":"TrafficIntensity","type":"string","value":"HIGH"}
{"cmd":"quit"}
EOF
fi

# Windowed: the same store (HIGH traffic), the desktop window under xvfb.
peaks=""
run=1
while [ "$run" -le "$runs" ]; do
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$data" --route-level "$level" \
    >"$data/windowed.log" 2>&1 &
  runner=$!
  sleep "$windowed"
  game_pid=$(pgrep -n -f -- "--data-dir $data --route-level $level" || true)
  if [ -n "$game_pid" ] && [ "$game_pid" != "$runner" ]; then
    kb=$(hwm_kb "$game_pid")
    peaks="$peaks $kb"
    echo "windowed level $level after ${windowed} s, run $run: $(mb "$kb")"
    if [ "$run" -eq "$runs" ]; then
      split "$game_pid"
    fi
    kill "$game_pid"
  else
    echo "windowed game not found" >&2
  fi
  wait $runner || true
  run=$((run + 1))
done
if [ -n "$peaks" ]; then
  median=$(printf '%s\n' $peaks | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  echo "windowed level $level, median of $runs: $(mb "$median")"
fi
