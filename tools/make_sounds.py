#!/usr/bin/env python3
"""Writes the game's short sound clips as WAV files into content/sounds/ and an AudioClip
asset for each into content/assets/. Every sound is synthesized here, so no asset comes from
outside. Run from anywhere: tools/make_sounds.py [--check]."""

import json
import math
import os
import struct
import sys
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOUNDS = os.path.join(ROOT, "content", "sounds")
ASSETS = os.path.join(ROOT, "content", "assets")


def envelope(i, n, attack=0.01, release=0.08):
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freqs, seconds, level=0.5, shape="sine", attack=0.01, release=0.08):
    """A tone whose frequency moves through `freqs` (linear sweep between the points)."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        x = i / max(1, n - 1) * (len(freqs) - 1)
        k = min(int(x), len(freqs) - 2) if len(freqs) > 1 else 0
        f = freqs[0] if len(freqs) == 1 else freqs[k] + (freqs[k + 1] - freqs[k]) * (x - k)
        phase += f / RATE
        p = phase - math.floor(phase)
        if shape == "sine":
            s = math.sin(2 * math.pi * p)
        elif shape == "square":
            s = 1.0 if p < 0.5 else -1.0
        else:  # triangle
            s = 4 * abs(p - 0.5) - 1
        out.append(level * s * envelope(i, n, attack, release))
    return out


def notes(seq, level=0.45, shape="triangle", gap=0.0):
    out = []
    for freq, seconds in seq:
        out += tone([freq], seconds, level, shape, 0.005, min(0.06, seconds / 2))
        out += [0.0] * int(gap * RATE)
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


C5, E5, G5, C6, A4, F4, D5 = 523.25, 659.25, 783.99, 1046.5, 440.0, 349.23, 587.33

CLIPS = {
    "tap": tone([1400, 900], 0.045, 0.35, "sine", 0.002, 0.03),
    "fuse": tone([300, 1200], 0.3, 0.4, "triangle", 0.01, 0.1),
    "join_a": notes([(G5, 0.09)], 0.35, "sine"),
    "join_b": notes([(C6, 0.09)], 0.35, "sine"),
    "join_c": notes([(E5, 0.09)], 0.35, "sine"),
    "gate": mix(notes([(C5, 0.12), (G5, 0.22)], 0.35, "sine"), tone([90], 0.3, 0.2, "square")),
    "coin": notes([(1318.5, 0.06), (1760.0, 0.14)], 0.35, "square"),
    "fall": tone([700, 120], 0.45, 0.45, "triangle", 0.005, 0.15),
    "refuse": mix(tone([240, 200], 0.14, 0.3, "square", 0.004, 0.05), tone([120], 0.14, 0.2, "sine")),
    "win": notes([(C5, 0.12), (E5, 0.12), (G5, 0.12), (C6, 0.45)], 0.45, "triangle"),
    "fail": notes([(G5, 0.2), (D5, 0.2), (A4, 0.45)], 0.4, "triangle"),
    "menu_loop": notes([(C5, 0.25), (E5, 0.25), (G5, 0.25), (E5, 0.25),
                        (F4, 0.25), (A4, 0.25), (C5, 0.25), (A4, 0.25)] * 2, 0.18, "sine"),
}

ASSET_NAMES = {
    "tap": "SoundTap", "fuse": "SoundFuse", "join_a": "SoundJoinA", "join_b": "SoundJoinB",
    "join_c": "SoundJoinC", "gate": "SoundGate", "coin": "SoundCoin", "fall": "SoundFall",
    "win": "SoundWin", "fail": "SoundFail", "menu_loop": "SoundMenuLoop", "refuse": "SoundRefuse",
}


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(
            struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    check = "--check" in sys.argv[1:]
    for name, samples in CLIPS.items():
        peak = max(abs(s) for s in samples)
        print(f"{name}: {len(samples) / RATE:.3f} s, peak {peak:.2f}")
        if check:
            continue
        os.makedirs(SOUNDS, exist_ok=True)
        write_wav(os.path.join(SOUNDS, name + ".wav"), samples)
        with open(os.path.join(ASSETS, ASSET_NAMES[name] + ".json"), "w") as f:
            json.dump({"type": "AudioClip", "File": f"sounds/{name}.wav"}, f)
            f.write("\n")


if __name__ == "__main__":
    main()
