#!/usr/bin/env bash
# Whole-process benchmark of spanmean, side by side with reference programs:
#
#   bench/run.sh
#
# Three input shapes of keyboard filling, 10^6 and 10^7 elements each:
#   keyboard    values from -999999 to 999999, ten to a line;
#   full lines  random values over the whole 32-bit range, one to a line;
#   full blanks the same values separated by single blanks, 100000 to a line.
# For each shape and count:
# - keyboard filling from a file against the hand-written fast reader
#   (bench/fast_reader.cpp: 64 KiB fread blocks, digits parsed by hand with no
#   checks): goal, at most half its time;
# - the same through a pipe (cat into both programs) against the fast reader
#   through the same pipe: goal, at most 0.6 of its time;
# - and, as figures with no goal (their price is the machine's price of a
#   system call), the 128-byte reads forced (CONSOLE_TEST_128_BYTE_READS) on
#   the pipe and on the file, each against the floor (bench/floor.cpp: the
#   same 128-byte reads and writes, no parsing).
# For the keyboard shape also the plain iostreams peer (bench/peer.cpp, and
# "unsynced", cut loose from stdio), goal half its time; and generator filling
# of 10^7 elements echoed to a file against the floor, goal 1.2 times.
# For the keyboard and full lines shapes also the targets, reported like the
# goals but never failing the verdict (a star after the figure; a row that
# misses one says SLOW all the same):
# - from a file, against `wc -l` on the same file: at most 2 times its time;
# - through a pipe, against `cat | wc -l` through the same pipe: at most 1.2
#   times;
# - against the SWAR peer (bench/swar_peer.cpp: a 1 MiB buffer, eight digits
#   at a time from one word, no checks), from the file and through the pipe:
#   at most half its time.
# At 10^7 elements, for the keyboard and full lines shapes, each kernel forced
# in turn (CONSOLE_TEST_KERNEL), against the SWAR peer: from the file, goal at
# most half its time (SSE2, which every x86-64 processor has: 0.3); through the
# pipe, goal ahead of it (at most its time). A kernel the processor (or the
# build) lacks has no rows: it is named below the table, not counted.
# BENCH_SHAPES and BENCH_COUNTS choose a part of the cases while working
# ("BENCH_SHAPES=lines BENCH_COUNTS=1000000 bench/run.sh"; the generator
# case runs only when 10000000 is among the counts).
# For each: the wall-clock time of spanmean and of the reference and their
# ratio, the same for CPU time (user + system, steadier on a busy machine),
# the wall time per element of spanmean and of the reference and the budget
# (what the goal allows spanmean: goal x the reference's time; for a floor
# case, the budget less the floor's time is what spanmean may spend beyond its
# reads and writes), and spanmean's peak resident memory against its goal of
# 4 bytes x count + 16 MiB. The two programs are timed in alternating rounds of
# two runs each, and every figure is the median over the rounds; a round's time
# comes from hyperfine when it is installed (Debian package hyperfine; the
# mean), otherwise from /usr/bin/time (the best). A row that misses its time
# goal says SLOW, one over its memory goal OVER.
#
# Then, with Google Benchmark there, nanoseconds per element split into the
# reading (tokens and values from memory, whole blocks counted as 128-byte
# pieces), the system's copy of the input, the array's pages and the mean
# (number_reading_bench).
#
# The last line is the verdict: whether every goal was met, and how many
# targets were; the exit code is 1 when a goal was missed (a target missed
# leaves it 0). When the machine looked busy (a load average above its
# number of cores at any case), a note asks for a rerun on a quiet one.
#
# Builds spanmean and the reference programs in build/release (or
# $BENCH_BUILD_DIR, an already configured build directory). Inputs are made
# once, with fixed seeds, in <build>/bench-data. Not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

build="${BENCH_BUILD_DIR:-$root/build/release}"
if [ -z "${BENCH_BUILD_DIR:-}" ]; then
  cmake --preset release >/dev/null
fi
cmake --build "$build" --target spanmean bench_floor bench_peer bench_fast_reader \
  bench_swar_peer >/dev/null
have_split=0
if cmake --build "$build" --target number_reading_bench >/dev/null 2>&1; then have_split=1; fi

spanmean="$build/spanmean/spanmean"
floor="$build/bench/bench_floor"
peer="$build/bench/bench_peer"
fast_reader="$build/bench/bench_fast_reader"
swar_peer="$build/bench/bench_swar_peer"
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

