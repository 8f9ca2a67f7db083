#!/usr/bin/env bash
# How long quor-spectrum takes where its output is the cost: a run whose
# reader leaves at once (| head -1), which should end at the first failed
# write rather than compute every spectrum, and folder runs of growing
# size, whose files are flushed to disk with one call for the whole run.
# A measurement, not a test: nothing here passes or fails.
# Usage: bench/output_runs.sh [QUOR_SPECTRUM_BINARY] [SITES_FOR_HEAD] [FOLDER_SITES...]
# Needs GNU time (Debian package "time").
set -euo pipefail
spectrum=$(realpath "${1:-build/quor-spectrum}")
head_sites=${2:-100000}
shift 2 || shift $# || true
folder_sites=("${@:-200 2000}")
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

make_sites() {  # count
  awk -v n="$1" 'BEGIN { print "site,acceleration,velocity,displacement";
    for (i = 0; i < n; i++) printf "S%06d,%.3f,%.2f,%.2f\n", i, 0.1 + (i % 14) / 10, 24 + i % 30, 18 + i % 20 }'
}

seconds() { /usr/bin/time -f '%e' "$@" 2>&1 >/dev/null | tail -n 1; }

make_sites "$head_sites" >sites.csv
printf '%-44s %9s\n' run seconds
printf '%-44s %9s\n' "$head_sites sites to csv, | head -1" \
  "$(seconds sh -c "'$spectrum' --sites sites.csv -f csv 2>/dev/null | head -1")"
for count in ${folder_sites[*]}; do
  make_sites "$count" >"sites-$count.csv"
  rm -rf out
  printf '%-44s %9s\n' "$count sites to a new folder of opensees files" \
    "$(seconds "$spectrum" --sites "sites-$count.csv" -f opensees -o out)"
  printf '%-44s %9s\n' "the same again, --replace" \
    "$(seconds "$spectrum" --sites "sites-$count.csv" -f opensees -o out --replace)"
done
