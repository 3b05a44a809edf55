#!/usr/bin/env python3
"""Writes the game's level content: the build list, the start-up scene with the level
sequence, every level scene and the prefabs levels are built from.

    tools/make_levels.py           write content/ and print one line per level
    tools/make_levels.py --check   write nothing; fail when a file on disk differs or a
                                   level's coins are not as planned
    ... --game build/release/src/entourage
                                   also ask the game for every level's plan (`entourage plan
                                   LEVEL --json`) and fail where the game's attraction rule or
                                   constants give other figures than this script's

The level table (LEVELS) is the design: who stands on each track, how long it is, which
gates, tolls, wet floors and coins it has and whether a countdown runs. Everything else is
derived from it the same way every time (a fixed random seed per level), so the files are a
pure function of this script and the recipe assets it reads.

Every level is checked while it is built: the recipe that attracts the most bystanders is
worked out with the game's own attraction rule, and each gate asks for well under the
followers that recipe can have gathered before it (a toll takes well under what it finds),
so a player who picks the right items, walks to the crowd and keeps off the wet floors can
always win. The script's rule and constants are copies; --game checks them against the
game's own, so a change on either side that would leave a level unwinnable is seen.
"""

import argparse
import itertools
import json
import math
import pathlib
import random
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"

# ---- the game's vocabulary -------------------------------------------------------------------

ITEMS = ["Money", "Guitar", "Book", "Weight"]  # EItemType order: bodies and walk effects index by it
LETTER = {"M": "Money", "G": "Guitar", "B": "Book", "W": "Weight"}
LOOK = {"Money": "Rich", "Guitar": "Singer", "Book": "Nerd", "Weight": "Fit"}
LOOK_COLOUR = {"Rich": "#E5B73B", "Singer": "#9B59B6", "Nerd": "#2E86DE", "Fit": "#E74C3C"}
CLOTH_COLOUR = {"Rich": "#7D5A00", "Singer": "#4A235A", "Nerd": "#1B3A5C", "Fit": "#7B241C"}
PROP_LOOK = {  # one mesh of the kit per prop: a placed prop is scaled uniformly, so it must read as a whole
    "Money": ("Banknotes", "#E5B73B"),
    "Guitar": ("Guitar", "#9B59B6"),
    "Book": ("Book", "#2E86DE"),
    "Weight": ("Dumbbell", "#E74C3C"),
}
PLAYER_STRENGTH = 0.6  # every look's pheromone strength (assets/CharacterInfo*.json)
FAN_RESISTANCE = 0.5   # threshold bystanders who follow anyone
SNOB_RESISTANCE = 0.8  # threshold bystanders nobody can win over

# ---- tunables of the level build ---------------------------------------------------------------

TRACK_HALF_WIDTH = 11.0     # side walls stand here; the character keeps 5 units off them
CROWD_HALF_WIDTH = 7.5      # bystanders stand within this, all in the pheromone's reach
CREATION_ORIGIN = (0.0, 0.0, -40.0)
FOLLOW_OFFSET = [0, 10, -13]  # the rig's follow offset, from the camera target
CREATION_TARGET = [0, 1.5, 1]  # the camera target in the creation area (local)
HAND_OVER_UNIT_SEC = 2.0    # W of the fusing station: the play area starts 3.1 s after the fuse
LINE_UP_SPACING = 5.0       # the finish row's spacing (CProductSpecificLevelManager)
STACK_START_AFTER_FINISH = 12.0
GATE_TOUCH_DEPTH = 14.0     # the gate's trigger reaches 12 units in front of its wall
BYSTANDER_SPEED = 6.0       # faster than the character (5), so followers keep up

# ---- JSON output -----------------------------------------------------------------------------


def dumps(value, indent=0, width=118):
    """Pretty JSON that keeps short lists and objects on one line."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= width or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dumps(v, indent + 2, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def r2(v):
    v = round(v, 2) + 0.0
    return int(v) if v.is_integer() else v


def vec(*v):
    return [r2(x) for x in v]


# ---- recipes and the attraction rule ---------------------------------------------------------


def load_recipes():
    """name -> ingredient list, from the recipe assets."""
    recipes = {}
    for path in sorted((CONTENT / "assets").glob("Recipe*.json")):
        data = json.loads(path.read_text())
        if data.get("type") == "CRecipeSO":
            recipes[path.stem] = list(data["Ingredients"])
    return recipes


def recipe_name(code):
    return "Recipe" + "".join(LETTER[c] for c in code)


def station_order(recipes):
    """The fusing station's search order: single-item recipes, then two kinds, then three, so
    that tapped items always make the recipe of exactly the kinds tapped."""
    return sorted(recipes, key=lambda n: (len(set(recipes[n])), [ITEMS.index(i) for i in recipes[n]]))


def fused(items, order, recipes):
    """The first recipe (in station order) the items satisfy: as many items, each one in it."""
    for name in order:
        if len(recipes[name]) == len(items) and set(items) <= set(recipes[name]):
            return name
    return None


def check_station_covers_every_tap(order, recipes):
    for items in itertools.combinations_with_replacement(ITEMS, 3):
        if fused(items, order, recipes) is None:
            raise SystemExit(f"make_levels: no recipe fuses {items}; the station would stay full")


def attracts(player_items, bystander):
    """CFeromenFollower's rule: every equal pair of items counts; 1..size pairs attract."""
    if bystander["threshold"]:
        return PLAYER_STRENGTH >= bystander["resistance"]
    own = player_items if bystander["takes_player_recipe"] else bystander["items"]
    pairs = sum(1 for e in player_items for c in own if e == c)
    return 1 <= pairs <= len(own)


# ---- prefabs ---------------------------------------------------------------------------------


def character_wall_layer():
    """The layer the character's wall ray stops at (CPlayerController.WallLayer of the player
    template): walls and closed gates go there, and nothing else of a level does."""
    def find(o):
        for c in o.get("components", []):
            if c.get("type") == "CPlayerController":
                return c.get("WallLayer") or []
        for child in o.get("children", []):
            found = find(child)
            if found is not None:
                return found
        return None
    layers = find(json.loads((CONTENT / "prefabs" / "CharacterPlayer.json").read_text())) or ["Wall"]
    if set(layers) & {"Gate", "Water", "Bystander", "Prop", "Player"}:
        raise SystemExit(f"make_levels: the character's WallLayer {layers} holds a layer the levels use for triggers")
    return layers[0]


WALL_LAYER = character_wall_layer()

CHARACTER_BODIES = ["/InnerBody/RichBody", "/InnerBody/SingerBody", "/InnerBody/NerdBody", "/InnerBody/FitBody"]


def pieces(region):
    return [f"/InnerBody/Clothes/{region}/{region}{look}" for look in ("Rich", "Nerd", "Fit", "Singer")]


def burst(colour, speed=2.5, gravity=-0.2, size=0.25, rate=30, duration=0.4, count=16):
    return {"type": "ParticleEffect", "PlayOnAwake": False, "Looping": False, "Duration": duration,
            "StartLifetime": 0.9, "StartSpeed": speed, "StartSize": size, "StartColor": colour,
            "RateOverTime": rate, "MaxParticles": count, "GravityModifier": gravity,
            "SimulationSpace": "World", "ShapeRadius": 0.35}


def shadow(radius, opacity, offset=None):
    """A soft disc on the floor under a character or a prop (only drawn; offset in world units)."""
    entry = {"type": "BlobShadow", "Radius": radius, "Opacity": opacity}
    if offset:
        entry["Offset"] = vec(*offset)
    return entry


def box(name, position, scale, colour, **extra):
    entry = {"name": name, "position": vec(*position), "scale": vec(*scale),
             "components": [{"type": "MeshRenderer", "Mesh": extra.pop("mesh", "Box"), "Color": colour}]}
    for component in extra.pop("components", []):
        entry["components"].append(component)
    entry.update(extra)
    return entry


def world_text(name, position, text, size=(400, 150), font=110, colour="#FFFFFF", scale=0.02, off_hud=False,
               translated=False):
    """A world-space canvas with one text, facing the camera that looks along +z. With off_hud
    the sign hides while it reaches into the HUD's top bar (a far gate's counter); a
    translated sign is put into the player's language (content/Languages/)."""
    return {"name": name, "position": vec(*position), "scale": [scale, scale, scale],
            "components": [{"type": "Canvas", "RenderMode": "WorldSpace"},
                           {"type": "RectTransform", "Pivot": [0.5, 0.5], "SizeDelta": list(size)}]
                          + ([{"type": "CHudClearance"}] if off_hud else [])
                          + ([{"type": "CTextLocalizer"}] if translated else []),
            "children": [{"name": "Text", "components": [
                {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Pivot": [0.5, 0.5],
                 "SizeDelta": [0, 0]},
                {"type": "Text", "Text": text, "FontSize": font, "Color": colour, "Alignment": "MiddleCenter"}]}]}


