#!/usr/bin/env bash
# tools/setup's lists: every purpose names packages that apt knows, "all"
# is every purpose together, and an unknown purpose is refused.
# Exit status 77 (skipped) without apt-cache.
set -euo pipefail
setup="$(dirname "$0")/../tools/setup"
command -v apt-cache >/dev/null || { echo "skipped: no apt-cache to look the packages up"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

union=()
for purpose in build test python package windows web bench checks; do
  mapfile -t listed < <("$setup" --list "$purpose")
  [ ${#listed[@]} -gt 0 ] || fail "$purpose lists no packages"
  union+=("${listed[@]}")
done
mapfile -t union < <(printf '%s\n' "${union[@]}" | sort -u)
mapfile -t all < <("$setup" --list all)
[ "${union[*]}" = "${all[*]}" ] || fail "'all' lists ${all[*]}, the purposes together ${union[*]}"

known=$(apt-cache show --no-all-versions "${all[@]}" 2>/dev/null | sed -n 's/^Package: //p' | sort -u)
unknown=$(comm -23 <(printf '%s\n' "${all[@]}") <(printf '%s\n' "$known"))
[ -z "$unknown" ] || fail "apt knows no package" $unknown

if "$setup" no-such-purpose >/dev/null 2>&1; then fail "an unknown purpose was accepted"; fi
echo "${#all[@]} packages, all known to apt"
