#!/usr/bin/env bash
# Peak memory of quor reading answers of growing length: a mantissa of N
# digits, N leading zeros of a fraction, and a file name of N bytes, each
# streamed from a generator, never held in memory or on disk. The peak
# should stay flat as N grows. A measurement, not a test: nothing here
# passes or fails.
# Usage: bench/answer_memory.sh [QUOR_BINARY] [SIZES_IN_MB...]
# Needs GNU time (Debian package "time").
set -euo pipefail
quor=$(realpath "${1:-build/quor}")
shift || true
sizes=("${@:-1 16 256 1024}")
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

repeat() { head -c "$1" /dev/zero | tr '\0' "$2"; }  # bytes, character

answers() {  # case, bytes
  case $1 in
    mantissa) printf '2 5'; repeat "$2" 0; printf 'e-%d 0.01 20 0.02 out.txt\n' $(($2 + 2)) ;;
    zeros) printf '2 0.'; repeat "$2" 0; printf '5e%d 0.01 20 0.02 out.txt\n' $(($2 - 1)) ;;
    name) printf '1 1 48 36 0.05 '; repeat "$2" n; printf '\n' ;;
  esac
}

printf '%-9s %8s %12s %9s %7s\n' answer MB "peak KiB" seconds status
for mb in ${sizes[*]}; do
  for kind in mantissa zeros name; do
    bytes=$((mb * 1024 * 1024))
    set +e
    answers "$kind" "$bytes" | setsid -w /usr/bin/time -o "$work/time" -f '%M %e %x' "$quor" >/dev/null 2>&1
    set -e
    read -r peak seconds status < <(tail -n 1 "$work/time")
    printf '%-9s %8d %12d %9s %7s\n' "$kind" "$mb" "$peak" "$seconds" "$status"
  done
done