def prefab_bystander():
    return {
        "name": "LevelBystander", "layer": "Bystander", "rotation": [0, 180, 0],
        "components": [
            # The detection volume the pheromone reaches; it sits with the follower.
            {"type": "SphereCollider", "IsTrigger": True, "Center": [0, 1, 0], "Radius": 0.7},
            {"type": "NavAgent", "Speed": BYSTANDER_SPEED, "AngularSpeed": 540, "Acceleration": 24,
             "StoppingDistance": 0.85, "AutoBraking": True, "Radius": 0.45, "Separation": True,
             "UpdateRotation": True},
            {"type": "CAIController", "Gender": "Male", "CharacterBody": "/", "InnerBody": "/InnerBody",
             "PlaceHolderBody": "/InnerBody/PlaceHolder", "Speed": BYSTANDER_SPEED, "CanMove": True,
             "AnimController": "/InnerBody/PlaceHolder:Animator", "Equipped": [],
             "HeadPieces": pieces("Head"), "BodyPieces": pieces("Body"), "HandPieces": pieces("Hand"),
             "FeetPieces": pieces("Feet"), "RealBodies": CHARACTER_BODIES, "RecipeData": None,
             "FeromenFollower": "/:CFeromenFollower"},
            {"type": "CFeromenFollower", "NeutorChanger": "/:CNeutorChanger",
             "FollowParticle": "/FollowParticle:ParticleEffect", "FailParticle": "/FailParticle:ParticleEffect",
             "MismatchParticle": "/MismatchParticle:ParticleEffect", "UseThreshold": False, "Gender": "Male",
             "ResistanceStrength": FAN_RESISTANCE, "FalloffTime": 5, "NavmesAgentController": "/:NavAgent",
             "DetectionCollider": "/:SphereCollider", "ComperationItems": []},
            {"type": "CNeutorChanger", "IsStillNeuter": True, "Player": None, "AIController": "/:CAIController"},
            shadow(1.1, 0.4),
        ],
        "children": [
            # The model's front is its +x; the agent walks its object along +z.
            {"prefab": "CharacterModel", "name": "InnerBody", "rotation": [0, -90, 0]},
            {"name": "FollowParticle", "position": [0, 2.6, 0], "components": [burst("#FF5C9D")]},
            {"name": "FailParticle", "position": [0, 1.2, 0], "components": [burst("#B0B0B0", gravity=0.6)]},
            {"name": "MismatchParticle", "position": [0, 2.4, 0],
             "components": [burst("#FF3030", speed=1.5, size=0.18, duration=0.25, count=8)]},
        ],
    }


def prefab_wall():
    # Spans below the ground, so the character's wall ray (at its feet) always meets it.
    return {"name": "LevelWall", "layer": WALL_LAYER,
            "components": [{"type": "BoxCollider", "Size": [1, 1, 1]},
                           {"type": "MeshRenderer", "Mesh": "Box", "Color": "#F5F5F5"}]}


def prefab_gate():
    w = 2 * TRACK_HALF_WIDTH - 0.6
    half = w / 2
    return {
        "name": "LevelGate", "layer": "Gate",
        "components": [
            {"type": "BoxCollider", "IsTrigger": True, "Center": [0, 1.5, -(GATE_TOUCH_DEPTH / 2 - 2)],
             "Size": [w, 3, GATE_TOUCH_DEPTH]},
            {"type": "CDoorController", "OpenLimit": 5, "LeftWing": "/LeftWing", "RightWing": "/RightWing",
             "Wall": "/Wall", "CountTex": "/Sign/Count/Text:Text", "Arrow": "/Arrow"},
        ],
        "children": [
            {"name": "Wall", "layer": WALL_LAYER, "position": [0, 0.8, 0], "scale": vec(w, 3.6, 0.4),
             "components": [{"type": "BoxCollider", "Size": [1, 1, 1]},
                            {"type": "MeshRenderer", "Mesh": "Box", "Color": "#40C4FF70"}]},
            # Barrier arms: the opening turns each wing to (0, 0, 90), so each arm reaches along
            # its wing's +x and swings up.
            {"name": "LeftWing", "position": vec(-half, 1.4, -0.5),
             "children": [box("Arm", (half / 2, 0, 0), (half, 0.3, 0.3), "#FFD400")]},
            {"name": "RightWing", "position": [0, 1.4, -0.5],
             "children": [box("Arm", (half / 2, 0, 0), (half, 0.3, 0.3), "#FFD400")]},
            box("PostLeft", (-half - 0.3, 1.5, 0), (0.7, 1.5, 0.7), "#37474F", mesh="Cylinder"),
            box("PostRight", (half + 0.3, 1.5, 0), (0.7, 1.5, 0.7), "#37474F", mesh="Cylinder"),
            {"name": "Sign", "position": [0, 4.2, 0], "children": [
                box("Board", (0, 0, 0.1), (7, 2.2, 0.2), "#263238"),
                world_text("Count", (0, 0, -0.05), "0/5", size=(320, 100), font=80, off_hud=True)]},
            {"name": "Arrow", "active": False, "position": [0, 0.3, -10], "children": [
                box("Shaft", (0, 0, -0.3), (0.3, 0.08, 1.2), "#FFD400"),
                {"name": "Tip", "position": [0, 0, 0.4], "rotation": [0, 45, 0], "scale": [0.6, 0.08, 0.6],
                 "components": [{"type": "MeshRenderer", "Mesh": "Box", "Color": "#FFD400"}]}]},
        ],
    }


def prefab_sacrifice_gate():
    w = 2 * TRACK_HALF_WIDTH - 0.6
    # The gate's parent is the body that shrinks; the assembly above it disappears at the end.
    return {
        "name": "LevelSacrificeGate",
        "children": [
            {"name": "Body", "children": [
                {"name": "Gate", "layer": "Gate", "components": [
                    {"type": "BoxCollider", "IsTrigger": True, "Center": [0, 1.5, 0], "Size": [w, 3, 2]},
                    {"type": "CScariceDoor", "DoorColor": "#E53935A0", "CountText": "/Sign/Count/Text:Text",
                     "SacrificeAmount": 3, "ColorRenderer": "/Body/Panel:MeshRenderer"}]},
                {"name": "Panel", "position": [0, 1.8, 0], "scale": vec(w, 3.6, 0.3),
                 "components": [{"type": "MeshRenderer", "Mesh": "Box", "Color": "#E5393580"}]},
            ]},
            box("PostLeft", (-w / 2 - 0.3, 1.8, 0), (0.7, 1.8, 0.7), "#B71C1C", mesh="Cylinder"),
            box("PostRight", (w / 2 + 0.3, 1.8, 0), (0.7, 1.8, 0.7), "#B71C1C", mesh="Cylinder"),
            {"name": "Sign", "position": [0, 4.6, 0], "children": [
                box("Board", (0, 0, 0.1), (7, 2.2, 0.2), "#4A0E0E"),
                world_text("Title", (0, 0.55, -0.05), "TOLL", size=(320, 60), font=50, colour="#FFCDD2", off_hud=True,
                           translated=True),
                world_text("Count", (0, -0.3, -0.05), "0/3", size=(320, 90), font=76, off_hud=True)]},
        ],
    }


def prefab_wet_floor():
    return {"name": "LevelWetFloor", "tag": "Water", "layer": "Water",
            "components": [{"type": "BoxCollider", "IsTrigger": True, "Size": [1, 1, 1]},
                           {"type": "MeshRenderer", "Mesh": "Box", "Color": "#4FC3F7C0"},
                           {"type": "CSlipperyFloor"}]}


def prefab_coin():
    return {"name": "LevelCoin", "layer": "Gate",
            "components": [{"type": "SphereCollider", "IsTrigger": True, "Center": [0, 1, 0], "Radius": 0.7},
                           {"type": "CPickableCoin"}, shadow(0.55, 0.35)],
            "children": [{"name": "Disc", "position": [0, 1, 0], "rotation": [90, 0, 0],
                          "scale": [0.8, 0.08, 0.8],
                          "components": [{"type": "MeshRenderer", "Mesh": "Coin", "Color": "#FFC107"}]}]}


