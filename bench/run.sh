#!/usr/bin/env bash
# Whole-process benchmark of spanmean, side by side with a reference program:
#
#   bench/run.sh
#
# - keyboard filling of 10^6 and 10^7 elements from a file, against the plain
#   iostreams peer (bench/peer.cpp, with "unsynced" the same program cut loose
#   from stdio): goal, at most half the peer's time. Also spanmean with its
#   128-byte reads forced (CONSOLE_TEST_128_BYTE_READS) against the floor.
# - the same through a pipe, and generator filling of 10^7 elements echoed to
#   a file, against the floor (bench/floor.cpp: the same 128-byte reads and
#   writes, no parsing): goal, at most 1.2 times the floor's time.
# For each: the wall-clock time of spanmean and of the reference and their
# ratio, the same for CPU time (user + system, steadier on a busy machine),
# elements per second, and spanmean's peak resident memory against 4 bytes x
# count + 16 MiB. The two programs are timed in alternating rounds of two runs
# each, and every figure is the median over the rounds; a round's time comes
# from hyperfine when it is installed (Debian package hyperfine; the mean),
# otherwise from /usr/bin/time (the best).
#
# Builds spanmean, the floor and the peer in build/release (or
# $BENCH_BUILD_DIR, an already configured build directory). Inputs are made
# once, with a fixed seed, in <build>/bench-data. Not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

build="${BENCH_BUILD_DIR:-$root/build/release}"
if [ -z "${BENCH_BUILD_DIR:-}" ]; then
  cmake --preset release >/dev/null
fi
cmake --build "$build" --target spanmean bench_floor bench_peer >/dev/null

spanmean="$build/spanmean/spanmean"
floor="$build/bench/bench_floor"
peer="$build/bench/bench_peer"
data="$build/bench-data"
mkdir -p "$data"

have_hyperfine=0
command -v hyperfine >/dev/null && have_hyperfine=1
if [ ! -x /usr/bin/time ]; then
  echo "bench: /usr/bin/time is needed for the peak memory (Debian package time)" >&2
  exit 1
fi

# Keyboard input: the count, mode 1, then the elements ten to a line (values
# from -999999 to 999999), then the two closing lines.
keyboard_input() {
  local count="$1" file="$data/keyboard_$1.txt"
  if [ ! -f "$file" ]; then
    awk -v n="$count" 'BEGIN {
      srand(20240611)
      printf "%d\r\n1\r\n", n
      for (i = 1; i <= n; i++) {
        printf "%d%s", int(rand() * 1999999) - 999999, (i % 10 == 0 || i == n) ? "\r\n" : " "
      }
      printf "\r\n"
    }' >"$file.part"
    mv "$file.part" "$file"
  fi
  echo "$file"
}

generator_input() {
  local count="$1" file="$data/generator_$1.txt"
  printf '%d\r\n2\r\n\r\n\r\n' "$count" >"$file"
  echo "$file"
}

# For each of two shell commands, one line: its wall-clock seconds and its CPU
# seconds (user + system), each timed RUNS times in a row (hyperfine: the mean;
# otherwise the best).
round_times() {
  local runs="$1" first="$2" second="$3"
  if [ "$have_hyperfine" -eq 1 ]; then
    local csv="$data/times.csv"
    hyperfine --style none --warmup 1 --runs "$runs" --export-csv "$csv" \
      "$first" "$second" >/dev/null
    # command,mean,stddev,median,user,system,min,max
    awk -F, 'NR > 1 { print $2, $5 + $6 }' "$csv"
  else
    local command best best_cpu t i
    for command in "$first" "$second"; do
      best=""
      best_cpu=""
      for ((i = 0; i < runs; i++)); do
        t=$( { /usr/bin/time -f "%e %U %S" bash -c "$command" >/dev/null; } 2>&1 | tail -n 1)
        read -r wall user system <<<"$t"
        if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then
          best="$wall"
          best_cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
        fi
      done
      echo "$best $best_cpu"
    done
  fi
}

