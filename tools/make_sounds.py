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
# The music is long, and the web build downloads it: a lower quality keeps a minute near 200 KB,
# where the pads and plucks still sound clean at this rate.
MUSIC_QUALITY = "1"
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


def remembered(make):
    """Renders each distinct note once: the long tracks repeat the same notes many times. The
    result is shared, so callers only read it."""
    cache = {}

    def render(*args, **kwargs):
        key = (args, tuple(sorted(kwargs.items())))
        if key not in cache:
            cache[key] = make(*args, **kwargs)
        return cache[key]
    return render



@remembered
def pluck(note, seconds=0.6):
    f = hz(note)
    partial_list = [(k, 1.0 / k ** 1.4, 2.0 + 1.6 * k) for k in range(1, 7)]
    return partials(f, seconds, partial_list, attack=0.002, release=0.05)


@remembered
def marimba(note, seconds=0.5):
    f = hz(note)
    return partials(f, seconds, [(1, 1.0, 5.0), (3.93, 0.22, 16.0), (9.2, 0.05, 40.0)],
                    attack=0.002, release=0.04)


@remembered
def bell(note, seconds=1.2):
    f = hz(note)
    return partials(f, seconds, [(1, 1.0, 2.2), (2.76, 0.35, 4.5), (5.4, 0.16, 8.0),
                                 (8.93, 0.06, 14.0)], attack=0.002, release=0.1)


@remembered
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


@remembered
def bass(note, seconds):
    f = hz(note)
    return partials(f, seconds, [(1, 1.0, 2.5), (2, 0.35, 4.0), (3, 0.12, 6.0)],
                    attack=0.004, release=0.04)


@remembered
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


@remembered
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


# A bar of a track: (bass root, pad voicing, arpeggio or comping tones, melody). A melody is
# [(beat, note, beats)].
def bar_length(bpm):
    return 4 * 60 / bpm


def loop_track(bpm, bars):
    return Track(samples=int(round(bars * bar_length(bpm) * RATE)), loop=True)


MENU_INTRO = [  # pad and arpeggio alone, the melody waits
    (41, (57, 60, 65), (65, 69, 72, 77), []),  # F
    (38, (57, 62, 65), (62, 65, 69, 74), []),  # Dm
    (46, (58, 62, 65), (58, 62, 65, 70), []),  # Bb
    (48, (55, 60, 64), (60, 64, 67, 72), [(2, 79, 1), (3, 76, 1)]),  # C, a pick-up
]
MENU_A = [
    (41, (57, 60, 65), (65, 69, 72, 77),
     [(0, 81, 1), (1, 84, 1), (2, 81, .5), (2.5, 79, .5), (3, 77, 1)]),  # F
    (38, (57, 62, 65), (62, 65, 69, 74), [(0, 74, 1.5), (1.5, 77, .5), (2, 81, 1), (3, 79, 1)]),
    (46, (58, 62, 65), (58, 62, 65, 70),
     [(0, 82, 1), (1, 81, .5), (1.5, 79, .5), (2, 77, 1), (3, 74, 1)]),  # Bb
    (48, (55, 60, 64), (60, 64, 67, 72), [(0, 79, 2), (2, 76, 1), (3, 72, 1)]),  # C
    (41, (57, 60, 65), (65, 69, 72, 77),
     [(0, 81, 1), (1, 84, 1), (2, 86, .5), (2.5, 84, .5), (3, 81, 1)]),  # F
    (45, (57, 60, 64), (57, 60, 64, 69), [(0, 84, 1.5), (1.5, 81, .5), (2, 76, 2)]),  # Am
    (46, (58, 62, 65), (58, 62, 65, 70), [(0, 77, 1), (1, 79, 1), (2, 81, 1), (3, 82, 1)]),
    (48, (55, 60, 64), (60, 64, 67, 72), [(0, 84, 1), (1, 79, 1), (2, 76, 1), (3, 79, 1)]),
]
MENU_B = [  # the middle: lower, longer notes, a turn through G minor
    (46, (58, 62, 65), (58, 62, 65, 70), [(0, 74, 1.5), (1.5, 72, .5), (2, 70, 1), (3, 74, 1)]),
    (48, (55, 60, 64), (60, 64, 67, 72), [(0, 76, 2), (2, 72, 1), (3, 79, 1)]),  # C
    (45, (57, 60, 64), (57, 60, 64, 69), [(0, 76, 1.5), (1.5, 74, .5), (2, 72, 2)]),  # Am
    (38, (57, 62, 65), (62, 65, 69, 74), [(0, 74, 1), (1, 77, 1), (2, 81, 2)]),  # Dm
    (43, (55, 58, 62), (55, 58, 62, 67),
     [(0, 79, 1.5), (1.5, 77, .5), (2, 74, 1), (3, 70, 1)]),  # Gm
    (48, (58, 60, 64), (60, 64, 67, 70), [(0, 72, 1), (1, 76, 1), (2, 79, 1), (3, 82, 1)]),  # C7
    (41, (57, 60, 65), (65, 69, 72, 77), [(0, 81, 3), (3, 77, 1)]),  # F
    (48, (55, 60, 64), (60, 64, 67, 72), [(0, 79, 2), (2, 76, 1), (3, 72, 1)]),  # C
]


