#!/usr/bin/env bash
# A run ended by a signal while it writes a large page ends by that signal, leaves no
# temporary file (the unnamed one vanishes with the process, the named one is removed by the
# program) and leaves the earlier page as it was: each signal that ends a process by default
# and can be caught, but for those of a fault in the program (SIGSEGV and the like). A signal
# that the caller ignores stays ignored.
source "$(dirname "$0")/lib.sh"

# The signal that ends the run | a signal sent before it, which the caller ignores (the run
# must go on through it)
CASES=(INT TERM HUP QUIT PIPE ALRM USR1 USR2 XCPU XFSZ VTALRM PROF IO PWR STKFLT RTMIN RTMAX
    "TERM|USR1" "TERM|PIPE")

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

# Waits while process PID runs and has written fewer than BYTES.
wait_for_bytes() {
    while kill -0 "$1" 2>/dev/null && [ "$(written "$1")" -lt "$2" ]; do
        :
    done
}

for kind in "${OUTPUT_KINDS[@]}"; do
    for row in "${CASES[@]}"; do
        IFS='|' read -r signal ignored <<<"$row"
        (
            # Job control: a background job keeps the default SIGINT instead of ignoring it.
            set -m
            # SIGQUIT, SIGXCPU and SIGXFSZ would leave a core file in the case's directory.
            ulimit -c 0
            failures=0
            new_case "$kind: SIG$signal${ignored:+ after SIG$ignored, ignored,} while the page is written"
            rm faq.txt
            ln -s ../big.txt faq.txt
            before=$(disk_state .)
            [ -n "$ignored" ] && trap '' "$ignored"
            if [ "$kind" = named ]; then
                LD_PRELOAD=$NO_TMPFILE_LIB "$DIGWEAVE_PRELOADABLE" faq.txt >"$scratch/.stdout" 2>&1 </dev/null &
            else
                "$DIGWEAVE" faq.txt >"$scratch/.stdout" 2>&1 </dev/null &
            fi
            pid=$!
            # Wait until the first megabyte of the page is out, so that the signal meets a run in
            # the middle of its page.
            wait_for_bytes "$pid" 1048576
            temp_seen=$(compgen -G '.digweave-*')
            if [ -n "$ignored" ]; then
                kill -s "$ignored" "$pid" 2>/dev/null
                wait_for_bytes "$pid" $((2 * 1048576))
            fi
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