def prefab_finish_line():
    w = 2 * TRACK_HALF_WIDTH - 0.6
    tiles = []
    for i in range(22):
        for row in range(2):
            colour = "#212121" if (i + row) % 2 == 0 else "#FAFAFA"
            tiles.append(box(f"Tile{row}_{i}", (-w / 2 + w / 22 * (i + 0.5), 0.02, -0.5 + row), (w / 22, 0.04, 1),
                             colour))
    return {"name": "LevelFinishLine", "layer": "Gate",
            "components": [{"type": "BoxCollider", "IsTrigger": True, "Center": [0, 1.5, 0], "Size": [w, 3, 2]},
                           {"type": "CFinishLine"}],
            "children": [{"name": "Checker", "children": tiles},
                         box("PostLeft", (-w / 2 - 0.3, 2.5, 0), (0.8, 2.5, 0.8), "#FAFAFA", mesh="Cylinder"),
                         box("PostRight", (w / 2 + 0.3, 2.5, 0), (0.8, 2.5, 0.8), "#FAFAFA", mesh="Cylinder"),
                         box("Banner", (0, 5.3, 0), (w + 1.4, 1.2, 0.3), "#D81B60"),
                         world_text("Label", (0, 5.3, -0.2), "FINISH", size=(600, 100), font=90, translated=True)]}


def prefab_start_marker(label, colour):
    """The play area's indicator: a start line painted on the road with flags at the rails,
    low enough to leave the view of the track free."""
    w = 2 * TRACK_HALF_WIDTH
    painted = world_text("Label", (0, 0.05, 2.4), label, size=(600, 240), font=200, colour=colour, scale=0.03,
                         translated=True)
    painted["rotation"] = [90, 0, 0]
    return {"name": "LevelStartMarker",
            "children": [box("Line", (0, 0.03, 0), (w - 0.6, 0.04, 0.8), "#FAFAFA"),
                         painted,
                         box("PoleLeft", (-w / 2 + 0.4, 1.5, 0), (0.15, 1.5, 0.15), "#ECEFF1", mesh="Cylinder"),
                         box("FlagLeft", (-w / 2 + 0.4, 2.6, 0.6), (0.05, 0.7, 1.1), colour),
                         box("PoleRight", (w / 2 - 0.4, 1.5, 0), (0.15, 1.5, 0.15), "#ECEFF1", mesh="Cylinder"),
                         box("FlagRight", (w / 2 - 0.4, 2.6, 0.6), (0.05, 0.7, 1.1), colour)]}


def prefab_spectator(look):
    colour, cloth = LOOK_COLOUR[look], CLOTH_COLOUR[look]
    # Cheers with the characters' own controller; the animated object carries the whole figure.
    return {"name": "LevelSpectator" + look, "rotation": [0, 180, 0],
            "components": [{"type": "CCrowd"}],
            "children": [{"name": "Figure", "components": [{"type": "Animator", "Controller": "asset:CharacterAnimator"},
                                                           shadow(0.9, 0.35)],
                          "children": [box("Torso", (0, 0.8, 0), (0.9, 0.8, 0.9), colour, mesh="Capsule"),
                                       box("Head", (0, 1.85, 0), (0.6, 0.6, 0.6), "#F1C27D", mesh="Sphere"),
                                       box("Scarf", (0, 1.45, 0), (0.75, 0.18, 0.75), cloth, mesh="Cylinder")]}]}


def prefab_tree():
    return {"name": "LevelTree",
            "children": [box("Trunk", (0, 1.2, 0), (0.5, 1.2, 0.5), "#795548", mesh="Cylinder",
                             components=[shadow(1.4, 0.25, (0, -1.2, 0))]),
                         box("Crown", (0, 3.2, 0), (2.6, 2.6, 2.6), "#43A047", mesh="Sphere")]}


def prefab_prop():
    # A prop stands on its own pedestal; the pair is the prop's group, so tapping the prop
    # leaves its pedestal dark. Only the prop's own renderer stays lit, so it is one primitive.
    return {"name": "LevelProp",
            "children": [box("Pedestal", (0, 0.8, 0), (1.6, 0.8, 1.6), "#ECEFF1", mesh="Cylinder"),
                         {"name": "Item", "layer": "Prop", "position": [0, 2.6, 0], "scale": [1.4, 1.4, 1.4],
                          "components": [{"type": "MeshRenderer", "Mesh": "Box", "Color": "#FFFFFF"},
                                         {"type": "SphereCollider", "Radius": 0.75},
                                         {"type": "CCombinableItem", "PutEffect": "/Item/Sparkle:ParticleEffect",
                                          "ItemType": "Money", "ItemBody": "/Item"},
                                         shadow(0.55, 0.4, (0, -0.45, 0))],
                          "children": [{"name": "Sparkle", "components": [burst("#FFF59D", speed=3, size=0.2)]}]}]}


def prefab_desk(item):
    mesh, colour = PROP_LOOK[item]
    return {"name": "LevelDesk" + item,
            "children": [box("Top", (0, 0.9, 0), (3.2, 0.2, 1.4), "#8D6E63",
                             components=[shadow(1.8, 0.25, (0, -0.9, 0))]),
                         box("LegLeft", (-1.4, 0.4, 0), (0.2, 0.8, 1.2), "#6D4C41"),
                         box("LegRight", (1.4, 0.4, 0), (0.2, 0.8, 1.2), "#6D4C41"),
                         box("Item", (0, 1.45, 0), (0.8, 0.8, 0.8), colour, mesh=mesh),
                         world_text("Label", (0, 2.6, 0), LOOK[item].upper() + " FANS", size=(500, 90), font=70,
                                    colour=colour, translated=True)]}


def prefab_camera_rig():
    return {"name": "LevelCameraRig", "tag": "CMCamera",
            "children": [{"name": "VirtualCamera", "components": [
                {"type": "VirtualCamera", "Priority": 10, "FollowTarget": None, "LookAtTarget": None,
                 "Lens": {"FieldOfView": 60, "NearClipPlane": 0.3, "FarClipPlane": 900, "OrthographicSize": 5},
                 "Body": {"FollowOffset": FOLLOW_OFFSET}, "Aim": {"TrackedObjectOffset": [0, 0, 0]},
                 "Noise": {"Enabled": False, "AmplitudeGain": 0, "FrequencyGain": 0, "Frequency": 1}},
                {"type": "CCameraShaker"}]}]}


def prefab_countdown():
    return {"name": "LevelCountdown",
            "components": [{"type": "Canvas", "SortOrder": -10, "ScaleMode": "ScaleWithScreenSize",
                            "ReferenceResolution": [1080, 1920]},
                           {"type": "RectTransform"},
                           {"type": "CTimeCounter", "TimeIndicatorText": "/Panel/Text:Text", "TimeLimitInSeconds": 90}],
            "children": [{"name": "Panel", "components": [
                {"type": "RectTransform", "AnchorMin": [0.5, 1], "AnchorMax": [0.5, 1], "Pivot": [0.5, 1],
                 "SizeDelta": [640, 90], "AnchoredPosition": [0, -430]},
                {"type": "Image", "Color": "#00000080", "RaycastTarget": False}],
                "children": [{"name": "Text", "components": [
                    {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]},
                    {"type": "Text", "Text": "Remaining 01:30 Sec.", "FontSize": 56, "Color": "#FFFFFF",
                     "Alignment": "MiddleCenter", "RaycastTarget": False}]}]}]}


def screen_button(name, anchor, position, label, target, operation, size=(150, 150), colour="#FFFFFFC0"):
    return {"name": name, "components": [
        {"type": "RectTransform", "AnchorMin": list(anchor), "AnchorMax": list(anchor), "SizeDelta": list(size),
         "AnchoredPosition": list(position)},
        {"type": "Image", "Color": colour},
        {"type": "Button", "OnClick": [{"Target": target, "Operation": operation}]}],
        "children": [{"name": "Label", "components": [
            {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]},
            {"type": "Text", "Text": label, "FontSize": 96, "Color": "#263238", "Alignment": "MiddleCenter",
             "RaycastTarget": False}]}]}


