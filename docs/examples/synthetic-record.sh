#!/usr/bin/env bash
# Writes a synthetic ground motion as a PEER .AT2 record to standard output:
# 30 s at 0.01 s, five wave packets from 0.3 to 6 Hz under one Gaussian
# envelope, so that its spectrum is broad and the ground comes back to rest
# (the envelope is smooth enough that no packet leaves a velocity behind).
# Usage: synthetic-record.sh > synthetic.AT2
set -euo pipefail
awk 'BEGIN {
  n = 3000; dt = 0.01; pi = 3.141592653589793
  split("0.3 0.7 1.5 3 6", f, " "); split("0.06 0.12 0.2 0.16 0.1", a, " ")
  print "PEER NGA STRONG MOTION DATABASE RECORD"
  print "synthetic record, docs/examples/synthetic-record.sh"
  print "ACCELERATION TIME SERIES IN UNITS OF G"
  printf "NPTS=  %d, DT= .01000 SEC\n", n
  for (i = 0; i < n; i++) {
    t = i * dt; envelope = exp(-((t - 12) / 3.5) ^ 2 / 2); g = 0
    for (k = 1; k <= 5; k++) g += a[k] * sin(2 * pi * f[k] * t + k)
    printf "%15.7E%s", g * envelope, (i % 5 == 4 || i == n - 1) ? "\n" : ""
  }
}'
