#!/usr/bin/env bash
# Runs the Windows executable (under wine) and the Linux binary on the same
# answer scripts, standard input from a pipe and no controlling terminal,
# and requires the same exit status, and the same transcript and file once
# carriage returns are dropped. The Windows file and transcript must end
# every line in a carriage return and line feed (text mode).
# Usage: compare_windows.sh LINUX_BINARY WINDOWS_EXE
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scripts=(
  "1 1 48 36 0.05 out.txt"
  "2\n0.05\n0.01\n20\n0.02\nmetric.txt\n"
  "2 1 1 100 0.05 never.txt"
  "1 1 48 36 0 zero.txt"
  "1 1 48 36 zeta.txt"
  "1.5 48 36 0.5 half.txt"
  "1 1 48 36 0.05 missing/x.txt"
  "1 1 48 36 0.05"
)

# Runs a command in a folder of its own; prints its exit status.
run() {  # folder, script, command...
  local folder=$1 script=$2
  shift 2
  mkdir -p "$folder"
  (cd "$folder" && printf "$script" | setsid -w "$@" >transcript 2>errors) && echo 0 || echo $?
}

lf_only() { tr -d '\r' <"$1"; }

failures=0
for i in "${!scripts[@]}"; do
  script=${scripts[$i]}
  linux_status=$(run "$work/$i/linux" "$script" "$linux")
  windows_status=$(run "$work/$i/windows" "$script" wine "$windows")
  problems=()
  [ "$linux_status" = "$windows_status" ] || problems+=("exit status $windows_status, Linux $linux_status")
  for file in "$work/$i/linux"/*; do
    name=$(basename "$file")
    [ "$name" = errors ] && continue
    other="$work/$i/windows/$name"
    if [ ! -f "$other" ]; then problems+=("no $name"); continue; fi
    cmp -s <(lf_only "$other") "$file" || problems+=("$name differs once carriage returns are dropped")
    [ "$(tr -cd '\n' <"$other" | wc -c)" = "$(grep -c $'\r$' "$other")" ] ||
      problems+=("$name has a line without a carriage return")
  done
  [ "$(ls "$work/$i/linux" | wc -l)" = "$(ls "$work/$i/windows" | wc -l)" ] || problems+=("other files")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "same: \"$script\" (status $linux_status)"
  else
    failures=$((failures + 1))
    echo "DIFFERENT: \"$script\": ${problems[*]}"
  fi
done
echo "${#scripts[@]} scripts, $failures different"
[ "$failures" -eq 0 ]
