#!/usr/bin/env python3
"""Writes every stickman skeleton of assets/skeletons/ from the compact descriptions below.

    python3 tools/skeletons/make_skeletons.py              # writes assets/skeletons/*.json
    python3 tools/skeletons/make_skeletons.py --preview D  # also PNG sheets of the poses in D

Bones are described by their world angle in the setup pose; the generator turns that into
the local rotations the file stores. Animation keys are offsets from the setup pose (degrees
for rotate, parent-space units for translate, factors for scale). Standard library only.
"""

import argparse
import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT_DIR = os.path.join(ROOT, "assets", "skeletons")

INK = "#202020"  # the stickman lines
LINE = 0.05
SKIN_TONE = "#f4ead8"
HIT_FLASH = "#ff8a80"  # slot tint at the peak of a hit (slot colours multiply)

# --- rarity palettes of the troops (Common .. Mythical), and the enemy stage bands ---------

TROOP_PALETTES = {
    # tunic, helmet, accent (shield face, quiver, hat band), trim, plume, cape, aura
    "default": dict(tunic="#b8b8b8", helmet="#8f8f8f", accent="#a0a0a0", trim="#707070"),
    "blue_1": dict(tunic="#ececec", helmet="#a6a6a6", accent="#c8c8c8", trim="#8a8a8a"),
    "blue_2": dict(tunic="#46b04f", helmet="#2e7d35", accent="#7fd487", trim="#1f5a25"),
    "blue_3": dict(tunic="#2f6fdf", helmet="#1f48a8", accent="#7fb0ff", trim="#d8e6ff",
                   plume="#9fd0ff"),
    "blue_4": dict(tunic="#8e3fd0", helmet="#5c2a8c", accent="#c79cf0", trim="#f0d8ff",
                   plume="#e4b8ff", cape="#6a1fa0"),
    "blue_5": dict(tunic="#f2c230", helmet="#c9961a", accent="#fff0a0", trim="#fffbe6",
                   plume="#ffffff", cape="#d9a400", aura="#ffd84a50"),
}
TROOP_SKINS = ["blue_1", "blue_2", "blue_3", "blue_4", "blue_5"]

STONE_PALETTES = {
    "default": dict(rock="#8a8580", dark="#5e5a56", glow="#d0ccc8"),
    "black": dict(rock="#3a3a3e", dark="#1e1e22", glow="#9a9aa8"),
    "blue": dict(rock="#4f7fc4", dark="#2f4f8a", glow="#b8dcff"),
    "violet": dict(rock="#8a58c8", dark="#5a3090", glow="#f0c8ff"),
    "yellow": dict(rock="#d8b040", dark="#9a7818", glow="#fff4b0"),
    "red": dict(rock="#c84838", dark="#8a2418", glow="#ffc0a0"),
}

ENEMY_PALETTES = {
    "default": dict(head="#6a6a6a", tunic="#4a4a4a", accent="#7a5a3a"),
    "red": dict(head="#d84040", tunic="#a02828", accent="#6a1a1a"),
    "orange": dict(head="#f29030", tunic="#c06a18", accent="#7a4008"),
    "violet": dict(head="#a050e0", tunic="#6e2ca8", accent="#40106a"),
}
BOSS_BODIES = {
    "Boss/Boss_1": dict(tunic="#5a5a5a", armor="#8a8a8a", cape="#6a2020", blade="#c8c8c8"),
    "Boss/Boss_2": dict(tunic="#7a2a2a", armor="#a04040", cape="#401010", blade="#e0d0d0"),
    "Boss/Boss_3": dict(tunic="#2a3a7a", armor="#5070c0", cape="#101a40", blade="#d0e0ff"),
    "Boss/Boss_4": dict(tunic="#4a2070", armor="#8050c0", cape="#200a40", blade="#f0d0ff"),
    "Boss/Boss_5": dict(tunic="#202020", armor="#d0a020", cape="#a01010", blade="#ffe070"),
}
BOSS_HEADS = {"head/red": "#d83a3a", "head/orange": "#f08a28", "head/violet": "#9a48d8"}
BOSS_DEFAULT_BODY = dict(tunic="#4a4a4a", armor="#7a7a7a", cape="#502020", blade="#c0c0c0")


# --- attachments ----------------------------------------------------------------------------

def rnd(v):
    return round(v, 4)


def pt(p):
    return [rnd(p[0]), rnd(p[1])]


def line(a, b, width=LINE, color=INK):
    return {"type": "line", "from": pt(a), "to": pt(b), "width": rnd(width), "color": color}


def circle(c, r, color=INK, fill=True, width=LINE):
    return {"type": "circle", "center": pt(c), "radius": rnd(r), "fill": fill,
            "width": rnd(width), "color": color}


def poly(points, color, fill=True, width=LINE):
    return {"type": "polygon", "points": [pt(p) for p in points], "fill": fill,
            "width": rnd(width), "color": color}


def arc_band(radius, thickness, a0, a1, steps=8, centre=(0, 0)):
    """A filled crescent: the outline of a thick arc from angle a0 to a1 (degrees)."""
    outer, inner = [], []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        outer.append((centre[0] + radius * math.cos(a), centre[1] + radius * math.sin(a)))
        r2 = radius - thickness * math.sin(math.pi * i / steps)
        inner.append((centre[0] + r2 * math.cos(a), centre[1] + r2 * math.sin(a)))
    return outer + inner[::-1][1:-1]


# --- the figure being built -------------------------------------------------------------------

class Figure:
    def __init__(self, name):
        self.name = name
        self.bones = []  # dicts with name, parent, x, y, rotation, length, scaleX, scaleY
        self.world = {}  # setup world angle per bone
        self.slots = []
        self.skins = {"default": {}}
        self.animations = {}

    def bone(self, name, parent=None, at=(0, 0), angle=0.0, length=0.0, scale=(1, 1)):
        """`at` is in the parent's space; `angle` is the setup world angle."""
        parent_angle = self.world[parent] if parent else 0.0
        b = {"name": name}
        if parent:
            b["parent"] = parent
        b.update({"x": rnd(at[0]), "y": rnd(at[1]), "rotation": rnd(angle - parent_angle),
                  "length": rnd(length)})
        if scale != (1, 1):
            b["scaleX"], b["scaleY"] = scale
        self.bones.append(b)
        self.world[name] = angle
        return name

    def slot(self, name, bone, attachment=None, color="#ffffff"):
        self.slots.append({"name": name, "bone": bone, "attachment": attachment or name,
                           "color": color})

    def attach(self, skin, slot, att, name=None):
        self.skins.setdefault(skin, {}).setdefault(slot, {})[name or slot] = att

    def add(self, anim_name, anim):
        self.animations[anim_name] = anim.json()

    def json(self):
        slot_names = {s["name"] for s in self.slots}
        for skin in self.skins.values():
            for slot in skin:
                assert slot in slot_names, (self.name, slot)
        return {"name": self.name, "bones": self.bones, "slots": self.slots,
                "skins": self.skins, "animations": self.animations}


class Anim:
    def __init__(self, duration):
        self.duration = duration
        self.bones = {}
        self.slots = {}
        self.events = []

    def rot(self, bone, keys):
        self.bones.setdefault(bone, {})["rotate"] = [
            {"time": rnd(t), "angle": rnd(a)} for t, a in keys]
        return self

    def move(self, bone, keys):
        self.bones.setdefault(bone, {})["translate"] = [
            {"time": rnd(t), "x": rnd(x), "y": rnd(y)} for t, x, y in keys]
        return self

    def scale(self, bone, keys):
        self.bones.setdefault(bone, {})["scale"] = [
            {"time": rnd(t), "x": rnd(x), "y": rnd(y)} for t, x, y in keys]
        return self

    def tint(self, slot, keys):
        self.slots.setdefault(slot, {})["color"] = [{"time": rnd(t), "color": c} for t, c in keys]
        return self

    def event(self, t, name):
        self.events.append({"time": rnd(t), "name": name})
        return self

    def json(self):
        out = {"duration": rnd(self.duration), "bones": self.bones}
        if self.slots:
            out["slots"] = self.slots
        if self.events:
            out["events"] = sorted(self.events, key=lambda e: e["time"])
        return out


def cycle(d, amp, phase=0.0, base=0.0, steps=4):
    """Loop keys of a sine: base + amp·sin(2π(t/d + phase)), first key equal to the last."""
    keys = []
    for i in range(steps + 1):
        t = d * i / steps
        keys.append((t, base + amp * math.sin(2 * math.pi * (i / steps + phase))))
    return keys


