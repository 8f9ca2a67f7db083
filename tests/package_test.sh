#!/usr/bin/env bash
# Builds the .deb from a build folder, installs it and runs the installed
# programs once: they must behave exactly as the build's own, with their
# manual pages beside them and every shared library they load named in the
# package's dependencies.
#
#   package_test.sh BUILD_DIR SCRATCH          unpacks into SCRATCH with dpkg -x
#   package_test.sh BUILD_DIR SCRATCH --dpkg-install
#                                              installs for real with dpkg -i,
#                                              then removes it (root, throwaway machine)
# Exit status 77 (skipped) where the Debian tools are missing.
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$2
real_install=${3:-}

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
command -v dpkg-deb >/dev/null || skip "no dpkg-deb (Debian's dpkg) to build the package"
command -v dpkg-shlibdeps >/dev/null || skip "no dpkg-shlibdeps (Debian's dpkg-dev) to find its dependencies"
command -v file >/dev/null || skip "no file (Debian's file), which CPack needs to find the programs"

rm -rf "$scratch"
mkdir -p "$scratch"
cpack=$(sed -n 's/^CMAKE_COMMAND:INTERNAL=\(.*\)cmake$/\1cpack/p' "$build/CMakeCache.txt")
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" ||
  { cat "$scratch/cpack.log"; fail "cpack could not build the package"; }
