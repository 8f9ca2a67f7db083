#!/usr/bin/env bash
# Runs quor-spectrum's Windows executable (under wine) and the Linux binary
# on the same command lines and requires the same exit status and the same
# text on standard output: the core's arithmetic gives the same digits on
# both, inelastic spectra and both constructions included. The bytes are
# compared as they are: standard output is binary on Windows too, so that a
# piped file equals one written with -o. The quor format alone ends its
# rows as the dialogue's own file does on the host, with a carriage return
# on Windows: its runs are marked "crlf:".
# Usage: compare_windows_spectrum.sh LINUX_BINARY WINDOWS_EXE
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=(
  "-a 1 -v 48 -d 36 -f csv"
  "-a 1 -v 48 -d 36 -f json -m 1.5,2,4,8"
  "-a 1 -v 48 -d 200 -m 5.978442 -f csv"
  "-a 1 -v 48 -d 200 -m 5.978442 -f csv --construction velocity-factor"
  "-a 0.4 -v 20 -d 15 -z 0.005,0.02,0.1,0.2 -f csv -m 2"
  "--units metric -a 3.5 -v 0.4 -d 300 -z 0.02,0.05 -f json -m 3"
  "-a 1 -v 6 -d 12 -f opensees --construction velocity-factor"
  "-a 1 -v 48 -d 36 -f csi --curve sigma -m 4"
  "-a 1 -v 48 -d 36 -f csv --periods 0,0.2,1,2.5"
  "crlf: -a 1 -v 48 -d 36 -z 0.02"
  "crlf: -a 0.4 -v 20 -d 15 -z 0.1 -f quor"
  "-a 1 -v 48 -d 36 -z 5 -f csv"
)

status_of() {  # output file, command...
  local out=$1
  shift
  "$@" >"$out" 2>/dev/null && echo 0 || echo $?
}

failures=0
for i in "${!runs[@]}"; do
  run=${runs[$i]}
  line_end=lf
  if [ "${run#crlf: }" != "$run" ]; then
    line_end=crlf
    run=${run#crlf: }
  fi
  read -r -a args <<<"$run"
  linux_status=$(status_of "$work/$i.linux" "$linux" "${args[@]}")
  windows_status=$(status_of "$work/$i.windows" wine "$windows" "${args[@]}")
  problems=()
  [ "$linux_status" = "$windows_status" ] || problems+=("exit status $windows_status, Linux $linux_status")
  expected=$work/$i.linux
  if [ "$line_end" = crlf ]; then
    expected=$work/$i.expected
    sed 's/$/\r/' "$work/$i.linux" >"$expected"
  fi
  cmp -s "$expected" "$work/$i.windows" || problems+=("standard output differs")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "same: quor-spectrum $run (status $linux_status, $(wc -c <"$work/$i.linux") bytes)"
  else
    failures=$((failures + 1))
    echo "DIFFERENT: quor-spectrum $run: ${problems[*]}"
  fi
done
echo "${#runs[@]} command lines, $failures different"
[ "$failures" -eq 0 ]