def cycle2(d, ax, ay, phase=0.0, steps=4):
    return [(t, ax * v, ay * v) for t, v in cycle(d, 1.0, phase, 0.0, steps)]


# --- the shared stickman ------------------------------------------------------------------

class Rig:
    """Bone lengths of a standing stickman about 0.9 tall at k = 1."""

    def __init__(self, k):
        self.k = k
        self.thigh = 0.2 * k
        self.shin = 0.2 * k
        self.torso = 0.3 * k
        self.upper_arm = 0.16 * k
        self.forearm = 0.15 * k
        self.head_r = 0.1 * k
        self.neck = 0.4 * k  # from the hip along the torso to the head's centre
        self.shoulder = 0.27 * k
        self.width = LINE * (1 + (k - 1) * 0.6)


def leg_drop(rig, thigh_angle, shin_angle):
    return -(rig.thigh * math.sin(math.radians(thigh_angle)) +
             rig.shin * math.sin(math.radians(shin_angle)))


def stickman(f, rig, arms, hip_parent="root", hip_at=None, riding=False, lean=0.0):
    """Bones of a stickman. `arms` holds the setup world angles (upper, fore) of the back
    ("b") and front ("f") arms. The hip stands so that the feet touch y = 0 unless `hip_at`
    places it (a rider)."""
    if riding:
        legs = {"b": (-40, -100), "f": (-30, -95)}
    else:
        legs = {"b": (-96, -92), "f": (-84, -88)}
    if hip_at is None:
        drop = max(leg_drop(rig, *legs["b"]), leg_drop(rig, *legs["f"]))
        hip_at = (0, drop)
    f.bone("hip", hip_parent, hip_at, 0)
    f.bone("torso", "hip", (0, 0), 90 - lean, rig.torso)
    f.bone("head", "torso", (rig.neck, 0), 0)
    for side in ("b", "f"):
        thigh, shin = legs[side]
        f.bone("thigh_" + side, "hip", (0, 0), thigh, rig.thigh)
        f.bone("shin_" + side, "thigh_" + side, (rig.thigh, 0), shin, rig.shin)
        upper, fore = arms[side]
        f.bone("uarm_" + side, "torso", (rig.shoulder, 0), upper, rig.upper_arm)
        f.bone("farm_" + side, "uarm_" + side, (rig.upper_arm, 0), fore, rig.forearm)
        f.bone("hand_" + side, "farm_" + side, (rig.forearm, 0), fore)


def limb(rig, length, width=None):
    return line((0, 0), (length, 0), width or rig.width)


def stickman_lines(f, rig, ink=INK):
    """The default skin's lines of the stickman slots."""
    w = rig.width
    for side in ("b", "f"):
        f.attach("default", "thigh_" + side, line((0, 0), (rig.thigh, 0), w, ink), "limb")
        # The foot points forward whatever the shin does; drawn in the shin's space.
        f.attach("default", "shin_" + side, line((0, 0), (rig.shin, 0), w, ink), "limb")
        f.attach("default", "uarm_" + side, line((0, 0), (rig.upper_arm, 0), w, ink), "limb")
        f.attach("default", "farm_" + side, line((0, 0), (rig.forearm, 0), w, ink), "limb")
    f.attach("default", "torso", line((0, 0), (rig.torso + 0.02 * rig.k, 0), w, ink), "limb")
    f.attach("default", "head", circle((0, 0), rig.head_r, ink, False, w * 0.8))
    f.attach("default", "head_fill", circle((0, 0), rig.head_r, SKIN_TONE))


def body_slots(f, before_body=(), after_head=(), front=(), extra_back=()):
    """The draw order of a stickman: what is behind, the back limbs, the body, the front leg,
    the head, then the front arm and what it holds."""
    for s in extra_back:
        f.slot(*s)
    for side_slots in ("uarm_b", "farm_b"):
        f.slot(side_slots, side_slots, "limb")
    for s in before_body:
        f.slot(*s)
    f.slot("thigh_b", "thigh_b", "limb")
    f.slot("shin_b", "shin_b", "limb")
    f.slot("torso", "torso", "limb")
    f.slot("tunic", "torso")
    f.slot("thigh_f", "thigh_f", "limb")
    f.slot("shin_f", "shin_f", "limb")
    f.slot("head_fill", "head")
    f.slot("head", "head")
    for s in after_head:
        f.slot(*s)
    f.slot("uarm_f", "uarm_f", "limb")
    f.slot("farm_f", "farm_f", "limb")
    for s in front:
        f.slot(*s)


def tunic(rig, color, long=False):
    k = rig.k
    bottom = -0.12 * k if long else 0.02 * k
    # In the torso's space: x runs up the body, y towards the back.
    return poly([(bottom, -0.09 * k), (rig.torso * 0.92, -0.06 * k),
                 (rig.torso * 0.92, 0.06 * k), (bottom, 0.09 * k)], color, True)


def helmet(rig, color, trim):
    r = rig.head_r
    pts = arc_band(r * 1.15, r * 0.9, -10, 190, 10)
    return poly([(x, y + r * 0.15) for x, y in pts], color)


def plume(rig, color):
    r = rig.head_r
    return poly([(-0.2 * r, 1.2 * r), (0.2 * r, 1.9 * r), (-0.6 * r, 2.3 * r),
                 (-1.4 * r, 1.8 * r), (-0.9 * r, 1.1 * r)], color)


def cape(rig, color):
    k = rig.k
    return poly([(rig.shoulder + 0.02 * k, 0.02 * k), (rig.shoulder, -0.03 * k),
                 (-0.05 * k, -0.20 * k), (-0.12 * k, -0.05 * k)], color)


# --- the five animations of a fighter -------------------------------------------------------

def idle_anim(d=1.4, extra=None):
    a = Anim(d)
    a.move("hip", cycle2(d, 0, 0.012, 0.25))
    a.rot("torso", cycle(d, 2.0))
    a.rot("head", cycle(d, 3.0, 0.5))
    a.rot("uarm_f", cycle(d, 4.0, 0.1))
    a.rot("uarm_b", cycle(d, -4.0, 0.1))
    if extra:
        extra(a)
    return a


def gait_anim(d, swing, knee, arm, bob, lean, arms_free=True):
    a = Anim(d)
    a.rot("thigh_f", cycle(d, swing))
    a.rot("thigh_b", cycle(d, -swing))
    # Knees bend as the leg passes under the body going forward.
    a.rot("shin_f", cycle(d, knee / 2, 0.75, -knee / 2))
    a.rot("shin_b", cycle(d, knee / 2, 0.25, -knee / 2))
    # The body rises twice per stride, once over each foot.
    a.move("hip", [(d * i / 8, 0, bob * abs(math.cos(math.pi * i / 4))) for i in range(9)])
    a.rot("torso", [(0, -lean), (d, -lean)])
    a.rot("head", [(0, lean * 0.6), (d, lean * 0.6)])
    if arms_free:
        a.rot("uarm_f", cycle(d, -arm))
        a.rot("uarm_b", cycle(d, arm))
    return a


def hit_anim(flash_slots, recoil_bone="torso", k=1.0):
    """A short recoil and a reddish flash of the coloured parts; only these bones and slots
    are keyed, so it plays over whatever track 0 does."""
    a = Anim(0.2)
    a.rot(recoil_bone, [(0, 0), (0.05, 9), (0.2, 0)])
    a.rot("head", [(0, 0), (0.06, 8), (0.2, 0)])
    a.move("hip", [(0, 0, 0), (0.05, -0.04 * k, 0), (0.2, 0, 0)])
    for s in flash_slots:
        a.tint(s, [(0, "#ffffff"), (0.06, HIT_FLASH), (0.2, "#ffffff")])
    return a


def swing_attack(d=0.7, strike=0.42, k=1.0, big=False):
    """Wind up over the shoulder, strike down at `strike`, recover."""
    a = Anim(d)
    w = strike * 0.7
    up = 150 if big else 135
    a.rot("uarm_f", [(0, 0), (w, up), (strike, -25), (strike + 0.08, -35), (d, 0)])
    a.rot("farm_f", [(0, 0), (w, 40), (strike, -20), (d, 0)])
    a.rot("torso", [(0, 0), (w, 10), (strike, -14), (strike + 0.1, -12), (d, 0)])
    a.rot("uarm_b", [(0, 0), (w, -15), (strike, 20), (d, 0)])
    a.rot("thigh_f", [(0, 0), (strike, 14), (d, 0)])
    a.rot("thigh_b", [(0, 0), (strike, -10), (d, 0)])
    a.move("hip", [(0, 0, 0), (w, -0.03 * k, 0), (strike, 0.05 * k, -0.01 * k), (d, 0, 0)])
    a.event(strike, "atk")
    return a