debs=("$scratch"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages, wanted one .deb"
deb=${debs[0]}
echo "built $(basename "$deb")"

if [ "$real_install" = --dpkg-install ]; then
  dpkg -i "$deb"
  trap 'dpkg -r quor >/dev/null' EXIT
  root=""
else
  dpkg -x "$deb" "$scratch/root"
  root="$scratch/root"
fi

programs=$(sed -n 's/^programs=//p' "$build/installed_programs.txt")
depends=$(dpkg-deb -f "$deb" Depends)
# ldconfig's list of the system's libraries as "name kind path", the kind
# being the C library and machine ("libc6,x86-64") without the ABI note
# that some entries carry.
system_libraries=$(ldconfig -p | sed -nE 's/^\s*(\S+) \(([^,)]+(,[^,)]+)?)[^=]*=> (.*)$/\1 \2 \4/p')
echo "Depends: $depends"

# The description tells a user of apt what the package holds: each
# program, the image formats only where the programs draw them, and the
# page only where it is installed.
description=$(dpkg-deb -f "$deb" Description)
for program in $programs; do
  grep -qF -- "- $program:" <<<"$description" || fail "the package's description does not name $program"
done
images=$(sed -n 's/^images=//p' "$build/installed_programs.txt")
if grep -q PNG <<<"$description"; then said_images=1; else said_images=0; fi
[ "$said_images" = "$images" ] ||
  fail "the description's PNG and PDF (said: $said_images) are not the build's (images=$images)"
contents=$(dpkg-deb -c "$deb")
if grep -q '/usr/share/quor/web/index\.html$' <<<"$contents"; then has_page=1; else has_page=0; fi
if grep -q /usr/share/quor/web <<<"$description"; then said_page=1; else said_page=0; fi
[ "$said_page" = "$has_page" ] ||
  fail "the description's web page (said: $said_page) is not the package's (installed: $has_page)"
for program in $programs; do
  installed="$root/usr/bin/$program"
  [ -x "$installed" ] || fail "$program is not in /usr/bin"
  page="$root/usr/share/man/man1/$program.1.gz"
  [ -f "$page" ] || fail "$program's manual page is not in /usr/share/man/man1"
  cmp -s <(gzip -dc "$page") "$(dirname "$0")/../man/$program.1" || fail "$page is not man/$program.1"
  # Each shared library the program names itself belongs to a package it
  # depends on; the libraries those load come with their own packages'
  # dependencies. A program names the libraries it is linked with and
  # those it loads by name as it runs (dlopen), whose names are among its
  # strings; a static program loads none.
  needed=$(objdump -p "$installed" | awk '$1 == "NEEDED" {print $2}')
  [ -n "$needed" ] || continue
  libraries=$(ldd "$installed" | awk -v needed=" $(echo $needed) " \
      'index(needed, " " $1 " ") && $2 == "=>" {print $3}')
  # The name is looked up as the dynamic loader does, among the system's
  # libraries of the program's own kind (its C library's).
  libc=$(ldd "$installed" | awk '$1 == "libc.so.6" {print $3}')
  kind=$(awk -v libc="$libc" '$3 == libc {print $2; exit}' <<<"$system_libraries")
  for name in $(strings -a "$installed" | grep -E '^lib[A-Za-z0-9_+.-]+\.so\.[0-9]+$' | sort -u); do
    [[ " $(echo $needed) " == *" $name "* ]] && continue
    library=$(awk -v name="$name" -v kind="$kind" '$1 == name && $2 == kind {print $3; exit}' <<<"$system_libraries")
    [ -n "$library" ] || fail "$program loads $name, which is not installed here"
    libraries+=" $library"
  done
  echo "$program loads:" $libraries
  for library in $libraries; do
    owner=$(dpkg -S "$(readlink -f "$library")" 2>/dev/null || dpkg -S "$library" 2>/dev/null) ||
      fail "no package owns $library, which $program loads"
    owner=${owner%%:*}
    [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
      fail "$program loads $library of $owner, which the package does not depend on"
  done
done

unexpected=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -E '^\./(usr/?|usr/bin/.*|usr/share/?|usr/share/man/?|usr/share/man/man1/.*|usr/share/quor/.*|usr/share/doc/?|usr/share/doc/quor/.*)$' || true)
[ -z "$unexpected" ] || fail "files outside /usr/bin and /usr/share: $unexpected"
grep -q "usr/share/doc/quor/copyright-musl-math$" <<<"$contents" || fail "the licence of the portable math functions is not in /usr/share/doc/quor"

# One run of each: the installed program against the build's. quor runs in
# a session of its own, with no terminal, so that it never waits for a key.
run_quor() {  # folder, quor
  mkdir -p "$1"
  local status=0
  (cd "$1" && printf '1 1 48 36 0.05 out.txt\n' | setsid -w "$2" >transcript) || status=$?
  echo "status $status" >>"$1/transcript"
}
run_quor "$scratch/built" "$build/quor"
run_quor "$scratch/installed" "$root/usr/bin/quor"
cmp -s "$scratch/built/transcript" "$scratch/installed/transcript" || fail "installed quor's dialogue differs"
cmp -s "$scratch/built/out.txt" "$scratch/installed/out.txt" || fail "installed quor's file differs"
[ "$(wc -l <"$scratch/installed/out.txt")" -eq 149 ] || fail "installed quor's file is not 149 rows"
[ "$(head -1 "$scratch/installed/out.txt")" = "       0.01      0.6143      0.6143      0.6143" ] ||
  fail "installed quor's first row is $(head -1 "$scratch/installed/out.txt")"

version=$("$root/usr/bin/quor-plot" --version)
[ "$version" = "$("$build/quor-plot" --version)" ] || fail "installed quor-plot --version says $version"
[[ "$version" == "quor-plot $(dpkg-deb -f "$deb" Version) (commit "* ]] || fail "the version $version is not the package's"
(cd "$scratch/installed" && "$root/usr/bin/quor-plot" --output plot.svg out.txt) ||
  fail "installed quor-plot could not draw a plot"
(cd "$scratch/built" && "$build/quor-plot" --output plot.svg out.txt)
cmp -s "$scratch/built/plot.svg" "$scratch/installed/plot.svg" || fail "installed quor-plot's plot differs"
# An image, which loads librsvg by the names checked above.
if [ "$(sed -n 's/^images=//p' "$build/installed_programs.txt")" = 1 ]; then
  (cd "$scratch/installed" && "$root/usr/bin/quor-plot" --output plot.png out.txt) ||
    fail "installed quor-plot could not draw a PNG"
  (cd "$scratch/built" && "$build/quor-plot" --output plot.png out.txt)
  cmp -s "$scratch/built/plot.png" "$scratch/installed/plot.png" || fail "installed quor-plot's PNG differs"
fi
# quor-record on a small record of accelerations, made here.
awk 'BEGIN { for (i = 0; i < 400; i++) printf "%.6f\n", 0.3 * sin(i / 7) * exp(-i / 150) }' >"$scratch/record.txt"
"$root/usr/bin/quor-record" --dt 0.01 --design "$scratch/record.txt" >"$scratch/installed/record.csv" ||
  fail "installed quor-record could not compute a record's spectrum"
"$build/quor-record" --dt 0.01 --design "$scratch/record.txt" >"$scratch/built/record.csv"
cmp -s "$scratch/built/record.csv" "$scratch/installed/record.csv" || fail "installed quor-record's csv differs"
echo "installed programs ran: $programs"
rm -rf "$scratch"