def music_menu(rng):
    """Intro, A, B and A again with a second voice: 28 bars, a little over a minute."""
    bpm = 105
    beat = 60 / bpm
    sections = [("intro", MENU_INTRO), ("a", MENU_A), ("b", MENU_B), ("a2", MENU_A)]
    track = loop_track(bpm, sum(len(bars) for _, bars in sections))
    arp = (0, 2, 1, 2, 3, 2, 1, 2)
    bar_index = 0
    for section, bars in sections:
        for root, voicing, tones, melody in bars:
            t0 = bar_index * 4 * beat
            bar_index += 1
            track.add(pad(voicing, 4 * beat + 0.3), t0, 0.26 if section == "b" else 0.22)
            track.add(bass(root, 1.8 * beat), t0, 0.55)
            track.add(bass(root, 1.8 * beat), t0 + 2 * beat, 0.45)
            # The middle section picks every other note of the arpeggio: it breathes.
            steps = arp[::2] if section == "b" else arp
            step_beats = 4 / len(steps)
            for step, index in enumerate(steps):
                track.add(pluck(tones[index], 0.7 * step_beats), t0 + step * step_beats * beat,
                          0.16)
            for at, note, length in melody:
                if section == "b":
                    track.add(pluck(note, length * beat + 0.4), t0 + at * beat, 0.2)
                    track.add(bell(note, length * beat + 0.8), t0 + at * beat, 0.1)
                else:
                    track.add(bell(note, length * beat + 0.8), t0 + at * beat, 0.2)
                if section == "a2":
                    track.add(marimba(note - 12, 0.5), t0 + at * beat, 0.12)
            if section != "intro" or bar_index > 2:
                for step in range(8):
                    track.add(hat(rng, 0.04), t0 + step * beat / 2, 0.05 if step % 2 else 0.08)
            if section in ("a", "a2"):
                track.add(kick(), t0, 0.3)
    return finish(reverb(track.data, wet=0.3, loop=True), 0.45)