def thrust_attack(d=0.7, strike=0.42, k=1.0):
    """Draw the weapon back, then lunge forward at `strike`."""
    a = Anim(d)
    w = strike * 0.75
    a.rot("uarm_f", [(0, 0), (w, -25), (strike, 55), (strike + 0.1, 55), (d, 0)])
    a.rot("farm_f", [(0, 0), (w, 30), (strike, -30), (d, 0)])
    a.rot("uarm_b", [(0, 0), (w, -20), (strike, 40), (d, 0)])
    a.rot("torso", [(0, 0), (w, 8), (strike, -16), (d, 0)])
    a.rot("thigh_f", [(0, 0), (strike, 22), (d, 0)])
    a.rot("thigh_b", [(0, 0), (strike, -16), (d, 0)])
    a.move("hip", [(0, 0, 0), (w, -0.05 * k, 0), (strike, 0.08 * k, -0.015 * k), (d, 0, 0)])
    a.event(strike, "atk")
    return a


def bow_attack(d=0.75, release=0.45, k=1.0):
    """Raise the bow, draw the string back, loose at `release` (the arrow slot hides)."""
    a = Anim(d)
    a.rot("uarm_b", [(0, 0), (release * 0.8, 40), (release, 40), (release + 0.05, 10),
                     (d, 0)])
    a.rot("farm_b", [(0, 0), (release * 0.8, 60), (release, 60), (release + 0.05, 20), (d, 0)])
    a.rot("uarm_f", [(0, 0), (release * 0.5, 12), (release, 12), (release + 0.06, 18), (d, 0)])
    a.rot("torso", [(0, 0), (release, 6), (release + 0.06, 2), (d, 0)])
    a.move("arrow", [(0, 0, 0), (release * 0.8, -0.08 * k, 0), (release, -0.08 * k, 0),
                     (d, 0, 0)])
    a.tint("arrow", [(0, "#ffffff"), (release, "#ffffff"), (release + 0.01, "#ffffff00"),
                     (d - 0.05, "#ffffff00"), (d, "#ffffff")])
    a.event(release, "atk")
    return a


def crossbow_attack(d=0.7, release=0.42, k=1.0):
    """Level the crossbow, shoot at `release` with a kick back, lower and reload."""
    a = Anim(d)
    a.rot("uarm_f", [(0, 0), (release * 0.6, 10), (release, 10), (release + 0.05, 24), (d, 0)])
    a.rot("uarm_b", [(0, 0), (release * 0.6, 8), (release, 8), (release + 0.05, 18), (d, 0)])
    a.rot("torso", [(0, 0), (release, 3), (release + 0.05, 9), (d, 0)])
    a.move("hip", [(0, 0, 0), (release, 0, 0), (release + 0.05, -0.04 * k, 0), (d, 0, 0)])
    a.tint("bolt", [(0, "#ffffff"), (release, "#ffffff"), (release + 0.01, "#ffffff00"),
                    (d - 0.05, "#ffffff00"), (d, "#ffffff")])
    a.event(release, "atk")
    return a


def staff_attack(d=0.75, cast=0.45, k=1.0):
    """Raise the staff high, thrust it forward at `cast`; the orb flares."""
    a = Anim(d)
    a.rot("uarm_f", [(0, 0), (cast * 0.7, 120), (cast, 40), (cast + 0.1, 45), (d, 0)])
    a.rot("farm_f", [(0, 0), (cast * 0.7, 20), (cast, -20), (d, 0)])
    a.rot("uarm_b", [(0, 0), (cast * 0.7, 60), (cast, 30), (d, 0)])
    a.rot("torso", [(0, 0), (cast * 0.7, 8), (cast, -10), (d, 0)])
    a.scale("orb", [(0, 1, 1), (cast * 0.7, 1.3, 1.3), (cast, 1.8, 1.8), (cast + 0.12, 1, 1),
                    (d, 1, 1)])
    a.tint("orb", [(0, "#ffffff"), (cast, "#ffffff"), (cast + 0.05, "#fff8c0"), (d, "#ffffff")])
    a.event(cast, "atk")
    return a


# --- weapons and troop kinds --------------------------------------------------------------

def sword(f, rig, blade="#d8dde4", big=False):
    k = rig.k * (1.45 if big else 1.0)
    f.bone("weapon", "hand_f", (0, 0), 75, 0.4 * k)
    f.attach("default", "weapon", line((-0.05 * k, 0), (0.42 * k, 0), 0.045 * k, blade))
    f.attach("default", "guard", line((0.02 * k, -0.06 * k), (0.02 * k, 0.06 * k), 0.04 * k))


def add_shield(f, rig, skin, color, trim):
    k = rig.k
    pts = [(0.0, 0.16 * k), (0.1 * k, 0.1 * k), (0.1 * k, -0.08 * k), (0.0, -0.18 * k),
           (-0.1 * k, -0.08 * k), (-0.1 * k, 0.1 * k)]
    f.attach(skin, "shield", poly(pts, color))
    f.attach(skin, "shield_rim", poly(pts, trim, False, 0.025 * k))


def troop_palette_parts(f, rig, skin, pal, hat="helmet", long_tunic=False):
    f.attach(skin, "tunic", tunic(rig, pal["tunic"], long_tunic))
    if hat == "helmet":
        f.attach(skin, "helmet", helmet(rig, pal["helmet"], pal["trim"]))
    elif hat == "hood":
        r = rig.head_r
        f.attach(skin, "helmet", poly(arc_band(r * 1.2, r * 0.7, 40, 230, 10), pal["helmet"]))
    elif hat == "wizard":
        r = rig.head_r
        f.attach(skin, "helmet", poly([(-1.4 * r, 0.55 * r), (1.4 * r, 0.55 * r),
                                       (0.2 * r, 1.0 * r), (-0.6 * r, 2.6 * r),
                                       (-0.4 * r, 1.0 * r)], pal["helmet"]))
    if "plume" in pal:
        f.attach(skin, "plume", plume(rig, pal["plume"]))
    if "cape" in pal:
        f.attach(skin, "cape", cape(rig, pal["cape"]))
    if "aura" in pal:
        f.attach(skin, "aura", circle((0, 0), 0.42 * rig.k, pal["aura"]))


TROOP_ARMS = {
    "swordman": {"b": (-60, 0), "f": (-75, -30)},
    "spearman": {"b": (-55, -10), "f": (-70, -20)},
    "archer": {"b": (-20, 170), "f": (-10, -5)},
    "crossbowman": {"b": (-45, -5), "f": (-60, -10)},
    "mage": {"b": (-100, -70), "f": (-70, 10)},
}


