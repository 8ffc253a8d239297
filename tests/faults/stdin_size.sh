#!/usr/bin/env bash
# 200 MB of FAQ through a pipe: the copy that lets the passes read it twice is made in large
# blocks, so memory stays flat (at most 8 MiB without LINK_TOC), and nothing of it is left in
# $TMPDIR afterwards.
source "$(dirname "$0")/lib.sh"

case_name="200 MB through a pipe"
export TMPDIR="$scratch/tmp"
mkdir -p "$TMPDIR"
cd "$scratch" || exit 1
measure=()
[ -x /usr/bin/time ] && measure=(/usr/bin/time -f %M -o "$scratch/.peak")
yes 'A line of the FAQ, see http://example.org/x or write to a.b@example.org today.' |
    head -c 200000000 |
    "${measure[@]}" "$DIGWEAVE" -o page.html - body.cfg >"$scratch/.stdout" 2>"$scratch/.stderr"
status=$?
expect_status 0
expect_stdout ""
expect_whole_page page.html
left=$(find "$TMPDIR" -mindepth 1)
[ -z "$left" ] || fail "left in TMPDIR: $left"
if [ ${#measure[@]} = 0 ]; then
    note "peak memory not measured: /usr/bin/time is missing"
elif [ "$SANITIZED" = 1 ]; then
    note "peak memory not checked under the sanitizers ($(cat "$scratch/.peak") KiB)"
else
    peak_kib=$(tail -1 "$scratch/.peak")
    echo "measure [$case_name]: peak $peak_kib KiB"
    [ "$peak_kib" -le $((8 * 1024)) ] || fail "peak memory $peak_kib KiB, more than 8 MiB"
fi
finish
