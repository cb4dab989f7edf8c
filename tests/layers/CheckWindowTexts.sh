#!/usr/bin/env bash
# Fails when a window's source file holds user-visible text of its own: a string literal with
# non-ASCII characters, or bytes written as escapes above 0x7F (GBK in hex). The windows take
# their texts from res/ (Strings.cpp) and the cores' text tables.
#   tests/layers/CheckWindowTexts.sh <source tree>
set -euo pipefail
root="$1"
# The folders of windows whose texts are all in res/ or their cores' text tables (the cores
# themselves hold those tables, so they are not checked).
folders=(platform qa shell irc)
found=0
for folder in "${folders[@]}"; do
  for file in "$root/$folder"/*.cpp "$root/$folder"/*.h; do
    [ -e "$file" ] || continue
    # A literal before any "//" on its line: comments may quote the texts they mean.
    if grep -nP '^(?:(?!//)[^"])*(?:"[^"]*"(?:(?!//)[^"])*)*"[^"]*([^\x00-\x7F]|\\x[89A-Fa-f][0-9A-Fa-f])' \
      "$file"; then
      echo "  in ${file#"$root"/}: a text of its own; it belongs in res/Strings.cpp or a core's text table" >&2
      found=1
    fi
  done
done
if [ "$found" -ne 0 ]; then
  exit 1
fi
echo "window texts: all in res/"