def humanoid_figure(name, kind, skins, palettes, k=1.0, enemy=False, hat="helmet"):
    """A standing fighter of one weapon kind; `palettes` colours the skins."""
    f = Figure(name)
    rig = Rig(k)
    f.bone("root")
    f.bone("aura", "root", (0, 0.45 * k), 0)
    stickman(f, rig, TROOP_ARMS[kind])
    f.bone("cape", "torso", (0, 0), 90)
    stickman_lines(f, rig)
    front, after_head, before_body, back = [], [("helmet", "head"), ("plume", "head")], [], []
    back.append(("aura", "aura"))
    back.append(("cape", "torso"))
    flash = ["tunic", "head_fill"]

    if kind == "swordman":
        sword(f, rig)
        f.bone("shield", "hand_b", (0, 0), 0)
        front += [("weapon", "weapon"), ("guard", "weapon"), ("shield", "shield"),
                  ("shield_rim", "shield")]
        flash.append("shield")
        attack = swing_attack(k=k)
    elif kind == "spearman":
        f.bone("weapon", "hand_f", (0, 0), 12, 0.9 * k)
        f.attach("default", "weapon", line((-0.45 * k, 0), (0.55 * k, 0), 0.035 * k, "#8a5a2b"))
        f.attach("default", "spearhead", poly([(0.55 * k, -0.035 * k), (0.7 * k, 0),
                                               (0.55 * k, 0.035 * k)], "#d8dde4"))
        front += [("weapon", "weapon"), ("spearhead", "weapon")]
        attack = thrust_attack(k=k)
    elif kind == "archer":
        f.bone("weapon", "hand_f", (0, 0), 90, 0.3 * k)
        f.bone("arrow", "hand_b", (0, 0), 0)
        # The bow stands along its bone with the grip in the hand; its belly bulges forward
        # (-y of the upright bone points ahead of the archer) and the string joins the tips.
        radius = 0.25 * k
        f.attach("default", "weapon", poly(
            [(x, -y) for x, y in arc_band(radius, 0.035 * k, 20, 160, 10, (0, -radius))],
            "#8a5a2b"))
        tip_x = radius * math.cos(math.radians(20))
        tip_y = radius * (1 - math.sin(math.radians(20)))
        f.attach("default", "string", line((tip_x, tip_y), (-tip_x, tip_y), 0.012, "#e8e0d0"))
        f.attach("default", "arrow", line((0, 0), (0.42 * k, 0), 0.02 * k, "#6a4a2a"))
        f.attach("default", "arrowhead", poly([(0.42 * k, -0.025 * k), (0.48 * k, 0),
                                               (0.42 * k, 0.025 * k)], INK))
        before_body.append(("quiver", "torso"))
        front += [("string", "weapon"), ("weapon", "weapon"), ("arrow", "arrow"),
                  ("arrowhead", "arrow")]
        attack = bow_attack(k=k)
    elif kind == "crossbowman":
        f.bone("weapon", "hand_f", (0, 0), 0, 0.35 * k)
        f.bone("bolt", "weapon", (0.05 * k, 0.02 * k), 0)
        f.attach("default", "weapon", line((-0.12 * k, 0), (0.3 * k, 0), 0.05 * k, "#6a4a2a"))
        f.attach("default", "prod", poly(arc_band(0.16 * k, 0.03 * k, -80, 80, 8, (0.16 * k, 0)),
                                         "#4a4a4a"))
        f.attach("default", "bolt", line((0, 0), (0.3 * k, 0), 0.02 * k, "#c0c0c0"))
        front += [("weapon", "weapon"), ("prod", "weapon"), ("bolt", "bolt")]
        attack = crossbow_attack(k=k)
    elif kind == "mage":
        f.bone("weapon", "hand_f", (0, 0), 100, 0.55 * k)
        f.bone("orb", "weapon", (0.5 * k, 0), 100)
        f.attach("default", "weapon", line((-0.2 * k, 0), (0.5 * k, 0), 0.04 * k, "#7a4a22"))
        front += [("weapon", "weapon"), ("orb", "orb")]
        flash.append("orb")
        attack = staff_attack(k=k)
    else:
        raise ValueError(kind)

    if kind == "archer":
        for skin, pal in palettes.items():
            f.attach(skin, "quiver", poly([(0.05 * k, 0.04 * k), (0.28 * k, 0.1 * k),
                                           (0.27 * k, 0.16 * k), (0.04 * k, 0.1 * k)],
                                          pal.get("accent", "#8a5a2b")))
    for skin, pal in palettes.items():
        if enemy:
            enemy_palette_parts(f, rig, skin, pal, kind)
        else:
            troop_palette_parts(f, rig, skin, pal, hat, long_tunic=(kind == "mage"))
            if kind == "swordman":
                add_shield(f, rig, skin, pal["accent"], pal["trim"])
            if kind == "mage":
                f.attach(skin, "orb", circle((0, 0), 0.07 * k, pal["accent"]))
    if enemy and kind == "swordman":
        for skin, pal in palettes.items():
            add_shield(f, rig, skin, pal["accent"], INK)
    if enemy and kind == "mage":
        for skin, pal in palettes.items():
            f.attach(skin, "orb", circle((0, 0), 0.07 * k, pal["accent"]))

    body_slots(f, before_body=before_body, after_head=after_head, front=front, extra_back=back)
    f.add("idle", idle_anim())
    f.add("walk", gait_anim(0.8, 26, 40, 18, 0.02 * k, 4))
    f.add("move", gait_anim(0.55, 34, 60, 28, 0.035 * k, 12))
    f.add("attack", attack)
    f.add("hit", hit_anim(flash, k=k))
    return f


def enemy_palette_parts(f, rig, skin, pal, kind):
    # Enemies wear their stage band's colour on the head and the body.
    f.attach(skin, "head_fill", circle((0, 0), rig.head_r, pal["head"]))
    f.attach(skin, "tunic", tunic(rig, pal["tunic"]))
    r = rig.head_r
    # A spiked cap tells them apart from the troops at a glance.
    f.attach(skin, "helmet", poly([(-1.05 * r, 0.3 * r), (1.05 * r, 0.3 * r), (0.6 * r, 1.05 * r),
                                   (0.0, 1.7 * r), (-0.6 * r, 1.05 * r)], pal["accent"]))


# --- mounts -------------------------------------------------------------------------------------

def quadruped(f, k, body_len, body_h, leg_len, coat, dark, boar=False):
    """A mount whose hooves touch y = 0; returns the bone the rider sits on."""
    f.bone("mount", "root", (0, 2 * leg_len * 0.98), 0, body_len)
    legs = {"leg_fb": 0.42, "leg_ff": 0.48, "leg_bb": -0.42, "leg_bf": -0.36}
    for name, x in legs.items():
        f.bone(name, "mount", (x * body_len, 0), -90, leg_len)
        f.bone(name + "_low", name, (leg_len, 0), -90, leg_len)
    neck_angle = 35 if boar else 60
    f.bone("neck", "mount", (0.45 * body_len, 0.05 * k), neck_angle, 0.28 * k)
    f.bone("mhead", "neck", (0.28 * k, 0), -20 if not boar else -30, 0.2 * k)
    f.bone("tail", "mount", (-0.5 * body_len, 0.03 * k), 200, 0.2 * k)
    w = 0.06 * k
    f.attach("default", "mount_body", poly(
        [(-0.5 * body_len, -body_h / 2), (0.5 * body_len, -body_h / 2),
         (0.55 * body_len, body_h / 2), (-0.45 * body_len, body_h / 2 + 0.02 * k)], coat))
    for name in legs:
        col = dark if name.endswith("b") else coat
        f.attach("default", name, line((0, 0), (leg_len, 0), w, col), "limb")
        f.attach("default", name + "_low", line((0, 0), (leg_len, 0), w * 0.85, col), "limb")
    f.attach("default", "neck", line((0, 0), (0.3 * k, 0), 0.11 * k, coat))
    if boar:
        f.attach("default", "mhead", poly([(-0.05 * k, 0.08 * k), (0.22 * k, 0.03 * k),
                                           (0.24 * k, -0.05 * k), (-0.05 * k, -0.09 * k)], coat))
        f.attach("default", "tusk", poly([(0.16 * k, -0.05 * k), (0.26 * k, 0.04 * k),
                                          (0.2 * k, -0.07 * k)], "#f4f0e0"))
    else:
        f.attach("default", "mhead", poly([(-0.04 * k, 0.06 * k), (0.22 * k, 0.02 * k),
                                           (0.22 * k, -0.05 * k), (-0.04 * k, -0.07 * k)], coat))
        f.attach("default", "mane", line((-0.28 * k, 0.06 * k), (0.02 * k, 0.06 * k), 0.05 * k,
                                         dark))
    f.attach("default", "tail", line((0, 0), (0.2 * k, 0), 0.05 * k, dark))
    return "mount"


def mount_slots_back(f, boar):
    f.slot("tail", "tail")
    f.slot("leg_bb", "leg_bb", "limb")
    f.slot("leg_bb_low", "leg_bb_low", "limb")
    f.slot("leg_fb", "leg_fb", "limb")
    f.slot("leg_fb_low", "leg_fb_low", "limb")


def mount_slots_front(f, boar):
    f.slot("neck", "neck")
    if not boar:
        f.slot("mane", "neck")
    f.slot("mount_body", "mount")
    f.slot("mhead", "mhead")
    if boar:
        f.slot("tusk", "mhead")
    f.slot("leg_bf", "leg_bf", "limb")
    f.slot("leg_bf_low", "leg_bf_low", "limb")
    f.slot("leg_ff", "leg_ff", "limb")
    f.slot("leg_ff_low", "leg_ff_low", "limb")


