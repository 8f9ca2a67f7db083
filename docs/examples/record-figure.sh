#!/usr/bin/env bash
# Draws the README's figure: the synthetic record's spectrum at 5 % damping
# against the Newmark-Hall spectrum of its own peaks.
# Usage: record-figure.sh BUILD OUTPUT.png   (the README's is docs/record-spectrum.png)
set -euo pipefail
build=$1
output=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$(dirname "$0")/synthetic-record.sh" >"$work/synthetic.AT2"
"$build/quor-record" --design "$work/synthetic.AT2" \
  --subtitle "A synthetic record and the design spectrum of its PGA, PGV and PGD" -o "$output"
