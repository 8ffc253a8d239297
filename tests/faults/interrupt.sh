#!/usr/bin/env bash
# A run interrupted by SIGINT, SIGTERM or SIGHUP while it writes a large page ends by that
# signal, leaves no temporary file (the unnamed one vanishes with the process, the named one
# is removed by the program) and leaves the earlier page as it was.
source "$(dirname "$0")/lib.sh"

FAQ_SIZE=$((300 * 1024 * 1024))
yes 'Line of the FAQ; see http://example.org/x and write to a.b@example.org.' |
    head -c "$FAQ_SIZE" >"$scratch/big.txt"
faq_hash=$(sha256sum <"$scratch/big.txt")

# Bytes the process has written so far (0 once it is gone).
written() {
    local key value
    while read -r key value; do
        if [ "$key" = wchar: ]; then
            echo "$value"
            return
        fi
    done <"/proc/$1/io" 2>/dev/null
    echo 0
}

for kind in "${OUTPUT_KINDS[@]}"; do
    for signal in INT TERM HUP; do
        (
            # Job control: a background job keeps the default SIGINT instead of ignoring it.
            set -m
            failures=0
            new_case "$kind: SIG$signal while the page is written"
            rm faq.txt
            ln -s ../big.txt faq.txt
            before=$(disk_state .)
            if [ "$kind" = named ]; then
                LD_PRELOAD=$NO_TMPFILE_LIB "$DIGWEAVE" faq.txt >"$scratch/.stdout" 2>&1 </dev/null &
            else
                "$DIGWEAVE" faq.txt >"$scratch/.stdout" 2>&1 </dev/null &
            fi
            pid=$!
            # Wait until the first megabyte of the page is out, so that the signal meets a run in
            # the middle of its page.
            while kill -0 "$pid" 2>/dev/null && [ "$(written "$pid")" -lt 1048576 ]; do
                :
            done
            temp_seen=$(compgen -G '.digweave-*')
            kill -s "$signal" "$pid" 2>/dev/null
            wait "$pid"
            status=$?
            expected=$((128 + $(kill -l "$signal")))
            if [ "$status" = 0 ]; then
                fail "the run ended before the signal came: the FAQ is too small for this machine"
            elif [ "$status" != "$expected" ]; then
                fail "exit status $status, expected $expected (ended by SIG$signal)"
            fi
            if [ "$kind" = named ] && [ -z "$temp_seen" ]; then
                fail "no named temporary file while the page was written"
            fi
            expect_no_temp .
            expect_same_state "$before" .
            exit $((failures != 0))
        ) || failures=$((failures + 1))
    done
done

case_name="the FAQ"
[ "$(sha256sum <"$scratch/big.txt")" = "$faq_hash" ] || fail "the FAQ changed"
finish