def gallop(d, k, stride, bob, legs=True):
    a = Anim(d)
    if legs:
        # Front and back pairs swing in a rotary gallop: each leg a little after the other.
        for name, phase, amp in (("leg_ff", 0.0, stride), ("leg_fb", 0.12, stride),
                                 ("leg_bf", 0.5, stride), ("leg_bb", 0.62, stride)):
            a.rot(name, cycle(d, amp, phase, 0, 8))
            a.rot(name + "_low", cycle(d, amp * 0.8, phase + 0.25, -amp * 0.5, 8))
    a.move("mount", cycle2(d, 0, bob, 0.25, 8))
    a.rot("mount", cycle(d, 4, 0.0, 0, 8))
    a.rot("neck", cycle(d, -8, 0.1, 0, 8))
    a.rot("tail", cycle(d, 12, 0.3, 0, 8))
    a.rot("torso", cycle(d, -4, 0.0, -8, 8))
    a.rot("uarm_b", cycle(d, 10, 0.2, 0, 4))
    return a


def mounted_figure(name, skins_palettes, enemy=False, boar=False, k=1.0):
    """A rider with a lance or sword on a horse (troops, enemies) or a boar."""
    f = Figure(name)
    rig = Rig(k)
    f.bone("root")
    if boar:
        body_len, body_h, leg_len, coat, dark = 0.62 * k, 0.26 * k, 0.13 * k, "#6a4a32", "#4a3020"
    else:
        body_len, body_h, leg_len, coat, dark = 0.75 * k, 0.22 * k, 0.2 * k, "#9a6a3a", "#5a3a1a"
    mount = quadruped(f, k, body_len, body_h, leg_len, coat, dark, boar)
    f.bone("aura", "root", (0, 0.7 * k), 0)
    stickman(f, rig, {"b": (-40, 0), "f": (-60, -20)}, mount, (-0.05 * k, body_h * 0.5),
             riding=True)
    f.bone("cape", "torso", (0, 0), 90)
    stickman_lines(f, rig)
    if boar:
        f.bone("weapon", "hand_f", (0, 0), 70, 0.4 * k)
        f.attach("default", "weapon", poly([(-0.05 * k, -0.02 * k), (0.35 * k, -0.02 * k),
                                            (0.42 * k, 0.06 * k), (0.3 * k, 0.1 * k),
                                            (0.28 * k, 0.02 * k), (-0.05 * k, 0.02 * k)],
                                           "#b0b0b0"))
        attack = swing_attack(k=k)
    else:
        f.bone("weapon", "hand_f", (0, 0), 8, 0.9 * k)
        f.attach("default", "weapon", line((-0.35 * k, 0), (0.75 * k, 0), 0.04 * k, "#8a5a2b"))
        f.attach("default", "spearhead", poly([(0.75 * k, -0.04 * k), (0.9 * k, 0),
                                               (0.75 * k, 0.04 * k)], "#d8dde4"))
        attack = thrust_attack(k=k)
        # A charge: the horse rears a little into the blow.
        attack.rot("mount", [(0, 0), (0.3, 6), (0.42, -4), (0.7, 0)])
    for skin, pal in skins_palettes.items():
        if enemy:
            enemy_palette_parts(f, rig, skin, pal, "horseman")
            f.attach(skin, "saddle", poly([(-0.16 * k, 0), (0.12 * k, 0), (0.1 * k, 0.06 * k),
                                           (-0.14 * k, 0.06 * k)], pal["tunic"]))
        else:
            troop_palette_parts(f, rig, skin, pal)
            f.attach(skin, "saddle", poly([(-0.16 * k, 0), (0.12 * k, 0), (0.1 * k, 0.06 * k),
                                           (-0.14 * k, 0.06 * k)], pal["tunic"]))
    f.bone("saddle", "mount", (-0.05 * k, body_h * 0.45), 0)

    for s in ("aura", "cape"):
        f.slot(s, "aura" if s == "aura" else "torso")
    mount_slots_back(f, boar)
    f.slot("uarm_b", "uarm_b", "limb")
    f.slot("farm_b", "farm_b", "limb")
    f.slot("thigh_b", "thigh_b", "limb")
    f.slot("shin_b", "shin_b", "limb")
    mount_slots_front(f, boar)
    f.slot("saddle", "saddle")
    f.slot("torso", "torso", "limb")
    f.slot("tunic", "torso")
    f.slot("thigh_f", "thigh_f", "limb")
    f.slot("shin_f", "shin_f", "limb")
    f.slot("head_fill", "head")
    f.slot("head", "head")
    f.slot("helmet", "head")
    f.slot("plume", "head")
    f.slot("uarm_f", "uarm_f", "limb")
    f.slot("farm_f", "farm_f", "limb")
    f.slot("weapon", "weapon")
    if not boar:
        f.slot("spearhead", "weapon")

    idle = Anim(1.4)
    idle.move("mount", cycle2(1.4, 0, 0.01 * k))
    idle.rot("neck", cycle(1.4, 5, 0.2))
    idle.rot("tail", cycle(1.4, 10, 0.5))
    idle.rot("torso", cycle(1.4, 2))
    idle.rot("head", cycle(1.4, 3, 0.5))
    f.add("idle", idle)
    run = gallop(0.5 if not boar else 0.42, k, 32, 0.04 * k)
    f.add("move", run)
    f.add("walk", run)
    f.add("attack", attack)
    hit = hit_anim(["tunic", "head_fill", "mount_body"], k=k)
    f.add("hit", hit)
    return f


# --- the stoneman ---------------------------------------------------------------------------

def stoneman():
    f = Figure("troop_stoneman")
    k = 1.0
    f.bone("root")
    f.bone("hip", "root", (0, 0.3), 0)
    f.bone("torso", "hip", (0, 0), 90, 0.4)
    f.bone("head", "torso", (0.5, 0.0), 0)
    for side, dx in (("b", -0.1), ("f", 0.1)):
        f.bone("thigh_" + side, "hip", (dx, 0), -90, 0.15)
        f.bone("shin_" + side, "thigh_" + side, (0.15, 0), -90, 0.15)
        f.bone("uarm_" + side, "torso", (0.36, 0.16 if side == "b" else -0.16),
               -80 if side == "f" else -100, 0.2)
        f.bone("farm_" + side, "uarm_" + side, (0.2, 0), -70 if side == "f" else -95, 0.18)
        f.bone("hand_" + side, "farm_" + side, (0.2, 0), -70)
    for skin, pal in STONE_PALETTES.items():
        rock, dark, glow = pal["rock"], pal["dark"], pal["glow"]
        f.attach(skin, "body", poly([(-0.04, 0.22), (0.3, 0.26), (0.46, 0.14), (0.48, -0.2),
                                     (0.28, -0.28), (-0.02, -0.2)], rock))
        f.attach(skin, "crack", line((0.1, 0.1), (0.32, -0.05), 0.025, dark))
        f.attach(skin, "head", poly([(-0.08, -0.1), (0.1, -0.1), (0.13, 0.02), (0.06, 0.12),
                                     (-0.08, 0.1)], rock))
        f.attach(skin, "eye", circle((0.07, 0.02), 0.022, glow))
        for side in ("b", "f"):
            col = dark if side == "b" else rock
            f.attach(skin, "thigh_" + side, line((0, 0), (0.15, 0), 0.13, col), "limb")
            f.attach(skin, "shin_" + side, poly([(0, -0.07), (0.17, -0.08), (0.17, 0.1),
                                                 (0, 0.07)], col), "limb")
            f.attach(skin, "uarm_" + side, line((0, 0), (0.2, 0), 0.12, col), "limb")
            f.attach(skin, "farm_" + side, line((0, 0), (0.18, 0), 0.13, col), "limb")
            f.attach(skin, "fist_" + side, poly([(-0.02, -0.08), (0.1, -0.07), (0.12, 0.07),
                                                 (-0.02, 0.08)], col))
        f.attach(skin, "outline", poly([(-0.04, 0.22), (0.3, 0.26), (0.46, 0.14), (0.48, -0.2),
                                        (0.28, -0.28), (-0.02, -0.2)], INK, False, 0.03))
    for side in ("b",):
        f.slot("uarm_b", "uarm_b", "limb")
        f.slot("farm_b", "farm_b", "limb")
        f.slot("fist_b", "hand_b")
        f.slot("thigh_b", "thigh_b", "limb")
        f.slot("shin_b", "shin_b", "limb")
    f.slot("body", "torso")
    f.slot("outline", "torso")
    f.slot("crack", "torso")
    f.slot("thigh_f", "thigh_f", "limb")
    f.slot("shin_f", "shin_f", "limb")
    f.slot("head", "head")
    f.slot("eye", "head")
    f.slot("uarm_f", "uarm_f", "limb")
    f.slot("farm_f", "farm_f", "limb")
    f.slot("fist_f", "hand_f")

    f.add("idle", idle_anim(1.8))
    walk = gait_anim(1.0, 18, 20, 10, 0.025, 3)
    walk.rot("torso", cycle(1.0, 4, 0.0, -3))
    f.add("walk", walk)
    move = gait_anim(0.8, 24, 26, 14, 0.035, 6)
    move.rot("torso", cycle(0.8, 5, 0.0, -6))
    f.add("move", move)
    # Both fists raised, then brought down on the foe.
    slam = Anim(0.8)
    strike = 0.48
    for side in ("f", "b"):
        slam.rot("uarm_" + side, [(0, 0), (strike * 0.7, 160), (strike, 10), (strike + 0.1, 5),
                                  (0.8, 0)])
        slam.rot("farm_" + side, [(0, 0), (strike * 0.7, 30), (strike, -10), (0.8, 0)])
    slam.rot("torso", [(0, 0), (strike * 0.7, 12), (strike, -18), (0.8, 0)])
    slam.move("hip", [(0, 0, 0), (strike * 0.7, -0.03, 0.02), (strike, 0.05, -0.04), (0.8, 0, 0)])
    slam.event(strike, "atk")
    f.add("attack", slam)
    f.add("hit", hit_anim(["body", "head"], k=1.3))
    return f


