#!/usr/bin/env python3
"""The level generator's coin check: a level without coins, a track with no room for its
coins, and a scene on disk that holds another number of coins are each reported; the shipped
table passes."""

import pathlib
import sys

sys.dont_write_bytecode = True  # nothing is written beside the generator
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import make_levels as m  # noqa: E402

recipes = m.load_recipes()
order = m.station_order(recipes)


def problems(scene="Nowhere", **coins):
    level = m.Level(1, dict(scene=scene, crowd={"N": 14}, gates="D", door=0.4, **coins), recipes, order)
    level.plan()
    return m.coin_problems(level)


def expect(found, words):
    if not any(words in p for p in found):
        sys.exit(f"expected a problem with {words!r}, got {found}")


if problems(coins=10, coin_lanes=[0.0]):
    sys.exit(f"a level with room for its coins was refused: {problems(coins=10, coin_lanes=[0.0])}")
expect(problems(), "no coins planned")
expect(problems(coins=500, coin_lanes=[0.0]), "500 coins planned")
expect(problems(scene="Level01", coins=9, coin_lanes=[0.0]), "the scene on disk holds 10")
for i, table in enumerate(m.LEVELS):
    level = m.Level(i + 1, table, recipes, order)
    level.plan()
    if m.coin_problems(level):
        sys.exit(f"the shipped table fails: {m.coin_problems(level)}")
print("make_levels coin check: ok")