# Full-range input: the count, mode 1, then random values from -2^31 to
# 2^31 - 1 (two 16-bit halves from awk's generator), one to a line ("lines") or
# separated by single blanks with a line end after every 100000th ("blanks"),
# lines ending in CR LF; then the two closing lines.
full_range_input() {
  local count="$1" layout="$2" file="$data/full_${2}_$1.txt"
  if [ ! -f "$file" ]; then
    awk -v n="$count" -v layout="$layout" 'BEGIN {
      srand(20261215)
      printf "%d\r\n1\r\n", n
      for (i = 1; i <= n; i++) {
        value = int(rand() * 65536) * 65536 + int(rand() * 65536) - 2147483648
        printf "%d%s", value, (layout == "lines" || i % 100000 == 0 || i == n) ? "\r\n" : " "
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

# A word for the shell commands below: the text in single quotes, so that a
# path with blanks or any other letters stays one word (for bash and for the sh
# that hyperfine starts).
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

# A timed command that fails (ends with an exit code other than 0) leaves this
# file, and the benchmark stops after its case: a figure of a command that did
# not run is no figure.
failed="$data/command-failed"
rm -f "$failed"

# For each of two shell commands, one line: its wall-clock seconds and its CPU
# seconds (user + system), each timed RUNS times in a row (hyperfine: the mean;
# otherwise the best).
round_times() {
  local runs="$1" first="$2" second="$3"
  if [ "$have_hyperfine" -eq 1 ]; then
    local csv="$data/times.csv"
    hyperfine --style none --warmup 1 --runs "$runs" --export-csv "$csv" \
      "$first" "$second" >/dev/null || touch "$failed"
    # command,mean,stddev,median,user,system,min,max
    awk -F, 'NR > 1 { print $2, $5 + $6 }' "$csv"
  else
    local command best best_cpu t i
    for command in "$first" "$second"; do
      best=""
      best_cpu=""
      for ((i = 0; i < runs; i++)); do
        t=$( { /usr/bin/time -f "%e %U %S" bash -c "$command" >/dev/null || touch "$failed"; } 2>&1 |
          tail -n 1)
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
  local command="${1//TIMED//usr/bin/time -f %M -o $(quoted "$data/rss.txt") $(quoted "$spanmean")}"
  bash -c "$command" >/dev/null || touch "$failed"
  tail -n 1 "$data/rss.txt"
}

results=()
missed=0
targets=0
targets_missed=0
cores=$(nproc)
busiest=0
# The 1-minute load average now, kept when it is the highest seen.
note_load() {
  local load
  load=$(cut -d' ' -f1 /proc/loadavg)
  busiest=$(awk -v a="$load" -v b="$busiest" 'BEGIN { print (a > b ? a : b) }')
}

# run_case NAME COUNT ROUNDS INPUT SPANMEAN_COMMAND REFERENCE_COMMAND GOAL [target]
# The commands are shell commands, each file in them quoted (quoted). In them
# TIMED stands for the program under test, FLOOR for the floor
# program, PEER for the iostreams peer, FAST for the fast reader, SWAR for the
# SWAR peer, BYTES for the number of bytes spanmean writes for INPUT (the floor
# writes as many). GOAL is the largest ratio of spanmean's time to the
# reference's that meets the goal, or "-" for a figure with no goal; with
# "target" after it, the ratio is a target: shown with a star, counted apart,
# and a miss of it fails nothing.
run_case() {
  local name="$1" count="$2" rounds="$3" input="$4" spanmean_command="$5" reference="$6" goal="$7"
  local kind="${8:-goal}"
  local bytes
  note_load
  bytes=$("$spanmean" <"$input" | wc -c)
  reference="${reference//FLOOR/$(quoted "$floor")}"
  reference="${reference//PEER/$(quoted "$peer")}"
  reference="${reference//FAST/$(quoted "$fast_reader")}"
  reference="${reference//SWAR/$(quoted "$swar_peer")}"
  reference="${reference//BYTES/$bytes}"
  local times rss line
  times=$(paired_times "$rounds" 2 "${spanmean_command//TIMED/$(quoted "$spanmean")}" "$reference")
  rss=$(peak_kib "$spanmean_command")
  if [ -e "$failed" ]; then
    echo "bench: $name: a timed command failed: ${spanmean_command//TIMED/$(quoted "$spanmean")} or $reference" >&2
    exit 1
  fi
  line=$(awk -v name="$name" -v n="$count" -v times="$times" -v rss="$rss" -v goal="$goal" \
    -v kind="$kind" 'BEGIN {
    split(times, t, / /)  # spanmean wall, cpu; reference wall, cpu; wall ratio, cpu ratio
    limit = (4 * n + 16 * 1048576) / 1024
    ratio = t[5]
    cpu_ratio = t[6]
    figure = goal == "-"
    printf "%-44s %8.3f %8.3f %6.2f %4s %s %8.3f %8.3f %6.2f %7.1f %7.1f %7s %7.1f %7.1f %s",
      name, t[1], t[3], ratio, goal (kind == "target" ? "*" : ""),
      (figure ? "    " : ratio <= goal ? "ok  " : "SLOW"), t[2],
      t[4], cpu_ratio, t[1] / n * 1e9, t[3] / n * 1e9,
      (figure ? "-" : sprintf("%.1f", goal * t[3] / n * 1e9)), rss / 1024, limit / 1024,
      (rss <= limit ? "ok" : "OVER")
  }')
  if [ "$kind" = target ]; then
    targets=$((targets + 1))
    case "$line" in *SLOW*) targets_missed=$((targets_missed + 1)) ;; esac
    case "$line" in *OVER) missed=$((missed + 1)) ;; esac
  else
    case "$line" in *SLOW* | *OVER) missed=$((missed + 1)) ;; esac
  fi
  results+=("$line")
  echo "done: $name" >&2
}