def prefab_creation_area(order):
    props = []
    for i, item in enumerate(ITEMS):
        mesh, colour = PROP_LOOK[item]
        # The prop's name stands under its pedestal, in the prop's group: it goes with the prop.
        label = world_text("Label", (0, 0.5, -2.4), "WEIGHTS" if item == "Weight" else item.upper(),
                           size=(260, 70), font=52, colour="#37474F", scale=0.022, translated=True)
        props.append({"prefab": "LevelProp", "name": item + "Stand", "position": [-6 + 4 * i, 0, 0],
                      "overrides": {"Item": {"components": [
                          {"type": "MeshRenderer", "Mesh": mesh, "Color": colour},
                          {"type": "CCombinableItem", "ItemType": item}]}},
                      "children": [label]})
    # A placed prop is twice its group's scale: 0.9 units across at the Props scale of 0.45.
    slots = [{"name": f"Slot{i}", "position": [-1.8 + 1.8 * i, 1.45, 0]} for i in range(3)]
    plates = [box(f"Plate{i}", (-1.8 + 1.8 * i, 1.02, 0), (1.2, 0.04, 1.2), "#FFF8E1", mesh="Cylinder")
              for i in range(3)]
    showroom = []
    for i, (x, z, gender) in enumerate([(0, 5, "Male"), (-3.6, 4.4, "Female"), (3.6, 4.4, "Male")]):
        # Unable to move until the spawned character takes over: they all read the joystick.
        showroom.append({"prefab": "CharacterPlayer", "name": f"Showroom{i}", "position": [x, 0, z],
                         "rotation": [0, 90, 0],
                         "components": [{"type": "CFeromenSupplier", "Gender": gender}],
                         "overrides": {"Player": {"components": [
                             {"type": "CPlayerController", "CanMove": False, "Gender": gender}]},
                             "Player/CountCanvas/CountText": {"components": [{"type": "Text", "Text": ""}]}}})
    return {
        "name": "LevelCreationArea",
        "children": [
            {"name": "Fuser", "components": [
                {"type": "CFuser", "WaitBeforeLoadingNextSceneSec": HAND_OVER_UNIT_SEC,
                 "CreationEffect": "/Stand/CreationEffect:ParticleEffect",
                 "ItemsToHide": ["/Backdrop", "/Lights", "/Signs", "/Stand/FuseGlow", "/Workbench/Props", "/Workbench"],
                 "Slots": ["/Workbench/Slots/Slot0", "/Workbench/Slots/Slot1", "/Workbench/Slots/Slot2"],
                 "Recipes": ["asset:" + n for n in order]}]},
            {"name": "Backdrop", "children": [
                box("Wall", (0, 3, 9.5), (18, 6, 0.4), "#5E35B1"),
                box("Trim", (0, 6.1, 9.3), (18.4, 0.3, 0.3), "#FFD54F")]},
            {"name": "Lights", "children": [
                box(f"Bulb{i}", (-8.4 + 1.2 * i, 6.1, 9.1), (0.35, 0.35, 0.35), "#FFF59D", mesh="Sphere")
                for i in range(15)]},
            {"name": "Signs", "children": [
                world_text("Title", (0, 3.7, 9.2), "MAKE YOUR STAR", size=(900, 120), font=72, colour="#FFD54F",
                           scale=0.012, translated=True)]},
            {"name": "Stand", "children": [
                box("Pedestal", (0, 0.15, 1), (2.6, 0.15, 2.6), "#FFD54F", mesh="Cylinder"),
                {"name": "StandPoint", "position": [0, 0.3, 1]},
                {"name": "FuseGlow", "active": False, "children": [
                    box("Ring", (0, 0.35, 1), (3.4, 0.05, 3.4), "#FFF176A0", mesh="Cylinder"),
                    {"name": "Sparkles", "position": [0, 1.2, 1], "components": [
                        {"type": "ParticleEffect", "PlayOnAwake": True, "Looping": True, "Duration": 2,
                         "StartLifetime": 1.2, "StartSpeed": 1.6, "StartSize": 0.18, "StartColor": "#FFF176",
                         "RateOverTime": 30, "MaxParticles": 80, "GravityModifier": -0.1,
                         "SimulationSpace": "World", "ShapeRadius": 1.1}]}]},
                {"name": "CreationEffect", "position": [0, 1.2, 1], "components": [
                    burst("#FFFFFF", speed=5, size=0.3, rate=120, duration=0.5, count=60)]}]},
            {"name": "Showroom", "components": [
                {"type": "CCharacterCreator", "OverWriteTheList": True, "PlayerStand": "/Stand/StandPoint",
                 "PlayerCharacters": "asset:CreatedCharacterDataHolder",
                 "PlayerTemplates": ["prefab:CharacterPlayer"] * 3,
                 "Players": [f"/Showroom/Showroom{i}/Player:CPlayerController" for i in range(3)]}],
             "children": showroom},
            {"name": "Workbench", "position": [0, 0, -2], "children": [
                box("Table", (0, 0.5, 0), (6.2, 1, 1.6), "#6D4C41"),
                {"name": "Plates", "children": plates},
                {"name": "Slots", "children": slots},
                {"name": "Props", "active": False, "position": [0, 0, -2.6], "scale": [0.45, 0.45, 0.45],
                 "children": props}]},
            {"name": "Guests"},
            {"name": "Controls", "components": [
                {"type": "Canvas", "SortOrder": -10, "ScaleMode": "ScaleWithScreenSize",
                 "ReferenceResolution": [1080, 1920]}, {"type": "RectTransform"}],
             "children": [
                 screen_button("Previous", (0, 0.45), (190, 0), "<", "/Showroom:CCharacterCreator", "Decrement"),
                 screen_button("Next", (1, 0.45), (-190, 0), ">", "/Showroom:CCharacterCreator", "Increment")]},
        ],
    }


def prefab_app():
    # The application root is the HUD's canvas: the flow finds the HUD, the level manager, the
    # game manager and the user data as components of this one object, and the game manager
    # finds its camera below it.
    # Instant load: the creation area is already up behind the main menu, and a restart reloads
    # the scene (RequireSceneReloadAtRestart on the level root), so a failed level starts over
    # clean. A restart without a reload would re-enter the used level: the fusing station full,
    # the countdown run out, the character stopped by the toll that failed it.
    return {
        "prefab": "Hud", "name": "App",
        "components": [
            {"type": "CProductSpecificApp", "StartMode": "TabAndReleaseToStart", "AppLaunchMode": "InstantGameplayLoad",
             "SkipButtonDisplayPolicy": "ShowAfterSuccessiveFail",
             "SuccessiveFailCountLimitValueToShowSkipButtonDisplay": 2, "EnablePerformanceAnalyzier": False,
             "EnableAppReview": True, "LogSystemStatusEnabled": False, "SystemStatusLogIntervalSec": 5,
             "InitialSoundFxOnStatus": True, "InitialVibrationOnStatus": True, "LoadingScreenEnabled": False,
             "MaxLoadingDurationSec": 5, "AutoRestartDelay": 0.5, "AdsShowupTimeAfterAdRequest": 3,
             "LevelFailCountKey": "LevelFailCount", "MaxLevelEndAdShowupWaitDurationSec": 2,
             "RewardedCoinMultiplier": 3},
            {"type": "CProductSpecificGameManager", "Joystick": "/GamePlay/Joystick:VirtualJoystick", "ShowJoystickGraphics": True,
             "GamePlayTouchAnalyticsLogEnabled": False, "MainMenuTouchAnalyticsLogEnabled": False,
             "GameEndingIntervalSec": 1.0, "TargetFrameRate": 60, "TargetFrameRateEnable": True,
             "OverrideCameraFarNearPlaneDistance": True, "NearClipDistanceMeter": 0.3, "FarClipDistanceMeter": 900},
            {"type": "CProductSpecificLevelManager", "LevelTag": "Level", "LevelIndicator": None,
             "StackStartPos": None, "CreationLevel": None, "FinishLine": None, "PlayLevel": None},
            {"type": "CUserPersistentData", "InitialCoinValue": 0, "ForceReset": False},
        ],
        # The win screen's special button goes to the special scene of this content.
        "overrides": {"Success/Card/SpecialButton/Label": {"components": [
            {"type": "Text", "Text": "CELEBRITY STREET"}]}},
        "children": [
            {"name": "MainCamera", "tag": "MainCamera", "position": [0, 0, 0],
             "components": [{"type": "Camera", "FieldOfView": 60, "NearClipPlane": 0.3, "FarClipPlane": 900,
                             "ClearColor": "#8FD3F4", "HorizonColor": "#E4F4FA", "FogStart": 45, "FogEnd": 140},
                            {"type": "AudioSource", "PlayOnAwake": False, "Loop": False, "Volume": 1}]},
            {"name": "SceneServices", "components": [
                {"type": "CCamRatioAdjuster", "EnableAdjuster": True, "CamAdjusterMode": "WidthAndHeightRef",
                 "DefaultScreenHeight": 1920, "DefaultScreenWidth": 1080, "DefaultCamFOW": 60, "DefaultCamSize": 10,
                 # Tablets and other wide screens see the track from a fixed, narrower lens.
                 "OverridedAspectRatioEntities": [{"FieldOfView": 50, "MinFOVLimit": 0, "MaxFOVLimit": 1.5}]},
                {"type": "CEffectManager", "FailEmoji": "prefab:HudFailEmoji", "EffectTemplates": [],
                 "AudioClips": []}]},
        ] + foreign_children("prefabs/App.json", {"MainCamera", "SceneServices"}),
    }


