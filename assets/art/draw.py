#!/usr/bin/env python3
"""Drawing desk for the game's pixel art: the hand-drawn maps live here, together with the
small moves (a breath, a step) that turn one drawing into its frames. Writes the art files
beside it; the game reads only those. Run it after editing a drawing: python3 draw.py
With --check it writes nothing: it compares what it would write with the files there, names
every file that differs and exits 1, so a test catches an art file edited by hand or a desk
edit never run."""
import json, os, sys

CHECK = "--check" in sys.argv
differs = []

def emit(fname, text):
    """Writes one art file, or in check mode compares it with the one there."""
    path = os.path.join(HERE, fname)
    if CHECK:
        try:
            with open(path, encoding="utf-8") as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            differs.append(fname)
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)

HERE = os.path.dirname(os.path.abspath(__file__))

PALETTE = {
    "k": "#1a1424", "w": "#f4f4f0", "g": "#a8a8b8", "G": "#5c5c70",
    "s": "#f2c197", "S": "#c98a62", "r": "#e8443a", "R": "#8a1e28",
    "o": "#f58a24", "y": "#ffd84a", "Y": "#c8901a", "b": "#3a78e0",
    "B": "#1f3e8a", "c": "#7ae0ff", "p": "#a858e0", "P": "#562a88",
    "e": "#4cc35a", "E": "#1f7a3a", "l": "#b4f05c", "n": "#9a6232",
    "N": "#4e2e1a", "m": "#ff78b8", "z": "#8fa89a", "Z": "#4f6a5c",
    "t": "#232833", "T": "#2a303c", "u": "#343b4a", "d": "#5e5038",
    "q": "#ffffffa0", "x": "#ffe9a8c0",
}

def bob(rows, split):
    """A breath: rows above `split` sink one pixel, the row at `split` is covered."""
    top = [r for r in rows[:split]]
    return ["." * len(rows[0])] + top + rows[split + 1:]

def legs(rows, new):
    return rows[: len(rows) - len(new)] + new

def walker(idle, stand, a, b, split=8):
    """Idle breathes; run swaps the feet and lifts the body on the wide step."""
    return [
        {"name": "idle", "fps": 3, "frames": [legs(idle, stand), legs(bob(idle, split), stand)]},
        {"name": "run", "fps": 8, "frames": [legs(idle, a), legs(bob(idle, split), stand), legs(idle, b), legs(bob(idle, split), stand)]},
    ]

HUMAN_STAND = [
    "....kDDkkDDk....",
    "....kNNk.kNNk...",
    "....kkkk.kkkk...",
]
HUMAN_A = [
    "...kDDk..kDDk...",
    "..kNNk....kNNk..",
    "..kkkk....kkkk..",
]
HUMAN_B = [
    ".....kDDDDk.....",
    ".....kNNkNk.....",
    ".....kkkkkk.....",
]

WARRIOR = [
    "......kkk.......",
    ".....krrrk......",
    "....kkgggkk.....",
    "...kgggggggk....",
    "...kgkkkkkgk....",
    "...kgsskskgk.k..",
    "...kgsssssgkkwk.",
    "....kkkkkkkkwk..",
    "...kbbbbbbkwk...",
    "..kskbbybkskk...",
    "..kkkbbbbkkNk...",
    "....kBBBBBBk....",
    "....kBBBBBBk....",
]
THIEF = [
    "................",
    ".....kkkkk......",
    "....kEEEEEk.....",
    "...kEEEEEEEk....",
    "...kEkkkkkkk....",
    "...kEkwkkwkk....",
    "...kEssssssk....",
    "....kkkkkkk.....",
    "...kEeeeeeEk.kk.",
    "..kskeeNeekskgk.",
    "..kkkeeNeekkkk..",
    "....kEEEEEEk....",
    "....kNNNNNNk....",
]
WIZARD = [
    ".......kk.......",
    "......kppk......",
    ".....kpypk...kk.",
    "....kppppk..kcck",
    "..kkpppppppkkcck",
    ".kPPPPPPPPPPkkk.",
    "...kssskskk..kn.",
    "...kssssssk..kn.",
    "....kwwwwk...kn.",
    "...kbbwwbbk.kkn.",
    "..ksbbbbbbksskn.",
    "..kkbbbybbbkkkn.",
    "...kBBBBBBBBk...",
]
NECRO = [
    "................",
    ".....kkkkk...k..",
    "....kPPPPPk.kwk.",
    "...kPPPPPPPkwkwk",
    "...kPkkkkkPkkwk.",
    "...kPzzkzkPk.kn.",
    "...kPzzzzzPk.kn.",
    "...kPkkkkkPk.kn.",
    "...kPPpPPPPkkkn.",
    "..kzkPpPPPkzzkn.",
    "..kkkPpPPPkkkkn.",
    "...kPPPPPPPPk...",
    "...kPPPPPPPPk...",
]

# The thief in orange leathers, so it stands apart from the green goblins and the ground.
THIEF_ORANGE = [r.replace("E", "n").replace("e", "o") for r in THIEF]

def hero(body, cloth):
    f = lambda rs: [r.replace("D", cloth) for r in rs]
    return walker(body, f(HUMAN_STAND), f(HUMAN_A), f(HUMAN_B))

heroes = [
    {"name": "hero_Warrior", "states": hero(WARRIOR, "B")},
    {"name": "hero_Thief", "states": hero(THIEF_ORANGE, "n")},
    {"name": "hero_Wizard", "states": hero(WIZARD, "B")},
    {"name": "hero_Necromancer", "states": hero(NECRO, "P")},
]

# Monsters ------------------------------------------------------------------------------------
SKULL = [
    "................",
    ".....kkkkkk.....",
    "....kwwwwwwk....",
    "...kwwwwwwwwk...",
    "..kwwwwwwwwwwk..",
    "..kwwkkwwwkkwk..",
    "..kwkrkkwkrkwk..",
    "..kwkkkwwkkkwk..",
    "..kwwwwkkwwwwk..",
    "...kwwwwwwwwk...",
    "....kgkgkgkgk...",
    "....kwkwkwkwk...",
    ".....kkkkkkk....",
]
SKULL_FLOAT = ["................", "......q..q......", "................"]
SKULL_FLOAT2 = ["................", ".....q....q.....", "................"]

SLIME = [
    "................",
    "................",
    "................",
    "................",
    "......kkkk......",
    "....kkllllkk....",
    "...kllwweeeek...",
    "..klwweeeeeeek..",
    "..kleeeeeeeeek..",
    ".kleeekeeekeeek.",
    ".keeeekeeekeeek.",
    ".keeeeeeeeeeeek.",
    ".kEeeeeeeeeeeEk.",
    ".kEEEEEEEEEEEEk.",
    "..kkkkkkkkkkkk..",
    "................",
]
SLIME_SQUASH = [
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    ".....kkkkkk.....",
    "...kkllwweeekk..",
    "..klwweeeeeeeek.",
    ".kleeekeeeekeeek",
    ".keeeekeeeekeeek",
    "keeeeeeeeeeeeeek",
    "kEeeeeeeeeeeeeEk",
    "kEEEEEEEEEEEEEEk",
    ".kkkkkkkkkkkkkk.",
    "................",
]
SLIME_HIGH = ["................"] + SLIME[:4] + [
    "......kkkk......",
    "....kkllllkk....",
    "...kllwweeeek...",
    "...kwweeeeeek...",
    "..kleeekeekeek..",
    "..keeeekeekeek..",
    "..keeeeeeeeeek..",
    "..kEeeeeeeeeEk..",
    "..kEEEEEEEEEEk..",
    "...kkkkkkkkkk...",
    "................",
]

