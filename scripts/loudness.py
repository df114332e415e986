#!/usr/bin/env python3
"""Loudness of a recording, second by second: how much of it can be heard.

    scripts/loudness.py FILE.wav [SECONDS] [THRESHOLD]

Reads a 16-bit PCM WAV (what `patrolshift run --headless --audio-out` writes), takes the RMS of
each whole second of its first SECONDS (all of it by default) and prints how many seconds are
above THRESHOLD (0.003 of full scale, about -50 dBFS, by default), the median and loudest second,
the peak sample, and the quiet stretches.
"""
import array, math, struct, sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    limit = float(sys.argv[2]) if len(sys.argv) > 2 else math.inf
    threshold = float(sys.argv[3]) if len(sys.argv) > 3 else 0.003
    with open(sys.argv[1], 'rb') as f:
        head = f.read(44)
        if head[:4] != b'RIFF' or head[8:12] != b'WAVE':
            sys.exit('not a WAV file: ' + sys.argv[1])
        channels, rate = struct.unpack('<HI', head[22:28])
        if struct.unpack('<H', head[34:36])[0] != 16:
            sys.exit('only 16-bit PCM is read')
        second = rate * channels * 2
        levels, peak = [], 0
        while len(levels) < limit:
            chunk = f.read(second)
            if len(chunk) < second:
                break
            a = array.array('h', chunk)
            if sys.byteorder == 'big':
                a.byteswap()
            levels.append(math.sqrt(sum(x * x for x in a) / len(a)) / 32768)
            peak = max(peak, max(a), -min(a))
    if not levels:
        sys.exit('shorter than a second')
    heard = sum(1 for r in levels if r > threshold)
    ordered = sorted(levels)
    print('seconds %d, audible %d (%.1f%%), median RMS %.4f, loudest second %.4f, peak %.3f' %
          (len(levels), heard, 100 * heard / len(levels), ordered[len(levels) // 2], ordered[-1],
           peak / 32768))
    quiet, start = [], None
    for i, r in enumerate(levels + [1.0]):
        if r <= threshold and start is None:
            start = i
        elif r > threshold and start is not None:
            quiet.append('%d-%d s' % (start, i))
            start = None
    print('quiet: ' + (', '.join(quiet) if quiet else 'none'))


main()
