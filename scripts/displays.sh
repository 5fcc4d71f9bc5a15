# Virtual X servers for the tests, one per parallel test slot. Sourced by test.sh and by
# tests/run-with-own-display.sh.
# vindoro_displays_start N SPECFILE: starts N servers, exports VINDORO_DISPLAYS and writes the
# ctest resource spec that hands each running test one of them.
VINDORO_XVFB_PIDS=()

# Every X server of the tests takes its display number by holding that number's lock, and keeps
# holding it while it runs; a number some server listens on is passed over. The servers the test
# program starts itself keep the same rule (tests/support/HeldDisplay.h: the same numbers, the
# same lock files). A server left to find a number itself races with the others starting at the
# same moment, and the loser takes the winner's socket with it.
VINDORO_DISPLAY_FIRST=600
VINDORO_DISPLAY_COUNT=1000

# Whether an X server listens on display number $1 (its socket in the file system or the abstract one).
vindoro_display_listened() {
  grep -qE "[ @]/tmp/\.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}

# vindoro_xvfb_held NUMBERFILE LOG [XVFB OPTION...]: starts Xvfb on a display number held for it,
# with the options, and waits until it takes connections: its number is then in NUMBERFILE and
# its process id in VINDORO_XVFB_PID. A server that ends before that (another program's took the
# number meanwhile) is tried again on another number. Fails when none would start.
vindoro_xvfb_held() {
  local file="$1" log="$2"
  shift 2
  local start=$(($$ % VINDORO_DISPLAY_COUNT)) i n lock tries=0
  VINDORO_XVFB_PID=
  for ((i = 0; i < VINDORO_DISPLAY_COUNT && tries < 5; i++)); do
    n=$((VINDORO_DISPLAY_FIRST + (start + i) % VINDORO_DISPLAY_COUNT))
    exec {lock}<>"/tmp/.vindoro-display-$n.lock" || continue
    if ! flock -n "$lock" || vindoro_display_listened "$n"; then
      exec {lock}>&-
      continue
    fi
    tries=$((tries + 1))
    : >"$file"
    # The server inherits the lock and holds it for as long as it runs.
    Xvfb ":$n" -displayfd 3 "$@" 3>"$file" 2>"$log" &
    VINDORO_XVFB_PID=$!
    exec {lock}>&-
    for _ in $(seq 1 500); do
      [ -s "$file" ] && return 0
      kill -0 "$VINDORO_XVFB_PID" 2>/dev/null || break
      sleep 0.02
    done
    [ -s "$file" ] && return 0
    kill "$VINDORO_XVFB_PID" 2>/dev/null || true
    wait "$VINDORO_XVFB_PID" 2>/dev/null || true
    VINDORO_XVFB_PID=
  done
  return 1
}

vindoro_displays_start() {
  local n="$1" spec="$2" dir
  dir=$(mktemp -d)
  local numbers=()
  for i in $(seq 0 $((n - 1))); do
    vindoro_xvfb_held "$dir/$i" /dev/null -screen 0 1600x1000x24 -dpi 96 -nolisten tcp \
      || { echo "Xvfb $i did not start" >&2; rm -rf "$dir"; return 1; }
    VINDORO_XVFB_PIDS+=("$VINDORO_XVFB_PID")
    numbers+=("$(head -n 1 "$dir/$i")")
  done
  rm -rf "$dir"
  export VINDORO_DISPLAYS="${numbers[*]}"
  {
    printf '{"version":{"major":1,"minor":0},"local":[{"display":['
    for i in $(seq 0 $((n - 1))); do
      [ "$i" -gt 0 ] && printf ','
      printf '{"id":"%d","slots":1}' "$i"
    done
    printf ']}]}\n'
  } > "$spec"
}

vindoro_displays_stop() {
  for p in "${VINDORO_XVFB_PIDS[@]}"; do kill "$p" 2>/dev/null; done
  VINDORO_XVFB_PIDS=()
}