ANGER = [
    "....k......k....",
    "...kok....kok...",
    "...kyok..koyk...",
    "..koyyokkoyyok..",
    "..koyrrrrrryok..",
    ".korrrrrrrrrrok.",
    ".korkkrrrrkkrok.",
    ".korrwkrrkwrrok.",
    ".korrkkrrkkrrok.",
    ".korrrrrrrrrrok.",
    "..korrkkkkrrok..",
    "..korkwwwwkrok..",
    "...korrrrrrok...",
]
ANGER_FEET = ["....kRRkkRRk....", "....kkk..kkk....", "................"]
ANGER_A = ["...kRRk..kRRk...", "...kkk....kkk...", "................"]
ANGER_B = [".....kRRRRk.....", ".....kkkkkk.....", "................"]

GOBLINE = [
    "................",
    "................",
    "..kk.kkkkk.kk...",
    "..kekeeeeekek...",
    "...keeeeeeek....",
    "...keekeekek....",
    "...keeyeeyek.k..",
    "....keeeeek.kNk.",
    "....kkkkkkk.kNk.",
    "...knnnnnnk.kNk.",
    "..kenknnnkek.kNk",
    "..kkknnnnkkk.kNk",
    "....kNNNNNNk....",
]
GOBLINE_AIM = [
    "................",
    "................",
    "..kk.kkkkk.kk...",
    "..kekeeeeekek...",
    "...keeeeeeek.k..",
    "...keekeekekNk..",
    "...keeyeeyekgNk.",
    "....keeeeek.gkNk",
    "....kkkkkkkeeyNk",
    "...knnnnnnkkgkNk",
    "..kenknnnnk.gNk.",
    "..kkknnnnkk.kNk.",
    "....kNNNNNNkkk..",
]
GOBLINE_LOOSE = [
    "................",
    "................",
    "..kk.kkkkk.kk...",
    "..kekeeeeekek...",
    "...keeeeeeek.k..",
    "...keekeekek.Nk.",
    "...keeyeeyek.kNk",
    "....keeeeek.kkNk",
    "....kkkkkkkeekNk",
    "...knnnnnnkk.kNk",
    "..kenknnnnk.kNk.",
    "..kkknnnnkk.kk..",
    "....kNNNNNNk....",
]

UNDEAD = [
    "................",
    ".....kkkkk......",
    "....kgggggk.....",
    "...kggggggk.....",
    "...kgkkgkkgk....",
    "...kgkckkckk..k.",
    "...kggggggk..kgk",
    "....kgkgkgk..kgk",
    "...kGGGGGGGk.kgk",
    "..kgkGgGgGkgkkgk",
    "..kkkGgGgGkkkkkk",
    "....kGGGGGGk..k.",
    "....kGGGGGGk....",
]

SMALLDEVIL = [
    "................",
    "...kk......kk...",
    "...kwk....kwk...",
    "kk..kwkkkkwk..kk",
    "kPk.kppppppk.kPk",
    "kPPkppppppppkPPk",
    "kPPkpkykpkykpPPk",
    ".kPkppppppppkPk.",
    "..kkpkwwwwkpkk..",
    "....kppppppk....",
    "...kpkppppkpk...",
    "...kkkppppkkkr..",
    "....kPPPPPPk.kr.",
]
SMALLDEVIL_FLAP = [
    "................",
    "...kk......kk...",
    "...kwk....kwk...",
    "....kwkkkkwk....",
    ".kk.kppppppk.kk.",
    "kPPkppppppppkPPk",
    "kPPkpkykpkykpPPk",
    "kPPkppppppppkPPk",
    ".kkkpkwwwwkpkkk.",
    "....kppppppk....",
    "...kpkppppkpk...",
    "...kkkppppkkkr..",
    "....kPPPPPPk.kr.",
]
SMALLDEVIL_CAST = [
    "................",
    "...kk......kk...",
    "...kwk....kwk...",
    "kk..kwkkkkwk..kk",
    "kPk.kppppppk.kyk",
    "kPPkppppppppkyok",
    "kPPkpkykpkykpkyk",
    ".kPkppppppppkpk.",
    "..kkpkwwwwkpkpk.",
    "....kppppppppk..",
    "...kpkppppkkk...",
    "...kkkppppk.....",
    "....kPPPPPPk....",
]

ZOMBIE = [
    "................",
    "....kkkkkk......",
    "...kZzzzzzk.....",
    "...kzzzzzzk.....",
    "...kzzkzzkzk....",
    "...kzzrzzrzk....",
    "...kzzzzzzzk....",
    "....kzkkkzk.....",
    "...knnnnnnkkkkk.",
    "..knnnnnnnnzzzzk",
    "..knnnkNnnkkkkk.",
    "...knnnNnnk.....",
    "....kBBBBBk.....",
]

BIGMOUNT = [
    "................",
    "......kkkk......",
    "....kkeeeekk....",
    "...keEeleeEek...",
    "..knnnnnnnnnnk..",
    "..knnnnnnnnnnk..",
    ".knnkkknnkkknnk.",
    ".knnkrknnkrknnk.",
    ".knnnnnnnnnnnnk.",
    "knnnNNNNNNNNnnnk",
    "knnNkwkwkwkwNnnk",
    "knnnNNNNNNNNnnnk",
    "kdnnnnnnnnnnnndk",
]
BIG_STAND = ["kkdNNNkkkkNNNdkk", ".kNNNNk..kNNNNk.", ".kkkkkk..kkkkkk."]
BIG_A = ["kkdNNNkkkkNNNdkk", "kNNNNk....kNNNk.", "kkkkkk....kkkkk."]
BIG_B = ["kkdNNNkkkkNNNdkk", ".kNNNk...kNNNNk.", ".kkkkk...kkkkkk."]

HUM_G = [r.replace("D", "n") for r in HUMAN_STAND]
HUM_GA = [r.replace("D", "n") for r in HUMAN_A]
HUM_GB = [r.replace("D", "n") for r in HUMAN_B]
HUM_U = [r.replace("D", "G").replace("N", "g") for r in HUMAN_STAND]
HUM_UA = [r.replace("D", "G").replace("N", "g") for r in HUMAN_A]
HUM_UB = [r.replace("D", "G").replace("N", "g") for r in HUMAN_B]
HUM_Z = [r.replace("D", "B").replace("N", "Z") for r in HUMAN_STAND]
HUM_ZA = [r.replace("D", "B").replace("N", "Z") for r in HUMAN_A]
HUM_ZB = [r.replace("D", "B").replace("N", "Z") for r in HUMAN_B]
DEV_T = ["................", "................", "................"]

def floating(body, a, b):
    return [
        {"name": "idle", "fps": 3, "frames": [body + a, bob(body, 9) + b]},
        {"name": "run", "fps": 6, "frames": [body + a, bob(body, 9) + b]},
    ]