PLAY_INTRO = [  # drums, bass and the off-beat chords
    (48, (60, 64, 67), []),  # C
    (43, (59, 62, 67), []),  # G
    (45, (60, 64, 69), []),  # Am
    (41, (60, 65, 69), [(3, 74, .5), (3.5, 76, .5)]),  # F, a pick-up
]
PLAY_A = [
    (48, (60, 64, 67), [(0, 76, .5), (.5, 79, .5), (1, 84, 1), (2, 83, .5), (2.5, 81, .5),
                        (3, 79, 1)]),
    (43, (59, 62, 67), [(0, 79, .5), (.5, 81, .5), (1, 83, .5), (1.5, 79, .5), (2, 74, 1.5),
                        (3.5, 76, .5)]),
    (45, (60, 64, 69), [(0, 81, .5), (.5, 79, .5), (1, 76, 1), (2, 72, .5), (2.5, 76, .5),
                        (3, 81, 1)]),
    (41, (60, 65, 69), [(0, 77, 1.5), (1.5, 76, .5), (2, 74, 1), (3, 72, 1)]),
    (48, (60, 64, 67), [(0, 76, .5), (.5, 79, .5), (1, 84, 1), (2, 86, .5), (2.5, 84, .5),
                        (3, 79, 1)]),
    (43, (59, 62, 67), [(0, 83, 1), (1, 79, .5), (1.5, 81, .5), (2, 83, 1), (3, 86, 1)]),
    (41, (60, 65, 69), [(0, 84, .5), (.5, 81, .5), (1, 77, 1), (2, 81, .5), (2.5, 79, .5),
                        (3, 77, 1)]),
    (43, (59, 62, 67), [(0, 74, .5), (.5, 76, .5), (1, 77, .5), (1.5, 79, .5), (2, 83, 1),
                        (3, 79, 1)]),
]
PLAY_B = [  # the minor side, with the marimba leading
    (45, (60, 64, 69), [(0, 81, .5), (.5, 84, .5), (1, 83, .5), (1.5, 81, .5), (2, 76, 1),
                        (3, 72, 1)]),
    (41, (60, 65, 69), [(0, 77, .5), (.5, 81, .5), (1, 84, 1), (2, 81, .5), (2.5, 77, .5),
                        (3, 76, 1)]),
    (48, (60, 64, 67), [(0, 79, 1), (1, 76, .5), (1.5, 72, .5), (2, 76, 1), (3, 79, 1)]),
    (43, (59, 62, 67), [(0, 83, 1.5), (1.5, 81, .5), (2, 79, 2)]),
    (45, (60, 64, 69), [(0, 81, .5), (.5, 84, .5), (1, 88, 1), (2, 86, .5), (2.5, 84, .5),
                        (3, 81, 1)]),
    (41, (60, 65, 69), [(0, 84, .5), (.5, 81, .5), (1, 77, 1), (2, 81, 1), (3, 84, 1)]),
    (43, (59, 62, 67), [(0, 86, 1), (1, 83, 1), (2, 79, 1), (3, 83, 1)]),
    (43, (59, 62, 65), [(0, 86, 2), (2, 84, .5), (2.5, 83, .5), (3, 81, .5), (3.5, 79, .5)]),
]
PLAY_BREAK = [  # half time: pad and bells, no kick
    (41, (60, 65, 69), [(0, 81, 2), (2, 84, 2)]),  # F
    (43, (59, 62, 67), [(0, 83, 2), (2, 79, 2)]),  # G
    (40, (59, 64, 67), [(0, 79, 2), (2, 76, 2)]),  # Em
    (45, (60, 64, 69), [(0, 76, 3), (3, 79, 1)]),  # Am
]


def sixth_below(note):
    """The note a diatonic sixth below in C major: the third above, an octave down."""
    return note - (8 if note % 12 in (0, 5, 7) else 9)


def music_play(rng):
    """Intro, A, B, a half-time break and A again with a harmony: 32 bars, 64 s."""
    bpm = 120
    beat = 60 / bpm
    sections = [("intro", PLAY_INTRO), ("a", PLAY_A), ("b", PLAY_B), ("break", PLAY_BREAK),
                ("a2", PLAY_A)]
    track = loop_track(bpm, sum(len(bars) for _, bars in sections))
    bass_steps = [(0, 0), (1, 12), (1.5, 0), (2, 0), (3, 12), (3.5, 7)]
    bass_eighths = [(i / 2, 12 if i % 4 == 2 else 0) for i in range(8)]
    bar_index = 0
    for section, bars in sections:
        for in_section, (root, triad, melody) in enumerate(bars):
            t0 = bar_index * 4 * beat
            bar_index += 1
            last_bar = in_section == len(bars) - 1
            if section == "break":
                track.add(pad(triad, 4 * beat + 0.2), t0, 0.24)
                track.add(bass(root, 3.6 * beat), t0, 0.5)
                for at, note, length in melody:
                    track.add(bell(note, length * beat + 0.8), t0 + at * beat, 0.22)
                    track.add(pluck(note - 12, length * beat), t0 + at * beat, 0.12)
                for step in range(4):
                    track.add(hat(rng), t0 + step * beat, 0.05)
                continue
            track.add(pad(triad, 4 * beat + 0.2), t0, 0.12)
            for at, offset in bass_eighths if section == "b" else bass_steps:
                track.add(bass(root + offset, 0.45 * beat), t0 + at * beat, 0.5)
            for off in (0.5, 1.5, 2.5, 3.5):
                for note in triad:
                    track.add(marimba(note, 0.25), t0 + off * beat, 0.09)
            for at, note, length in melody:
                if section == "b":
                    track.add(marimba(note, length * beat + 0.2), t0 + at * beat, 0.3)
                    track.add(pluck(note - 12, length * beat + 0.2), t0 + at * beat, 0.1)
                else:
                    track.add(pluck(note, length * beat + 0.3), t0 + at * beat, 0.26)
                    track.add(bell(note + 12, 0.5), t0 + at * beat, 0.03)
                if section == "a2":
                    track.add(pluck(sixth_below(note), length * beat + 0.3), t0 + at * beat,
                              0.12)
            for step in range(8):
                track.add(hat(rng), t0 + step * beat / 2, 0.1 if step % 2 else 0.05)
            if section == "a2" and last_bar:
                # A fill into the return to the intro.
                for at in (0, 1, 2, 2.5, 3, 3.25, 3.5, 3.75):
                    track.add(clap(rng), t0 + at * beat, 0.12 + 0.03 * at)
                track.add(kick(), t0, 0.55)
                continue
            for at in (0, 2, 2.5) if bar_index % 2 else (0, 2):
                track.add(kick(), t0 + at * beat, 0.55)
            if section != "intro" or in_section >= 2:
                for at in (1, 3):
                    track.add(clap(rng), t0 + at * beat, 0.22)
    return finish(reverb(track.data, wet=0.2, loop=True), 0.45)


