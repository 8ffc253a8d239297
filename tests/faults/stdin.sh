#!/usr/bin/env bash
# A FAQ that cannot be read twice: "-" (standard input) from a pipe or from nothing, a FIFO,
# /dev/stdin and a process substitution. Each is copied into an unnamed temporary file in
# $TMPDIR first, which nothing outlives: not a run that ends well, not a full disk, not a kill.
# The page is the one the same FAQ gives from a file; without -o it goes to standard output.
# A page stream that is the FAQ's own pipe or FIFO is refused before the FAQ is read.
self=$(realpath "$0")
source "$(dirname "$0")/lib.sh"

# A private $TMPDIR for each case, so that whatever a run leaves there shows.
fresh_tmpdir() {
    export TMPDIR="$scratch/tmp-$1"
    rm -rf "$TMPDIR"
    mkdir -p "$TMPDIR"
}

expect_empty_tmpdir() {
    local left
    left=$(find "$TMPDIR" -mindepth 1)
    [ -z "$left" ] || fail "left in TMPDIR: $left"
}

# The page of faq.txt read as a file, as it would name a FAQ read as NAME written to OUT.
reference_page() {
    "$DIGWEAVE" -q -o "$scratch/.reference" faq.txt digweave.cfg </dev/null >/dev/null 2>&1 ||
        fail "the reference run failed"
    sed -e "s|^<!-- Original file: faq.txt -->\$|<!-- Original file: $1 -->|" \
        -e "s|^<!-- HTML version : $scratch/.reference -->\$|<!-- HTML version : $2 -->|" \
        "$scratch/.reference"
}

expect_page() {
    if ! cmp -s "$1" <(reference_page "$2" "$3"); then
        fail "the page $1 differs from the file's: $(diff <(reference_page "$2" "$3") "$1" | head -10)"
    fi
}

# A copy that fills its file system: "Unable to read", status 1, nothing left, no page.
if [ "${3:-}" = --inside-tmpfs ]; then
    kind=$4
    dir=$5
    case_name="$kind: TMPDIR full"
    mount_small_tmpfs "$dir"
    cd "$scratch" || exit 1
    mkdir -p "full-$kind" && cd "full-$kind" || exit 1
    printf '%s' "$CONFIG_TEXT" >digweave.cfg
    before=$(disk_state .)
    program=("$DIGWEAVE")
    [ "$kind" = named ] && program=(env "LD_PRELOAD=$NO_TMPFILE_LIB" "$DIGWEAVE_PRELOADABLE")
    yes 'Line of the FAQ, and more of it.' | head -c 2000000 |
        TMPDIR=$dir "${program[@]}" -o out.html - digweave.cfg >"$scratch/.stdout" \
            2>"$scratch/.stderr"
    status=$?
    expect_status 1
    expect_stdout "Error: Unable to read -"
    expect_same_state "$before" .
    left=$(find "$dir" -mindepth 1)
    [ -z "$left" ] || fail "left in the full TMPDIR: $left"
    [ "$(df --output=used "$dir" | tail -1)" -le 4 ] || fail "the full TMPDIR still holds data"
    exit $((failures != 0))