def jelly(rows):
    """The slime in blue, so it never reads as a goblin or a gem."""
    return [r.replace("e", "c").replace("E", "b").replace("l", "w") for r in rows]

monsters = [
    {"name": "monster_Skull", "states": floating(SKULL, SKULL_FLOAT, SKULL_FLOAT2)},
    {"name": "monster_Slime", "states": [
        {"name": "idle", "fps": 3, "frames": [jelly(SLIME), jelly(SLIME_SQUASH)]},
        {"name": "run", "fps": 6, "frames": [jelly(SLIME_SQUASH), jelly(SLIME), jelly(SLIME_HIGH), jelly(SLIME)]},
    ]},
    {"name": "monster_Anger", "states": walker(ANGER, ANGER_FEET, ANGER_A, ANGER_B, 9)},
    {"name": "monster_Gobline", "states": walker(GOBLINE, HUM_G, HUM_GA, HUM_GB) + [
        {"name": "attack", "fps": 6, "frames": [legs(GOBLINE_AIM, HUM_G), legs(GOBLINE_AIM, HUM_G), legs(GOBLINE_LOOSE, HUM_G)]},
    ]},
    {"name": "monster_Undead", "states": walker(UNDEAD, HUM_U, HUM_UA, HUM_UB)},
    {"name": "monster_SmallDevil", "states": [
        {"name": "idle", "fps": 4, "frames": [SMALLDEVIL + DEV_T, SMALLDEVIL_FLAP + DEV_T]},
        {"name": "run", "fps": 8, "frames": [SMALLDEVIL + DEV_T, SMALLDEVIL_FLAP + DEV_T]},
        {"name": "attack", "fps": 6, "frames": [SMALLDEVIL_CAST + DEV_T, SMALLDEVIL_CAST + DEV_T, SMALLDEVIL + DEV_T]},
    ]},
    {"name": "monster_Zombie", "states": walker(ZOMBIE, HUM_Z, HUM_ZA, HUM_ZB)},
    {"name": "monster_BigMount", "states": walker(BIGMOUNT, BIG_STAND, BIG_A, BIG_B, 9)},
]

# Pickups ---------------------------------------------------------------------------------------
EMERALD = [
    "...kkkk...",
    "..kllcek..",
    ".klcleeek.",
    "kllceeeeEk",
    "keceeeeeEk",
    "keeeeeeEEk",
    ".keeeeEEk.",
    "..keeEEk..",
    "...kEEk...",
    "....kk....",
]
EMERALD_SHINE = [
    "...kkkk...",
    "..kwwcek..",
    ".kwcleeek.",
    "kllceeeeEk",
    "keceeeeeEk",
    "keeeeeewEk",
    ".keeeeEEk.",
    "..keeEEk..",
    "...kEEk...",
    "....kk....",
]
HEART = [
    ".kkk..kkk.",
    "kmmrkkrrrk",
    "kmwrrrrrrk",
    "kmrrrrrrrk",
    "krrrrrrrRk",
    ".krrrrrRk.",
    "..krrrRk..",
    "...krRk...",
    "....kk....",
]
HEART_BEAT = [
    "..........",
    ".kkk..kkk.",
    "kmwrkkrrrk",
    "kmrrrrrrrk",
    "krrrrrrrRk",
    ".krrrrrRk.",
    "..krrrRk..",
    "...krRk...",
    "....kk....",
]
GOLD = [
    "..kkkk..",
    ".kyyyyk.",
    "kywyyyYk",
    "kyyYYyYk",
    "kyyYYyYk",
    "kyyyyyYk",
    ".kYYYYk.",
    "..kkkk..",
]
# A horseshoe magnet: red arms, silver poles, a spark between them on its second frame.
MAGNET = [
    "..kkkkkk..",
    ".krrrrrRk.",
    "krrkkkkrRk",
    "krRk..krRk",
    "krRk..krRk",
    "krRk..krRk",
    "kwgk..kwgk",
    "kggk..kggk",
    ".kk....kk.",
    "..........",
]
MAGNET_SPARK = [
    "..kkkkkk..",
    ".kwrrrrRk.",
    "krrkkkkrRk",
    "krRk..krRk",
    "krRk..krRk",
    "krRk.ykrRk",
    "kwgky.kwgk",
    "kggk.ykggk",
    ".kk..y.kk.",
    "..........",
]
pickups = [
    {"name": "item_Emerald", "states": [{"name": "idle", "fps": 3, "frames": [EMERALD, EMERALD, EMERALD_SHINE]}]},
    {"name": "item_Heart", "states": [{"name": "idle", "fps": 4, "frames": [HEART, HEART_BEAT]}]},
    {"name": "item_Magnet", "states": [{"name": "idle", "fps": 4, "frames": [MAGNET, MAGNET, MAGNET_SPARK]}]},
    {"name": "ui_gold", "rows": GOLD},
]

