#!/usr/bin/env bash
# Makes the Python packages of a build folder with tools/python-packages,
# unpacks python3-quor with dpkg -x (no root needed) and the wheel with
# Python's zipfile, and imports each with Debian's python3: a design
# spectrum's value is the one worked by hand from the amplification
# factors, and every value of a spectrum is quor-spectrum's csv to the bit.
# The wheel is a valid zip whose RECORD lists each of its files with its
# hash, and whose metadata give the project's version.
#
#   python_package_test.sh BUILD_DIR SCRATCH QUOR_SPECTRUM
# Exit status 77 (skipped) where the Debian tools are missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1 scratch=$2 quor_spectrum=$3
python=/usr/bin/python3

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
command -v dpkg-deb >/dev/null || skip "no dpkg-deb (Debian's dpkg) to build the package"
command -v dpkg-shlibdeps >/dev/null || skip "no dpkg-shlibdeps (Debian's dpkg-dev) to find its dependencies"

rm -rf "$scratch"
mkdir -p "$scratch"
"$top/tools/python-packages" "$build" "$scratch/dist" || fail "tools/python-packages failed"
version=$(sed -n 's/^project(quor VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
debs=("$scratch"/dist/python3-quor_*.deb)
wheels=("$scratch"/dist/quor-*.whl)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no one python3-quor .deb in $scratch/dist"
[ ${#wheels[@]} -eq 1 ] && [ -f "${wheels[0]}" ] || fail "no one wheel in $scratch/dist"
deb=${debs[0]} wheel=${wheels[0]}

[ "$(dpkg-deb -f "$deb" Package)" = python3-quor ] || fail "the package is $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not CMakeLists.txt's $version"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in python3 python3-numpy; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] || fail "Depends ($depends) lacks $needed"
done
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "the package has no description"
unexpected=$(dpkg-deb -c "$deb" | awk '{print $6}' |
  grep -v -E '^\./(usr/?|usr/lib/?|usr/lib/python3/?|usr/lib/python3/dist-packages/(quor/.*)?|usr/share/?|usr/share/doc/?|usr/share/doc/python3-quor/.*)?$' || true)
[ -z "$unexpected" ] || fail "files outside the module's folder and its doc folder: $unexpected"
dpkg -x "$deb" "$scratch/root"

"$quor_spectrum" -a 1 -v 48 -d 36 --construction newmark-hall -f csv >"$scratch/expected.csv"

# The installed module of each package, imported from where it was unpacked.
check_import() {  # site folder
  (cd "$scratch" && PYTHONPATH="$1" PYTHONDONTWRITEBYTECODE=1 "$python" - "$1" "$scratch/expected.csv" <<'PY'
import csv, math, os, struct, sys
import quor
site, expected = sys.argv[1], sys.argv[2]
assert os.path.realpath(quor.__file__).startswith(os.path.realpath(site) + os.sep), quor.__file__
result = quor.design_spectra(1, 48, 36, damping=0.05, construction="newmark-hall")
periods = list(result.periods)
# About 1 s lies between the corners of the median curve's constant
# velocity, 2 pi (alpha_v v) / (alpha_a a g) = 0.61 s and
# 2 pi (alpha_d d) / (alpha_v v) = 3.96 s, where its pseudo-velocity is
# alpha_v v, alpha_v = 2.31 - 0.41 ln(100 zeta) at the median; and the
# ground's is v itself. The deformation is psv T / (2 pi).
i = min(range(len(periods)), key=lambda k: abs(periods[k] - 1.0))
t = periods[i]
assert 0.9 < t < 1.1, t
median_psv = 48 * (2.31 - 0.41 * math.log(5))
for got, wanted in ((result.median_psv[0, i], median_psv), (result.ground_psv[0, i], 48.0),
                    (result.median_sd[0, i], median_psv * t / (2 * math.pi))):
    assert abs(got - wanted) <= 1e-12 * wanted, (got, wanted)
frame = result.to_pandas()
with open(expected, newline="") as f:
    rows = list(csv.reader(f))
assert list(frame.columns) == rows[0] and len(frame) == len(rows) - 1, (list(frame.columns), len(frame))
bits = lambda x: struct.pack("<d", float(x))
for r, row in enumerate(rows[1:]):
    for column, text in zip(rows[0], row):
        got = frame[column].iloc[r]
        assert got == text if column in ("site", "construction") else bits(got) == bits(text), (r, column, got, text)
print("quor from", quor.__file__, "gives quor-spectrum's", len(frame), "rows")
PY
  ) || fail "the module unpacked into $1 does not give the hand-worked and quor-spectrum's values"
}
check_import "$scratch/root/usr/lib/python3/dist-packages"

# The wheel: a zip whose every file RECORD lists with its sha256 and size,
# whose metadata name quor at the project's version, and which, unpacked as
# an installer would, imports and computes the same numbers.
"$python" - "$wheel" "$version" "$scratch/wheel-site" <<'PY' || fail "the wheel $wheel is not a valid wheel of quor $version"
import base64, csv, hashlib, io, sys, sysconfig, zipfile
wheel, version, site = sys.argv[1:]
with zipfile.ZipFile(wheel) as z:
    assert z.testzip() is None, "a file of the zip is damaged"
    names = set(z.namelist())
    info = "quor-%s.dist-info/" % version
    module = "quor/_quor" + sysconfig.get_config_var("EXT_SUFFIX")
    for name in ("quor/__init__.py", "quor/__init__.pyi", "quor/dask.py", "quor/py.typed", module,
                 info + "METADATA", info + "WHEEL", info + "RECORD"):
        assert name in names, "the wheel has no " + name
    metadata = z.read(info + "METADATA").decode()
    assert "\nName: quor\n" in metadata and "\nVersion: %s\n" % version in metadata, metadata[:300]
    assert "Root-Is-Purelib: false" in z.read(info + "WHEEL").decode()
    listed = set()
    for name, digest, size in csv.reader(io.StringIO(z.read(info + "RECORD").decode())):
        listed.add(name)
        if name == info + "RECORD":
            continue
        data = z.read(name)
        wanted = "sha256=" + base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        assert digest == wanted and int(size) == len(data), name
    assert listed == names, names ^ listed
    z.extractall(site)
print("the wheel holds", len(names), "files, each as RECORD says")
PY
check_import "$scratch/wheel-site"
echo "python3-quor $version and $(basename "$wheel") import and compute quor-spectrum's values"
rm -rf "$scratch"