def foreign_objects(rel, key, own):
    """The entries under `key` of a file this script writes that it does not write itself
    (the telemetry and ads objects of the start-up scene, the device services of the
    application), kept as the file has them and in its order."""
    path = CONTENT / rel
    if not path.exists():
        return []
    return [o for o in json.loads(path.read_text()).get(key, []) if o.get("name") not in own]


def foreign_children(rel, own):
    return foreign_objects(rel, "children", own)


def prefabs(order):
    out = {
        "App": prefab_app(),
        "LevelBystander": prefab_bystander(),
        "LevelWall": prefab_wall(),
        "LevelGate": prefab_gate(),
        "LevelSacrificeGate": prefab_sacrifice_gate(),
        "LevelWetFloor": prefab_wet_floor(),
        "LevelCoin": prefab_coin(),
        "LevelFinishLine": prefab_finish_line(),
        "LevelStartMarker": prefab_start_marker("GO!", "#00ACC1"),
        "LevelTree": prefab_tree(),
        "LevelProp": prefab_prop(),
        "LevelCameraRig": prefab_camera_rig(),
        "LevelCountdown": prefab_countdown(),
        "LevelCreationArea": prefab_creation_area(order),
    }
    for look in LOOK.values():
        out["LevelSpectator" + look] = prefab_spectator(look)
    for item in ITEMS:
        out["LevelDesk" + item] = prefab_desk(item)
    return out


# ---- the level table -------------------------------------------------------------------------
#
# crowd: how many of each kind of bystander stand on the track.
#   "N"     neutral: takes the character's recipe when reached (follows a character of three
#           different items; two of one item make too many pairs)
#   "MMB"   a look from its recipe (letters M, G, B, W); follows a character sharing 1..3 pairs
#   "F"     a fan (threshold mode, resistance 0.5): follows anyone; "F:WWW" a fan with a look
#   "S:MMM" a snob (threshold mode, resistance 0.8): nobody's pheromone is strong enough
#   "V"     a VIP at the fan desks: the solution assigner hands it the character's own recipe
# gates: the events along the track in order: D a gate that opens for a crowd, T a toll.
# door, toll: the share of the followers the bot can have gathered that a gate asks for and a
#   toll takes.
# coins: how many coins lie on the track (every level has some: --check fails on a level
#   without coins or with fewer than planned); coin_lanes: the lanes they may lie in.

LEVELS = [
    # The first level pays: its coins lie in the middle lane, on the way from the crowd through
    # the gate to the finish, so a first win collects some.
    dict(scene="Level01", crowd={"N": 14}, gates="D", door=0.4, coins=10, coin_lanes=[0.0]),
    dict(scene="Level02", crowd={"N": 12, "MMM": 4, "GGG": 4}, gates="D", door=0.4, coins=8),
    dict(scene="Level03", crowd={"N": 8, "MMM": 5, "BBB": 5, "GGG": 4, "MMB": 4, "WWW": 2}, gates="D",
         door=0.45, coins=12),
    dict(scene="Level04", crowd={"N": 8, "WWW": 6, "BBW": 5, "MMW": 4, "BBB": 5, "MMM": 4, "GGG": 2, "GGW": 2},
         gates="DD", door=0.45, wet=1, coins=14),
    dict(scene="Level05", crowd={"N": 8, "F": 4, "F:WWW": 4, "S:MMM": 3, "GGB": 5, "GGG": 6, "BBB": 5, "MMM": 3,
                                 "WWW": 2, "GGW": 4},
         gates="DD", door=0.45, wet=2, coins=16),
    dict(scene="Bonus01", kind="Bonus", title="Coin Rush", show=3, crowd={"N": 20, "F": 20}, gates="D",
         door=0.3, coins=100),
    dict(scene="Level06", crowd={"N": 10, "F": 6, "S:GGG": 2, "MMB": 6, "MMM": 8, "BBB": 6, "WWW": 6, "MMW": 4,
                                 "GGG": 2, "BBW": 2},
         gates="DTD", door=0.45, toll=0.2, wet=2, coins=18),
    dict(scene="Level07", crowd={"N": 10, "F": 8, "S:BBB": 3, "GGG": 8, "GGW": 6, "WWW": 8, "MMW": 5, "BBB": 3,
                                 "BBW": 4, "MMM": 5},
         gates="DTD", door=0.45, toll=0.2, wet=2, coins=20, timer=True),
    dict(scene="Level08", crowd={"N": 12, "V": 8, "F": 8, "S:WWW": 3, "MMM": 9, "MMG": 6, "GGG": 7, "BBB": 7,
                                 "WWW": 3, "BBW": 5, "GGB": 4},
         gates="DTD", door=0.5, toll=0.22, wet=3, coins=22, timer=True),
    dict(scene="Level09", crowd={"N": 12, "F": 10, "S:MMM": 4, "MMM": 6, "GGG": 10, "BBB": 10, "WWW": 10, "GGW": 6,
                                 "MMB": 6, "BBW": 6, "MMG": 4},
         gates="DTDD", door=0.5, toll=0.22, wet=3, coins=24, timer=True),
    dict(scene="Level10", crowd={"N": 14, "F": 10, "S:GGG": 4, "MMM": 12, "GGG": 5, "BBB": 12, "WWW": 11, "MMB": 8,
                                 "BBW": 8, "MMW": 6, "GGB": 6},
         gates="DTDTD", door=0.5, toll=0.22, wet=4, coins=26, timer=True),
    dict(scene="Bonus02", kind="Bonus", title="Fan Parade", show=3, crowd={"F": 50, "F:MMM": 10, "F:GGG": 10,
                                                                           "N": 20},
         gates="DD", door=0.3, coins=80),
    dict(scene="Level11", crowd={"N": 16, "V": 8, "F": 12, "S:WWW": 4, "MMM": 12, "GGG": 12, "BBB": 12, "WWW": 6,
                                 "GGW": 8, "MMB": 8, "BBW": 6, "MMG": 6},
         gates="DTDTD", door=0.5, toll=0.25, wet=4, coins=28, timer=True),
    dict(scene="Level12", crowd={"N": 18, "F": 12, "S:BBB": 5, "MMM": 14, "GGG": 14, "BBB": 7, "WWW": 14, "MMW": 10,
                                 "GGW": 10, "BBW": 8, "MMG": 8, "GGB": 5},
         gates="DTDTDD", door=0.5, toll=0.25, wet=5, coins=30, timer=True),
    dict(scene="Level13", crowd={"N": 22, "F": 14, "S:MMM": 6, "MMM": 8, "GGG": 16, "BBB": 16, "WWW": 16, "GGB": 12,
                                 "BBW": 12, "GGW": 10, "MMB": 8, "MMG": 5, "MMW": 5},
         gates="DTDTDTD", door=0.55, toll=0.25, wet=6, coins=34, timer=True),
    dict(scene="Level14", crowd={"N": 24, "V": 10, "F": 16, "S:GGG": 6, "MMM": 18, "GGG": 9, "BBB": 18, "WWW": 18,
                                 "MMB": 12, "BBW": 12, "MMW": 12, "MMG": 8, "GGB": 7},
         gates="DTDTDTDD", door=0.55, toll=0.28, wet=7, coins=40, timer=True),
    dict(scene="Special01", kind="Special", title="Celebrity Street", crowd={"N": 30, "V": 10, "F": 30, "MMM": 10,
                                                                              "GGG": 10, "BBB": 10, "WWW": 10,
                                                                              "MGB": 10},
         gates="DD", door=0.35, coins=60),
]

# The configured sequence: the start-up scene, the special scene (configured position 1, the
# one the win screen's special button asks for), then the levels with a bonus scene after the
# fifth and the tenth regular level. Special scenes never take part in the sequence.
SEQUENCE = ["Startup", "Special01", "Level01", "Level02", "Level03", "Level04", "Level05", "Bonus01", "Level06",
            "Level07", "Level08", "Level09", "Level10", "Bonus02", "Level11", "Level12", "Level13", "Level14"]
SPECIAL_CONFIG_INDEX = SEQUENCE.index("Special01")


# ---- building one level ----------------------------------------------------------------------


