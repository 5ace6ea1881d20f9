#!/usr/bin/env bash
# Makes the pictures in docs/screenshots/ from the game's own headless commands: the autoplay
# bot plays Day 1, and Days 19 and 20, while every frame is written; the pictures are the frames
# at set moments, plus a contact sheet of Day 20's run (imagemagick's montage), the showcase,
# and the figure at muscle 0 and at 100.
#   tools/screenshots.sh [FLEXRUN]      FLEXRUN: the game's binary (default build-test/flexrun)
# Runs differ a little from one to the next (the gates drawn, the hearts), so the moments are
# found in each run (see below); look at the pictures after running it.
set -euo pipefail
cd "$(dirname "$0")/.."
FLEXRUN="${1:-build-test/flexrun}"
OUT=docs/screenshots
FPS=60

[ -x "$FLEXRUN" ] || { echo "no game binary at $FLEXRUN (build it: ./run build)" >&2; exit 2; }
command -v montage >/dev/null || { echo "montage not found (apt-get install -y imagemagick)" >&2; exit 2; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# The pictures are made here and replace the README's only once every one of them is made.
STAGE="$WORK/pictures"
mkdir -p "$STAGE"

# The moments, in frames of game time (60 a second) from an anchor found in the run: a title
# screen seen in the frames, or a line the game prints (a gate passed, an obstacle hit, the
# bot's report as it presses CONTINUE, 2.5 s after it took the photo).
second() { awk -v s="$1" -v f="$FPS" 'BEGIN { printf "%d", s * f + (s < 0 ? -0.5 : 0.5) }'; }

frame_file() {  # DIR FRAME
    printf '%s/frame_%06d.png' "$1" "$2"
}

# Whether a frame shows a title screen: its START button is orange where a thumb rests.
is_title() {  # FILE
    local r g b
    read -r r g b < <(convert "$1" -format \
        '%[fx:int(255*p{270,880}.r)] %[fx:int(255*p{270,880}.g)] %[fx:int(255*p{270,880}.b)]' info:)
    [ "$r" -gt 220 ] && [ "$g" -gt 100 ] && [ "$g" -lt 180 ] && [ "$b" -lt 80 ]
}
# The first frame from FROM on that shows a title screen (the bot quits on the frame the last
# day's title opens, so every frame is looked at).
next_title() {  # DIR FROM
    local n="$2"
    while [ -f "$(frame_file "$1" "$n")" ]; do
        is_title "$(frame_file "$1" "$n")" && { echo "$n"; return; }
        n=$((n + 1))
    done
    echo "no title screen after frame $2 in $1" >&2
    exit 1
}

# Plays headless with the bot, writing every frame to DIR; each line the game prints is kept
# in DIR.log with the wall-clock time it came, to be matched with the frames' file times.
play_frames() {  # DATA_DIR DIR [OPTIONS...]
    local data="$1" dir="$2"
    shift 2
    mkdir -p "$dir"
    "$FLEXRUN" play --headless --autoplay --verbose --data-dir "$data" --frames "$dir" "$@" 2>&1 |
        while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "$line"; done >"$dir.log"
    grep -E '^[0-9.]+ Day ' "$dir.log" | cut -d' ' -f2- || true
}
# The frame written when the game printed the Nth line matching PATTERN (nothing if none).
frame_of_line() {  # DIR PATTERN [N]
    local t
    t="$(grep -E "^[0-9.]+ .*$2" "$1.log" | sed -n "${3:-1}p" | cut -d' ' -f1)"
    [ -n "$t" ] || return 0
    stat -c '%.9Y %n' "$1"/frame_*.png | awk -v t="$t" '$1 >= t && !found { print $2; found = 1 }' |
        sed -E 's/.*frame_0*([0-9]+)\.png/\1/'
}

take() {  # DIR ANCHOR_FRAME NAME SECONDS_FROM_ANCHOR
    local file
    file="$(frame_file "$1" "$(($2 + $(second "$4")))")"
    [ -f "$file" ] || { echo "no frame for $3 in $1" >&2; exit 1; }
    cp "$file" "$STAGE/$3.png"
    echo "$OUT/$3.png"
}

play() {  # DATA_DIR [OPTIONS...]: autoplay headless without pictures (two days a run)
    local data="$1"
    shift
    "$FLEXRUN" play --headless --autoplay --data-dir "$data" "$@" 2>/dev/null | grep -E '^Day' || true
}

echo "Day 1, every frame"
play_frames "$WORK/data1" "$WORK/day1" --seconds 20
take "$WORK/day1" 0 title 0.5          # Day 1's title with the day's runner at home
take "$WORK/day1" 0 run 2.6            # 2 s into Day 1 (the bot presses START at 0.6 s)
grep -qE '^[0-9.]+ \[info\] game: GATE ' "$WORK/day1.log" || {
    # A Release build switches its log off once the title is up, so nothing marks the moments.
    echo "no gate passed on Day 1 in the game's log (a Release build logs nothing after the" \
        "title: use ./run build's build/flexrun or build-test/flexrun)" >&2
    exit 1
}
gate="$(frame_of_line "$WORK/day1" 'GATE ')"
take "$WORK/day1" "$gate" gate-pass -0.03
won="$(frame_of_line "$WORK/day1" 'Day 1:')"
[ -n "$won" ] || { echo "Day 1 did not end" >&2; exit 1; }
take "$WORK/day1" "$won" carpet -4.4        # the walk onto the carpet
take "$WORK/day1" "$won" dance -3.8         # the dance under the zoomed camera, gauges filling
take "$WORK/day1" "$won" win-gauges -2.6    # the four gauges stacked
take "$WORK/day1" "$won" photo-hearts -2.1  # the photo with hearts floating up
take "$WORK/day1" "$(next_title "$WORK/day1" "$won")" next-day-title 0.25

echo "playing Days 1 to 18 without pictures"
for _ in $(seq 9); do play "$WORK/data20" >/dev/null; done
# The bot dodges every barrier unless told otherwise: here it runs into the first one ahead
# (Day 19 has one or more, whatever gates are drawn) and dodges the rest.
echo "Days 19 and 20, every frame"
play_frames "$WORK/data20" "$WORK/late" --hit-obstacles 1
hit="$(frame_of_line "$WORK/late" 'HIT OBSTACLE')"
[ -n "$hit" ] || { echo "the bot hit no obstacle on Days 19 and 20" >&2; exit 1; }
take "$WORK/late" "$hit" obstacle-hit 0.05
# The contact sheet: one frame a second from Day 20's title to the end of the run (the bot
# stops as the next day's title opens).
title20="$(next_title "$WORK/late" "$(frame_of_line "$WORK/late" 'Day 19:')")"
sheet=()
for ((n = title20 + FPS / 2; ; n += FPS)); do
    [ -f "$(frame_file "$WORK/late" "$n")" ] || break
    sheet+=("$(frame_file "$WORK/late" "$n")")
done
montage "${sheet[@]}" -tile 9x -geometry 120x213+3+3 -background '#20242c' -quality 85 "$STAGE/day20-sheet.jpg"
echo "$OUT/day20-sheet.jpg"

"$FLEXRUN" showcase --headless --screenshot "$STAGE/showcase.png" --at 2 >/dev/null
echo "$OUT/showcase.png"
# The runner at muscle 0 and at 100 side by side, same pose, one orthographic camera.
"$FLEXRUN" play --headless --preview figure --size 720x640 --screenshot "$STAGE/muscles.png" --at 1 >/dev/null
echo "$OUT/muscles.png"

mkdir -p "$OUT"
cp "$STAGE"/* "$OUT"/
