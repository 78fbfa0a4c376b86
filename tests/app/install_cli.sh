#!/bin/sh
# The program installed as a user installs it, played from the installed tree alone.
#   install_cli.sh BUILD_FOLDER SOURCE_FOLDER WORK_FOLDER
# Installs into WORK_FOLDER/prefix (the program, its content, the launcher, metadata and icons), then, from another folder and without --content-dir, plays 600
# headless frames from the installed binary: it must find its content in prefix/share/kazekiri,
# and nothing in the binary may point at the checkout's content.
set -u
build=$1 source=$2 work=$3
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$work" && mkdir -p "$work/elsewhere" || fail "cannot make $work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
[ -x "$prefix/bin/kazekiri" ] || fail "no $prefix/bin/kazekiri"
[ -f "$prefix/share/kazekiri/scenes/BootScene.json" ] || fail "no content in $prefix/share/kazekiri"
for f in applications/org.kazekiri.Kazekiri.desktop metainfo/org.kazekiri.Kazekiri.metainfo.xml \
  icons/hicolor/16x16/apps/org.kazekiri.Kazekiri.png icons/hicolor/512x512/apps/org.kazekiri.Kazekiri.png \
  icons/hicolor/scalable/apps/org.kazekiri.Kazekiri.svg; do
  [ -s "$prefix/share/$f" ] || fail "no $prefix/share/$f"
done
if grep -q -a -F "$source/content" "$prefix/bin/kazekiri"; then fail "the binary holds the path $source/content"; fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd "$work/elsewhere" || fail "cannot enter $work/elsewhere"
# Started through PATH, the way a launcher starts it: argv[0] is a bare name.
out=$(PATH="$prefix/bin:$PATH" kazekiri --headless --fast --frames 600 --trace --log --data-dir "$work/data" 2>&1); code=$?
echo "$out" | grep -v '^[0-9]* ' | head -20
[ $code -eq 0 ] || fail "the installed program exited with $code"
echo "$out" | grep -q "content: $prefix/share/kazekiri, " || fail "the content did not come from $prefix/share/kazekiri"
echo "$out" | grep -q '^1 scene_activated name=BootScene' || fail "the boot scene did not start"
# --content-dir still wins over the installed content.
out=$("$prefix/bin/kazekiri" --headless --fast --frames 3 --log --content-dir "$source/content" --data-dir "$work/data" 2>&1) ||
  fail "the installed program with --content-dir: $out"
echo "$out" | grep -q "content: $source/content, " || fail "--content-dir did not win: $out"
"$prefix/bin/kazekiri" --version | grep -q '^kazekiri [0-9]' || fail "--version of the installed program"
# The source's content is not reachable from the installed program even when its build tree is
# beside it: a copy of the binary in an empty folder finds nothing and says so.
mkdir -p "$work/bare" && cp "$prefix/bin/kazekiri" "$work/bare/" || fail "cannot copy the binary"
out=$("$work/bare/kazekiri" --headless --fast --frames 3 --data-dir "$work/data" 2>&1); code=$?
echo "$out"
[ $code -eq 1 ] && echo "$out" | grep -q 'content error: no content folder' || fail "a binary without content did not stop with a content error"
echo "installed and played from $prefix"