def bystander_kind(code):
    """What a crowd code stands for: its recipe look, its rule and whether it takes the
    character's recipe."""
    person = {"code": code, "threshold": False, "resistance": FAN_RESISTANCE, "recipe": None,
            "takes_player_recipe": False, "neutral": False, "vip": False, "items": []}
    kind, _, look = code.partition(":")
    if kind == "N":
        person.update(neutral=True, takes_player_recipe=True)
    elif kind == "V":
        person.update(vip=True, takes_player_recipe=True)
    elif kind in ("F", "S"):
        person.update(threshold=True, resistance=FAN_RESISTANCE if kind == "F" else SNOB_RESISTANCE)
        if look:
            person.update(recipe=recipe_name(look), items=[LETTER[c] for c in look])
        else:
            person.update(neutral=True)
    else:
        person.update(recipe=recipe_name(kind), items=[LETTER[c] for c in kind])
    return person


class Level:
    def __init__(self, index, table, recipes, order):
        self.index = index
        self.t = table
        self.scene = table["scene"]
        self.kind = table.get("kind", "Regular")
        self.rng = random.Random(1000 + index)
        self.recipes = recipes
        self.order = order
        self.crowd = []
        for code, count in table["crowd"].items():
            person = bystander_kind(code)
            if person["recipe"] and person["recipe"] not in recipes:
                raise SystemExit(f"make_levels: {self.scene}: no asset {person['recipe']} for crowd code {code}")
            self.crowd += [dict(person) for _ in range(count)]
        self.n = len(self.crowd)
        self.length = max(100.0, round(60 + 1.9 * self.n, -1))
        self.finish_z = self.length
        self.stack_z = self.finish_z + STACK_START_AFTER_FINISH
        # The finish row: one follower every LINE_UP_SPACING from the stack start.
        self.run_end = self.stack_z + LINE_UP_SPACING * (self.n + 2) + 10

    # -- the plan: which recipe the bot makes, where everything stands --

    def best_recipes(self):
        """Every recipe a player can tap (the station's fuse of each item triple) with the
        bystanders it attracts; the ones that attract the most."""
        scores = {}
        for items in itertools.combinations_with_replacement(ITEMS, 3):
            name = fused(items, self.order, self.recipes)
            player = self.recipes[name]
            scores[name] = sum(1 for s in self.crowd if attracts(player, s))
        best = max(scores.values())
        return [n for n, s in scores.items() if s == best], scores

    def plan(self):
        events = list(self.t["gates"])
        first, last = 0.32 * self.length, self.length - 22
        step = (last - first) / max(1, len(events) - 1) if len(events) > 1 else 0
        self.events = []
        for i, e in enumerate(events):
            z = round(first + step * i if len(events) > 1 else 0.6 * self.length)
            self.events.append({"kind": e, "z": float(z)})
        # Zones where nobody stands: in front of and inside each gate, around each toll, the
        # start and the finish.
        self.keep_out = [(-100.0, 10.0), (self.finish_z - 8, 1e9)]
        for e in self.events:
            if e["kind"] == "D":
                self.keep_out.append((e["z"] - GATE_TOUCH_DEPTH + 1, e["z"] + 3))
            else:
                self.keep_out.append((e["z"] - 3, e["z"] + 3))
        vip_count = sum(1 for s in self.crowd if s["vip"])
        self.vip_zone = None
        if vip_count:
            self.vip_zone = (14.0, 26.0)
            self.keep_out.append((13.0, 27.0))
        self.floors = self.place_floors(self.t.get("wet", 0))
        self.place_crowd()
        self.coins = self.place_coins(self.t.get("coins", 0))

    def free_z(self, z, margin=0.0):
        return all(not (a - margin <= z <= b + margin) for a, b in self.keep_out)

    def in_floor(self, x, z, margin=1.0):
        for f in self.floors:
            if f["x0"] - margin <= x <= f["x1"] + margin and f["z0"] - margin <= z <= f["z1"] + margin:
                return True
        return False

    def place_floors(self, count):
        floors = []
        if not count:
            return floors
        lo, hi = 0.22 * self.length, self.finish_z - 14
        for i in range(count):
            for attempt in range(40):
                z = lo + (hi - lo) * (i + 0.5 + self.rng.uniform(-0.3, 0.3)) / count
                depth = 5.0
                if all(self.free_z(zz, 2) for zz in (z - depth / 2, z, z + depth / 2)):
                    break
            left = (i + self.index) % 2 == 0
            # Half the track is wet: the other half stays a dry way past.
            x0, x1 = (-TRACK_HALF_WIDTH + 0.3, -0.8) if left else (0.8, TRACK_HALF_WIDTH - 0.3)
            floors.append({"x0": x0, "x1": x1, "z0": z - depth / 2, "z1": z + depth / 2})
        return floors

    def place_crowd(self):
        rng = self.rng
        self.rng.shuffle(self.crowd)
        regular = [s for s in self.crowd if not s["vip"]]
        vips = [s for s in self.crowd if s["vip"]]
        placed = []

        def fits(x, z):
            if abs(x) > CROWD_HALF_WIDTH or not self.free_z(z) or self.in_floor(x, z):
                return False
            return all((x - px) ** 2 + (z - pz) ** 2 >= 1.4 ** 2 for px, pz in placed)

        # Clusters spread evenly over the free stretch of the track.
        lo, hi = 12.0, self.finish_z - 10
        clusters = max(1, math.ceil(len(regular) / 5))
        centres = []
        for c in range(clusters):
            z = lo + (hi - lo) * (c + 0.5) / clusters
            for attempt in range(30):
                zz = z + rng.uniform(-3, 3)
                if self.free_z(zz, 1.5):
                    z = zz
                    break
            centres.append((rng.uniform(-4.5, 4.5), z))
        queue = list(regular)
        ci = 0
        while queue:
            person = queue[0]
            cx, cz = centres[ci % clusters]
            for attempt in range(60):
                spread = 2.2 + attempt * 0.08
                x, z = cx + rng.uniform(-spread, spread), cz + rng.uniform(-spread, spread)
                if fits(x, z):
                    person["pos"] = (x, z)
                    placed.append((x, z))
                    queue.pop(0)
                    break
            ci += 1
        if vips:
            a, b = self.vip_zone
            for i, person in enumerate(vips):
                ang = 2 * math.pi * i / len(vips)
                person["pos"] = (4.2 * math.cos(ang), (a + b) / 2 + 4.2 * math.sin(ang))

    def place_coins(self, count):
        """Runs of five coins in one of three lanes (or the level's own coin_lanes); a level
        with many coins gets more runs side by side."""
        lanes = self.t.get("coin_lanes", [-4.0, 0.0, 4.0])
        taken = set()
        coins = []
        while len(coins) < count:
            added = 0
            z = 14.0
            while len(coins) < count and z < self.finish_z - 4:
                lane = self.rng.choice(lanes)
                for k in range(5):
                    zz = z + 2.5 * k
                    if len(coins) < count and zz < self.finish_z - 4 and (lane, zz) not in taken \
                            and self.free_z(zz, 0.5) and not self.in_floor(lane, zz, 0.5):
                        taken.add((lane, zz))
                        coins.append((lane, zz))
                        added += 1
                z += 12.5 + (7.5 if count * 2.5 < self.length else 0)
            if not added:
                break
        return sorted(coins, key=lambda c: (c[1], c[0]))

    # -- gate counts, from what the bot can have gathered --

    def settle_gates(self):
        best, scores = self.best_recipes()
        self.best, self.scores = best, scores
        door, toll = self.t.get("door", 0.5), self.t.get("toll", 0.25)
        taken = 0
        for e in self.events:
            # Reachable before the event: everyone who stands in front of its trigger.
            before = e["z"] - (GATE_TOUCH_DEPTH - 2 if e["kind"] == "D" else 2)
            gathered = min(sum(1 for s in self.crowd if s["pos"][1] < before and attracts(self.recipes[r], s))
                           for r in best)
            e["gathered"] = gathered
            have = gathered - taken
            if e["kind"] == "D":
                e["count"] = max(1, math.floor(door * have))
            else:
                e["count"] = max(2, math.floor(toll * have))
                taken += e["count"]
            if e["count"] >= have:
                raise SystemExit(f"make_levels: {self.scene}: the {e['kind']} at z={e['z']} asks {e['count']} "
                                 f"of {have} followers the best recipe can have; move it or the crowd")
        total = min(scores[r] for r in best)
        if total - taken < 1:
            raise SystemExit(f"make_levels: {self.scene}: nobody would be left at the finish")
        self.final_followers = total - taken

    # -- the scene --

    def bystander_entries(self):
        out = []
        for i, s in enumerate(sorted(self.crowd, key=lambda s: (s["pos"][1], s["pos"][0]))):
            s["name"] = ("V" if s["vip"] else "B") + f"{i:03d}"
            gender = "Female" if self.rng.random() < 0.5 else "Male"
            ai = {"type": "CAIController", "Gender": gender}
            follower = {"type": "CFeromenFollower", "Gender": gender}
            changer = {"type": "CNeutorChanger"}
            if s["recipe"]:
                ai["RecipeData"] = "asset:" + s["recipe"]
            if not s["neutral"]:
                changer["IsStillNeuter"] = False
            if s["threshold"]:
                follower.update(UseThreshold=True, ResistanceStrength=s["resistance"])
            x, z = s["pos"]
            out.append({"prefab": "LevelBystander", "name": s["name"], "position": vec(x, 0, z),
                        "components": [ai, follower, changer]})
        return out

    def track(self):
        L = self.length
        run_end = self.run_end
        objects = [
            box("Road", (0, 0.01, (L - 6) / 2), (2 * TRACK_HALF_WIDTH, 0.02, L + 6), "#FCE4EC"),
            box("Runway", (0, 0.01, (L + run_end) / 2), (9, 0.02, run_end - L), "#F8BBD0"),
        ]
        segments = max(1, math.ceil((L + 8) / 40))
        seg = (L + 8) / segments
        for side, sx in (("Left", -1), ("Right", 1)):
            for k in range(segments):
                zc = -4 + seg * (k + 0.5)
                objects.append({"prefab": "LevelWall", "name": f"Wall{side}{k}",
                                "position": vec(sx * TRACK_HALF_WIDTH, 0.1, zc), "scale": vec(0.6, 1.8, seg)})
        objects.append({"prefab": "LevelWall", "name": "WallBack", "position": vec(0, 0.1, -4),
                        "scale": vec(2 * TRACK_HALF_WIDTH, 1.8, 0.6)})
        return {"name": "Track", "children": objects}

    def scenery(self):
        trees = []
        z = -10.0
        i = 0
        while z < self.run_end:
            for sx in (-1, 1):
                x = sx * (TRACK_HALF_WIDTH + 5 + self.rng.uniform(0, 6))
                trees.append({"prefab": "LevelTree", "name": f"Tree{i}", "position": vec(x, 0, z + self.rng.uniform(-3, 3)),
                              "scale": [r2(self.rng.uniform(0.8, 1.3))] * 3})
                i += 1
            z += 14
        return trees

    def gates(self):
        out = []
        # The gate created last is the one the spawner hands the character's arrow: list the
        # gates from the last on the track to the first, so the first gate gets it.
        doors = [e for e in self.events if e["kind"] == "D"]
        for k, e in reversed(list(enumerate(doors))):
            out.append({"prefab": "LevelGate", "name": f"Gate{k}", "position": vec(0, 0, e["z"]),
                        "components": [{"type": "CDoorController", "OpenLimit": e["count"]}],
                        "overrides": {"Sign/Count/Text": {"components": [
                            {"type": "Text", "Text": f"0/{e['count']}"}]}}})
        tolls = [e for e in self.events if e["kind"] == "T"]
        for k, e in enumerate(tolls):
            out.append({"prefab": "LevelSacrificeGate", "name": f"Toll{k}", "position": vec(0, 0, e["z"]),
                        "overrides": {"Body/Gate": {"components": [
                            {"type": "CScariceDoor", "SacrificeAmount": e["count"]}]},
                            "Sign/Count/Text": {"components": [{"type": "Text", "Text": f"0/{e['count']}"}]}}})
        return out

    def spectators(self):
        out = []
        looks = list(LOOK.values())
        for i in range(12):
            side = -1 if i % 2 == 0 else 1
            z = self.finish_z - 8 + (i // 2) * 3 + self.rng.uniform(-0.8, 0.8)
            x = side * (TRACK_HALF_WIDTH + 2 + self.rng.uniform(0, 2.5))
            out.append({"prefab": "LevelSpectator" + looks[(i + self.index) % 4], "name": f"Fan{i}",
                        "position": vec(x, 0, z), "rotation": [0, -90 * side, 0]})
        return out

    def guests(self):
        """Spectators in the creation area dressed like the crowd the best recipe wins over: a
        hint at which items to bring."""
        recipe = self.recipes[self.best[0]]
        looks = [LOOK[i] for i in dict.fromkeys(recipe)]
        out = []
        for i, look in enumerate(looks):
            x = (i - (len(looks) - 1) / 2) * 2.2
            out.append({"prefab": "LevelSpectator" + look, "name": f"Guest{i}", "position": vec(x, 0, 8)})
        return out

    def assigner(self):
        vips = [s for s in self.crowd if s["vip"]]
        if not vips:
            return []
        a, b = self.vip_zone
        desks = []
        for item in ITEMS:
            desks.append({"prefab": "LevelDesk" + item, "name": item + "Desk", "active": False,
                          "position": vec(0, 0, (a + b) / 2)})
        return [{"name": "FanDesks", "components": [
            {"type": "CSolutionAssigner",
             "Desks": [f"/Level/PlayLevel/FanDesks/{item}Desk" for item in ITEMS],
             "Followers": [f"/Level/PlayLevel/Spawner/{s['name']}:CAIController" for s in vips],
             "CharacterData": "asset:CreatedCharacterDataHolder"}], "children": desks}]

    def play_level(self):
        children = [
            self.track(),
            {"name": "SpawnPoint", "position": [0, 0, 3]},
            {"name": "Spawner", "components": [
                {"type": "CPlayerSpawner", "SpawnDefaultPlayer": True, "FreeJoystick": True,
                 "VCTarget": "/Level/VCTarget", "SpawnPoint": "/Level/PlayLevel/SpawnPoint",
                 "PlayerCharacters": "asset:CreatedCharacterDataHolder", "FeromenFollowers": []}],
             "children": self.bystander_entries()},
        ]
        children += self.assigner()
        children.append({"name": "Gates", "children": self.gates()})
        if self.floors:
            children.append({"name": "WetFloors", "children": [
                {"prefab": "LevelWetFloor", "name": f"WetFloor{i}",
                 "position": vec((f["x0"] + f["x1"]) / 2, 0, (f["z0"] + f["z1"]) / 2),
                 "scale": vec(f["x1"] - f["x0"], 0.1, f["z1"] - f["z0"])} for i, f in enumerate(self.floors)]})
        if self.coins:
            children.append({"name": "Coins", "children": [
                {"prefab": "LevelCoin", "name": f"Coin{i}", "position": vec(x, 0, z)}
                for i, (x, z) in enumerate(self.coins)]})
        children.append({"prefab": "LevelFinishLine", "name": "FinishLine", "position": vec(0, 0, self.finish_z)})
        children.append({"name": "Spectators", "children": self.spectators()})
        # A flag on the left rail that keeps level with the camera target, so it runs beside
        # the character.
        children.append({"name": "PaceFlag", "components": [
            {"type": "CTargetFollower", "Target": "/Level/VCTarget", "Body": "/Level/PlayLevel/PaceFlag/Flag"}],
            "children": [{"name": "Flag", "position": vec(-TRACK_HALF_WIDTH, 0, 3), "children": [
                box("Pole", (0, -1.2, 0), (0.15, 1.2, 0.15), "#ECEFF1", mesh="Cylinder"),
                box("Cloth", (0, 0, 0.6), (0.05, 0.7, 1.1), "#D81B60")]}]})
        if self.t.get("timer"):
            children.append({"prefab": "LevelCountdown", "name": "Countdown",
                             "components": [{"type": "CTimeCounter", "TimeLimitInSeconds": self.time_limit()}]})
        return {"name": "PlayLevel", "active": False, "children": children}

    def time_limit(self):
        # Room to weave across the track to every crowd and to wait at the gates and tolls.
        return float(round(self.length / 5 * 2.6 + 20 + 6 * len(self.events)))

    def scene_json(self):
        cz = CREATION_ORIGIN[2]
        target = [CREATION_TARGET[0], CREATION_TARGET[1], cz + CREATION_TARGET[2]]
        cam = [target[0] + FOLLOW_OFFSET[0], target[1] + FOLLOW_OFFSET[1], target[2] + FOLLOW_OFFSET[2]]
        pitch = math.degrees(math.atan2(FOLLOW_OFFSET[1], -FOLLOW_OFFSET[2]))
        app = {"prefab": "App", "name": "App",
               "components": [{"type": "CProductSpecificLevelManager", "LevelIndicator": "/Level/LevelIndicator",
                               "StackStartPos": "/Level/StackStartPos", "CreationLevel": "/Level/CreationLevel",
                               "FinishLine": "/Level/PlayLevel/FinishLine:CFinishLine",
                               "PlayLevel": "/Level/PlayLevel"}],
               # Until the level's rig takes over, the camera shows the creation area.
               "overrides": {"MainCamera": {"position": vec(*cam), "rotation": vec(pitch, 0, 0)}}}
        environment = {"name": "Environment", "children": [
            box("Ground", (0, -0.06, (cz - 30 + self.run_end + 30) / 2), (90, 0.1, self.run_end + 30 - (cz - 30)),
                "#8BC34A"),
            box("Studio", (0, 0.0, cz + 2), (22, 0.04, 24), "#EDE7F6"),
        ] + self.scenery()}
        level = {"name": "Level", "tag": "Level", "components": [
            {"type": "CProductSpecificLevelObject", "RequireSceneReloadAtRestart": True},
            {"type": "CProductSpecificLevelProcessor"}],
            "children": [
                {"prefab": "LevelCameraRig", "name": "CameraRig", "overrides": {"VirtualCamera": {"components": [
                    {"type": "VirtualCamera", "FollowTarget": "/Level/VCTarget", "LookAtTarget": "/Level/VCTarget"}]}}},
                {"name": "VCTarget", "position": vec(*target)},
                {"prefab": "LevelStartMarker", "name": "LevelIndicator", "active": False, "position": [0, 0, 10]},
                {"name": "StackStartPos", "position": vec(0, 0, self.stack_z)},
                {"prefab": "LevelCreationArea", "name": "CreationLevel", "position": vec(*CREATION_ORIGIN),
                 "overrides": {"Guests": {"children": self.guests()}}},
                self.play_level(),
            ]}
        return {"objects": [app, environment, level]}

    def summary(self):
        doors = " ".join(f"{e['kind']}{e['count']}@{int(e['z'])}" for e in self.events)
        best = ",".join(b.replace("Recipe", "") for b in self.best)
        extra = f" timer {self.time_limit():.0f}s" if self.t.get("timer") else ""
        return (f"{self.scene:9} {self.kind:7} {self.n:3} bystanders, track {self.length:.0f}, best {best} "
                f"({self.scores[self.best[0]]}), {doors}, {len(self.floors)} wet, {len(self.coins)} coins, "
                f"{self.final_followers} at the finish{extra}")


def game_plan(game, scene):
    """The game's own plan of a level scene on disk (see src/autoplay/level_plan.h)."""
    with tempfile.TemporaryDirectory() as data:  # the plan reads no saved progress of the user's
        run = subprocess.run([game, "plan", scene, "--json", "--content", str(CONTENT), "--data-dir", data],
                             capture_output=True, text=True)
    if run.returncode not in (0, 1):
        raise SystemExit(f"make_levels: {game} plan {scene} failed ({run.returncode}): {run.stderr.strip()}")
    return json.loads(run.stdout)


def differences_from_game(level, plan):
    """Where the game's plan of `level` differs from this script's; empty when they agree."""
    out = []

    def differ(what, mine, games):
        if mine != games:
            out.append(f"{level.scene}: {what}: make_levels {mine}, game {games}")
    differ("line-up spacing", LINE_UP_SPACING, plan["lineUpSpacing"])
    differ("bystanders", level.n, plan["bystanders"])
    differ("attracted per recipe", dict(sorted(level.scores.items())), dict(sorted(plan["scores"].items())))
    differ("best recipes", sorted(level.best), sorted(plan["best"]))
    mine = [(e["kind"], r2(e["z"]), e["count"], e["gathered"]) for e in level.events]
    games = [(g["kind"], r2(g["z"]), g["count"], g["gathered"]) for g in plan["gates"]]
    differ("gates (kind, z, asks, gathered)", mine, games)
    differ("followers at the finish", level.final_followers, plan["finalFollowers"])
    if not plan["winnable"]:
        out += [f"{level.scene}: the game cannot win it: {p}" for p in plan["problems"]]
    return out


def coin_problems(level):
    """What is wrong with a level's coins: none planned, fewer placed than planned (the
    track had no room), or a scene on disk that holds another number of them."""
    planned = level.t.get("coins", 0)
    out = []
    if planned <= 0:
        out.append(f"{level.scene}: no coins planned; every level pays some")
    if len(level.coins) != planned:
        out.append(f"{level.scene}: {planned} coins planned, {len(level.coins)} placed")
    path = CONTENT / "scenes" / f"{level.scene}.json"
    if path.exists():
        def count(o):
            own = 1 if o.get("prefab") == "LevelCoin" else 0
            return own + sum(count(c) for c in o.get("children", []))
        on_disk = sum(count(o) for o in json.loads(path.read_text()).get("objects", []))
        if on_disk != planned:
            out.append(f"{level.scene}: {planned} coins planned, the scene on disk holds {on_disk}")
    return out


def startup_scene():
    entries = []
    titles = {t["scene"]: t for t in LEVELS}
    for name in SEQUENCE:
        t = titles.get(name, {})
        kind = t.get("kind", "Regular")
        entry = {"SceneName": name, "SceneType": kind, "HumanReadableName": t.get("title", "")}
        if "show" in t:
            entry["MaxShowupCount"] = t["show"]
        entries.append(entry)
    return {"objects": [
        # The bus exists before anything subscribes; both objects stay for the whole run.
        {"name": "Subjects", "components": [{"type": "CSubjectCreator"}]},
        {"name": "SceneManager", "components": [
            {"type": "CProductSpecificSceneManager", "AppVersion": "1.0.0", "IsRandomSceneLoadAfterLevelLoop": True,
             "SceneConfigEntries": entries, "ResolutionScaleIsActive": False, "ResolutionScale": 100}]},
    ] + foreign_objects("scenes/Startup.json", "objects", {"Subjects", "SceneManager", "Main Camera"}) + [
        # One frame passes before the first level replaces this scene: it shows the game's sky.
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "ClearColor": "#8FD3F4"}]},
    ]}


