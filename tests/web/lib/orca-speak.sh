#!/bin/sh
# What speech-dispatcher's generic module runs for each utterance in the
# Orca tests (tests/web/lib/orca.mjs): the text on standard input, the log,
# the language and the voice as arguments. It logs the start, speaks as
# long as espeak-ng would in that language (no sound card: the length of
# the audio it makes), then logs the end. An utterance that Orca cuts off
# is killed before its end, with its process group, so it has none.
log=$1
language=$2
voice=$3
text=$(cat)
now() { date +%s.%N; }
printf 'start\t%s\t%s\t%s\t%s\t%s\n' "$$" "$(now)" "$language" "$voice" "$(printf %s "$text" | tr '\t\n' '  ')" >>"$log"
wave=$(mktemp)
printf %s "$text" | espeak-ng -v "$language" --stdin -w "$wave" 2>/dev/null
# 22050 samples a second of 16 bits, after a 44-byte header.
seconds=$(awk -v bytes="$(stat -c %s "$wave")" 'BEGIN { printf "%.3f", (bytes > 44 ? bytes - 44 : 0) / 44100 }')
rm -f "$wave"
sleep "$seconds"
printf 'end\t%s\t%s\n' "$$" "$(now)" >>"$log"