small_reads="CONSOLE_TEST_128_BYTE_READS=1"
counts="${BENCH_COUNTS:-1000000 10000000}"
for count in $counts; do
  rounds=7
  [ "$count" -ge 10000000 ] && rounds=5
  # A power of ten as 10^k, any other count as it is.
  short="$count"
  [[ "$count" =~ ^10+$ ]] && short="10^$((${#count} - 1))"
  for shape in ${BENCH_SHAPES:-keyboard lines blanks}; do
    case "$shape" in
      keyboard) input=$(keyboard_input "$count") ;;
      *) input=$(full_range_input "$count" "$shape") ;;
    esac
    label="$shape $short"
    file=$(quoted "$input")
    run_case "$label, file / fast reader" "$count" "$rounds" "$input" \
      "TIMED < $file > /dev/null" "FAST < $file > /dev/null" 0.5
    if [ "$shape" = keyboard ]; then
      run_case "$label, file / iostreams" "$count" "$rounds" "$input" \
        "TIMED < $file > /dev/null" "PEER < $file > /dev/null" 0.5
      run_case "$label, file / unsynced iostreams" "$count" "$rounds" "$input" \
        "TIMED < $file > /dev/null" "PEER unsynced < $file > /dev/null" 0.5
    fi
    run_case "$label, pipe / fast reader" "$count" "$rounds" "$input" \
      "cat $file | TIMED > /dev/null" "cat $file | FAST > /dev/null" 0.6
    run_case "$label, pipe, 128-byte reads / floor" "$count" "$rounds" "$input" \
      "cat $file | $small_reads TIMED > /dev/null" "cat $file | FLOOR BYTES > /dev/null" -
    run_case "$label, file, 128-byte reads / floor" "$count" "$rounds" "$input" \
      "$small_reads TIMED < $file > /dev/null" "FLOOR BYTES < $file > /dev/null" -
    if [ "$shape" != blanks ]; then
      run_case "$label, file / wc -l" "$count" "$rounds" "$input" \
        "TIMED < $file > /dev/null" "wc -l < $file > /dev/null" 2 target
      run_case "$label, pipe / cat | wc -l" "$count" "$rounds" "$input" \
        "cat $file | TIMED > /dev/null" "cat $file | wc -l > /dev/null" 1.2 target
      run_case "$label, file / SWAR peer" "$count" "$rounds" "$input" \
        "TIMED < $file > /dev/null" "SWAR < $file > /dev/null" 0.5 target
      run_case "$label, pipe / SWAR peer" "$count" "$rounds" "$input" \
        "cat $file | TIMED > /dev/null" "cat $file | SWAR > /dev/null" 0.5 target
    fi
  done
done

# Each kernel forced, at 10^7 elements, against the SWAR peer.
kernels_lacked=()
if [[ " $counts " == *" 10000000 "* ]]; then
  count=10000000
  for kernel in ${BENCH_KERNELS:-plain sse2 avx2 avx512bw avx512vbmi2 neon}; do
    # A kernel the program cannot run is refused with exit code 2 before any
    # reading.
    status=0
    CONSOLE_TEST_KERNEL="$kernel" "$spanmean" </dev/null >/dev/null 2>&1 || status=$?
    if [ "$status" -eq 2 ]; then
      kernels_lacked+=("$kernel")
      continue
    fi
    file_goal=0.5
    [ "$kernel" = sse2 ] && file_goal=0.3
    forced="CONSOLE_TEST_KERNEL=$kernel"
    for shape in ${BENCH_SHAPES:-keyboard lines}; do
      case "$shape" in
        keyboard) input=$(keyboard_input "$count") ;;
        lines) input=$(full_range_input "$count" lines) ;;
        *) continue ;;
      esac
      run_case "$shape 10^7, $kernel, file / SWAR peer" "$count" 5 "$input" \
        "$forced TIMED < $input > /dev/null" "SWAR < $input > /dev/null" "$file_goal"
      run_case "$shape 10^7, $kernel, pipe / SWAR peer" "$count" 5 "$input" \
        "cat $input | $forced TIMED > /dev/null" "cat $input | SWAR > /dev/null" 1
    done
  done
