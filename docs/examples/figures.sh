#!/usr/bin/env bash
# Draws every picture of the README and docs/ with the commands they show,
# so that the pictures are what those commands give today.
# Usage: docs/examples/figures.sh BUILD OUTPUT_FOLDER   (the tree's are in docs/)
set -euo pipefail
build=$(realpath "$1")
out=$(realpath "$2")
examples=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# README: the quick start and the inelastic example.
"$build/quor-spectrum" -a 1 -v 48 -d 36 -z 0.02,0.05,0.1 -f png -o "$out/quick-start.png"
"$build/quor-spectrum" -a 1 -v 48 -d 36 -m 2,4 -f png -o "$out/inelastic-plot.png"

# docs/inelastic.md: the median yield strength for four ductility factors.
"$build/quor-spectrum" -a 1 -v 48 -d 36 -m 1,2,4,8 -f csv -o ductility.csv
"$build/quor-plot" --curves ground,median --output "$out/inelastic-ductilities.png" \
  --title "1 g, 48 in/sec, 36 in, 5 % damping: median yield strength for μ = 1, 2, 4, 8" ductility.csv

# docs/plotting.md: the dialogue's three files in the four forms.
for z in 0.02 0.05 0.10; do "$build/quor-spectrum" -a 1 -v 48 -d 36 -z "$z" -f quor -o "damping-$z.txt"; done
F=(--label "ζ = 2 %" damping-0.02.txt --label "ζ = 5 %" damping-0.05.txt --label "ζ = 10 %" damping-0.10.txt)
T="1 g, 48 in/sec, 36 in at 2, 5 and 10 % damping"
"$build/quor-plot" --title "$T" --width 640 --output "$out/spectrum-plot.png" "${F[@]}"
"$build/quor-plot" --form acceleration --title "$T" --width 640 --output "$out/plot-acceleration.png" "${F[@]}"
"$build/quor-plot" --form displacement --log --title "$T" --width 640 --output "$out/plot-displacement.png" "${F[@]}"
"$build/quor-plot" --form adrs --title "$T" --width 640 --output "$out/plot-adrs.png" "${F[@]}"

# README: a record against the design spectrum of its peaks.
"$examples/record-figure.sh" "$build" "$out/record-spectrum.png"
