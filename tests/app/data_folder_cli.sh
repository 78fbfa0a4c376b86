#!/bin/sh
# The player's data folder without --data-dir: one level, $XDG_DATA_HOME/kazekiri.
#   data_folder_cli.sh KAZEKIRI WORK_FOLDER
# A save of an older build (in kazekiri/kazekiri) is moved up, told on standard error, and reads
# in its new place, but only by a run that gets past its flags; a save already in both places
# keeps both and is told.
set -u
bin=$1 work=$2
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work/xdg" || fail "cannot make $work"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$work/xdg
data=$work/xdg/kazekiri
# A real save, made where the old versions kept it.
"$bin" --headless --fast --frames 30 --data-dir "$data/kazekiri" >/dev/null 2>&1 || fail "cannot make a save"
[ -f "$data/kazekiri/PDATA.bin" ] || fail "no save was made"
cp "$data/kazekiri/PDATA.bin" "$work/original"
# A bad flag or --input script stops the program before it looks at the data folder.
"$bin" --headless --fast --input "$work/no-such-script.txt" >/dev/null 2>&1
[ $? -eq 2 ] || fail "a missing --input script did not exit 2"
"$bin" --headless --fast --seed -1 >/dev/null 2>&1
[ -f "$data/kazekiri/PDATA.bin" ] && [ ! -e "$data/PDATA.bin" ] || fail "a run that stopped at its flags moved the save"
out=$("$bin" save check 2>&1); code=$?
echo "$out"
[ $code -eq 0 ] || fail "save check exited with $code after the move"
echo "$out" | grep -q "moved the data folder $data/kazekiri to $data" || fail "the move was not told"
cmp -s "$data/PDATA.bin" "$work/original" || fail "the moved save differs"
[ ! -e "$data/kazekiri" ] || fail "the old folder is still there: $(ls -A "$data/kazekiri")"
# A game run plays from the new place and leaves no second folder.
"$bin" --headless --fast --frames 30 >/dev/null 2>&1 || fail "the game did not run"
[ ! -e "$data/kazekiri" ] || fail "the game made the old folder again"
# A save in both places: nothing moves, both are kept, and the player is told.
mkdir -p "$data/kazekiri" && cp "$work/original" "$data/kazekiri/PDATA.bin"
out=$("$bin" save check 2>&1); code=$?
echo "$out"
[ $code -eq 0 ] || fail "save check exited with $code with two saves"
echo "$out" | grep -q "PDATA.bin is in both; nothing was moved, both are kept" || fail "keeping both was not told"
[ -f "$data/kazekiri/PDATA.bin" ] && [ -f "$data/PDATA.bin" ] || fail "a save went"
echo "moved and kept as it should"
