#!/usr/bin/env bash
# The Windows leg: cross-builds both programs and the unit tests with MinGW-w64
# (preset "windows"), runs the unit tests under wine, then runs the dialogue
# tests of the native release build against numtour.exe and spanmean.exe, and
# makes the release archive.
#
#   tests/run-wine-leg.sh
#
# Needs the Debian packages g++-mingw-w64-x86-64-posix, wine, wine64,
# googletest (sources in /usr/src/googletest) and locales (localedef's
# sources of the Russian locale), and the native release build
# (build/release: its dialogue test program is brought up to date here, unless
# NATIVE_DIALOGUE_TESTS names one).
#
# One wine server is kept running for the whole leg (the first start of wine
# in a new prefix sets the prefix up, which takes a while; later starts are
# quick while the server stays up) and stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

step() { printf '\n--- %s ---\n' "$1"; }

for tool in x86_64-w64-mingw32-g++-posix wine wineserver localedef; do
  if ! command -v "$tool" >/dev/null; then
    echo "run-wine-leg: $tool not found (Debian packages: g++-mingw-w64-x86-64-posix wine wine64 locales)" >&2
    exit 1
  fi
done

step "configure the Windows build"
cmake --preset windows

# wine's own messages off (they would mix with the programs' standard error),
# no .NET or HTML engine installation prompts, the prefix beside the build.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=d"
export WINEPREFIX="$root/build/windows/wine-prefix"

step "start wine"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "setting up the wine prefix $WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver --wait  # the set-up's own server goes away when idle
fi
# Exit code 2: a server for this prefix is already up, and it is used.
wineserver --persistent || [ $? -eq 2 ]
# The first program of a server starts wine's background services, which keep
# the standard handles they were started with: they get none of ours, or ctest
# and the dialogue tests would wait for them to close their output pipes.
wineboot </dev/null >/dev/null 2>&1
trap 'wineserver --kill >/dev/null 2>&1 || true' EXIT

step "build for Windows"
cmake --build --preset windows

step "unit tests under wine"
# Now and then wine fails to start a program at all: it ends at once, with no
# output (seen once in about twenty starts of a test program, never again on
# its rerun). A test program is run again when it fails; one that really
# fails, fails every time.
ctest --preset windows --repeat until-pass:3

step "dialogue tests against the .exe files"
# NATIVE_DIALOGUE_TESTS: a dialogue test program built by the caller (./run-tests
# runs this leg beside the release build and names the program it made).
native_dialogue_tests="${NATIVE_DIALOGUE_TESTS:-$root/build/release/tests/dialogue_tests}"
if [ -z "${NATIVE_DIALOGUE_TESTS:-}" ]; then
  [ -f build/release/CMakeCache.txt ] || cmake --preset release
  cmake --build --preset release --target dialogue_tests
fi
# The dialogues on a pseudo-terminal run in wine's console with a Russian UTF-8
# locale (code pages 866 and 1251 for the programs); it is made here, in the
# build tree, not in the system, and found through LOCPATH.
locales="$root/build/windows/locale"
if [ ! -f "$locales/ru_RU.UTF-8/LC_CTYPE" ]; then
  mkdir -p "$locales"
  localedef -i ru_RU -f UTF-8 "$locales/ru_RU.UTF-8"
fi
# Tests that ask for what wine cannot give a Windows program skip themselves
# when a command starts the programs: standard handles that are not open (wine's
# own start-up reuses the closed descriptors) and an address-space limit (it
# would strangle wine itself).
against_exe() {
  NUMTOUR_COMMAND="wine $root/build/windows/numtour/numtour.exe" \
  SPANMEAN_COMMAND="wine $root/build/windows/spanmean/spanmean.exe" \
  NUMTOUR_MODULE=numtour.exe \
  SPANMEAN_MODULE=spanmean.exe \
  LOCPATH="$locales" \
    "$native_dialogue_tests" "$@"
}
DIALOGUE_LOCALE=ru_RU.UTF-8 against_exe
# The pseudo-terminal dialogues again in wine's console under a locale that is
# not Russian: its code page is then 437, not 866, and the programs give it
# their text as Unicode; the screen must read the same.
DIALOGUE_LOCALE=C.UTF-8 against_exe --gtest_filter='TerminalDialogue.EveryConsoleShowsTheDialogue'

step "release archive"
cmake --build --preset windows --target package
archive="$(ls -t build/windows/numtour-spanmean-*-win64.zip | head -n 1)"
contents="$(cmake -E tar tf "$archive")"
echo "$contents"
for member in bin/numtour.exe bin/spanmean.exe readme.txt; do
  if ! grep -q "/$member\$" <<<"$contents"; then
    echo "run-wine-leg: $member missing from $archive" >&2
    exit 1
  fi
done
echo "$archive"
