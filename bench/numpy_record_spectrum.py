"""A stand-in for the frequency-domain Python peer that spectra of
records are commonly computed with: the record's FFT times each
oscillator's transfer function, back by an inverse FFT, the peak of the
displacement. Timed by bench/record_program as a whole process, like
quor-record. It is not exact (the record is taken as periodic and its
samples as impulses of the DFT, with no sub-steps), which is why it is a
speed peer only.

  numpy_record_spectrum.py RECORD STEP
RECORD holds accelerations alone; prints the checksum, the sum of the
peak displacements.
"""
import sys

import numpy as np

PERIODS = 0.01 * 2.0 ** (np.arange(149) / 12.0)
DAMPINGS = [0.01, 0.02, 0.05, 0.1, 0.2]


def main():
    acceleration = np.loadtxt(sys.argv[1]).ravel()
    step = float(sys.argv[2])
    # Zeros after the record, so that the response dies down before the
    # transform wraps it round: as many as the longest period takes.
    size = 1 << int(np.ceil(np.log2(len(acceleration) + PERIODS[-1] / step)))
    spectrum = np.fft.rfft(acceleration, size)
    w = 2 * np.pi * np.fft.rfftfreq(size, step)
    total = 0.0
    for damping in DAMPINGS:
        for period in PERIODS:
            wn = 2 * np.pi / period
            response = np.fft.irfft(-spectrum / (wn * wn - w * w + 2j * damping * wn * w), size)
            total += np.max(np.abs(response))
    print("%.17g" % total)


if __name__ == "__main__":
    main()