# --- the boss -------------------------------------------------------------------------------

def boss():
    k = 1.6
    f = Figure("enemy_boss")
    rig = Rig(k)
    f.bone("root")
    stickman(f, rig, {"b": (-70, -20), "f": (-75, -30)})
    f.bone("cape", "torso", (0, 0), 90)
    f.bone("weapon", "hand_f", (0, 0), 80, 0.7 * k)
    stickman_lines(f, rig)
    r = rig.head_r
    # The head skins own only the head's slots; the body skins everything else.
    for skin, col in list(BOSS_HEADS.items()) + [("default", "#7a7a7a")]:
        f.attach(skin, "head_fill", circle((0, 0), r, col))
        f.attach(skin, "horns", poly([(-0.9 * r, 0.5 * r), (-1.5 * r, 1.6 * r),
                                      (-0.4 * r, 0.9 * r), (0.4 * r, 0.9 * r),
                                      (1.5 * r, 1.6 * r), (0.9 * r, 0.5 * r)], "#f0e8d8"))
        f.attach(skin, "eyes", line((0.35 * r, 0.1 * r), (0.8 * r, 0.0), 0.025 * k, "#ffe040"))
    for skin, pal in list(BOSS_BODIES.items()) + [("default", BOSS_DEFAULT_BODY)]:
        f.attach(skin, "tunic", tunic(rig, pal["tunic"], long=True))
        f.attach(skin, "armor", poly([(rig.torso * 0.45, -0.11 * k), (rig.torso * 0.95, -0.12 * k),
                                      (rig.torso * 1.0, 0.12 * k), (rig.torso * 0.45, 0.1 * k)],
                                     pal["armor"]))
        f.attach(skin, "cape", cape(rig, pal["cape"]))
        f.attach(skin, "weapon", line((-0.25 * k, 0), (0.6 * k, 0), 0.05 * k, "#5a3a1a"))
        f.attach(skin, "axe", poly([(0.45 * k, 0), (0.5 * k, 0.2 * k), (0.66 * k, 0.24 * k),
                                    (0.7 * k, 0.0), (0.66 * k, -0.24 * k), (0.5 * k, -0.2 * k)],
                                   pal["blade"]))
    f.slot("cape", "torso")
    body_slots(f, after_head=[("horns", "head"), ("eyes", "head")],
               front=[("weapon", "weapon"), ("axe", "weapon")])
    f.slot("armor", "torso")
    # Armor over the tunic: move it just behind the head.
    slots = f.slots
    armor = slots.pop()
    slots.insert([s["name"] for s in slots].index("tunic") + 1, armor)
    f.add("idle", idle_anim(1.8))
    f.add("walk", gait_anim(1.1, 22, 34, 16, 0.03 * k, 5))
    f.add("move", gait_anim(0.8, 28, 44, 22, 0.045 * k, 10))
    f.add("attack", swing_attack(0.8, 0.48, k, big=True))
    f.add("hit", hit_anim(["tunic", "armor", "head_fill"], k=k))
    return f


# --- towers ---------------------------------------------------------------------------------

WOOD, WOOD_DARK, STONE, STONE_DARK = "#9a6a3a", "#5a3a1a", "#a8a49c", "#6e6a64"


def tower_base(f, height, width, color=STONE, dark=STONE_DARK):
    f.attach("default", "base", poly([(-width / 2, 0), (width / 2, 0), (width * 0.42, height),
                                      (-width * 0.42, height)], color))
    f.attach("default", "base_line", poly([(-width / 2, 0), (width / 2, 0),
                                           (width * 0.42, height), (-width * 0.42, height)],
                                          dark, False, 0.03))
    f.slot("base", "root")
    f.slot("base_line", "root")


def tower(name, build):
    f = Figure(name)
    f.bone("root")
    build(f)
    return f


def arrow_tower(f):
    tower_base(f, 0.7, 0.5, WOOD, WOOD_DARK)
    f.bone("top", "root", (0, 0.7), 0)
    f.bone("bow", "top", (0.05, 0.18), 0, 0.3)
    f.bone("bolt", "bow", (0, 0), 0)
    f.attach("default", "roof", poly([(-0.32, 0.32), (0.32, 0.32), (0, 0.62)], "#b83a2a"))
    f.attach("default", "posts", line((-0.22, 0), (-0.22, 0.32), 0.04, WOOD_DARK))
    f.attach("default", "bow", poly(arc_band(0.22, 0.04, -75, 75, 8, (-0.06, 0)), WOOD_DARK))
    f.attach("default", "bolt", line((-0.14, 0), (0.24, 0), 0.025, INK))
    for s, b in (("posts", "top"), ("bow", "bow"), ("bolt", "bolt"), ("roof", "top")):
        f.slot(s, b)
    f.add("idle", Anim(2.0).rot("bow", cycle(2.0, 4)))
    a = Anim(0.6).rot("bow", [(0, 0), (0.2, 8), (0.36, 6), (0.45, -4), (0.6, 0)])
    a.move("bolt", [(0, 0, 0), (0.3, -0.08, 0), (0.36, -0.08, 0), (0.37, 0, 0), (0.6, 0, 0)])
    a.tint("bolt", [(0, "#ffffff"), (0.36, "#ffffff"), (0.37, "#ffffff00"), (0.55, "#ffffff00"),
                    (0.6, "#ffffff")])
    f.add("attack", a.event(0.36, "atk"))


def cannon_tower(f):
    tower_base(f, 0.5, 0.6)
    f.bone("barrel", "root", (0, 0.62), 20, 0.45)
    f.bone("flash", "barrel", (0.46, 0), 0)
    f.attach("default", "wheel", circle((0, 0.55), 0.14, WOOD_DARK))
    f.attach("default", "barrel", poly([(-0.12, -0.1), (0.44, -0.07), (0.44, 0.07),
                                        (-0.12, 0.1)], "#3a3a3a"))
    f.attach("default", "flash", poly([(0, -0.08), (0.16, -0.12), (0.1, 0), (0.2, 0.1),
                                       (0, 0.08)], "#ffb030"))
    f.slot("barrel", "barrel")
    f.slot("wheel", "root")
    f.slot("flash", "flash", color="#ffffff00")
    f.add("idle", Anim(2.4).rot("barrel", cycle(2.4, 2)))
    a = Anim(0.6).rot("barrel", [(0, 0), (0.25, 6), (0.36, 6), (0.42, -6), (0.6, 0)])
    a.move("barrel", [(0, 0, 0), (0.36, 0, 0), (0.4, -0.1, -0.03), (0.6, 0, 0)])
    a.tint("flash", [(0, "#ffffff00"), (0.36, "#ffffff00"), (0.37, "#ffffff"), (0.46, "#ffffff00"),
                     (0.6, "#ffffff00")])
    f.add("attack", a.event(0.36, "atk"))