# ---------------------------------------------------------------- jingles


def one_time(seconds, build, peak, wet=0.22):
    track = Track(seconds)
    build(track)
    return finish(trim_silence(fade_tail(reverb(track.data, wet=wet), 0.15)), peak)


# The level's win and loss jingles are a pair: the same marimba, horn, pad and tempo; the win
# climbs the figure and lands on C major, the loss walks it down to C minor.
JINGLE_STEP = 0.13


def jingle_win_0(rng):
    def build(t):
        for i, note in enumerate((67, 72, 76, 79)):
            t.add(marimba(note, 0.4), i * JINGLE_STEP, 0.7)
        land = 4 * JINGLE_STEP
        for note in (84, 88, 91):
            t.add(bell(note, 1.4), land, 0.3)
        for note in (72, 76, 79):
            t.add(brass(note, 0.9), land, 0.22)
        t.add(bass(48, 1.0), land, 0.5)
        t.add(pad((60, 64, 67), 1.3), land - 0.02, 0.25)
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
    """The win's figure walked down, slower, and a horn sighing on the last note."""
    def build(t):
        step = JINGLE_STEP * 1.8
        for i, note in enumerate((67, 66, 65)):
            t.add(marimba(note, 0.5), i * step, 0.7)
        land = 3 * step
        t.add(marimba(64, 0.6), land, 0.6)
        t.add(brass(55, 1.2, bend=0.6), land, 0.55)
        t.add(brass(51, 1.2, bend=0.6), land, 0.4)
        t.add(bass(36, 1.2), land, 0.5)
        t.add(pad((60, 63, 67), 1.4), land - 0.02, 0.25)
    return one_time(2.4, build, 0.7)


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


def knock(seconds, base, sweep, sweep_rate, decay, attack_samples):
    """A thud: a sine falling from base + sweep Hz to base Hz, dying away."""
    out, phase = [], 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        phase += TAU * (base + sweep * math.exp(-t * sweep_rate)) / RATE
        out.append(math.sin(phase) * math.exp(-t * decay) * min(1.0, i / attack_samples))
    return out


def add_grit(track, rng, count, seconds, when, gains, decay):
    """Tiny bright bursts scattered at random moments: chips and grains."""
    for _ in range(count):
        track.add(noise_burst(rng, seconds, decay, lowpass=0.5), rng.uniform(*when),
                  rng.uniform(*gains))


def rock(rng):
    track = Track(0.6)
    track.add(knock(0.4, 40, 60, 18, 9, 30), 0.0, 1.0)
    track.add(noise_burst(rng, 0.5, 7.0, highpass=False, lowpass=0.06), 0.0, 3.0)
    add_grit(track, rng, 7, 0.02, (0.02, 0.3), (0.15, 0.35), 200.0)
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
    track.add(knock(0.3, 70, 90, 20, 11, 25), 0.0, 0.8)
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


