#!/usr/bin/env bash
# Every text the docs quote in 「」 is one of the program's own: the Japanese read-me byte for byte, the English pages too or as a text the program puts together (a number written in, a part left out with "…").
set -u
root=$1
failed=0 pages=0
while IFS= read -r page; do
  pages=$((pages + 1))
  flag=--composed
  [ "$page" == docs/ja/README-ja.txt ] && flag=
  while IFS= read -r quote; do
    echo "$page: not the program's text: 「$quote」"
    failed=1
  done < <(python3 "$root/tests/release/quoted_texts.py" $flag "$root" <"$root/$page")
done < <(cd "$root" && grep -l "「" README.md docs/*.md docs/*/*.md docs/ja/README-ja.txt 2>/dev/null | sort -u)
# The guide and the Japanese read-me quote the program at least; finding no page is no pass.
[ "$pages" -ge 2 ] || { echo "only $pages pages with quotes found under $root"; failed=1; }
exit $failed