fi

if [[ " $counts " == *" 10000000 "* ]]; then
  count=10000000
  input=$(generator_input "$count")
  echo_file="$data/echo.txt"
  file=$(quoted "$input")
  echo_to=$(quoted "$echo_file")
  run_case "generator 10^7, echo to file / floor" "$count" 5 "$input" \
    "TIMED < $file > $echo_to" "FLOOR BYTES < $file > $echo_to" 1.2
  rm -f "$echo_file"
fi
note_load

echo
echo "timer: $([ "$have_hyperfine" -eq 1 ] && echo "hyperfine" || echo "/usr/bin/time"); medians over alternating rounds"
printf "%-44s %8s %8s %6s %4s %s %8s %8s %6s %7s %7s %7s %7s %7s %s\n" "case" "wall s" "ref" "ratio" \
  "goal" "    " "cpu s" "ref" "ratio" "ns/el" "ref" "budget" "RSS MiB" "limit" "RSS"
for line in "${results[@]}"; do echo "$line"; done
[ "$targets" -eq 0 ] ||
  echo "* a target: reported, counted apart, never failing the verdict"
[ "${#kernels_lacked[@]}" -eq 0 ] ||
  echo "kernels this processor (or build) lacks, not timed and not counted: ${kernels_lacked[*]}"

# Nanoseconds per element, from memory: the reading of each shape (tokens and
# values from 256 KiB blocks counted as 128-byte pieces, each element with its
# check), the system's copy of
# the input (256 KiB reads of a file in the page cache, per byte, times the
# shape's bytes per element), the array's pages (fresh storage written once) and
# the mean. CPU time, the lowest of three runs.
if [ "$have_split" -eq 1 ]; then
  split_csv="$data/split.csv"
  "$build/bench/number_reading_bench" --benchmark_filter='console_thousand_elements_read|system_copy|array_pages|span_mean' \
    --benchmark_repetitions=3 --benchmark_format=csv 2>/dev/null >"$split_csv"
  echo
  echo "ns per element (CPU, lowest of 3): reading, system's copy, array's pages, mean"
  for shape in keyboard lines blanks; do
    case "$shape" in
      keyboard) file=$(keyboard_input 1000000); index=0 ;;
      lines) file=$(full_range_input 1000000 lines); index=1 ;;
      blanks) file=$(full_range_input 1000000 blanks); index=2 ;;
    esac
    bytes_per_element=$(awk -v b="$(wc -c <"$file")" 'BEGIN { print b / 1000000 }')
    awk -F, -v shape="$shape" -v index_="$index" -v per="$bytes_per_element" '
      function keep(key, value) { if (!(key in best) || value < best[key]) best[key] = value }
      NR > 1 {
        name = $1; gsub(/"/, "", name)
        if (name ~ /_(mean|median|stddev|cv)$/) next  # the aggregates of the repetitions
        # CPU time in nanoseconds, whatever unit the row is in.
        $4 *= $5 == "ms" ? 1e6 : $5 == "us" ? 1e3 : 1
        if (name ~ "^console_thousand_elements_read/shape:" index_ "/kernel:-1$") keep("read", $4 / 1000)
        if (name ~ /^system_copy_256_kib/) keep("copy", $4 / 262144)
        if (name ~ /^array_pages_16_mib/) keep("pages", $4 / 16777216)
        if (name ~ /^span_mean_1_mib/) keep("mean", $4 / 1048576)
      }
      END {
        printf "%-9s %5.1f bytes/element  reading %5.2f  copy %5.2f  pages %5.2f  mean %5.2f\n",
          shape, per, best["read"], best["copy"] * per, best["pages"], best["mean"]
      }' "$split_csv"
  done
fi

echo
if awk -v a="$busiest" -v c="$cores" 'BEGIN { exit !(a > c) }'; then
  echo "note: the machine looked busy (load average up to $busiest on $cores cores);" \
    "rerun on a quiet machine before trusting a ratio"
fi
target_note=""
[ "$targets" -eq 0 ] ||
  target_note="; targets: $((targets - targets_missed)) of $targets met (not part of the verdict)"
if [ "$missed" -eq 0 ]; then
  echo "verdict: every goal met ($((${#results[@]} - targets)) cases)$target_note"
else
  echo "verdict: $missed of ${#results[@]} cases missed a goal (SLOW or OVER above)$target_note"
  exit 1
fi