fi
for kind in "${OUTPUT_KINDS[@]}"; do
    program=("$DIGWEAVE")
    [ "$kind" = named ] && program=(env "LD_PRELOAD=$NO_TMPFILE_LIB" "$DIGWEAVE_PRELOADABLE")

    # "-" without -o: the page on standard output, no banner, nothing on standard error.
    new_case "$kind: - from a pipe, page to standard output"
    fresh_tmpdir "$kind-pipe"
    before=$(disk_state .)
    cat faq.txt | "${program[@]}" - digweave.cfg >"$scratch/.page" 2>"$scratch/.stderr"
    status=$?
    expect_status 0
    expect_page "$scratch/.page" - -
    [ -s "$scratch/.stderr" ] && fail "stderr: $(head -c 300 "$scratch/.stderr")"
    expect_same_state "$before" .
    expect_empty_tmpdir

    # "-" with -o: the page in the file, the banner on standard output.
    new_case "$kind: - from a pipe with -o"
    fresh_tmpdir "$kind-pipe-o"
    cat faq.txt | "${program[@]}" -o out.html - digweave.cfg >"$scratch/.stdout" \
        2>"$scratch/.stderr"
    status=$?
    expect_status 0
    expect_stdout ""
    expect_page out.html - out.html
    expect_no_temp .
    expect_empty_tmpdir

    # The suggestion from a pipe is the one from the file, and its copy leaves nothing.
    new_case "$kind: --suggest-config -"
    fresh_tmpdir "$kind-suggest"
    before=$(disk_state .)
    cat faq.txt | "${program[@]}" --suggest-config - >"$scratch/.suggested" \
        2>"$scratch/.stderr"
    status=$?
    expect_status 0
    "$DIGWEAVE" --suggest-config faq.txt >"$scratch/.from-file" 2>/dev/null
    sed -i '1s/for faq.txt /for - /' "$scratch/.from-file"
    cmp -s "$scratch/.suggested" "$scratch/.from-file" ||
        fail "the suggestion from a pipe differs: $(diff "$scratch/.from-file" "$scratch/.suggested" | head -5)"
    expect_same_state "$before" .
    expect_empty_tmpdir

    # A posting's first line at the end of what one read of the pipe gave: the lines after it
    # are read again, from the copy.
    new_case "$kind: --suggest-config - with a posting at the end of a read"
    fresh_tmpdir "$kind-suggest-postings"
    {
        printf 'Newsgroups: comp.example\nSubject: Parts (1/2)\nFrom: k@example.org\n\n'
        printf 'Archive-name: parts/part1\n\n'
        yes 'Text of the first posting.' | head -n 3000
        printf '\nNewsgroups: comp.example\n'
    } >"$scratch/.first-read"
    printf 'Subject: Parts (2/2)\nFrom: k@example.org\n\nArchive-name: parts/part2\n\nMore.\n' \
        >"$scratch/.second-read"
    { cat "$scratch/.first-read"; sleep 0.5; cat "$scratch/.second-read"; } |
        "${program[@]}" --suggest-config - >"$scratch/.suggested" 2>"$scratch/.stderr"
    status=$?
    expect_status 0
    cat "$scratch/.first-read" "$scratch/.second-read" >"$scratch/.parts.txt"
    "$DIGWEAVE" --suggest-config "$scratch/.parts.txt" 2>/dev/null |
        sed "1s|for $scratch/.parts.txt |for - |" >"$scratch/.from-file"
    cmp -s "$scratch/.suggested" "$scratch/.from-file" ||
        fail "the suggestion from a pipe differs: $(diff "$scratch/.from-file" "$scratch/.suggested" | head -5)"
    grep -qx JOINED_POSTINGS "$scratch/.suggested" || fail "no JOINED_POSTINGS: $(head -c 600 "$scratch/.suggested")"
    expect_empty_tmpdir

    # Names that stand for a pipe.
    new_case "$kind: a FIFO"
    fresh_tmpdir "$kind-fifo"
    mkfifo fifo
    cat faq.txt >fifo &
    "${program[@]}" -q -o out.html fifo digweave.cfg >"$scratch/.stdout" 2>&1
    status=$?
    wait
    expect_status 0
    expect_page out.html fifo out.html
    expect_empty_tmpdir

    new_case "$kind: /dev/stdin from a pipe"
    fresh_tmpdir "$kind-dev-stdin"
    cat faq.txt | "${program[@]}" -q -o out.html /dev/stdin digweave.cfg \
        >"$scratch/.stdout" 2>&1
    status=$?
    expect_status 0
    expect_page out.html /dev/stdin out.html
    expect_empty_tmpdir

    new_case "$kind: a process substitution"
    fresh_tmpdir "$kind-substitution"
    "${program[@]}" -q -o out.html <(cat faq.txt) digweave.cfg >"$scratch/.page" 2>&1
    status=$?
    expect_status 0
    name=$(sed -n 's/^<!-- Original file: \(.*\) -->$/\1/p' out.html)
    case $name in /dev/fd/*|/proc/self/fd/*) ;; *) fail "the page names its FAQ '$name'" ;; esac
    expect_page out.html "$name" out.html
    expect_empty_tmpdir

    # Standard input halfway through a file: the FAQ is what is left of it.
    new_case "$kind: - from a file already half read"
    fresh_tmpdir "$kind-half-read"
    { printf 'skipped line\n'; cat faq.txt; } >both.txt
    { read -r _; "${program[@]}" -o out.html - digweave.cfg; } <both.txt \
        >"$scratch/.stdout" 2>"$scratch/.stderr"
    status=$?
    expect_status 0
    expect_page out.html - out.html
    expect_empty_tmpdir

    # Nothing at all: an empty FAQ.
    for source in /dev/null pipe; do
        new_case "$kind: an empty standard input ($source)"
        fresh_tmpdir "$kind-empty-$source"
        : >empty.txt
        if [ $source = pipe ]; then
            : | "${program[@]}" - digweave.cfg >"$scratch/.page" 2>"$scratch/.stderr"
        else
            "${program[@]}" - digweave.cfg </dev/null >"$scratch/.page" 2>"$scratch/.stderr"
        fi
        status=$?
        expect_status 0
        cp empty.txt faq.txt
        expect_page "$scratch/.page" - -
        expect_empty_tmpdir
    done

    # "./-" is a file of that name, not standard input.
    new_case "$kind: ./- names a file"
    fresh_tmpdir "$kind-dot-slash"
    cp faq.txt ./-
    printf 'not the FAQ\n' | "${program[@]}" -q -o out.html ./- digweave.cfg \
        >"$scratch/.stdout" 2>&1
    status=$?
    expect_status 0
    expect_page out.html ./- out.html
    expect_empty_tmpdir

    # A page stream that is the FAQ's own pipe is refused before a byte of the FAQ is read: what
    # the writer sent is still in the pipe for the next reader, nothing is copied, nothing made.
    for name in /dev/stdin /proc/self/fd/0 /dev/fd/0; do
        new_case "$kind: -o $name, the FAQ's own pipe"
        fresh_tmpdir "$kind-own-pipe${name//\//-}"
        before=$(disk_state .)
        cat faq.txt | {
            timeout 10 "${program[@]}" -o "$name" - digweave.cfg >"$scratch/.stdout" \
                2>"$scratch/.stderr"
            echo $? >"$scratch/.status"
            cat >"$scratch/.rest"
        }
        status=$(cat "$scratch/.status")
        expect_status 1
        expect_stdout "Error: Unable to open $name"
        cmp -s "$scratch/.rest" faq.txt ||
            fail "the pipe held '$(head -c 200 "$scratch/.rest")' afterwards, not the FAQ"
        expect_same_state "$before" .
        expect_empty_tmpdir
    done

    new_case "$kind: a FIFO as the FAQ and as -o"
    fresh_tmpdir "$kind-fifo-both"
    mkfifo fifo
    before=$(disk_state .)
    timeout 10 sh -c 'cat faq.txt >fifo' 2>/dev/null &
    writer=$!
    timeout 10 "${program[@]}" -o fifo fifo digweave.cfg >"$scratch/.stdout" 2>"$scratch/.stderr"
    status=$?
    kill "$writer" 2>/dev/null
    wait "$writer" 2>/dev/null
    expect_status 1
    expect_stdout "Error: Unable to open fifo"
    expect_same_state "$before" .
    expect_empty_tmpdir

    # Standard output that is the FAQ's FIFO, opened for reading and writing: the copy would
    # wait for an end that the run itself holds off.
    new_case "$kind: the page on standard output, the FAQ's own FIFO"
    fresh_tmpdir "$kind-fifo-stdout"
    mkfifo fifo
    timeout 10 "${program[@]}" - digweave.cfg <>fifo >&0 2>"$scratch/.stderr"
    status=$?
    expect_status 1
    [ "$(cat "$scratch/.stderr")" = "Error: Unable to open -" ] ||
        fail "stderr is '$(head -c 300 "$scratch/.stderr")', expected 'Error: Unable to open -'"
    expect_empty_tmpdir

    # Killed while it copies a pipe: nothing in TMPDIR (the copy is unnamed or unlinked).
    new_case "$kind: killed while it copies"
    fresh_tmpdir "$kind-killed"
    mkfifo hold
    { cat faq.txt; cat hold >/dev/null; } | "${program[@]}" - digweave.cfg \
        >/dev/null 2>&1 &
    runner=$!
    sleep 0.5
    kill -KILL "$runner"
    # Let the writer end before the job is waited for.
    : >hold
    wait "$runner" 2>/dev/null
    expect_empty_tmpdir
done

# A signal that comes right after a named temporary file is made (no_tmpfile raises it there)
# ends the run by that signal, and the file is gone: the spool file of standard input, which is
# unlinked before the signal is let through, and the page's, which the signal handler removes.
# name | the FAQ the run reads
SIGNAL_CASES=("the spool file of standard input|-" "the page's temporary file|faq.txt")
for row in "${SIGNAL_CASES[@]}"; do
    IFS='|' read -r name faq <<<"$row"
    new_case "named: SIGTERM right after $name is made"
    fresh_tmpdir "signal-$faq"
    before=$(disk_state .)
    cat faq.txt | NO_TMPFILE_SIGNAL=15 LD_PRELOAD=$NO_TMPFILE_LIB "$DIGWEAVE_PRELOADABLE" \
        -o out.html "$faq" digweave.cfg >"$scratch/.stdout" 2>"$scratch/.stderr"
    status=${PIPESTATUS[1]}
    expect_status 143
    expect_same_state "$before" .
    expect_empty_tmpdir
done

in_private_tmpfs "TMPDIR full" "$self"

finish
