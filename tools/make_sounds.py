#!/usr/bin/env python3
"""Synthesises every sound of the game into resources/sounds/ as Ogg Vorbis files.

    tools/make_sounds.py            writes the clips
    tools/make_sounds.py --check    rebuilds them in a temporary folder and compares

Everything is made here from sine waves and seeded noise, so the same script run with the same
encoder gives the same bytes. It needs Python 3 and oggenc (Debian: vorbis-tools); the game and
its build only read the committed files.

The music loops wrap every note and echo tail around their end, so they loop without a seam.
"""

import argparse
import filecmp
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

RATE = 22050
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "sounds")
OGG_QUALITY = "4"
TAU = 2 * math.pi


def hz(note):
    """Frequency of a MIDI note number (69 is A4)."""
    return 440.0 * 2 ** ((note - 69) / 12)


# ---------------------------------------------------------------- buffers


class Track:
    """A mono mix buffer; a looping track wraps whatever runs past its end to its start."""

    def __init__(self, seconds=None, samples=None, loop=False):
        self.data = [0.0] * (samples if samples is not None else int(seconds * RATE))
        self.loop = loop

    def add(self, sound, at_seconds, gain=1.0):
        start = int(round(at_seconds * RATE))
        data, n = self.data, len(self.data)
        for i, v in enumerate(sound):
            j = start + i
            if j >= n:
                if not self.loop:
                    break
                j %= n
            data[j] += v * gain


