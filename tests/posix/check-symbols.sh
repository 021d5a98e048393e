#!/usr/bin/env bash
# Proves the POSIX-only platform adapter portable: lists the undefined symbols
# of its object files (nm -u) and fails on any that allowed-symbols.txt beside
# this script does not name. A header macro alone would prove nothing: the C++
# library predefines _GNU_SOURCE, which shows every Linux call.
#
#   tests/posix/check-symbols.sh build/posix
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:?usage: tests/posix/check-symbols.sh BUILD_DIRECTORY}"
objects_dir="$build/console/platform/CMakeFiles/console_platform.dir"

mapfile -t objects < <(find "$objects_dir" -name '*.o' | sort)
[ "${#objects[@]}" -gt 0 ] || {
  echo "check-symbols: no object files in $objects_dir" >&2
  exit 1
}
# C++ names (mangled, _Z...) are the C++ library's and the console's own.
mapfile -t used < <(nm -u --format=just-symbols "${objects[@]}" 2>/dev/null |
  grep -v -e '^_Z' -e '^$' | grep -v ':$' | sort -u)
mapfile -t allowed < <(grep -v -e '^#' -e '^$' tests/posix/allowed-symbols.txt | sort -u)
mapfile -t foreign < <(comm -23 <(printf '%s\n' "${used[@]}") <(printf '%s\n' "${allowed[@]}"))

echo "the adapter's object files: ${objects[*]#"$objects_dir"/}"
echo "what they take from outside (${#used[@]}): ${used[*]}"
if [ "${#foreign[@]}" -ne 0 ]; then
  echo "check-symbols: not POSIX.1-2008 nor a common BSD and macOS call (tests/posix/allowed-symbols.txt):" >&2
  printf '  %s\n' "${foreign[@]}" >&2
  exit 1
fi
echo "check-symbols: every one is on the allow-list"