def light_tower(f):
    tower_base(f, 1.0, 0.3)
    f.bone("lamp", "root", (0, 1.12), 0)
    f.attach("default", "halo", circle((0, 0), 0.22, "#fff4a060"))
    f.attach("default", "lamp", circle((0, 0), 0.11, "#fff07a"))
    f.attach("default", "cap", poly([(-0.14, 0.1), (0.14, 0.1), (0, 0.26)], STONE_DARK))
    f.slot("halo", "lamp")
    f.slot("lamp", "lamp")
    f.slot("cap", "root", "cap")
    f.skins["default"]["cap"]["cap"] = poly([(-0.14, 1.22), (0.14, 1.22), (0, 1.38)], STONE_DARK)
    f.add("idle", Anim(1.6).scale("lamp", [(t, 1 + v, 1 + v) for t, v in cycle(1.6, 0.08)]))
    a = Anim(0.6).scale("lamp", [(0, 1, 1), (0.3, 1.5, 1.5), (0.36, 1.9, 1.9), (0.6, 1, 1)])
    a.tint("lamp", [(0, "#ffffff"), (0.36, "#ffffff"), (0.42, "#fffff0"), (0.6, "#ffffff")])
    f.add("attack", a.event(0.36, "atk"))


def medical_tower(f):
    tower_base(f, 0.55, 0.55, "#e8e4dc", "#a8a49c")
    f.bone("cross", "root", (0, 0.85), 0)
    f.attach("default", "roof", poly([(-0.34, 0.55), (0.34, 0.55), (0, 0.72)], "#d84040"))
    f.attach("default", "cross", poly([(-0.05, -0.15), (0.05, -0.15), (0.05, -0.05), (0.15, -0.05),
                                       (0.15, 0.05), (0.05, 0.05), (0.05, 0.15), (-0.05, 0.15),
                                       (-0.05, 0.05), (-0.15, 0.05), (-0.15, -0.05),
                                       (-0.05, -0.05)], "#e02828"))
    f.attach("default", "disc", circle((0, 0), 0.2, "#ffffff"))
    f.slot("roof", "root")
    f.slot("disc", "cross")
    f.slot("cross", "cross")
    # The cross polygon is not convex, which the renderer fills as a fan from its centre.
    f.add("idle", Anim(2.0).move("cross", cycle2(2.0, 0, 0.03)))
    a = Anim(0.6).scale("cross", [(0, 1, 1), (0.36, 1.5, 1.5), (0.6, 1, 1)])
    a.tint("disc", [(0, "#ffffff"), (0.36, "#a0ffa0"), (0.6, "#ffffff")])
    f.add("attack", a.event(0.36, "atk"))


def fire_tower(f):
    tower_base(f, 0.6, 0.45, "#7a5a4a", "#4a3028")
    f.bone("fire", "root", (0, 0.7), 0)
    f.attach("default", "bowl", poly([(-0.3, 0.6), (0.3, 0.6), (0.2, 0.72), (-0.2, 0.72)],
                                     "#3a3a3a"))
    f.attach("default", "flame", poly([(-0.2, 0), (0.2, 0), (0.12, 0.2), (0.04, 0.12), (0, 0.34),
                                       (-0.06, 0.14), (-0.14, 0.22)], "#ff6a1a"))
    f.attach("default", "core", poly([(-0.1, 0), (0.1, 0), (0, 0.18)], "#ffd040"))
    f.slot("bowl", "root")
    f.slot("flame", "fire")
    f.slot("core", "fire")
    f.add("idle", Anim(0.6).scale("fire", [(0, 1, 1), (0.2, 0.94, 1.12), (0.4, 1.06, 0.92),
                                           (0.6, 1, 1)]))
    a = Anim(0.6).scale("fire", [(0, 1, 1), (0.25, 0.8, 0.8), (0.36, 1.4, 1.8), (0.6, 1, 1)])
    f.add("attack", a.event(0.36, "atk"))


def crystal_tower(f):
    tower_base(f, 0.45, 0.5, "#6a6a7a", "#40404a")
    f.bone("crystal", "root", (0, 0.85), 0)
    f.attach("default", "crystal", poly([(0, -0.3), (0.14, -0.05), (0.1, 0.2), (0, 0.32),
                                         (-0.1, 0.2), (-0.14, -0.05)], "#50e0f0"))
    f.attach("default", "facet", poly([(0, -0.3), (0.14, -0.05), (0, 0.32)], "#a0f8ff"))
    f.slot("crystal", "crystal")
    f.slot("facet", "crystal")
    idle = Anim(2.0).move("crystal", cycle2(2.0, 0, 0.05)).rot("crystal", cycle(2.0, 5))
    f.add("idle", idle)
    a = Anim(0.6).rot("crystal", [(0, 0), (0.36, 180), (0.6, 360)])
    a.scale("crystal", [(0, 1, 1), (0.36, 1.3, 1.3), (0.6, 1, 1)])
    a.tint("facet", [(0, "#ffffff"), (0.36, "#ffffffff"), (0.4, "#e0ffff"), (0.6, "#ffffff")])
    f.add("attack", a.event(0.36, "atk"))


# --- the flying bonus -----------------------------------------------------------------------

def flying_bonus():
    f = Figure("flying_bonus")
    rig = Rig(0.8)
    f.bone("root")
    f.bone("balloon", "root", (0, 1.1), 0)
    f.bone("basket", "root", (0, 0.25), 0)
    stickman(f, rig, {"b": (-60, -20), "f": (60, 100)}, "basket", (0, 0.05))
    stickman_lines(f, rig)
    f.attach("default", "balloon", circle((0, 0.1), 0.42, "#e8402a"))
    f.attach("default", "stripe", poly([(-0.12, -0.3), (0.12, -0.3), (0.1, 0.5), (-0.1, 0.5)],
                                       "#ffd040"))
    f.attach("default", "ropes", poly([(-0.3, -0.2), (0.3, -0.2), (0.2, -0.88), (-0.2, -0.88)],
                                      "#5a3a1a", False, 0.015))
    f.attach("default", "basket", poly([(-0.24, 0), (0.24, 0), (0.2, 0.22), (-0.2, 0.22)],
                                       WOOD))
    f.attach("default", "tunic", tunic(rig, "#f2c230"))
    f.slot("ropes", "balloon")
    f.slot("balloon", "balloon")
    f.slot("stripe", "balloon")
    body_slots(f)
    f.slot("basket", "basket")
    # The basket hides the legs; the front arm waves.
    a = Anim(2.0)
    a.move("root", cycle2(2.0, 0, 0.08))
    a.rot("balloon", cycle(2.0, 4, 0.2))
    a.rot("basket", cycle(2.0, -3, 0.1))
    a.rot("uarm_f", cycle(2.0, 18, 0.0, 0, 8))
    a.rot("farm_f", cycle(2.0, 30, 0.0, 0, 8))
    a.rot("head", cycle(2.0, 6, 0.3))
    f.add("idle", a)
    return f


# --- all figures --------------------------------------------------------------------------------

def troop_palettes():
    return {s: TROOP_PALETTES[s] for s in ["default"] + TROOP_SKINS}


def all_figures():
    figures = []
    for kind in ("swordman", "archer", "spearman", "crossbowman"):
        figures.append(humanoid_figure("troop_" + kind, kind, None, troop_palettes(),
                                       hat="hood" if kind == "archer" else "helmet"))
    figures.append(humanoid_figure("troop_mage", "mage", None, troop_palettes(), hat="wizard"))
    figures.append(mounted_figure("troop_horseman", troop_palettes()))
    figures.append(stoneman())
    for kind in ("swordman", "archer", "spearman", "crossbowman"):
        figures.append(humanoid_figure("enemy_" + kind, kind, None, ENEMY_PALETTES, enemy=True))
    figures.append(humanoid_figure("enemy_big_swordman", "swordman", None, ENEMY_PALETTES,
                                   k=1.3, enemy=True))
    figures.append(mounted_figure("enemy_horseman", ENEMY_PALETTES, enemy=True))
    figures.append(mounted_figure("enemy_boar_rider", ENEMY_PALETTES, enemy=True, boar=True))
    figures.append(boss())
    for name, build in (("tower_arrow", arrow_tower), ("tower_cannon", cannon_tower),
                        ("tower_light", light_tower), ("tower_medical", medical_tower),
                        ("tower_fire", fire_tower), ("tower_crystal", crystal_tower)):
        figures.append(tower(name, build))
    figures.append(flying_bonus())
    return figures


