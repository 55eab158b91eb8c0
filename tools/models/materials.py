#!/usr/bin/env python3
"""Writes the four special wumble materials, assets/models/Materials/Wumble*.json.

Run: python3 tools/models/materials.py
Schema (see assets/models/README.md): look, colour (linear RGBA 0..1), metallic,
roughness, and look-specific params.
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "models", "Materials")

MATERIALS = {
    "WumbleReflection": {
        "look": "reflection", "colour": [0.86, 0.90, 1.0, 1.0], "metallic": 1.0, "roughness": 0.12,
        "params": {"environmentTint": [0.95, 0.9, 0.85], "fresnel": 0.6, "textureMix": 0.35},
    },
    "WumbleGold": {
        "look": "gold", "colour": [1.0, 0.78, 0.30, 1.0], "metallic": 1.0, "roughness": 0.22,
        "params": {"environmentTint": [1.0, 0.85, 0.55], "fresnel": 0.4, "textureMix": 0.2},
    },
    "WumbleClear": {
        "look": "clear", "colour": [0.80, 0.95, 1.0, 0.45], "metallic": 0.0, "roughness": 0.05,
        "params": {"alphaBlend": True, "rimColour": [1.0, 1.0, 1.0], "rimPower": 2.5, "textureMix": 0.6},
    },
    "WumbleFlat": {
        "look": "flat", "colour": [1.0, 1.0, 1.0, 1.0], "metallic": 0.0, "roughness": 1.0,
        "params": {"unlit": True, "textureMix": 1.0},
    },
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, m in MATERIALS.items():
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(m, f, indent=2)
            f.write("\n")
    print("materials: %d files" % len(MATERIALS))


if __name__ == "__main__":
    main()
