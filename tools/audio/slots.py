"""Every clip the game's SoundManager plays, in declaration order, with the
file it lives in, the lengths it must keep and where the game plays it.
Standard library only: the asset check imports this too."""

MUSIC_SECONDS = (30.0, 90.0)
JINGLE_SECONDS = (7.5, 9.0)     # the level-up jingle also carries the tutorial's prologue
EFFECT_SECONDS = (0.05, 5.0)

# (slot, folder, where it plays)
MUSIC = [
    ("BGM_title", "bgm", "the title screen"),
    ("BGM_main", "bgm", "the room (Main), all the time the player is there"),
    ("BGM_god", "bgm", "the shop; the ending's coins and transformation; the tutorial after the god arrives"),
    ("BGM_zukan", "bgm", "the picture book; the tutorial proper; the ending's PlayOriginal"),
    ("BGM_orgel", "bgm", "the ending's PlayOrgel"),
    ("BGM_ending", "bgm", "the ending's parade of every wumble (80 s) and the credits"),
]

EFFECTS = [
    ("SE_camera", "se", "not played by the game (kept for the slot)"),
    ("SE_coin", "se", "level-up panel closes; shop exchange; video reward; the ending's coin"),
    ("SE_delete1", "se", "a wumble is sprayed away (one of three at random); tutorial deletions"),
    ("SE_delete2", "se", "a wumble is sprayed away (one of three); the tutorial shows the spray"),
    ("SE_delete3", "se", "a wumble is sprayed away (one of three)"),
    ("SE_duck0", "se", "a tapped wumble's cry (one of five); an item that cannot be used yet"),
    ("SE_duck1", "se", "a tapped wumble's cry; the effect-volume slider's sample; tutorial taps"),
    ("SE_duck2", "se", "a tapped wumble's cry"),
    ("SE_duck3", "se", "a tapped wumble's cry; the title screen is tapped"),
    ("SE_duck4", "se", "a tapped wumble's cry; a sleeping wumble is tapped; the movie window closes; tutorial taps"),
    ("SE_get", "se", "food is picked up"),
    ("SE_god", "se", "the rainbow magic; the god appears in the tutorial (god music follows 3 s later)"),
    ("SE_hit_wall", "se", "the view bumps into the room (with a short vibration)"),
    ("SE_horror", "se", "the tutorial's spooky moment"),
    ("SE_level_up", "se", "the compass (normal or gold) is used"),
    ("SE_levelup", "se", "the level-up jingle on the stoppable source; the tutorial's prologue (8.8 s)"),
    ("SE_light", "se", "the room light comes on at night; the tutorial lights the room"),
    ("SE_chips", "se", "the tutorial's crisps"),
    ("SE_sendMessage", "se", "text advances; scene change; item window opens; shop item selected; each heart swiped"),
    ("SE_spray", "se", "the spray hits a wumble or the god"),
    ("SE_spring1", "se", "not played by the game (kept for the slot)"),
    ("SE_spring2", "se", "not played by the game (kept for the slot)"),
    ("SE_spring3", "se", "not played by the game (kept for the slot)"),
    ("SE_spring4", "se", "not played by the game (kept for the slot)"),
    ("SE_spring5", "se", "the comic spring of the ending and of the tutorial"),
    ("SE_switch", "se", "the room's light switch; the shop's and the picture book's tabs"),
    ("SE_twinkle", "se", "touching the god; the true ending's rainbow"),
]

ALL = MUSIC + EFFECTS


def bounds(slot):
    """Allowed length of a slot's clip in seconds (min, max)."""
    if slot.startswith("BGM_"):
        return MUSIC_SECONDS
    if slot == "SE_levelup":
        return JINGLE_SECONDS
    return EFFECT_SECONDS


def path(slot):
    """The clip's path under assets/audio/."""
    folder = "bgm" if slot.startswith("BGM_") else "se"
    return f"{folder}/{slot}.ogg"
