#!/usr/bin/env python3
"""A straightforward numpy + pandas script for a sites file to csv: the
same columns by the same formulas, English units, 5 % damping.

    pandas_sites.py SITES.csv OUT.csv
"""
import sys

import numpy as np
import pandas as pd

TWO_PI = 2 * np.arctan2(0.0, -1.0)
G = 386.0
ZETA = 0.05

sites = pd.read_csv(sys.argv[1])
periods = []
t = 0.01
while t <= 52:
    periods.append(t)
    t = t * 2 ** (1 / 12)
T = np.array(periods)[None, :]

A = sites["acceleration"].to_numpy()[:, None] * G
V = sites["velocity"].to_numpy()[:, None]
D = sites["displacement"].to_numpy()[:, None]
t1, t2 = (TWO_PI * V) / A, (TWO_PI * D) / V
ta, tf = 1 / 33, 33.0
tb = np.minimum(0.125, t1)
te = np.maximum(10.0, t2)
x = np.log(ZETA * 100)

ground = np.where(T <= t1, (A * T) / TWO_PI, np.where(T <= t2, V, (D * TWO_PI) / T))
curves = {"ground": ground}
with np.errstate(divide="ignore", invalid="ignore"):
    for name, alpha in (("median", 2.31 - 0.41 * x), ("sigma", 3.38 - 0.67 * x)):
        p0, p1 = (A * ta) / TWO_PI, ((A * tb) / TWO_PI) * alpha
        lower = (T / ta) ** (np.log(p1 / p0) / np.log(tb / ta)) * p0
        q0, q1 = ((alpha * D) * TWO_PI) / te, (D * TWO_PI) / tf
        upper = (T / te) ** (np.log(q1 / q0) / np.log(tf / te)) * q0
        amplified = np.where(T <= tb, lower, np.where(T <= t1, ground * alpha,
                             np.where(T <= t2, V * alpha, np.where(T <= te, ground * alpha, upper))))
        curves[name] = np.where((T <= ta) | (T > tf), ground, amplified)

rows = len(sites) * T.shape[1]
table = {"site": np.repeat(sites["site"].to_numpy(), T.shape[1]), "damping": np.full(rows, ZETA),
         "period_sec": np.tile(T[0], len(sites))}
for name, psv in curves.items():
    table[name + "_psv_in_sec"] = psv.ravel()
for name, psv in curves.items():
    table[name + "_psa_g"] = (((psv * TWO_PI) / T) / G).ravel()
for name, psv in curves.items():
    table[name + "_sd_in"] = ((psv * T) / TWO_PI).ravel()
pd.DataFrame(table).to_csv(sys.argv[2], index=False)