def pen(rng):
    """A felt tip on paper: soft band-limited noise with the paper's grain in it, a seamless
    loop that the game plays louder the faster the line is drawn."""
    seconds, seam = 1.6, 0.2
    n, m = int(seconds * RATE), int(seam * RATE)
    hiss = noise_burst(rng, seconds + seam, 0.0, highpass=True, lowpass=0.35)
    grain = noise_burst(rng, seconds + seam, 0.0, highpass=False, lowpass=0.004)
    top = max(abs(g) for g in grain) or 1.0
    raw = [h * (0.65 + 0.35 * g / top) for h, g in zip(hiss, grain)]
    # The end fades into what came just before the start, so the loop has no seam.
    body = raw[m:m + n]
    for j in range(m):
        w = j / m
        body[n - m + j] = body[n - m + j] * (1 - w) + raw[j] * w
    return finish(body, 0.16)


def impact_rock(rng):
    # Stone on a hard thing: a short low knock with a little grit.
    track = Track(0.3)
    track.add(knock(0.22, 70, 110, 40, 22, 15), 0.0, 1.0)
    track.add(noise_burst(rng, 0.08, 45.0, highpass=False, lowpass=0.15), 0.0, 1.2)
    add_grit(track, rng, 3, 0.012, (0.005, 0.06), (0.1, 0.25), 300.0)
    return finish(fade_tail(track.data, 0.05), 0.6)


def impact_ball(rng):
    # A rubber ball: a round bonk that drops a little in pitch.
    n = int(0.2 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (260 - 80 * min(1.0, t / 0.06)) / RATE
        s = math.sin(phase) + 0.2 * math.sin(2 * phase)
        out.append(s * math.exp(-t * 24) * min(1.0, i / 25))
    track = Track(0.22)
    track.add(out, 0.0, 1.0)
    track.add(noise_burst(rng, 0.01, 300.0, lowpass=0.4), 0.0, 0.15)
    return finish(fade_tail(track.data, 0.03), 0.55)


def impact_bullet(rng):
    # A pellet on wood or stone: a bright, short tick with a metallic ring.
    sound = partials(2300, 0.14, [(1, 1.0, 45.0), (1.51, 0.5, 60.0), (2.37, 0.3, 90.0)],
                     attack=0.0005, release=0.02)
    track = Track(0.15)
    track.add(sound, 0.0, 1.0)
    track.add(noise_burst(rng, 0.015, 250.0, lowpass=0.7), 0.0, 0.4)
    return finish(track.data, 0.5)


# The stars of a won level ring one after another on the notes of the win jingle's chord, each
# higher than the one before, so that three stars sound like a finished phrase.
STAR_NOTES = (84, 88, 91)


def star(place):
    def make(rng):
        def build(t):
            note = STAR_NOTES[place]
            t.add(bell(note, 0.7), 0.0, 0.5)
            t.add(marimba(note + 12, 0.3), 0.0, 0.3)
            t.add(pluck(note - 12, 0.4), 0.02, 0.25)
        return one_time(0.8, build, 0.6, wet=0.25)
    return make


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
    "pen": pen,
    "impact_rock": impact_rock,
    "impact_ball": impact_ball,
    "impact_bullet": impact_bullet,
    "star_1": star(0),
    "star_2": star(1),
    "star_3": star(2),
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


def encode(wav_path, ogg_path, serial, quality):
    subprocess.run(["oggenc", "-Q", "-q", quality, "--serial", str(serial), "-o", ogg_path,
                    wav_path], check=True)


def decibels(level):
    """A level relative to full scale, so that clips can be compared by ear's measure."""
    return 20 * math.log10(max(level, 1e-9))


def build_all(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, make in CLIPS.items():
            seed = zlib.crc32(name.encode())
            data = make(random.Random(seed))
            wav_path = os.path.join(scratch, name + ".wav")
            write_wav(wav_path, data)
            ogg_path = os.path.join(out_dir, name + ".ogg")
            quality = MUSIC_QUALITY if name.startswith("music_") else OGG_QUALITY
            encode(wav_path, ogg_path, seed & 0x7FFFFFFF, quality)
            print(f"{name}.ogg  {len(data) / RATE:5.2f} s  {os.path.getsize(ogg_path):7d} bytes"
                  f"  peak {decibels(max(abs(v) for v in data)):6.1f} dB"
                  f"  rms {decibels(math.sqrt(sum(v * v for v in data) / len(data))):6.1f} dB")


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
