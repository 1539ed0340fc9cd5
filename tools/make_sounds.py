#!/usr/bin/env python3
"""Synthesises the game's sound effects and its two looping music tracks into Data/Audio.

Writes each sound as a WAV with the standard library, then converts it with sound_convert
(a small libsndfile program built here on the fly) to the name the game asks for: effects as
mp3 (the SfxManager's default), looping effects and the music as ogg, which loops without a gap.

    tools/make_sounds.py [output folder]
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def note(n):
    """Frequency of MIDI note n."""
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


def envelope(t, length, attack=0.005, release=0.05):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def tone(length, freq_at, shape="sine", decay=0.0, gain=0.5, attack=0.005, release=0.05):
    """Mono samples of a tone whose frequency follows freq_at(t)."""
    out = []
    phase = 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        phase += freq_at(t) / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * p)
        elif shape == "triangle":
            v = 4 * abs(p - 0.5) - 1
        else:  # soft square: odd harmonics
            v = sum(math.sin(2 * math.pi * p * k) / k for k in (1, 3, 5)) * 0.8
        v *= envelope(t, length, attack, release) * math.exp(-decay * t) * gain
        out.append(v)
    return out


def noise(length, rng, smooth=0.05, gain=0.5, swell=False):
    out = []
    y = 0.0
    count = int(length * RATE)
    for i in range(count):
        y += smooth * (rng.uniform(-1, 1) - y)
        t = i / RATE
        level = 0.6 + 0.4 * math.sin(2 * math.pi * t / length) ** 2 if swell else 1.0
        out.append(y * gain * level / max(smooth, 0.05) * 0.2)
    return out


def mix(*parts):
    out = [0.0] * max(len(p) for p in parts)
    for p in parts:
        for i, v in enumerate(p):
            out[i] += v
    return out


def delayed(samples, seconds):
    return [0.0] * int(seconds * RATE) + samples


def seamless(samples, fade=0.05):
    """Crossfades the tail into the head so the sound loops without a click."""
    n = int(fade * RATE)
    head, body = samples[:n], samples[n:]
    for i in range(n):
        w = i / n
        body[len(body) - n + i] = body[len(body) - n + i] * (1 - w) + head[i] * w
    return body


def stereo(left, right=None):
    right = left if right is None else right
    out = []
    for l, r in zip(left, right):
        out.extend((l, r))
    return out


def write_wav(path, frames, channels):
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        data = bytearray()
        for v in frames:
            data += struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767))
        w.writeframes(bytes(data))


def effects(rng):
    """Name -> (mono or stereo samples, channels)."""
    sounds = {}
    chord = [note(72), note(76), note(79), note(84)]
    sounds["goal_1"] = mix(*[delayed(tone(0.5, lambda t, f=f: f, decay=5, gain=0.25), k * 0.08)
                             for k, f in enumerate(chord)])
    for k, f in enumerate((note(76), note(79))):
        sounds["glimmet_attach_%d" % (k + 1)] = tone(0.15, lambda t, f=f: f, decay=18)
    for k, top in enumerate((880, 990, 1100)):
        sounds["glimmet_launch_%d" % (k + 1)] = tone(
            0.3, lambda t, top=top: 300 + (top - 300) * t / 0.3, "triangle", decay=4)
    sounds["comp_launch_1"] = tone(0.3, lambda t: 200 + 1300 * t, "triangle", decay=5)
    sounds["black_hole_1"] = mix(tone(1.2, lambda t: 120 - 70 * t, "square", gain=0.35,
                                      release=0.3),
                                 noise(1.2, rng, smooth=0.02, gain=0.3))
    sounds["room_reset_1"] = mix(*[delayed(tone(0.2, lambda t, f=f: f, "square", decay=8,
                                                gain=0.3), k * 0.12)
                                   for k, f in enumerate((note(67), note(64), note(60)))])
    sounds["title_menu_1"] = mix(tone(0.4, lambda t: note(79), decay=8),
                                 delayed(tone(0.3, lambda t: note(84), decay=8), 0.1))
    sounds["game_start_1"] = mix(*[tone(1.0, lambda t, f=f: f, "triangle", gain=0.2,
                                        attack=0.3, release=0.4) for f in chord])
    mono = {k: (v, 1) for k, v in sounds.items()}
    whoosh = seamless(noise(1.05, rng, smooth=0.08, gain=0.25, swell=True))
    mono["air_control_1"] = (whoosh, 1)
    for side in ("left", "right"):
        gust = seamless(noise(2.05, rng, smooth=0.03, gain=0.35, swell=True))
        quiet = [v * 0.35 for v in gust]
        frames = stereo(gust, quiet) if side == "left" else stereo(quiet, gust)
        mono["wind_%s_1" % side] = (frames, 2)
    return mono


def music():
    """Eight seconds in C: C, Am, F, G, two seconds each, with pad, bass and arpeggio."""
    bars = [(60, [60, 64, 67]), (57, [57, 60, 64]), (53, [53, 57, 60]), (55, [55, 59, 62])]
    left, right = [], []
    for root, triad in bars:
        pad = mix(*[tone(2.0, lambda t, n=n: note(n), gain=0.08, attack=0.2, release=0.2)
                    for n in triad])
        bass = tone(2.0, lambda t: note(root - 12), "triangle", gain=0.25, attack=0.02,
                    release=0.1)
        arp = mix(*[delayed(tone(0.25, lambda t, n=n: note(n + 12), decay=6, gain=0.12), k * 0.25)
                    for k, n in enumerate(triad + [triad[1]] + triad + [triad[1]])])
        bar = mix(pad, bass)
        left.extend(v + a * 0.7 for v, a in zip(bar, arp + [0.0] * len(bar)))
        right.extend(v + a for v, a in zip(bar, arp + [0.0] * len(bar)))
    return stereo(left, right)


def music_deep():
    """Eight seconds in A minor, lower and slower: Am, Dm, F, E, for the closing room."""
    bars = [(57, [57, 60, 64]), (50, [50, 53, 57]), (53, [53, 57, 60]), (52, [52, 56, 59])]
    left, right = [], []
    for root, triad in bars:
        pad = mix(*[tone(2.0, lambda t, n=n: note(n - 12), "triangle", gain=0.07, attack=0.5,
                         release=0.4) for n in triad])
        bass = tone(2.0, lambda t: note(root - 24), gain=0.3, attack=0.05, release=0.2)
        arp = mix(*[delayed(tone(0.5, lambda t, n=n: note(n), decay=3, gain=0.1), k * 0.5)
                    for k, n in enumerate(triad + [triad[1]])])
        bar = mix(pad, bass)
        left.extend(v + a for v, a in zip(bar, arp + [0.0] * len(bar)))
        right.extend(v + a * 0.7 for v, a in zip(bar, arp + [0.0] * len(bar)))
    return stereo(left, right)


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "Data", "Audio"))
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="glimmets_sounds_")
    try:
        convert = os.path.join(work, "sound_convert")
        flags = subprocess.check_output(["pkg-config", "--cflags", "--libs", "sndfile"], text=True)
        subprocess.check_call([os.environ.get("CXX", "c++"), "-O2", "-std=c++17",
                               os.path.join(HERE, "sound_convert.cpp"), "-o", convert]
                              + flags.split())
        loops = ("air_control_1", "wind_left_1", "wind_right_1")
        jobs = {name: (samples, channels, "ogg" if name in loops else "mp3")
                for name, (samples, channels) in effects(random.Random(7)).items()}
        jobs["music_loop"] = (music(), 2, "ogg")
        jobs["music_deep"] = (music_deep(), 2, "ogg")
        for name, (samples, channels, ext) in sorted(jobs.items()):
            wav = os.path.join(work, name + ".wav")
            write_wav(wav, samples, channels)
            target = os.path.join(out, "%s.%s" % (name, ext))
            subprocess.check_call([convert, wav, target, "0.6"])
            print(target)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