# --- a small pose sampler and rasteriser for previews ------------------------------------------

def sample(keys, t, fields):
    if not keys:
        return None
    if t <= keys[0]["time"]:
        return [keys[0][f] for f in fields]
    for a, b in zip(keys, keys[1:]):
        if t <= b["time"]:
            span = b["time"] - a["time"]
            u = 0 if span <= 0 else (t - a["time"]) / span
            return [a[f] + (b[f] - a[f]) * u for f in fields]
    return [keys[-1][f] for f in fields]


def pose(doc, anim=None, t=0.0):
    """World transforms (a, b, c, d, x, y) of the bones."""
    world = {}
    timelines = (doc["animations"].get(anim, {}).get("bones", {}) if anim else {})
    for b in doc["bones"]:
        x, y, r = b.get("x", 0), b.get("y", 0), b.get("rotation", 0)
        sx, sy = b.get("scaleX", 1), b.get("scaleY", 1)
        tl = timelines.get(b["name"], {})
        v = sample(tl.get("rotate"), t, ["angle"])
        if v:
            r += v[0]
        v = sample(tl.get("translate"), t, ["x", "y"])
        if v:
            x, y = x + v[0], y + v[1]
        v = sample(tl.get("scale"), t, ["x", "y"])
        if v:
            sx, sy = sx * v[0], sy * v[1]
        c, s = math.cos(math.radians(r)), math.sin(math.radians(r))
        la, lb, lc, ld = c * sx, -s * sy, s * sx, c * sy
        if "parent" in b:
            pa, pb, pc, pd, px, py = world[b["parent"]]
            world[b["name"]] = (pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc,
                                pc * lb + pd * ld, pa * x + pb * y + px, pc * x + pd * y + py)
        else:
            world[b["name"]] = (la, lb, lc, ld, x, y)
    return world


def shapes(doc, skins=("default",), anim=None, t=0.0):
    world = pose(doc, anim, t)
    out = []
    for slot in doc["slots"]:
        att = None
        for skin in list(skins)[::-1] + ["default"]:
            att = doc["skins"].get(skin, {}).get(slot["name"], {}).get(slot["attachment"])
            if att:
                break
        if not att:
            continue
        a, b, c, d, x0, y0 = world[slot["bone"]]
        def m(p):
            return (a * p[0] + b * p[1] + x0, c * p[0] + d * p[1] + y0)
        if att["type"] == "line":
            out.append(("line", [m(att["from"]), m(att["to"])], att, slot))
        elif att["type"] == "circle":
            scale = math.sqrt(abs(a * d - b * c))
            out.append(("circle", [m(att["center"])], dict(att, radius=att["radius"] * scale),
                        slot))
        else:
            out.append(("polygon", [m(p) for p in att["points"]], att, slot))
    return out


def bounds(doc, skins=("default",), anim=None, t=0.0):
    xs, ys = [], []
    for kind, pts, att, _ in shapes(doc, skins, anim, t):
        r = att.get("radius", 0) if kind == "circle" else att.get("width", LINE) / 2
        for x, y in pts:
            xs += [x - r, x + r]
            ys += [y - r, y + r]
    return min(xs), min(ys), max(xs), max(ys)


def hex_rgba(c):
    v = [int(c[i:i + 2], 16) for i in range(1, len(c), 2)]
    return v + [255] * (4 - len(v))


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray([255, 255, 255] * w * h)

    def blend(self, x, y, rgba):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            al = rgba[3] / 255
            for k in range(3):
                self.px[i + k] = int(self.px[i + k] * (1 - al) + rgba[k] * al)

    def fill(self, inside, box, rgba):
        x0, y0, x1, y1 = [int(v) for v in box]
        for y in range(max(0, y0), min(self.h, y1 + 2)):
            for x in range(max(0, x0), min(self.w, x1 + 2)):
                if inside(x + 0.5, y + 0.5):
                    self.blend(x, y, rgba)

    def line(self, a, b, w, rgba):
        def inside(x, y):
            dx, dy = b[0] - a[0], b[1] - a[1]
            ll = dx * dx + dy * dy
            u = 0 if ll == 0 else max(0, min(1, ((x - a[0]) * dx + (y - a[1]) * dy) / ll))
            px, py = a[0] + u * dx - x, a[1] + u * dy - y
            return px * px + py * py <= (w / 2) ** 2
        pad = w / 2 + 1
        self.fill(inside, (min(a[0], b[0]) - pad, min(a[1], b[1]) - pad,
                           max(a[0], b[0]) + pad, max(a[1], b[1]) + pad), rgba)

    def circle(self, c, r, rgba, ring=None):
        def inside(x, y):
            d = math.hypot(x - c[0], y - c[1])
            return d <= r and (ring is None or d >= r - ring)
        self.fill(inside, (c[0] - r - 1, c[1] - r - 1, c[0] + r + 1, c[1] + r + 1), rgba)

    def polygon(self, pts, rgba):
        def inside(x, y):
            odd = False
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    odd = not odd
            return odd
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), rgba)

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3])
                       for y in range(self.h))
        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h,
                                                                          8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def draw(canvas, doc, skins, anim, t, ox, oy, ppu):
    for kind, pts, att, slot in shapes(doc, skins, anim, t):
        rgba = hex_rgba(att.get("color", "#ffffff"))
        tint = hex_rgba(slot.get("color", "#ffffff"))
        tl = doc["animations"].get(anim, {}).get("slots", {}).get(slot["name"], {})
        if tl.get("color"):
            keys = tl["color"]
            idx = max([i for i, kf in enumerate(keys) if kf["time"] <= t] or [0])
            tint = hex_rgba(keys[idx]["color"])
        rgba = [rgba[i] * tint[i] // 255 for i in range(4)]
        sp = [(ox + x * ppu, oy - y * ppu) for x, y in pts]
        w = att.get("width", LINE) * ppu
        if kind == "line":
            canvas.line(sp[0], sp[1], w, rgba)
        elif kind == "circle":
            canvas.circle(sp[0], att["radius"] * ppu, rgba, None if att.get("fill", True) else w)
        elif att.get("fill", True):
            canvas.polygon(sp, rgba)
        else:
            for a, b in zip(sp, sp[1:] + sp[:1]):
                canvas.line(a, b, w, rgba)


def preview(figures, folder):
    """One sheet per figure: rows of animations (6 frames each), columns of time."""
    os.makedirs(folder, exist_ok=True)
    ppu, cell = 90, 200
    for f in figures:
        doc = f.json()
        anims = list(doc["animations"])
        skin_rows = [s for s in doc["skins"] if s != "default"][:6]
        rows = len(anims) + (1 if skin_rows else 0)
        canvas = Canvas(cell * 6, cell * rows)
        for r, name in enumerate(anims):
            d = doc["animations"][name]["duration"]
            for c in range(6):
                draw(canvas, doc, ["default"], name, d * c / 5 if c < 5 else d * 0.6,
                     cell * c + cell * 0.4, cell * r + cell * 0.85, ppu)
        for c, skin in enumerate(skin_rows):
            if skin.startswith("Boss/"):
                skins = [skin, "head/violet"]
            else:
                skins = [skin]
            draw(canvas, doc, skins, None, 0, cell * c + cell * 0.4,
                 cell * len(anims) + cell * 0.85, ppu)
        canvas.png(os.path.join(folder, f.name + ".png"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=OUT_DIR)
    parser.add_argument("--preview", metavar="FOLDER")
    args = parser.parse_args()
    figures = all_figures()
    os.makedirs(args.out, exist_ok=True)
    for f in figures:
        doc = f.json()
        with open(os.path.join(args.out, f.name + ".json"), "w") as out:
            json.dump(doc, out, indent=1)
            out.write("\n")
        x0, y0, x1, y1 = bounds(doc)
        print(f"{f.name:22s} {len(doc['bones']):3d} bones  {len(doc['slots']):3d} slots  "
              f"x {x0:+.2f}..{x1:+.2f}  y {y0:+.2f}..{y1:+.2f}")
    if args.preview:
        preview(figures, args.preview)
    return 0


if __name__ == "__main__":
    sys.exit(main())
