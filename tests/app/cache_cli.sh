#!/bin/sh
# The disk cache only saves time: three autoplay runs and a minute of the run screen give the same
# trace and the same last frame with the cache cold, warm, damaged, unwritable and switched off.
# usage: cache_cli.sh KAZEKIRI WORK_DIR
set -e
bin=$1 work=$2
rm -rf "$work"
mkdir -p "$work"

# play NAME [FLAGS...]: both sessions, their traces and last frames under $work/NAME.
play() {
  name=$1
  shift
  rm -rf "$work/data"
  "$bin" --headless --fast --autoplay --runs 3 --seed 7 --trace --data-dir "$work/data" \
    --screenshot "$work/$name-autoplay.png" "$@" > "$work/$name-autoplay.txt"
  rm -rf "$work/data"
  "$bin" --headless --fast --scene MainScene --frames 3600 --seed 7 --trace --data-dir "$work/data" \
    --screenshot "$work/$name-run.png" "$@" > "$work/$name-run.txt"
}
same_as_uncached() {
  for part in autoplay run; do
    sed 's/path=[^ ]*/path=X/' "$work/uncached-$part.txt" > "$work/a.txt"
    sed 's/path=[^ ]*/path=X/' "$work/$1-$part.txt" > "$work/b.txt"
    diff "$work/a.txt" "$work/b.txt"
    cmp "$work/uncached-$part.png" "$work/$1-$part.png"
  done
}

export XDG_CACHE_HOME="$work/xdg"
play uncached --no-cache
[ ! -e "$work/xdg" ] || { echo "--no-cache wrote into the cache folder"; exit 1; }
play cold
sprites=$(ls "$work/xdg/kazekiri/sprites" | wc -l)
sounds=$(ls "$work/xdg/kazekiri/sounds" | wc -l)
[ "$sprites" -gt 0 ] && [ "$sounds" -gt 0 ] || { echo "the cold session cached nothing"; exit 1; }
play warm
# Every entry cut short: each is ignored, made again and written whole.
for f in "$work"/xdg/kazekiri/*/*.bin; do head -c 100 "$f" > "$f.cut" && mv "$f.cut" "$f"; done
play damaged
play rebuilt
# A cache folder that cannot be made (its parent is a file): nothing is kept, the game plays on.
touch "$work/not-a-folder"
XDG_CACHE_HOME="$work/not-a-folder" play unwritable
for run in cold warm damaged rebuilt unwritable; do same_as_uncached $run; done
for f in "$work"/xdg/kazekiri/*/*.bin; do [ "$(wc -c < "$f")" -gt 100 ] || { echo "$f was not made again"; exit 1; }; done
echo "same traces and frames: $sprites pictures and $sounds sounds cached"