def build_list():
    scenes = [s for s in SEQUENCE if s != "Special01"] + ["Special01"]
    return {"scenes": scenes}


def special_button_check():
    """The win screen's special button (the HUD's) asks for configured position
    SPECIAL_CONFIG_INDEX; say so when it does not."""
    hud = json.loads((CONTENT / "prefabs" / "Hud.json").read_text())

    def find(o, name):
        if o.get("name") == name:
            return o
        for c in o.get("children", []):
            r = find(c, name)
            if r:
                return r
        return None
    button = find(hud, "SpecialButton")
    ops = [(b.get("Operation"), b.get("Arguments", [])) for c in (button or {}).get("components", [])
           if c["type"] == "Button" for b in c.get("OnClick", [])]
    want = ("SetSpecialSceneLoadRequest", [SPECIAL_CONFIG_INDEX])
    if want not in ops:
        print(f"make_levels: the HUD's SpecialButton does not call {want} (it calls {ops})", file=sys.stderr)


def generate():
    recipes = load_recipes()
    order = station_order(recipes)
    check_station_covers_every_tap(order, recipes)
    files = {"build.json": build_list(), "scenes/Startup.json": startup_scene()}
    for name, prefab in prefabs(order).items():
        files[f"prefabs/{name}.json"] = prefab
    lines = []
    levels = []
    for i, table in enumerate(LEVELS):
        level = Level(i + 1, table, recipes, order)
        level.plan()
        level.settle_gates()
        files[f"scenes/{level.scene}.json"] = level.scene_json()
        lines.append(level.summary())
        levels.append(level)
    return files, lines, levels


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="fail when a generated file differs from disk")
    parser.add_argument("--game", metavar="ENTOURAGE", help="the built game: compare every level's plan with its own")
    args = parser.parse_args()
    files, lines, levels = generate()
    special_button_check()
    stale = []
    for rel, data in files.items():
        text = dumps(data) + "\n"
        path = CONTENT / rel
        if args.check:
            if not path.exists() or path.read_text() != text:
                stale.append(rel)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            if not path.exists() or path.read_text() != text:
                path.write_text(text)
    for line in lines:
        print(line)
    if stale:
        print("make_levels: out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    coins = [p for level in levels for p in coin_problems(level)]
    for p in coins:
        print("make_levels: " + p, file=sys.stderr)
    if coins:
        return 1
    if args.game:
        differences = [d for level in levels for d in differences_from_game(level, game_plan(args.game, level.scene))]
        for d in differences:
            print("make_levels: " + d, file=sys.stderr)
        if differences:
            return 1
        print(f"make_levels: the game's plan agrees for all {len(levels)} levels")
    return 0


if __name__ == "__main__":
    sys.exit(main())
