#!/usr/bin/env bash
# Hostile input of large size: 50 MB of random bytes as FAQ and as configuration, a single line
# of 100 MB (memory near the line's size, time linear in it), a million at signs or scheme
# separators on one line (time linear in their number). Times are compared with a run on a
# tenth of the input in the same test, never with a fixed number of seconds.
source "$(dirname "$0")/lib.sh"

MIB=$((1024 * 1024))

# Random bytes, as FAQ and as configuration.
random_bytes $((50 * MIB)) random-faq >"$scratch/random-faq.txt"
random_bytes $((50 * MIB)) random-config >"$scratch/random.cfg"
printf '%s' "$FAQ_TEXT" >"$scratch/fixture.txt"
# name | configuration | FAQ
# name | configuration | FAQ | the warning expected on standard error (random bytes hold no
# keyword line)
RANDOM_RUNS=(
    "random FAQ, all.cfg|all.cfg|random-faq.txt|"
    "random FAQ, body.cfg|body.cfg|random-faq.txt|"
    "random configuration|random.cfg|fixture.txt|warning: digweave.cfg holds no keyword"
    "random configuration and FAQ|random.cfg|random-faq.txt|warning: digweave.cfg holds no keyword"
)
for row in "${RANDOM_RUNS[@]}"; do
    IFS='|' read -r name config faq warning <<<"$row"
    prepare "$name" "$scratch/$config" "$scratch/$faq"
    timed_run 600 "$DIGWEAVE" faq.txt
    if [ -n "$warning" ]; then
        cmp -s "$scratch/.stderr" <(printf '%s\n' "$warning") ||
            fail "stderr is $(head -c 300 "$scratch/.stderr"), expected '$warning'"
        : >"$scratch/.stderr"
    fi
    expect_converted
    expect_anchored_links "$page"
    echo "measure [$name]: $cpu s of CPU, peak $peak_kib KiB"
done

# The text of a line: SIZE bytes of PIECE repeated, behind PREFIX, with a newline.
make_line() {
    { printf '%s' "$3"; yes "$2" | tr -d '\n' | head -c "$1"; echo; } >"$4"
}

# expect_linear NAME FACTOR SMALL_FAQ BIG_FAQ: the big FAQ holds FACTOR times what the small one
# holds; its run may take up to 3 × FACTOR times the CPU time of the small one (at least
# 0.05 s counted), so that a run that grows with the square of the input fails, and is
# stopped as soon as it is past that. Leaves the big run's page in $page.
expect_linear() {
    local name=$1 factor=$2 small
    prepare "$name, small" "$scratch/body.cfg" "$3"
    timed_run 600 "$DIGWEAVE" faq.txt
    expect_converted
    small=$cpu
    local limit
    limit=$(awk -v t="$small" -v f="$factor" 'BEGIN { b = t < 0.05 ? 0.05 : t; printf "%d", b * f * 3 + 1 }')
    prepare "$name, large" "$scratch/body.cfg" "$4"
    timed_run "$limit" "$DIGWEAVE" faq.txt
    if [ "$status" = 137 ]; then
        fail "$factor times the input took more than $((3 * factor)) times the time: stopped after $limit s"
        return
    fi
    expect_converted
    echo "measure [$name]: small $small s, large $cpu s of CPU" \
        "(ratio $(awk -v a="$cpu" -v b="$small" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')," \
        "input ratio $factor), peak $peak_kib KiB"
}

# expect_memory_near SIZE: the run just made held at most 4 times SIZE plus 32 MiB, where SIZE
# is the longest line it had to hold.
expect_memory_near() {
    if [ "$peak_kib" = unknown ]; then
        note "peak memory not measured: /usr/bin/time is missing"
    elif [ "$SANITIZED" = 1 ]; then
        note "peak memory not checked under the sanitizers ($peak_kib KiB)"
    elif [ "$peak_kib" -gt $((4 * $1 / 1024 + 32 * 1024)) ]; then
        fail "peak memory $peak_kib KiB for a longest line of $(($1 / 1024)) KiB"
    fi
}

