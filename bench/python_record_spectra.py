#!/usr/bin/env python3
"""quor.record_spectra timed. A measurement, not a test: nothing here
passes or fails.

1. A 16,000-step record at 0.005 s, 149 periods x 5 damping ratios, against
   a pure-numpy frequency-domain method (the FFT of the zero-padded record
   times each oscillator's transfer function, transformed back, its peak
   taken), the kind of method the Python peers use, as their stand-in; its
   largest difference from quor's exact values is printed beside its time.
2. Threads: four records computed one after another, and in four threads
   at once (the GIL is released while each computes).
3. With RECORD_KERNEL_BENCH (the program of bench/record_kernel, from a
   build with -DQUOR_BUILD_BENCH=ON): the module against the library's own
   in-process time on that program's 40,000-step record, made here from
   the same generator, with the same checksum.

    PYTHONPATH=BUILD/python /usr/bin/python3 bench/python_record_spectra.py [RECORD_KERNEL_BENCH]

Use a Release build's module (cmake -DCMAKE_BUILD_TYPE=Release).
"""
import concurrent.futures
import subprocess
import sys
import time

import numpy as np

import quor

ROUNDS = 7
DAMPINGS = [0.02, 0.05, 0.1, 0.15, 0.2]


def best(function, rounds=ROUNDS):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return min(times)


def made_up_record(seed, steps):
    """Noise through a first-order filter under a smooth envelope: most of
    its content below 10 Hz, as a record's."""
    r = np.random.default_rng(seed)
    noise = r.standard_normal(steps)
    smooth = np.empty(steps)
    level = 0.0
    for i in range(steps):
        level = 0.9 * level + noise[i]
        smooth[i] = level
    return 0.05 * np.sin(np.linspace(0, np.pi, steps)) ** 2 * smooth


def frequency_domain_psa(accels, step, periods, dampings):
    """Pseudo-accelerations from the frequency domain: u = IFFT(-A(w) H(w)),
    H(w) = 1 / (wn^2 - w^2 + 2 i z wn w), on the record padded with zeros to
    twice its length and more (to a power of two), so that the response has
    time to decay before it wraps around; samples only at the record's own
    steps."""
    count = len(accels)
    size = 1 << int(np.ceil(np.log2(2 * count)))
    spectrum = np.fft.rfft(accels, size)
    w = 2 * np.pi * np.fft.rfftfreq(size, step)
    out = np.empty((len(dampings), len(periods)))
    for i, z in enumerate(dampings):
        wn = 2 * np.pi / np.asarray(periods)
        h = 1.0 / (wn[:, None] ** 2 - w[None, :] ** 2 + 2j * z * wn[:, None] * w[None, :])
        u = np.fft.irfft(-spectrum[None, :] * h, size, axis=1)
        out[i] = wn ** 2 * np.max(np.abs(u), axis=1)
    return out


def kernel_bench_record(seed, steps=40000):
    """The record of bench/record_kernel_bench.cpp: a 64-bit LCG's top 53
    bits as uniform noise, through a first-order filter."""
    x = seed
    values = np.empty(steps)
    smooth = 0.0
    mask = (1 << 64) - 1
    for i in range(steps):
        x = (x * 6364136223846793005 + 1442695040888963407) & mask
        noise = float(x >> 11) * 2.0 ** -53 - 0.5
        smooth = 0.9 * smooth + noise
        values[i] = smooth * 0.1
    return values


def main():
    a = made_up_record(20270103, 16000)
    step = 0.005
    periods = quor.record_periods(a, step)
    assert len(periods) == 149
    psa = quor.record_spectra(a, step, damping=DAMPINGS)
    quor_s = best(lambda: quor.record_spectra(a, step, damping=DAMPINGS))
    peer_s = best(lambda: frequency_domain_psa(a, step, periods, DAMPINGS), rounds=3)
    peer = frequency_domain_psa(a, step, periods, DAMPINGS)
    off = np.abs(peer / psa - 1)
    print("16,000 steps x 149 periods x 5 damping ratios, best of %d, one thread:" % ROUNDS)
    print("  quor.record_spectra (exact)         %8.1f ms" % (quor_s * 1e3))
    print("  numpy frequency-domain stand-in     %8.1f ms  (%.1fx quor's time)" % (peer_s * 1e3, peer_s / quor_s))
    # Where it is far off: the longest periods, whose light damping has not
    # let the response decay before the padding wraps it around, and the
    # shortest, whose peak falls between the record's samples.
    for i, z in enumerate(DAMPINGS[:2]):
        print("  the stand-in's difference at %g %%    largest %6.2f %% (at %.3g s), median %.2f %%" % (
            100 * z, 100 * off[i].max(), periods[off[i].argmax()], 100 * np.median(off[i])))

    records = [made_up_record(k, 16000) for k in range(4)]
    one_by_one = best(lambda: [quor.record_spectra(r, step, damping=DAMPINGS) for r in records], rounds=5)
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        together = best(lambda: list(pool.map(lambda r: quor.record_spectra(r, step, damping=DAMPINGS), records)),
                        rounds=5)
    print("4 such records:")
    print("  one after another                   %8.1f ms" % (one_by_one * 1e3))
    print("  in 4 threads                        %8.1f ms  (%.2fx faster)" % (together * 1e3, one_by_one / together))

    if len(sys.argv) > 1:
        record = kernel_bench_record(20261219)
        grid = quor.record_periods(record, step)
        kernel_dampings = [0.01, 0.02, 0.05, 0.1, 0.2]
        done = subprocess.run([sys.argv[1], str(ROUNDS)], capture_output=True, text=True, check=True).stdout.split()
        library_s, checksum = float(done[1]), float(done[2])
        module_s = best(lambda: quor.record_spectra(record, step, damping=kernel_dampings))
        psa = quor.record_spectra(record, step, damping=kernel_dampings)
        ours = float(np.sum(psa / (2 * np.pi / grid) ** 2))
        print("40,000 steps x 149 periods x 5 damping ratios (bench/record_kernel's record):")
        print("  the library in C++, in-process      %8.1f ms" % (library_s * 1e3))
        print("  quor.record_spectra                 %8.1f ms  (%.2fx the library's time)" % (
            module_s * 1e3, module_s / library_s))
        print("  checksums (sum of Sd)               %.12g and %.12g" % (checksum, ours))


if __name__ == "__main__":
    main()
