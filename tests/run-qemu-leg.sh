#!/usr/bin/env bash
# The aarch64 leg: cross-builds both programs and the unit tests for 64-bit
# ARM Linux with g++-aarch64-linux-gnu, checks that the programs are static
# aarch64 files, runs the unit tests under qemu-aarch64, then runs the
# dialogue tests of the native release build against the aarch64 programs,
# each started through qemu-aarch64: through pipes, files and pseudo-terminals,
# byte for byte the dialogues the native programs give.
#
#   tests/run-qemu-leg.sh     # build/aarch64
#
# Needs the Debian packages g++-aarch64-linux-gnu, qemu-user and googletest
# (sources in /usr/src/googletest), and the native release build
# (build/release: its dialogue test program is brought up to date here, unless
# NATIVE_DIALOGUE_TESTS names one). No binfmt handler is needed: every aarch64
# program is started through qemu-aarch64 by name.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
preset=aarch64
build="$root/build/$preset"
packages="g++-aarch64-linux-gnu qemu-user googletest"

step() { printf '\n--- %s: %s ---\n' "$preset" "$1"; }
fail() {
  echo "run-qemu-leg: $*" >&2
  exit 1
}

for tool in aarch64-linux-gnu-g++ aarch64-linux-gnu-readelf qemu-aarch64; do
  command -v "$tool" >/dev/null || fail "$tool not found (Debian packages: $packages)"
done
[ -f /usr/src/googletest/CMakeLists.txt ] || fail "no GoogleTest sources (Debian package googletest)"

step "configure"
cmake --preset "$preset"
step "build"
cmake --build --preset "$preset"
programs=("$build/numtour/numtour" "$build/spanmean/spanmean")

step "the programs' files"
# aarch64 code, linked statically (no program interpreter, no shared library):
# they start on any aarch64 Linux, whatever its C library; their segments
# aligned to 64 KiB, so that a kernel with 16 KiB or 64 KiB pages loads them too.
for program in "${programs[@]}"; do
  header="$(aarch64-linux-gnu-readelf -h -l -d -W "$program")"
  grep -q 'Machine: *AArch64' <<<"$header" || fail "$(basename "$program") is not aarch64 code"
  ! grep -q 'Requesting program interpreter' <<<"$header" ||
    fail "$(basename "$program") needs a program interpreter (not statically linked)"
  ! grep -q '(NEEDED)' <<<"$header" || fail "$(basename "$program") needs a shared library"
  while read -r alignment; do
    [ $((alignment)) -ge 65536 ] ||
      fail "$(basename "$program") has a segment aligned to $alignment, less than 64 KiB"
  done < <(awk '$1 == "LOAD" { print $NF }' <<<"$header")
  if grep -q 'Type: *DYN' <<<"$header"; then linking=static-pie; else linking=static; fi
  echo "$(basename "$program"): aarch64 code, $linking, loads with pages of up to 64 KiB"
done
# No SSE2 on this target: the byte classes of the input are their plain form,
# which the io tests below check against the model of each byte.
! aarch64-linux-gnu-g++ -dM -E -x c++ /dev/null | grep -q '__SSE2__' ||
  fail "the aarch64 compiler defines __SSE2__"
echo "byte classes: the plain form (no __SSE2__)"

step "unit tests under qemu-aarch64"
# ctest starts each test program through qemu-aarch64 (the toolchain file's
# emulator), one process each.
ctest --preset "$preset"

step "dialogue tests against the aarch64 programs"
log="$build/dialogue-test-output.txt"
status=0
PROGRAM_LAUNCHER=qemu-aarch64 \
  NUMTOUR_PROGRAM="${programs[0]}" \
  SPANMEAN_PROGRAM="${programs[1]}" \
  tests/run-native-dialogue-tests.sh >"$log" 2>&1 || status=$?
cat "$log"
# The tests that skip themselves under the launcher, each with its reason (the
# lines GoogleTest prints between the test's start and its skip).
echo
awk '
  /^\[ RUN      \] / { test = $4; reason = ""; next }
  /: Skipped$/ { next }
  /^\[  SKIPPED \] / && $4 == test { skipped[++count] = test ": " reason; test = ""; next }
  test != "" && NF > 0 { reason = reason (reason == "" ? "" : " ") $0 }
  END {
    printf "dialogue tests skipped under qemu-aarch64: %d\n", count
    for (i = 1; i <= count; i++) print "  " skipped[i]
  }' "$log"
[ "$status" -eq 0 ] || fail "dialogue tests failed (exit code $status)"
printf '\nrun-qemu-leg: built, checked and run: unit tests and dialogue tests passed\n'