# The two commands timed in ROUNDS alternating rounds, so that a machine whose
# speed drifts (other guests on the host) slows both alike. One line: the
# medians over the rounds of spanmean's wall and CPU seconds and of the floor's,
# then the medians of the rounds' wall and CPU ratios.
paired_times() {
  local rounds="$1" runs="$2" first="$3" second="$4" round
  for ((round = 0; round < rounds; round++)); do
    round_times "$runs" "$first" "$second" | tr '\n' ' '
    echo
  done | awk '
    function median(values, n,    i, j, t) {
      for (i = 2; i <= n; i++)
        for (j = i; j > 1 && values[j - 1] > values[j]; j--) {
          t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
        }
      return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
    }
    { n++; sw[n] = $1; sc[n] = $2; fw[n] = $3; fc[n] = $4; rw[n] = $1 / $3; rc[n] = $2 / $4 }
    END {
      printf "%f %f %f %f %f %f\n", median(sw, n), median(sc, n), median(fw, n), median(fc, n),
        median(rw, n), median(rc, n)
    }'
}

# Peak resident memory of spanmean, in KiB, for a shell command in which
# "TIMED" stands where spanmean is started.
peak_kib() {
  local command="${1//TIMED//usr/bin/time -f %M -o $data/rss.txt $spanmean}"
  bash -c "$command" >/dev/null
  tail -n 1 "$data/rss.txt"
}

results=()
# run_case NAME COUNT ROUNDS INPUT SPANMEAN_COMMAND REFERENCE_COMMAND GOAL
# In the commands TIMED stands for the program under test, FLOOR for the floor
# program, PEER for the peer, BYTES for the number of bytes spanmean writes for
# INPUT (the floor writes as many). GOAL is the largest ratio of spanmean's
# time to the reference's that meets the target.
run_case() {
  local name="$1" count="$2" rounds="$3" input="$4" spanmean_command="$5" reference="$6" goal="$7"
  local bytes
  bytes=$("$spanmean" <"$input" | wc -c)
  reference="${reference//FLOOR/$floor}"
  reference="${reference//PEER/$peer}"
  reference="${reference//BYTES/$bytes}"
  local times rss
  times=$(paired_times "$rounds" 2 "${spanmean_command//TIMED/$spanmean}" "$reference")
  rss=$(peak_kib "$spanmean_command")
  results+=("$(awk -v name="$name" -v n="$count" -v times="$times" -v rss="$rss" -v goal="$goal" 'BEGIN {
    split(times, t, / /)  # spanmean wall, cpu; reference wall, cpu; wall ratio, cpu ratio
    limit = (4 * n + 16 * 1048576) / 1024
    ratio = t[5]
    cpu_ratio = t[6]
    printf "%-40s %9.3f %9.3f %6.2f %4.2f %s %9.3f %9.3f %6.2f %11.0f %8.1f %8.1f %s",
      name, t[1], t[3], ratio, goal, (ratio <= goal ? "ok  " : "SLOW"), t[2], t[4], cpu_ratio,
      n / t[1], rss / 1024, limit / 1024, (rss <= limit ? "ok" : "OVER")
  }')")
  echo "done: $name" >&2
}

small_reads="CONSOLE_TEST_128_BYTE_READS=1"
for count in 1000000 10000000; do
  rounds=7
  [ "$count" -ge 10000000 ] && rounds=5
  input=$(keyboard_input "$count")
  run_case "keyboard $count, file / peer" "$count" "$rounds" "$input" \
    "TIMED < $input > /dev/null" "PEER < $input > /dev/null" 0.5
  run_case "keyboard $count, file / unsynced peer" "$count" "$rounds" "$input" \
    "TIMED < $input > /dev/null" "PEER unsynced < $input > /dev/null" 0.5
  run_case "keyboard $count, file, 128-byte reads" "$count" "$rounds" "$input" \
    "$small_reads TIMED < $input > /dev/null" "FLOOR BYTES < $input > /dev/null" 1.2
  run_case "keyboard $count, pipe" "$count" "$rounds" "$input" \
    "cat $input | TIMED > /dev/null" "cat $input | FLOOR BYTES > /dev/null" 1.2
done

count=10000000
input=$(generator_input "$count")
echo_file="$data/echo.txt"
run_case "generator $count, echo to file" "$count" 5 "$input" \
  "TIMED < $input > $echo_file" "FLOOR BYTES < $input > $echo_file" 1.2
rm -f "$echo_file"

echo
echo "timer: $([ "$have_hyperfine" -eq 1 ] && echo "hyperfine" || echo "/usr/bin/time"); medians over alternating rounds"
printf "%-40s %9s %9s %6s %4s %s %9s %9s %6s %11s %8s %8s %s\n" "case" "wall s" "ref" "ratio" \
  "goal" "    " "cpu s" "ref" "ratio" "elements/s" "RSS MiB" "limit" "RSS"
for line in "${results[@]}"; do echo "$line"; done
