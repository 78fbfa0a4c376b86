#!/bin/sh
# A session played from a script and recorded, then played from the recording: the same game,
# line for line of the trace (the input lines name lines of their own file and are left out) and
# pixel for pixel of the last frame.
# usage: input_replay_cli.sh KAZEKIRI SCRIPT WORK_DIR
set -e
bin=$1 script=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
"$bin" --headless --fast --seed 9 --data-dir "$work/data" --input "$script" --record "$work/recorded.txt" --trace \
  --screenshot "$work/last.png" > "$work/first.txt"
mv "$work/last.png" "$work/first.png"
rm -rf "$work/data"
"$bin" --headless --fast --seed 9 --data-dir "$work/data" --input "$work/recorded.txt" --trace \
  --screenshot "$work/last.png" > "$work/again.txt"
grep -v '^[0-9]* input ' "$work/first.txt" > "$work/first.game"
grep -v '^[0-9]* input ' "$work/again.txt" > "$work/again.game"
cat "$work/recorded.txt"
diff "$work/first.game" "$work/again.game"
cmp "$work/first.png" "$work/last.png"
# The session did what it was written to do: a run started, paused and resumed.
grep -q ' status from=PAUSE to=RUN' "$work/first.game"
grep -q '^900 exit code=0' "$work/again.game"
echo "same trace: $(wc -l < "$work/first.game") lines"
