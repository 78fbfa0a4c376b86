#!/bin/sh
# The program as a player starts it, on a data folder it cannot save to.
#   save_problems_cli.sh KAZEKIRI WORK_FOLDER bad-config|unwritable
# bad-config: a config.json it cannot use stops the game (exit 1) and `save check` too, with the
#             file and the field named; the save file stays as it was.
# unwritable: PDATA.bin is a folder: the game plays on and ends normally (exit 0) and says so
#             once on standard error, without --log.
set -u
bin=$1 work=$2 situation=$3
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work" || fail "cannot make $work"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

case $situation in
bad-config)
  printf 'kept' > "$work/PDATA.bin"
  printf '{"saveKey": 12}' > "$work/config.json"
  out=$("$bin" --headless --fast --frames 30 --data-dir "$work" 2>&1); code=$?
  echo "$out"
  [ $code -eq 1 ] || fail "the game exited with $code, expected 1"
  echo "$out" | grep -q "config.json': \$.saveKey: expected a text of 32 bytes, found a number" || fail "no message naming the file and the field"
  out=$("$bin" save check --data-dir "$work" 2>&1); code=$?
  echo "$out"
  [ $code -eq 1 ] || fail "save check exited with $code, expected 1"
  echo "$out" | grep -q "config.json': \$.saveKey: expected a text of 32 bytes, found a number" || fail "save check does not say the same"
  [ "$(cat "$work/PDATA.bin")" = kept ] || fail "the save file was changed"
  [ "$(ls -A "$work" | wc -l)" -eq 2 ] || fail "files were added: $(ls -A "$work")"
  ;;
unwritable)
  mkdir "$work/PDATA.bin"
  # The title, then a run through to its result screen and the next title.
  out=$("$bin" --headless --fast --autoplay --runs 2 --seed 3 --data-dir "$work" 2>&1); code=$?
  echo "$out"
  [ $code -eq 0 ] || fail "the game exited with $code, expected 0"
  [ "$(echo "$out" | grep -c "^kazekiri: progress is not being saved: ")" -eq 1 ] || fail "not told exactly once"
  echo "$out" | grep -q "'$work/PDATA.bin' is not a file (.*); move it away" || fail "the line does not name the file and what to do"
  [ -d "$work/PDATA.bin" ] && [ -z "$(ls -A "$work/PDATA.bin")" ] || fail "PDATA.bin was replaced"
  ;;
*) fail "unknown situation $situation" ;;
esac
echo "ok"