# One line of 10 and of 100 MiB: plain letters, and text full of bullets, links and addresses.
make_line $((10 * MIB)) a '' "$scratch/plain-10.txt"
make_line $((100 * MIB)) a '' "$scratch/plain-100.txt"
expect_linear "one plain line of 100 MiB" 10 "$scratch/plain-10.txt" "$scratch/plain-100.txt"
expect_memory_near $((100 * MIB))
# Its links make the line more than twice as long: the page's line is the longest held.
piece='word a.b@example.org http://example.org/path text '
make_line $((10 * MIB)) "$piece" '* ' "$scratch/links-10.txt"
make_line $((100 * MIB)) "$piece" '* ' "$scratch/links-100.txt"
expect_linear "one line of 100 MiB full of links" 10 "$scratch/links-10.txt" "$scratch/links-100.txt"
expect_memory_near "$(stat -c %s "$page")"
# The same text in lines of 51 bytes: memory does not grow with the FAQ.
yes "$piece" | head -c $((100 * MIB)) >"$scratch/lines-100.txt"
prepare "100 MiB of short lines" "$scratch/body.cfg" "$scratch/lines-100.txt"
timed_run 600 "$DIGWEAVE" faq.txt
expect_converted
expect_memory_near 200
echo "measure [100 MiB of short lines]: $cpu s of CPU, peak $peak_kib KiB"
rm -f "$scratch"/plain-* "$scratch"/links-* "$scratch"/lines-*

# A million at signs, scheme separators and candidates on one line, against a hundred thousand.
# piece | what it stresses
PATTERNS=(
    "@|at signs with no address around them"
    "://|one URL of three million bytes"
    "a.b@c.d |a million mail links"
    "x:// |a million URL links"
    "@/|candidates that fail, each resumed behind a slash"
    "a@b.c/x://|mail and URL links in turn"
)
for row in "${PATTERNS[@]}"; do
    IFS='|' read -r piece what <<<"$row"
    make_line $((100000 * ${#piece})) "$piece" '' "$scratch/pattern-small.txt"
    make_line $((1000000 * ${#piece})) "$piece" '' "$scratch/pattern-large.txt"
    expect_linear "$what" 10 "$scratch/pattern-small.txt" "$scratch/pattern-large.txt"
done

# --suggest-config keeps what it judges within bounds: 100 MiB of lines that would each be
# kept, as a header block that does not end, as a contents list, as the subjects of headings
# and as "End Of" lines, take no more memory than a small FAQ.
# A contents list of 1,500,000 lines and its line of 70 hyphens, then messages without end,
# each with an "End Of" line and its stars.
contents_and_headings() {
    awk -v end="$(printf '%070d' 0 | tr 0 -)" 'BEGIN {
        for (i = 0; i < 1500000; i++) print "Question " i "."
        print end
        for (i = 0; ; i++) printf "------------------------------\nSubject: Question %d.\n\nEnd Of it\n*******\n", i
    }'
}
# name | the command that writes the FAQ without end | a piece of the suggestion
SUGGEST_RUNS=(
    "one-byte lines|yes x|# No preamble:"
    "a header block without end|yes 'X-Header: value'|more than a header block may hold: they are text."
    "a contents list and its headings|contents_and_headings|was judged on its first 10000 lines and the first 10000 headings"
)
for row in "${SUGGEST_RUNS[@]}"; do
    IFS='|' read -r name command piece <<<"$row"
    eval "$command" 2>/dev/null | head -c $((100 * MIB)) >"$scratch/suggest.txt"
    prepare "--suggest-config, $name" "$scratch/body.cfg" "$scratch/suggest.txt"
    timed_run 600 "$DIGWEAVE" --suggest-config faq.txt
    expect_status 0
    grep -qF -- "$piece" "$scratch/.stdout" || fail "the suggestion lacks '$piece': $(head -c 600 "$scratch/.stdout")"
    if [ "$peak_kib" = unknown ]; then
        note "peak memory not measured: /usr/bin/time is missing"
    elif [ "$SANITIZED" = 1 ]; then
        note "peak memory not checked under the sanitizers ($peak_kib KiB)"
    elif [ "$peak_kib" -gt $((16 * 1024)) ]; then
        fail "peak memory $peak_kib KiB, more than 16 MiB"
    fi
    echo "measure [--suggest-config, $name]: $cpu s of CPU, peak $peak_kib KiB"
done
rm -f "$scratch/suggest.txt"

finish
