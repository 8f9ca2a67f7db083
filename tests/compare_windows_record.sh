#!/usr/bin/env bash
# Runs quor-record's Windows executable (under wine) and the Linux binary
# on the same records and command lines and requires the same exit status
# and the same bytes on standard output: the recurrence's coefficients come
# from the portable exp, sin and cos, so the digits are the same on both.
# The records are made here, by awk, the same file for both runs.
# Usage: compare_windows_record.sh LINUX_BINARY WINDOWS_EXE
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
awk 'BEGIN { for (i = 0; i < 3000; i++) printf "%.7f\n", 0.3 * sin(i / 7) * exp(-i / 900) + 0.05 * sin(i / 3.1) }' >h1.txt
awk 'BEGIN { for (i = 0; i < 3000; i++) printf "%.7f\n", 0.2 * cos(i / 11) * exp(-i / 700) - 0.04 * sin(i / 2.3) }' >h2.txt
awk 'BEGIN { print "PEER NGA STRONG MOTION DATABASE RECORD"; print "made by the test"
             print "ACCELERATION TIME SERIES IN UNITS OF G"; print "NPTS=  2000, DT= .00500 SEC"
             for (i = 0; i < 2000; i++) printf "%.7E%s", 0.4 * sin(i / 9) * exp(-i / 600), (i % 5 == 4) ? "\n" : "  " }' >pulse.AT2

runs=(
  "--dt 0.01 h1.txt h2.txt"
  "--dt 0.01 -z 0,0.02,0.05,0.2 --units metric h1.txt"
  "--dt 0.01 --rotd 0,50,100 h1.txt h2.txt"
  "--dt 0.01 -m 2,4 --periods 0,0.1,0.5,1,2 h1.txt"
  "--design -f json pulse.AT2"
  "--dt 0.01 --baseline poly:3 --design --scale 0.1,2 h1.txt h2.txt"
  "--dt 0.01 --histories --baseline poly:2 h2.txt"
)

status_of() {  # output file, command...
  local out=$1
  shift
  "$@" >"$out" 2>/dev/null && echo 0 || echo $?
}

failures=0
for i in "${!runs[@]}"; do
  read -r -a args <<<"${runs[$i]}"
  linux_status=$(status_of "$i.linux" "$linux" "${args[@]}")
  windows_status=$(status_of "$i.windows" wine "$windows" "${args[@]}")
  if [ "$linux_status" = "$windows_status" ] && cmp -s "$i.linux" "$i.windows"; then
    echo "same: quor-record ${runs[$i]} (status $linux_status, $(wc -c <"$i.linux") bytes)"
  else
    failures=$((failures + 1))
    echo "DIFFERENT: quor-record ${runs[$i]}: status $windows_status, Linux $linux_status"
  fi
done
[ "$failures" -eq 0 ]