def envelope(n, attack, release, hold_decay=None):
    """Linear attack and release in seconds; an optional exponential decay rate in between."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        e = min(1.0, i / a, (n - i) / r)
        if hold_decay:
            e *= math.exp(-hold_decay * i / RATE)
        out.append(e)
    return out


def partials(freq, seconds, partial_list, attack=0.003, release=0.03, vibrato=None):
    """A sum of sine partials: partial_list is [(ratio, gain, decay per second)]."""
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    out = [0.0] * n
    nyquist = RATE * 0.45
    for ratio, gain, decay in partial_list:
        f = freq * ratio
        if f >= nyquist:
            continue
        phase = 0.0
        for i in range(n):
            t = i / RATE
            fi = f
            if vibrato:
                depth, speed, delay = vibrato
                if t > delay:
                    fi *= 1 + depth * math.sin(TAU * speed * (t - delay))
            phase += TAU * fi / RATE
            out[i] += gain * math.exp(-decay * t) * math.sin(phase)
    return [v * e for v, e in zip(out, env)]


# ---------------------------------------------------------------- instruments


def pluck(note, seconds=0.6):
    f = hz(note)
    partial_list = [(k, 1.0 / k ** 1.4, 2.0 + 1.6 * k) for k in range(1, 7)]
    return partials(f, seconds, partial_list, attack=0.002, release=0.05)


def marimba(note, seconds=0.5):
    f = hz(note)
    return partials(f, seconds, [(1, 1.0, 5.0), (3.93, 0.22, 16.0), (9.2, 0.05, 40.0)],
                    attack=0.002, release=0.04)


def bell(note, seconds=1.2):
    f = hz(note)
    return partials(f, seconds, [(1, 1.0, 2.2), (2.76, 0.35, 4.5), (5.4, 0.16, 8.0),
                                 (8.93, 0.06, 14.0)], attack=0.002, release=0.1)


def pad(notes, seconds):
    """A soft chord: three slightly detuned voices per note, slow attack and release."""
    n = int(seconds * RATE)
    out = [0.0] * n
    partial_list = [(1, 1.0, 0.0), (2, 0.3, 0.0), (3, 0.12, 0.0), (4, 0.05, 0.0)]
    for note in notes:
        for cents in (-5, 0, 5):
            f = hz(note) * 2 ** (cents / 1200)
            voice = partials(f, seconds, partial_list, attack=min(0.35, seconds / 3),
                             release=min(0.45, seconds / 2))
            for i, v in enumerate(voice):
                out[i] += v / 3
    return out


def bass(note, seconds):
    f = hz(note)
    return partials(f, seconds, [(1, 1.0, 2.5), (2, 0.35, 4.0), (3, 0.12, 6.0)],
                    attack=0.004, release=0.04)


def brass(note, seconds, vibrato=True, bend=0.0):
    """A mellow horn: harmonics 1/k, a soft attack, vibrato after a moment, optional bend down
    (in semitones) over the note."""
    f = hz(note)
    n = int(seconds * RATE)
    env = envelope(n, 0.04, 0.08)
    out = [0.0] * n
    for k in range(1, 9):
        if f * k >= RATE * 0.45:
            break
        gain = 1.0 / k
        phase = 0.0
        for i in range(n):
            t = i / RATE
            fi = f * k * 2 ** (-bend * (i / n) ** 2 / 12)
            if vibrato and t > 0.15:
                fi *= 1 + 0.006 * math.sin(TAU * 5.5 * (t - 0.15))
            phase += TAU * fi / RATE
            # The upper harmonics open with the attack, as a horn's do.
            bright = min(1.0, t / 0.05) ** (k * 0.5)
            out[i] += gain * bright * math.sin(phase)
    return [v * e * 0.4 for v, e in zip(out, env)]


def kick(seconds=0.3):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 45 + 75 * math.exp(-t * 30)
        phase += TAU * f / RATE
        out.append(math.sin(phase) * math.exp(-t * 12) * min(1.0, i / 20))
    return out


def noise_burst(rng, seconds, decay, highpass=True, lowpass=1.0):
    """White noise, optionally differenced (brighter) and one-pole low-passed, decaying."""
    n = int(seconds * RATE)
    out, prev, low = [], 0.0, 0.0
    for i in range(n):
        x = rng.uniform(-1, 1)
        y = x - prev if highpass else x
        prev = x
        low += lowpass * (y - low)
        out.append(low * math.exp(-decay * i / RATE) * min(1.0, i / 10))
    return out


def hat(rng, seconds=0.05):
    return noise_burst(rng, seconds, 70.0)


def clap(rng, seconds=0.18):
    body = noise_burst(rng, seconds, 22.0, highpass=True, lowpass=0.35)
    tone = partials(190, seconds, [(1, 0.4, 30.0)], attack=0.001, release=0.02)
    return [a + b for a, b in zip(body, tone)]


# ---------------------------------------------------------------- effects on whole tracks


def reverb(data, wet=0.18, loop=False):
    """A small room: four damped combs in parallel, then two all-passes. A looping track is
    run twice so that the tail of its end is heard at its start."""
    src = data + data if loop else data + [0.0] * int(0.5 * RATE)
    combs = [(558, 0.78), (594, 0.77), (638, 0.76), (678, 0.75)]
    wet_sum = [0.0] * len(src)
    for delay, feedback in combs:
        buf = [0.0] * delay
        low, k = 0.0, 0
        for i, x in enumerate(src):
            y = buf[k]
            low = y * 0.7 + low * 0.3
            buf[k] = x + low * feedback
            k = (k + 1) % delay
            wet_sum[i] += y
    for delay in (113, 278):
        buf = [0.0] * delay
        k = 0
        for i, x in enumerate(wet_sum):
            b = buf[k]
            y = -0.5 * x + b
            buf[k] = x + 0.5 * y
            k = (k + 1) % delay
            wet_sum[i] = y
    out = [d + wet * w / len(combs) for d, w in zip(src, wet_sum)]
    return out[len(data):] if loop else out


# Peaks are given on a scale where the loudest clip has LOUDEST_PEAK; it is written CEILING_DB
# below full scale: 3 dB of headroom for the mix and 1 dB for the encoder, whose output may
# overshoot the peak it was given.
LOUDEST_PEAK = 0.75
CEILING_DB = -4.0


def finish(data, peak):
    """Scales to the given peak, so that clips of one kind sound equally loud."""
    assert peak <= LOUDEST_PEAK, peak
    top = max(abs(v) for v in data) or 1.0
    scale = peak / LOUDEST_PEAK * 10 ** (CEILING_DB / 20) / top
    return [v * scale for v in data]


def fade_tail(data, seconds):
    n = min(len(data), int(seconds * RATE))
    for i in range(n):
        data[len(data) - n + i] *= 1 - i / n
    return data


def trim_silence(data, threshold=1e-3):
    end = len(data)
    while end > 1 and abs(data[end - 1]) < threshold:
        end -= 1
    return data[:end]


# ---------------------------------------------------------------- music


def music_menu(rng):
    bpm, bars = 105, 8
    beat = 60 / bpm
    track = Track(samples=int(round(bars * 4 * beat * RATE)), loop=True)
    chords = [  # (bass, pad voicing, arpeggio tones)
        (41, (57, 60, 65), (65, 69, 72, 77)),  # F
        (38, (57, 62, 65), (62, 65, 69, 74)),  # Dm
        (46, (58, 62, 65), (58, 62, 65, 70)),  # Bb
        (48, (55, 60, 64), (60, 64, 67, 72)),  # C
        (41, (57, 60, 65), (65, 69, 72, 77)),  # F
        (45, (57, 60, 64), (57, 60, 64, 69)),  # Am
        (46, (58, 62, 65), (58, 62, 65, 70)),  # Bb
        (48, (55, 60, 64), (60, 64, 67, 72)),  # C
    ]
    melody = [
        [(0, 81, 1), (1, 84, 1), (2, 81, .5), (2.5, 79, .5), (3, 77, 1)],
        [(0, 74, 1.5), (1.5, 77, .5), (2, 81, 1), (3, 79, 1)],
        [(0, 82, 1), (1, 81, .5), (1.5, 79, .5), (2, 77, 1), (3, 74, 1)],
        [(0, 79, 2), (2, 76, 1), (3, 72, 1)],
        [(0, 81, 1), (1, 84, 1), (2, 86, .5), (2.5, 84, .5), (3, 81, 1)],
        [(0, 84, 1.5), (1.5, 81, .5), (2, 76, 2)],
        [(0, 77, 1), (1, 79, 1), (2, 81, 1), (3, 82, 1)],
        [(0, 84, 1), (1, 79, 1), (2, 76, 1), (3, 79, 1)],
    ]
    arp = (0, 2, 1, 2, 3, 2, 1, 2)
    for bar, (root, voicing, tones) in enumerate(chords):
        t0 = bar * 4 * beat
        track.add(pad(voicing, 4 * beat + 0.3), t0, 0.22)
        track.add(bass(root, 1.8 * beat), t0, 0.55)
        track.add(bass(root, 1.8 * beat), t0 + 2 * beat, 0.45)
        for step, index in enumerate(arp):
            track.add(pluck(tones[index], 0.7), t0 + step * beat / 2, 0.16)
        for at, note, length in melody[bar]:
            track.add(bell(note, length * beat + 0.8), t0 + at * beat, 0.2)
        for step in range(8):
            track.add(hat(rng, 0.04), t0 + step * beat / 2, 0.05 if step % 2 else 0.08)
        track.add(kick(), t0, 0.3)
    return finish(reverb(track.data, wet=0.3, loop=True), 0.45)


def music_play(rng):
    bpm, bars = 120, 8
    beat = 60 / bpm
    track = Track(samples=int(round(bars * 4 * beat * RATE)), loop=True)
    chords = [
        (48, (60, 64, 67)),  # C
        (43, (59, 62, 67)),  # G
        (45, (60, 64, 69)),  # Am
        (41, (60, 65, 69)),  # F
        (48, (60, 64, 67)),  # C
        (43, (59, 62, 67)),  # G
        (41, (60, 65, 69)),  # F
        (43, (59, 62, 67)),  # G
    ]
    melody = [
        [(0, 76, .5), (.5, 79, .5), (1, 84, 1), (2, 83, .5), (2.5, 81, .5), (3, 79, 1)],
        [(0, 79, .5), (.5, 81, .5), (1, 83, .5), (1.5, 79, .5), (2, 74, 1.5), (3.5, 76, .5)],
        [(0, 81, .5), (.5, 79, .5), (1, 76, 1), (2, 72, .5), (2.5, 76, .5), (3, 81, 1)],
        [(0, 77, 1.5), (1.5, 76, .5), (2, 74, 1), (3, 72, 1)],
        [(0, 76, .5), (.5, 79, .5), (1, 84, 1), (2, 86, .5), (2.5, 84, .5), (3, 79, 1)],
        [(0, 83, 1), (1, 79, .5), (1.5, 81, .5), (2, 83, 1), (3, 86, 1)],
        [(0, 84, .5), (.5, 81, .5), (1, 77, 1), (2, 81, .5), (2.5, 79, .5), (3, 77, 1)],
        [(0, 74, .5), (.5, 76, .5), (1, 77, .5), (1.5, 79, .5), (2, 83, 1), (3, 79, 1)],
    ]
    bass_steps = [(0, 0), (1, 12), (1.5, 0), (2, 0), (3, 12), (3.5, 7)]
    for bar, (root, triad) in enumerate(chords):
        t0 = bar * 4 * beat
        track.add(pad(triad, 4 * beat + 0.2), t0, 0.12)
        for at, offset in bass_steps:
            track.add(bass(root + offset, 0.45 * beat), t0 + at * beat, 0.5)
        for off in (0.5, 1.5, 2.5, 3.5):
            for note in triad:
                track.add(marimba(note, 0.25), t0 + off * beat, 0.09)
        for at, note, length in melody[bar]:
            track.add(pluck(note, length * beat + 0.3), t0 + at * beat, 0.26)
            track.add(bell(note + 12, 0.5), t0 + at * beat, 0.03)
        for step in range(8):
            track.add(hat(rng), t0 + step * beat / 2, 0.1 if step % 2 else 0.05)
        for at in (0, 2, 2.5) if bar % 2 else (0, 2):
            track.add(kick(), t0 + at * beat, 0.55)
        for at in (1, 3):
            track.add(clap(rng), t0 + at * beat, 0.22)
    return finish(reverb(track.data, wet=0.2, loop=True), 0.45)


# ---------------------------------------------------------------- jingles


def one_time(seconds, build, peak, wet=0.22):
    track = Track(seconds)
    build(track)
    return finish(trim_silence(fade_tail(reverb(track.data, wet=wet), 0.15)), peak)


def jingle_win_0(rng):
    def build(t):
        for i, note in enumerate((72, 76, 79, 84)):
            t.add(marimba(note, 0.4), i * 0.09, 0.7)
        for note in (84, 88, 91):
            t.add(bell(note, 1.4), 0.38, 0.3)
        t.add(bass(48, 1.0), 0.38, 0.5)
        t.add(pad((60, 64, 67), 1.3), 0.36, 0.25)
    return one_time(2.0, build, 0.75)


def jingle_win_1(rng):
    def build(t):
        for at in (0.0, 0.16, 0.32):
            t.add(brass(79, 0.13, vibrato=False), at, 0.8)
        t.add(brass(84, 1.0), 0.48, 0.9)
        t.add(brass(76, 1.0), 0.48, 0.5)
        t.add(brass(72, 1.0), 0.48, 0.45)
        for i, note in enumerate((96, 91, 88)):
            t.add(bell(note, 0.8), 0.55 + i * 0.08, 0.12)
        t.add(kick(), 0.48, 0.4)
    return one_time(2.0, build, 0.75)


def jingle_lose_0(rng):
    """The sad horn: three falling steps and a long, wobbling last note."""
    def build(t):
        for i, note in enumerate((55, 54, 53)):
            t.add(brass(note, 0.36, vibrato=False), i * 0.38, 0.8)
        t.add(brass(52, 1.1, bend=0.6), 3 * 0.38, 0.85)
    return one_time(2.6, build, 0.7)


def jingle_lose_1(rng):
    """A falling whistle that ends in a soft bonk."""
    def build(t):
        n = int(0.7 * RATE)
        whistle, phase = [], 0.0
        for i in range(n):
            x = i / n
            f = 1300 * (0.25 ** x) * (1 + 0.02 * math.sin(TAU * 7 * i / RATE))
            phase += TAU * f / RATE
            whistle.append(math.sin(phase) * min(1.0, i / 200, (n - i) / 400))
        t.add(whistle, 0.0, 0.35)
        t.add(marimba(48, 0.6), 0.72, 0.9)
        t.add(marimba(43, 0.8), 0.9, 0.7)
    return one_time(1.9, build, 0.7)


def jingle_lose_2(rng):
    def build(t):
        for i, note in enumerate((76, 72, 69)):
            t.add(marimba(note, 0.5), i * 0.16, 0.7)
        t.add(pad((57, 60, 64), 1.2), 0.48, 0.35)
        t.add(bass(45, 1.0), 0.48, 0.55)
    return one_time(2.0, build, 0.7)


def popup_win_0(rng):
    """A short fanfare with sparkles."""
    def build(t):
        steps = [(0.0, (60, 64, 67), 0.2), (0.22, (65, 69, 72), 0.2),
                 (0.44, (67, 71, 74), 0.2), (0.66, (72, 76, 79), 1.3)]
        for at, chord, length in steps:
            for note in chord:
                t.add(brass(note, length, vibrato=length > 1), at, 0.45)
            t.add(bass(chord[0] - 12, length + 0.1), at, 0.4)
        for i in range(10):
            note = (84, 88, 91, 96)[i % 4] + (12 if i > 5 else 0)
            t.add(bell(note, 0.5), 0.7 + i * 0.07 + rng.uniform(0, 0.02), 0.1)
        t.add(kick(), 0.66, 0.5)
    return one_time(2.7, build, 0.75)


def popup_win_1(rng):
    def build(t):
        for i, note in enumerate((84, 88, 91, 88, 96)):
            t.add(bell(note, 1.0), i * 0.13, 0.45)
        t.add(pad((60, 64, 67, 72), 1.8), 0.0, 0.3)
        for i, note in enumerate((48, 55, 60, 64, 67)):
            t.add(pluck(note, 1.2), 0.52 + i * 0.03, 0.35)
        t.add(bass(36, 1.4), 0.52, 0.5)
    return one_time(2.6, build, 0.75)


# ---------------------------------------------------------------- effects


def click(rng):
    n = int(0.03 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 900 + 700 * math.exp(-t * 180)
        phase += TAU * f / RATE
        out.append(math.sin(phase) * math.exp(-t * 160))
    tick = noise_burst(rng, 0.006, 600.0)
    return finish([a + 0.3 * (tick[i] if i < len(tick) else 0) for i, a in enumerate(out)], 0.45)


def tick(rng):
    sound = partials(1050, 0.08, [(1, 1.0, 60.0), (2.72, 0.45, 110.0)], attack=0.0005,
                     release=0.01)
    return finish(sound, 0.5)


def portal(rng):
    n = int(0.7 * RATE)
    out, phase, mod = [], 0.0, 0.0
    for i in range(n):
        x = i / n
        f = 280 * (4.5 ** x)
        mod += TAU * f * 1.5 / RATE
        phase += TAU * f / RATE + 0.9 * math.sin(mod) * TAU * 3 / RATE
        shimmer = 0.5 + 0.5 * math.sin(TAU * 14 * i / RATE)
        amp = min(1.0, x / 0.05) * (1 - x) ** 1.5
        out.append(math.sin(phase + 1.2 * math.sin(mod)) * amp * (0.6 + 0.4 * shimmer))
    track = Track(1.0)
    track.add(out, 0.0, 1.0)
    for i, note in enumerate((84, 91, 96)):
        track.add(bell(note, 0.5), 0.45 + i * 0.05, 0.12)
    return finish(trim_silence(fade_tail(reverb(track.data, wet=0.3), 0.1)), 0.6)


def shoot(rng):
    # A short falling chirp over a puff of air: the shot of a cannon or a blowpipe.
    n = int(0.22 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (1400 * math.exp(-t * 14) + 180) / RATE
        out.append(math.sin(phase) * math.exp(-t * 16) * min(1.0, i / 40))
    track = Track(0.3)
    track.add(out, 0.0, 1.0)
    track.add(noise_burst(rng, 0.12, 30.0, lowpass=0.3), 0.0, 0.5)
    return finish(fade_tail(track.data, 0.05), 0.6)


def rock(rng):
    track = Track(0.6)
    thud, phase = [], 0.0
    for i in range(int(0.4 * RATE)):
        t = i / RATE
        phase += TAU * (40 + 60 * math.exp(-t * 18)) / RATE
        thud.append(math.sin(phase) * math.exp(-t * 9) * min(1.0, i / 30))
    track.add(thud, 0.0, 1.0)
    track.add(noise_burst(rng, 0.5, 7.0, highpass=False, lowpass=0.06), 0.0, 3.0)
    for _ in range(7):
        track.add(noise_burst(rng, 0.02, 200.0, lowpass=0.5), rng.uniform(0.02, 0.3),
                  rng.uniform(0.15, 0.35))
    return finish(fade_tail(track.data, 0.08), 0.7)


def saw(rng):
    n = int(0.8 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 150 + 110 * min(1.0, t / 0.25)
        phase += TAU * f / RATE
        # A bright, band-limited sawtooth, fluttering as the teeth pass.
        s = sum(math.sin(k * phase) / k for k in range(1, 12))
        flutter = 0.75 + 0.25 * math.sin(TAU * 32 * t)
        out.append(s * flutter * min(1.0, t / 0.02) * min(1.0, (n - i) / (0.2 * RATE)))
    grit = noise_burst(rng, 0.8, 1.5, lowpass=0.4)
    return finish([a * 0.5 + 0.25 * b for a, b in zip(out, grit)], 0.55)


def sting_win(rng):
    def build(t):
        t.add(bell(88, 0.5), 0.0, 0.6)
        t.add(bell(95, 0.6), 0.09, 0.7)
        t.add(marimba(76, 0.3), 0.0, 0.4)
    return one_time(0.7, build, 0.65, wet=0.25)


def sting_lose(rng):
    n = int(0.45 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 320 * (0.4 ** (i / n))
        phase += TAU * f / RATE
        s = math.sin(phase) + 0.35 * math.sin(2 * phase) + 0.15 * math.sin(3 * phase)
        out.append(s * min(1.0, i / 60) * (1 - i / n))
    return finish(out, 0.6)


def crack(rng):
    # A dry snap with a gritty tail: stone giving way a little.
    track = Track(0.3)
    track.add(noise_burst(rng, 0.03, 120.0, lowpass=0.8), 0.0, 1.0)
    for _ in range(4):
        track.add(noise_burst(rng, 0.015, 260.0, lowpass=0.6), rng.uniform(0.01, 0.12),
                  rng.uniform(0.25, 0.5))
    track.add(partials(620, 0.08, [(1, 0.5, 50.0), (2.3, 0.25, 90.0)], attack=0.0005,
                       release=0.01), 0.0, 0.5)
    return finish(fade_tail(track.data, 0.05), 0.55)


def break_(rng):
    # The slab gives: a low crunch, then pieces clattering down.
    track = Track(0.8)
    crunch, phase = [], 0.0
    for i in range(int(0.3 * RATE)):
        t = i / RATE
        phase += TAU * (70 + 90 * math.exp(-t * 20)) / RATE
        crunch.append(math.sin(phase) * math.exp(-t * 11) * min(1.0, i / 25))
    track.add(crunch, 0.0, 0.8)
    track.add(noise_burst(rng, 0.25, 12.0, lowpass=0.25), 0.0, 1.2)
    for _ in range(9):
        track.add(marimba(rng.randint(64, 76), 0.12), rng.uniform(0.12, 0.55),
                  rng.uniform(0.08, 0.18))
    return finish(fade_tail(track.data, 0.1), 0.65)


def fan(rng):
    # A gust: filtered noise swelling and falling, with a low hum of the blades under it.
    n = int(0.6 * RATE)
    gust = noise_burst(rng, 0.6, 0.0, highpass=False, lowpass=0.08)
    out = []
    for i in range(n):
        x = i / n
        swell = math.sin(math.pi * x) ** 1.5
        hum = 0.3 * math.sin(TAU * 95 * i / RATE) * (0.6 + 0.4 * math.sin(TAU * 18 * i / RATE))
        out.append((gust[i] * 3.0 + hum) * swell)
    return finish(out, 0.5)


def bounce(rng):
    # A spring: a quick upward boing that wobbles.
    n = int(0.35 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 180 + 420 * (1 - math.exp(-t * 14)) + 40 * math.sin(TAU * 22 * t)
        phase += TAU * f / RATE
        out.append(math.sin(phase) * math.exp(-t * 7) * min(1.0, i / 30))
    return finish(out, 0.55)


CLIPS = {
    "music_menu": music_menu,
    "music_play": music_play,
    "jingle_win_0": jingle_win_0,
    "jingle_win_1": jingle_win_1,
    "jingle_lose_0": jingle_lose_0,
    "jingle_lose_1": jingle_lose_1,
    "jingle_lose_2": jingle_lose_2,
    "popup_win_0": popup_win_0,
    "popup_win_1": popup_win_1,
    "click": click,
    "tick": tick,
    "portal": portal,
    "shoot": shoot,
    "rock": rock,
    "saw": saw,
    "crack": crack,
    "break": break_,
    "fan": fan,
    "bounce": bounce,
    "sting_win": sting_win,
    "sting_lose": sting_lose,
}


# ---------------------------------------------------------------- output


def write_wav(path, data):
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767)))
                      for v in data)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def encode(wav_path, ogg_path, serial):
    subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "--serial", str(serial), "-o", ogg_path,
                    wav_path], check=True)


def build_all(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, make in CLIPS.items():
            seed = zlib.crc32(name.encode())
            data = make(random.Random(seed))
            wav_path = os.path.join(scratch, name + ".wav")
            write_wav(wav_path, data)
            ogg_path = os.path.join(out_dir, name + ".ogg")
            encode(wav_path, ogg_path, seed & 0x7FFFFFFF)
            print(f"{name}.ogg  {len(data) / RATE:5.2f} s  {os.path.getsize(ogg_path):7d} bytes")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="rebuild into a temporary folder and compare with the committed clips")
    args = parser.parse_args()
    try:
        subprocess.run(["oggenc", "--version"], check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError):
        sys.exit("make_sounds: oggenc is needed (Debian: apt-get install vorbis-tools)")
    if not args.check:
        build_all(OUT_DIR)
        return
    with tempfile.TemporaryDirectory() as fresh:
        build_all(fresh)
        names = [name + ".ogg" for name in CLIPS]
        _, mismatch, errors = filecmp.cmpfiles(OUT_DIR, fresh, names, shallow=False)
        if mismatch or errors:
            sys.exit(f"make_sounds: differ from the committed clips: {mismatch + errors}")
        print("make_sounds: the committed clips are reproduced exactly")


if __name__ == "__main__":
    main()
