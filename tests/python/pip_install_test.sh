#!/usr/bin/env bash
# pip builds the package from the source tree (through the project's CMake)
# into a scratch --target folder, with no index; the installed module is
# imported from there and its numbers are quor-spectrum's csv, bit for bit;
# its record spectrum of a step load is the closed form's.
#   pip_install_test.sh PYTHON SOURCE_DIR SCRATCH QUOR_SPECTRUM
set -euo pipefail
python=$1 source=$2 scratch=$3 quor_spectrum=$4
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT
"$python" -m pip install --quiet --no-index --no-build-isolation --target "$scratch/site" "$source"
"$quor_spectrum" --units metric -a 3.3 -v 0.41 -d 275 -z 0.02,0.05 -m 2 --construction newmark-hall -f csv \
  >"$scratch/expected.csv"
cd "$scratch"
PYTHONPATH="$scratch/site" "$python" - "$scratch" <<'PY'
import csv, os, struct, sys
import quor
scratch = sys.argv[1]
assert os.path.realpath(quor.__file__).startswith(os.path.realpath(scratch)), quor.__file__
frame = quor.design_spectra(3.3, 0.41, 275, damping=[0.02, 0.05], ductility=[2], units="metric",
                           construction="newmark-hall").to_pandas()
with open(os.path.join(scratch, "expected.csv"), newline="") as f:
    rows = list(csv.reader(f))
assert list(frame.columns) == rows[0], (list(frame.columns), rows[0])
assert len(frame) == len(rows) - 1
bits = lambda x: struct.pack("<d", float(x))
for i, row in enumerate(rows[1:]):
    for column, text in zip(rows[0], row):
        got = frame[column].iloc[i]
        assert (got == text) if column in ("site", "construction") else bits(got) == bits(text), (i, column, got, text)
# 0.5 g from time 0 on an undamped 1 s oscillator at rest: u = -(a / w^2)(1 - cos w t),
# whose peak 2 a / w^2 comes at t = 0.5 s, the 5th sample; PSA = 2 a = 1 g.
psa = quor.record_spectra([0.5] * 21, 0.1, periods=[1.0], damping=0)
assert psa.shape == (1, 1) and abs(psa[0, 0] - 1.0) < 1e-12, psa
print("installed quor from", quor.__file__, "gives quor-spectrum's", len(frame), "rows")
PY