# Skills: the field's pieces and the cards' pictures --------------------------------------------
def disc_rows(size, ring, fill, core=None, core_r=0.0, edge=1.5):
    rows = []
    r = size / 2
    for y in range(size):
        row = ""
        for x in range(size):
            d = ((x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2) ** 0.5
            if d > r: row += "."
            elif d > r - edge: row += ring
            elif core and d < r * core_r: row += core
            else: row += fill
        rows.append(row)
    return rows

def burst(ring, fill, inner, heart_ring, spark, flecks):
    """A 32 pixel blast: disc_rows' disc with a white heart, a `heart_ring` about it, and `spark`
    pixels scattered over the `fill` where flecks(x, y) says so."""
    rows = []
    for y, row in enumerate(disc_rows(32, ring, fill, inner, 0.62, 2.5)):
        out = ""
        for x, c in enumerate(row):
            dx, dy = x + 0.5 - 16, y + 0.5 - 16
            d = (dx * dx + dy * dy) ** 0.5
            if c != "." and d < 5: c = "w"
            elif c != "." and d < 8.5: c = heart_ring
            elif c == fill and flecks(x, y): c = spark
            out += c
        rows.append(out)
    return rows

# a hot yellow heart with ragged tongues: every third pixel of the middle ring burns brighter
FIRE = burst("R", "r", "o", "y", "o", lambda x, y: (x * 7 + y * 3) % 5 == 0)

BULLET = [".kkk.", "kcwck", "kwwwk", "kcwck", ".kkk."]   # a white-blue bolt: nothing else on the field is
BLADE = [
    "...kk...",
    "..kwgk..",
    "kkkwgkk.",
    "kwwgGGGk",
    "kgGGgwwk",
    ".kkgwkkk",
    "..kgwk..",
    "...kk...",
]
SPEAR = ["kkkkkkkkkkk.", "knnnnnnnngwk", "kkkkkkkkkkk."]
SLASH = [
    "..............kk....",
    "..........kkkkwwk...",
    "qqqqqkkkkkwwwwwwk...",
    "..qqqqqwwwwwwwkk....",
]
STING = [
    "kkk.kkkkkkkkkkkkkkkkk...",
    "kyykgwwwwwwwwwwwwwwwwkk.",
    "kkk.kkkkkkkkkkkkkkkkk...",
]

ICON_FIRE = [
    "................",
    ".......k........",
    "......kok.......",
    "......kok..k....",
    ".....korok.kk...",
    "....korrok.kok..",
    "...korryrokkok..",
    "...koryyyrkorok.",
    "..korrywyyrrrok.",
    "..koryywwyyrrok.",
    "..koryywwyyyrok.",
    "..korryyyyyrrok.",
    "...korrrrrrrok..",
    "....kkoooook....",
    "......kkkkk.....",
    "................",
]
ICON_SLASH = [
    "................",
    "...........kkk..",
    ".........kkwwk..",
    ".......kkwwwk...",
    "......kwwwwk....",
    ".....kwwwkk.....",
    "....kwwwk.......",
    "...kwwwk........",
    "...kwwk.........",
    "..kwwk..........",
    "..kwk...........",
    ".kwk............",
    ".kqk............",
    "..q.............",
    "................",
    "................",
]
ICON_STING = [   # a spear thrust to the right: long shaft, broad head, red tassel
    "................",
    "................",
    "................",
    "...........kk...",
    "...........kck..",
    ".....kk....kcck.",
    "....krrk...kccck",
    "kkkkkrrkkkkkccwk",
    "kNNNNNNNNNNkwwwk",
    "kkkkkrrkkkkkcck.",
    "....krrk...kcck.",
    ".....kk....kck..",
    "...........kk...",
    "................",
    "................",
    "................",
]
ICON_SPEED = [
    "................",
    "......kkkkk.....",
    "......kbbbk.....",
    "......kbbbk.....",
    "......kbbbk.....",
    "......kbbbk.....",
    "......kbbbk.....",
    "kk...kbbbbk.....",
    "kck.kbbbbbkk....",
    ".kkkbbbbbbbbkk..",
    "kck.kbbbbbbbbbk.",
    ".kk.kwwwwwwwwwk.",
    "....kkkkkkkkkkk.",
    "................",
    "................",
    "................",
]
ICON_AD = [   # a sword with a red arrow: more damage per hit
    "................",
    "..........kkk...",
    ".........kwwk...",
    "........kwwgk...",
    ".......kwwgk....",
    "...kk.kwwgk.....",
    "...kykkwgk..kk..",
    "....kykgk..krrk.",
    ".....kyyk.krrrrk",
    "....kNkyykkkrrkk",
    "...kNk.kkk.krrk.",
    "..kNk......krrk.",
    ".kyk.......krrk.",
    ".kk........kkkk.",
    "................",
    "................",
]
ICON_PIERCE = [   # one shot through three foes
    "................",
    "................",
    "...kk...kk...kk.",
    "..kRRk.kRRk.kRRk",
    "..kRRk.kRRk.kRRk",
    "..kRRk.kRRk.kRRk",
    "kkkRRkkkRRkkkRRk",
    "kyyyyyyyyyyyyyyk",
    "kkkRRkkkRRkkkRRk",
    "..kRRk.kRRk.kRRk",
    "..kRRk.kRRk.kRRk",
    "..kRRk.kRRk.kRRk",
    "...kk...kk...kk.",
    "................",
    "................",
    "................",
]
ICON_EXP = [   # a glowing gem with a plus
    "................",
    "......kkkk......",
    ".....kccwck.....",
    "....kcccwcck....",
    "...kbcccccccbk..",
    "...kbbcccccbbk..",
    "....kbbcccbbk...",
    ".....kbbcbbk.kk.",
    "......kbbbk.kwk.",
    ".......kbk.kkwkk",
    "........k..kwwwk",
    "...........kkwkk",
    "............kwk.",
    "............kk..",
    "................",
    "................",
]
ICON_HP = [
    "................",
    "..kkkk...kkkk...",
    ".kmmrrk.krrrrk..",
    "kmwrrrrkrrrrrrk.",
    "kmrrrrrrrrrrrrk.",
    "krrrrrrrrrrrrrk.",
    "krrrrrrrrrkkkkk.",
    ".krrrrrrrrkwwk..",
    "..krrrrrkkkwwkkk",
    "...krrrrkwwwwwwk",
    "....krrrkwwwwwwk",
    ".....krrkkkwwkkk",
    "......kk..kwwk..",
    "..........kkkk..",
    "................",
    "................",
]
ICON_BULLETS = [
    "................",
    "................",
    "...kkk..........",
    "..kyyyk...kkk...",
    "..kywyk..kyyyk..",
    "..kyyyk..kywyk..",
    "...kkk...kyyyk..",
    "..........kkk...",
    ".....kkk........",
    "....kyyyk.......",
    "....kywyk.......",
    "....kyyyk..k....",
    ".....kkk..kyk...",
    "..........kk....",
    "................",
    "................",
]
ICON_BLADES = [
    "................",
    ".......kk.......",
    "......kwwk......",
    "......kwgk......",
    "...kk..kk..kk...",
    "..kwwk....kwwk..",
    "..kgwk.kk.kgwk..",
    "...kk.kyyk.kk...",
    "......kyyk......",
    "...kk..kk..kk...",
    "..kwgk....kwgk..",
    "..kwwk....kwwk..",
    "...kk..kk..kk...",
    "......kgwk......",
    "......kwwk......",
    ".......kk.......",
]
CHAIN = [   # one unit of crackling light, stretched along each leap
    "...c.........c..",
    "..cwc.......cwc.",
    ".cwwwc.....cwwwc",
    "cww.wwc...cww.ww",
    "w....wwc.cww....",
    "......wwcww.....",
    ".......cwc......",
]
BOOMERANG = [
    "....kkk.....",
    "...knnNk....",
    "...knyNk....",
    "..knnNk.....",
    "..knNk......",
    ".knnNk......",
    ".knnNkkkkk..",
    ".knnnnnnNNk.",
    "..knyyynnNk.",
    "...kkkkkkk..",
    "............",
    "............",
]
AURA = disc_rows(48, "c", "q", None, 0, 2.0)
AURA = ["".join("." if (c == "q" and ((x + y) % 2 or ((x - 24) ** 2 + (y - 24) ** 2) < 300)) else c
                for x, c in enumerate(row)) for y, row in enumerate(AURA)]
METEOR = [   # a burning rock, its flames trailing up and to the right
    "........yyoo",
    "......yyoor.",
    "....kkkkoor.",
    "..kkNNnNkkr.",
    ".kNnnddnnNk.",
    ".kNdnyynddk.",
    "kNnnyyyynNNk",
    "kNdnyywynnNk",
    "kNnNnyyynNNk",
    "kNNnnnndnNNk",
    ".kNNnNnnNNk.",
    "..kkkkkkkk..",
]
MARK = disc_rows(24, "w", ".", None, 0, 3.0)
ICON_CHAIN = [   # a bolt leaping from foe to foe
    "................",
    ".kk.............",
    "krrk.......kk...",
    "krrk..c...krrk..",
    ".kk..cwc..krrk..",
    "....cw.wc..kk...",
    "...cw...wc..c...",
    "..cw.....wccw...",
    ".cw.......ww....",
    "cw.........c....",
    "w..........wc...",
    "...........kkk..",
    "..........krrrk.",
    "..........krrrk.",
    "...........kkk..",
    "................",
]
ICON_BOOMERANG = [
    "................",
    ".....kkkk.......",
    "....knnnNk......",
    "....knynNk......",
    "...knnNNk.......",
    "...knNNk........",
    "..knnNk.........",
    "..knnNk.........",
    "..knnNkkkkkkk...",
    "..knnnnnnnnnNk..",
    "...knyyyynnnNk..",
    "....kkkkkkkkk...",
    "..........k.....",
    "........kkqk....",
    "..........k.....",
    "................",
]
ICON_AURA = [   # a hero in a ring of light
    "................",
    ".....cccccc.....",
    "...cc......cc...",
    "..c...kkkk...c..",
    ".c...kssssk...c.",
    ".c...kskksk...c.",
    "c....kssssk....c",
    "c.....kbbk.....c",
    "c....kbbbbk....c",
    "c....kbbbbk....c",
    ".c...kbkkbk...c.",
    ".c...kk..kk...c.",
    "..c..........c..",
    "...cc......cc...",
    ".....cccccc.....",
    "................",
]
ICON_METEOR = [   # a rock falling in flames on a red mark
    "................",
    "yo..............",
    ".yo.............",
    "..yoo...........",
    "...yoo.kkk......",
    "....yokNnNk.....",
    ".....kNnnnNk....",
    ".....kNndnNk....",
    "......kNnNk.....",
    ".......kkk......",
    "................",
    "....rrrrrrrr....",
    "..rr........rr..",
    "..r....rr....r..",
    "..rr........rr..",
    "....rrrrrrrr....",
]
CHEST = [
    "................",
    "................",
    "..kkkkkkkkkkkk..",
    ".kYyyyyyyyyyyYk.",
    ".kynnnnnnnnnnyk.",
    ".kynNNNNNNNNnyk.",
    ".kyyyyykkyyyyyk.",
    ".kYYYYkwwkYYYYk.",
    ".kynnnkwykNnnyk.",
    ".kynNNNkkNNNnyk.",
    ".kynNNNNNNNNnyk.",
    ".kynNNNNNNNNnyk.",
    ".kyyyyyyyyyyyyk.",
    ".kYYYYYYYYYYYYk.",
    "..kkkkkkkkkkkk..",
    "................",
]
CHEST_OPEN = [
    "..kkkkkkkkkkkk..",
    ".kYyyyyyyyyyyYk.",
    ".kynnnnnnnnnnyk.",
    ".kkkkkkkkkkkkkk.",
    ".kxxxxxxxxxxxxk.",
    ".kxyyxxyyxxyyxk.",
    ".kyyyyyyyyyyyyk.",
    ".kYYYYYYYYYYYYk.",
    ".kynnnNNNNnnnyk.",
    ".kynNNNNNNNNnyk.",
    ".kynNNNNNNNNnyk.",
    ".kynNNNNNNNNnyk.",
    ".kyyyyyyyyyyyyk.",
    ".kYYYYYYYYYYYYk.",
    "..kkkkkkkkkkkk..",
    "................",
]
CROWN = [
    "k...k...k",
    "kyk.kyk.k",
    "kyykyyykk",
    "kyyyyyyyk",
    "kyrywyryk",
    "kYYYYYYYk",
    "kkkkkkkkk",
]

# The evolved forms: each weapon's piece grown larger and hotter, and its card's picture.
INFERNO_RING = [   # a ring of fire, ragged and bright at its edge
    "".join(("y" if (x * 5 + y * 3) % 7 == 0 else c) if c == "o" else c for x, c in enumerate(row))
    for y, row in enumerate(disc_rows(48, "o", ".", None, 0, 3.5))]
BURN = []   # burning ground: a low red glow with flickering tongues
for y, row in enumerate(disc_rows(24, "R", "r", "o", 0.45, 2.0)):
    BURN.append("".join(("y" if c == "o" and (x + 2 * y) % 4 == 0 else
                         "o" if c == "r" and (3 * x + y) % 6 == 0 else c) for x, c in enumerate(row)))
TEMPEST = [   # a wide blue-white crescent
    "..................kkk...",
    "..............kkkkcwwk..",
    "..........kkkkccwwwwwk..",
    "qqqqqkkkkcccwwwwwwwwk...",
    "..qqqqqqcccwwwwwwwkk....",
    ".....qqqqqqqkkkkkk......",
]
LANCE = [   # a golden lance, held at its butt
    "kkk.kkkkkkkkkkkkkkkkkkkkkkkk......",
    "kyykgyyyyyyyyyyyyyyyyyyyyyyykkk...",
    "kyykgwwwwwwwwwwwwwwwwwwwwwwwwwwkk.",
    "kyykgyyyyyyyyyyyyyyyyyyyyyyykkk...",
    "kkk.kkkkkkkkkkkkkkkkkkkkkkkk......",
]
STORM_BLADE = [   # a broad violet blade
    "....kkkk....",
    "...kwwpPk...",
    "kkkkwwppkkk.",
    "kwwwwpPPPPPk",
    "kpPPPPpwwwwk",
    ".kkkppwwkkkk",
    "...kPpwwk...",
    "....kkkk....",
]
ICON_INFERNO = [   # three rings of fire about a white heart
    "......oooo......",
    "....oo....oo....",
    "...o..rrrr..o...",
    "..o..r....r..o..",
    ".o..r..yy..r..o.",
    ".o.r..yyyy..r.o.",
    "o..r.yywwyy.r..o",
    "o.r..ywwwwy..r.o",
    "o.r..ywwwwy..r.o",
    "o..r.yywwyy.r..o",
    ".o.r..yyyy..r.o.",
    ".o..r..yy..r..o.",
    "..o..r....r..o..",
    "...o..rrrr..o...",
    "....oo....oo....",
    "......oooo......",
]
ICON_TEMPEST = [   # slashes flying out every way
    "................",
    ".c......c.....c.",
    "..cw....w....wc.",
    "...cw...w...wc..",
    "....cw..w..wc...",
    ".....cw.w.wc....",
    "......ckkkc.....",
    "cwwwwwwkwkwwwwwc",
    "......ckkkc.....",
    ".....cw.w.wc....",
    "....cw..w..wc...",
    "...cw...w...wc..",
    "..cw....w....wc.",
    ".c......c.....c.",
    "................",
    "................",
]
ICON_IMPALER = [   # a lance that splits in three at its head
    "................",
    "............kk..",
    "..........kkwk..",
    "........kkwwk...",
    "................",
    "kkkkkkkkkkkkkk..",
    "kyygyyyyyyywwwkk",
    "kkkkkkkkkkkkkk..",
    "................",
    "........kkwwk...",
    "..........kkwk..",
    "............kk..",
    "................",
    "..r.............",
    ".rRr............",
    "..r.............",
]
ICON_STORM = [   # blades whirling out from the middle
    "................",
    ".....kk.........",
    "....kwpk....kk..",
    "....kppk...kwpk.",
    ".....kk....kppk.",
    "............kk..",
    "......pppp......",
    ".kk..p....p.....",
    "kwpk.p.ww.p..kk.",
    "kppk.p.ww.p.kwpk",
    ".kk..p....p.kppk",
    "......pppp...kk.",
    "..kk............",
    ".kwpk.....kk....",
    ".kppk....kwpk...",
    "..kk.....kppk...",
]
# The evolved forms: each wears the colours of its base weapon turned up a step.
STORM = [   # a thick, forked bolt of violet light, stretched along each leap
    "..p...........p.",
    ".pwp.........pwp",
    "pwwwp.......pwww",
    "ww.wwwp...pwww.w",
    "w...pwwwpwwwp...",
    "......pwwwp.....",
    ".....pwwpwwp....",
    "....pw.....wp...",
    "...p.........p..",
]
SPARK_FIELD = [   # a crackling star left on a struck spot
    "....c....",
    "..c.w.c..",
    "...cwc...",
    "cwwwywwwc",
    "...cwc...",
    "..c.w.c..",
    "....c....",
]
CYCLONE = [   # four curved golden arms about a red heart
    "......kkk.......",
    ".....kyyYk......",
    ".....kyYk.......",
    "..kk.kyYk.......",
    ".kyyk.kyYkk.....",
    ".kyYYkkyyYYkkk..",
    "..kkYYkrrkYYyyk.",
    "....kkrwwrkkYYk.",
    ".kYYkkrwwrkk....",
    ".kyyYYkrrkYYkk..",
    "..kkkYYyykkYyyk.",
    ".....kkYyk.kyyk.",
    ".......kYyk.kk..",
    ".......kYyk.....",
    "......kYyyk.....",
    ".......kkk......",
]
SANCTUARY = disc_rows(48, "y", "x", None, 0, 2.5)
SANCTUARY = ["".join("." if (c == "x" and ((x + y) % 3 or ((x - 24) ** 2 + (y - 24) ** 2) < 330)) else c
                     for x, c in enumerate(row)) for y, row in enumerate(SANCTUARY)]
WAVE = disc_rows(48, "w", ".", None, 0, 1.5)
STAR = [   # a falling star, its blue tail up and to the right
    ".........bcw",
    ".......bbccw",
    "......bbcc..",
    "...kkkkcc...",
    "..kcwwwck...",
    ".kcwwywwck..",
    ".kwwyyywwk..",
    ".kcwwywwck..",
    "..kcwwwck...",
    "...kkkkk....",
    "............",
    "............",
]
# a white-hot heart in a violet burst, with rays every so often
STAR_BLAST = burst("P", "p", "c", "c", "w", lambda x, y: (x * 5 + y * 7) % 6 == 0)
ICON_THUNDERSTORM = [   # a storm cloud forking its bolts
    "................",
    "....kkkk........",
    "..kkGgggkkkk....",
    ".kGggwwggggGk...",
    "kGgwwwwwwggGGk..",
    "kGGgggggggGGGk..",
    ".kkkkkkkkkkkk...",
    "...pw...pw......",
    "..pw...pww...p..",
    "..pwp..pw...pw..",
    "...pw.pwwp.pw...",
    "..pw...pw..pwp..",
    ".pw...pw....pw..",
    ".c....c.....c...",
    "cwc..cwc...cwc..",
    ".c....c.....c...",
]
ICON_CYCLONE = [   # a ring of blades about the hero
    "................",
    "......kyk.......",
    "..kyk.kYk.kyk...",
    "..kYk.....kYk...",
    "................",
    ".kk...kkkk...kk.",
    "kyYk.kssssk.kYyk",
    ".kk..kskksk..kk.",
    ".....kbbbbk.....",
    ".kk..kbbbbk..kk.",
    "kyYk.kbkkbk.kYyk",
    ".kk..kk..kk..kk.",
    "................",
    "..kyk.....kyk...",
    "..kYk.kyk.kYk...",
    "......kYk.......",
]
ICON_SANCTUARY = [   # a hero in two golden rings of light
    ".....yyyyyy.....",
    "...yy......yy...",
    "..y..xxxxxx..y..",
    ".y.xx.kkkk.xx.y.",
    ".yx..kssssk..xy.",
    "y.x..kskksk..x.y",
    "yx...kssssk...xy",
    "yx....kbbk....xy",
    "yx...kbbbbk...xy",
    "yx...kbbbbk...xy",
    "y.x..kbkkbk..x.y",
    ".yx..kk..kk..xy.",
    ".y.xx......xx.y.",
    "..y..xxxxxx..y..",
    "...yy......yy...",
    ".....yyyyyy.....",
]
ICON_STARFALL = [   # stars raining on a violet mark
    "bc.......bc.....",
    ".bcw......bcw...",
    "..cwk......cwk..",
    "...kwk......kk..",
    "....k...........",
    ".....bc.........",
    "......bcw.......",
    ".......cwk......",
    "........kwk.....",
    ".........k......",
    "................",
    "....pppppppp....",
    "..pp........pp..",
    "..p....pp....p..",
    "..pp........pp..",
    "....pppppppp....",
]
skills = [
    {"name": "field_fire", "rows": FIRE},
    {"name": "field_bullet", "rows": BULLET},
    {"name": "field_blade", "rows": BLADE},
    {"name": "field_spear", "rows": SPEAR},
    {"name": "field_slash", "rows": SLASH},
    {"name": "field_sting", "rows": STING, "pivot": [0.0, 0.5]},
    {"name": "skill_FireExplosion", "rows": ICON_FIRE},
    {"name": "skill_Slash", "rows": ICON_SLASH},
    {"name": "skill_Sting", "rows": ICON_STING},
    {"name": "field_chain", "rows": CHAIN},
    {"name": "field_boomerang", "rows": BOOMERANG},
    {"name": "field_aura", "rows": AURA},
    {"name": "field_meteor", "rows": METEOR},
    {"name": "field_mark", "rows": MARK},
    {"name": "field_chest", "rows": CHEST},
    {"name": "field_chestOpen", "rows": CHEST_OPEN},
    {"name": "field_crown", "rows": CROWN},
    {"name": "skill_Chain", "rows": ICON_CHAIN},
    {"name": "skill_Boomerang", "rows": ICON_BOOMERANG},
    {"name": "skill_Aura", "rows": ICON_AURA},
    {"name": "skill_Meteor", "rows": ICON_METEOR},
    {"name": "field_infernoRing", "rows": INFERNO_RING},
    {"name": "field_burn", "rows": BURN},
    {"name": "field_tempest", "rows": TEMPEST},
    {"name": "field_lance", "rows": LANCE, "pivot": [0.0, 0.5]},
    {"name": "field_stormBlade", "rows": STORM_BLADE},
    {"name": "skill_Inferno", "rows": ICON_INFERNO},
    {"name": "skill_Tempest", "rows": ICON_TEMPEST},
    {"name": "skill_Impaler", "rows": ICON_IMPALER},
    {"name": "skill_BladeStorm", "rows": ICON_STORM},
    {"name": "field_storm", "rows": STORM},
    {"name": "field_spark", "rows": SPARK_FIELD},
    {"name": "field_cyclone", "rows": CYCLONE},
    {"name": "field_sanctuary", "rows": SANCTUARY},
    {"name": "field_wave", "rows": WAVE},
    {"name": "field_star", "rows": STAR},
    {"name": "field_starBlast", "rows": STAR_BLAST},
    {"name": "skill_Thunderstorm", "rows": ICON_THUNDERSTORM},
    {"name": "skill_Cyclone", "rows": ICON_CYCLONE},
    {"name": "skill_Sanctuary", "rows": ICON_SANCTUARY},
    {"name": "skill_Starfall", "rows": ICON_STARFALL},
    {"name": "upgrade_SpeedUp", "rows": ICON_SPEED},
    {"name": "upgrade_AdUp", "rows": ICON_AD},
    {"name": "upgrade_HpUp", "rows": ICON_HP},
    {"name": "upgrade_BulNumUp", "rows": ICON_BULLETS},
    {"name": "upgrade_PenetrateUp", "rows": ICON_PIERCE},
    {"name": "upgrade_ExpUp", "rows": ICON_EXP},
    {"name": "upgrade_BladeCircle", "rows": ICON_BLADES},
    {"name": "upgrade_Empty", "rows": [
        "................", "................", "................", "................",
        "......kkkk......", ".....kyyyyk.....", "....kywyyyYk....", "....kyyYYyYk....",
        "....kyyYYyYk....", "....kyyyyyYk....", ".....kYYYYk.....", "......kkkk......",
        "................", "................", "................", "................"]},
]

# Bosses: a stone golem twice a monster's drawing, the second in crimson; the rings of their slam -
GOLEM = [
    "................................",
    "...........kkkkkkkkkk...........",
    ".........kkggggggggggkk.........",
    "........kggwgggggggGGGgk........",
    ".......kgwggggggggggGGGgk.......",
    ".......kggggGGggggGGgGGGk.......",
    "......kgggkkkkggggkkkkGGGk......",
    "......kggkyyyykggkyyyykGGk......",
    "......kggkyrrykggkyrrykGGk......",
    "......kgggkkkkggggkkkkgGGk......",
    ".......kgggggGGkkGGgggGGk.......",
    "....kkkkkgggkrrrrrrkgggkkkkk....",
    "...kggggGkgggkkkkkkgggkGggggk...",
    "..kgwgggGGkkggggggggkkGGgggGGk..",
    "..kggggGGkggGGggggGGggkGGggGGk..",
    ".kgggggGkgggGGGggGGGgggkGgggGGk.",
    ".kggGGGkggggggGGGGggggggkGGGgGk.",
    ".kgggGkgggyggggGGggggyggGkGggGk.",
    ".kggGGkggggGGggggggGGgggGkGGgGk.",
    ".kGGGkkgggggGGGGGGGGggggGkkGGGk.",
    "..kkkk.kgggggggGGgggggggGk.kkk..",
    "..kYYk.kGGgggggggggggggGGk.kYYk.",
    "..kYyYk.kGGGggggggggggGGk.kYyYk.",
    "...kkk..kkGGGGGGGGGGGGGkk..kkk..",
]
GOLEM_STAND = [
    "........kggggGGk..kggggGGk......",
    "........kgggGGGk..kgggGGGk......",
    ".......kggggGGGk..kggggGGGk.....",
    ".......kkkkkkkkk..kkkkkkkkk.....",
]
GOLEM_A = [
    ".......kggggGGk....kggggGGk.....",
    "......kgggGGGk.....kgggGGGk.....",
    ".....kggggGGGk......kggggGGGk...",
    ".....kkkkkkkkk......kkkkkkkkk...",
]
GOLEM_B = [
    ".........kggggGGk.kggggGGk......",
    ".........kgggGGGkkgggGGGk.......",
    "........kggggGGGkggggGGGk.......",
    "........kkkkkkkkkkkkkkkkk.......",
]

def crimson(rows):
    return [r.replace("g", "r").replace("G", "R").replace("w", "o").replace("y", "c") for r in rows]

monsters += [
    {"name": "monster_Golem", "states": walker(GOLEM + GOLEM_STAND, GOLEM_STAND, GOLEM_A, GOLEM_B, 10)},
    {"name": "monster_CrimsonGolem", "states": walker(crimson(GOLEM + GOLEM_STAND), crimson(GOLEM_STAND), crimson(GOLEM_A),
                                                      crimson(GOLEM_B), 10)},
]
skills += [
    {"name": "field_bossRing", "rows": disc_rows(32, "r", ".", edge=2.0)},
    {"name": "field_bossDisc", "rows": disc_rows(32, "r", "r")},
]

# Particles --------------------------------------------------------------------------------------
SPARK = ["...w...", "..www..", ".wwwww.", "wwwwwww", ".wwwww.", "..www..", "...w..."]
SMOKE = disc_rows(10, "w", "w")
particles = [
    {"name": "field_hit", "rows": SPARK},
    {"name": "field_die", "rows": SMOKE},
    {"name": "field_draw", "rows": SPARK},
    {"name": "field_heartDraw", "rows": [
        ".ww.ww.", "wwwwwww", "wwwwwww", ".wwwww.", "..www..", "...w..."]},
]

# UI ---------------------------------------------------------------------------------------------
def frame_rows(w, h, outline, border, fill, inset=2):
    rows = []
    for y in range(h):
        row = ""
        for x in range(w):
            e = min(x, y, w - 1 - x, h - 1 - y)
            corner = (x in (0, w - 1)) and (y in (0, h - 1))
            if corner: row += "."
            elif e == 0: row += outline
            elif e < inset: row += border
            else: row += fill
        rows.append(row)
    return rows

PAUSE = [
    "................",
    "................",
    "...kkkk..kkkk...",
    "...kwwk..kwwk...",
    "...kwwk..kwwk...",
    "...kwwk..kwwk...",
    "...kwwk..kwwk...",
    "...kwwk..kwwk...",
    "...kwwk..kwwk...",
    "...kwwk..kwwk...",
    "...kwwk..kwwk...",
    "...kwwk..kwwk...",
    "...kwwk..kwwk...",
    "...kkkk..kkkk...",
    "................",
    "................",
]
SKULL_ICON = [
    "................",
    "....kkkkkkkk....",
    "...kwwwwwwwwk...",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwkkkwwkkkwk..",
    "..kwkkkwwkkkwk..",
    "..kwwwwkkwwwwk..",
    "...kwwwwwwwwk...",
    "....kwkwkwkwk...",
    "....kwkwkwkwk...",
    ".....kkkkkkk....",
    "................",
    "................",
    "................",
    "................",
]
# Damage numbers: ten digits of three by five, white with a dark edge, tinted when shown.
DIGIT_GLYPHS = [
    ["###", "#.#", "#.#", "#.#", "###"], [".#.", "##.", ".#.", ".#.", "###"], ["###", "..#", "###", "#..", "###"],
    ["###", "..#", ".##", "..#", "###"], ["#.#", "#.#", "###", "..#", "..#"], ["###", "#..", "###", "..#", "###"],
    ["###", "#..", "###", "#.#", "###"], ["###", "..#", "..#", ".#.", ".#."], ["###", "#.#", "###", "#.#", "###"],
    ["###", "#.#", "###", "..#", "###"],
]

def outlined(glyph):
    h, w = len(glyph) + 2, len(glyph[0]) + 2
    on = lambda x, y: 0 <= y - 1 < len(glyph) and 0 <= x - 1 < len(glyph[0]) and glyph[y - 1][x - 1] == "#"
    return ["".join("w" if on(x, y) else "k" if any(on(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
                    else "." for x in range(w)) for y in range(h)]

# The level-up offer's new draw (two arrows round) and its pass (a double chevron), on the
# shop's rows that buy them.
REROLL_ICON = [
    "................",
    "....kkkkkk.k....",
    "...kcccccckck...",
    "..kcckkkkkccck..",
    ".kcck....kcccck.",
    ".kck....kkkkkkk.",
    ".kck............",
    ".kck............",
    "............kck.",
    "............kck.",
    ".kkkkkkk....kck.",
    ".kcccck....kcck.",
    "..kccckkkkkcck..",
    "...kckcccccck...",
    "....k.kkkkkk....",
    "................",
]
SKIP_ICON = [
    "................",
    "................",
    ".kk.....kk......",
    ".kyk....kyk.....",
    ".kyyk...kyyk....",
    "..kyyk...kyyk...",
    "...kyyk...kyyk..",
    "....kyyk...kyyk.",
    "....kyyk...kyyk.",
    "...kyyk...kyyk..",
    "..kyyk...kyyk...",
    ".kyyk...kyyk....",
    ".kyk....kyk.....",
    ".kk.....kk......",
    "................",
    "................",
]
ui = [
    {"name": "ui_disc", "rows": disc_rows(64, "g", "w", None, 0, 3.0)},
    {"name": "ui_ring", "rows": disc_rows(64, "w", ".", None, 0, 5.0)},
    {"name": "ui_panel", "rows": frame_rows(16, 16, "k", "G", "B", 3)},
    {"name": "ui_card", "rows": frame_rows(24, 32, "k", "y", "P", 3)},
    {"name": "ui_button", "rows": frame_rows(16, 12, "k", "Y", "o", 2)},
    {"name": "ui_bar_back", "rows": frame_rows(16, 6, "k", "k", "G", 1)},
    {"name": "ui_bar_fill", "rows": ["w" * 16] * 4},
    {"name": "ui_pause", "rows": PAUSE},
    {"name": "ui_kills", "rows": SKULL_ICON},
    {"name": "ui_heart", "rows": HEART},
    {"name": "ui_emerald", "rows": EMERALD},
    {"name": "ui_reroll", "rows": REROLL_ICON},
    {"name": "ui_skip", "rows": SKIP_ICON},
] + [{"name": "ui_digit%d" % d, "rows": outlined(g)} for d, g in enumerate(DIGIT_GLYPHS)]

# Map: one 64 pixel tile of grass; the field repeats it --------------------------------------------
def grass_tile():
    rows = []
    for y in range(64):
        row = ""
        for x in range(64):
            h = ((x * 374761393 + y * 668265263) ^ (x * y * 2246822519)) & 0xffffffff
            h = ((h ^ (h >> 13)) * 1274126177 & 0xffffffff) % 100
            c = "T"
            if h < 22: c = "t"
            elif h > 93: c = "u"
            row += c
        rows.append(row)
    # a few drawn tufts and a pebble, so the repeat reads as ground and not as a pattern
    tufts = [(5, 6), (42, 12), (13, 45), (57, 37), (29, 27), (50, 58), (22, 3)]
    for i, (tx, ty) in enumerate(tufts):
        for dx, dy, c in ((0, 0, "u"), (1, -1, "l" if i % 3 == 0 else "u"), (2, 0, "u"), (1, 0, "u")):
            x, y = (tx + dx) % 64, (ty + dy) % 64
            rows[y] = rows[y][:x] + c + rows[y][x + 1:]
    for dx, dy, c in ((0, 0, "d"), (1, 0, "d"), (0, 1, "d"), (1, 1, "N")):
        x, y = 38 + dx, 50 + dy
        rows[y] = rows[y][:x] + c + rows[y][x + 1:]
    return rows

mapart = [{"name": "field_tile", "rows": grass_tile()}]

def write(fname, sprites):
    out = ['{\n  "sprites": [\n']
    parts = []
    for s in sprites:
        lines = ['    {"name": %s' % json.dumps(s["name"])]
        if "pivot" in s: lines[0] += ', "pivot": %s' % json.dumps(s["pivot"])
        if "rows" in s:
            lines[0] += ', "rows": ['
            lines += ['      %s,' % json.dumps(r) for r in s["rows"]]
            lines[-1] = lines[-1].rstrip(",")
            lines.append("    ]}")
        else:
            lines[0] += ', "states": ['
            st = []
            for state in s["states"]:
                sl = ['      {"name": %s, "fps": %s, "frames": [' % (json.dumps(state["name"]), state["fps"])]
                fr = []
                for frame in state["frames"]:
                    fr.append("        [\n" + ",\n".join('          %s' % json.dumps(r) for r in frame) + "\n        ]")
                sl.append(",\n".join(fr))
                sl.append("      ]}")
                st.append("\n".join(sl))
            lines.append(",\n".join(st))
            lines.append("    ]}")
        parts.append("\n".join(lines))
    out.append(",\n".join(parts))
    out.append("\n  ]\n}\n")
    emit(fname, "".join(out))

emit("palette.json", '{\n  "pixelsPerUnit": 16,\n  "colours": {\n' +
     ",\n".join('    %s: %s' % (json.dumps(k), json.dumps(v)) for k, v in PALETTE.items()) + "\n  }\n}\n")
write("heroes.json", heroes)
write("monsters.json", monsters)
write("pickups.json", pickups)
write("skills.json", skills + particles)
write("ui.json", ui)
write("map.json", mapart)
if CHECK:
    for fname in differs:
        print("draw.py --check: %s differs from what the desk draws; run python3 assets/art/draw.py" % fname)
    sys.exit(1 if differs else 0)

# A contact sheet of every drawing and frame, for the docs: python3 draw.py --sheet out.png
import struct, zlib
if "--sheet" in sys.argv:
    out = sys.argv[sys.argv.index("--sheet") + 1]
    scale, pad = 5, 6
    groups = [heroes, monsters, pickups, skills + particles, [s for s in ui if s["name"] not in ("ui_disc", "ui_ring")]]
    rows_of = []
    for g in groups:
        line = []
        for s in g:
            for fr in ([s["rows"]] if "rows" in s else [f for st in s["states"] for f in st["frames"]]):
                line.append(fr)
        rows_of.append(line)
    def rgba(c):
        h = PALETTE[c].lstrip("#")
        a = int(h[6:8], 16) if len(h) == 8 else 255
        return [int(h[i:i + 2], 16) for i in (0, 2, 4)] + [a]
    # lay the frames out left to right, wrapping at a fixed width
    W = 1400
    placed, y = [], pad
    for line in rows_of:
        x, tallest = pad, 0
        for fr in line:
            w, h = len(fr[0]) * scale, len(fr) * scale
            if x + w + pad > W: x, y, tallest = pad, y + tallest + pad, 0
            placed.append((x, y, fr)); x += w + pad; tallest = max(tallest, h)
        y += tallest + pad * 3
    H = y
    bg = (44, 70, 50)
    px = [[list(bg) for _ in range(W)] for _ in range(H)]
    for (ox, oy, fr) in placed:
        for j, r in enumerate(fr):
            for i, c in enumerate(r):
                if c == ".": continue
                col = rgba(c)
                a = col[3] / 255
                for dy in range(scale):
                    for dx in range(scale):
                        p = px[oy + j * scale + dy][ox + i * scale + dx]
                        for k in range(3): p[k] = int(col[k] * a + p[k] * (1 - a))
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in px)
    def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(out, "wb").write(png)
