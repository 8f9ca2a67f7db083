#!/usr/bin/env bash
# tools/setup's lists: every purpose names packages that apt knows, "all"
# is every purpose together, "ci" every one but the benchmarks', and an
# unknown purpose is refused.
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

# CI installs everything but what only the benchmarks need.
mapfile -t ci < <("$setup" --list ci)
mapfile -t not_bench < <(for purpose in build test package windows web checks; do "$setup" --list "$purpose"; done | sort -u)
[ "${ci[*]}" = "${not_bench[*]}" ] || fail "'ci' lists ${ci[*]}, the purposes but bench together ${not_bench[*]}"
bench_only=$(comm -23 <("$setup" --list bench) <(printf '%s\n' "${ci[@]}"))
[ -n "$bench_only" ] || fail "'ci' leaves out nothing that only the benchmarks need"

known=$(apt-cache show --no-all-versions "${all[@]}" 2>/dev/null | sed -n 's/^Package: //p' | sort -u)
unknown=$(comm -23 <(printf '%s\n' "${all[@]}") <(printf '%s\n' "$known"))
[ -z "$unknown" ] || fail "apt knows no package" $unknown

if "$setup" no-such-purpose >/dev/null 2>&1; then fail "an unknown purpose was accepted"; fi
echo "${#all[@]} packages, all known to apt"
