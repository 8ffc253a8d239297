#!/usr/bin/env bash
# A link to a folder of the output's path, changed to another folder while the run holds its
# temporary page: the page is made, named and renamed in the folder the run started with, or the
# run fails, and no temporary file is left in either folder, whichever way the run ends. The run
# waits on its configuration, a FIFO, while the link is changed, so that the change always comes
# while the temporary page exists.
source "$(dirname "$0")/lib.sh"

# The page of the case that fails to write it is larger than this limit (KiB).
WRITE_LIMIT_KIB=64

# Succeeds once process PID holds a file inside folder DIR (its temporary page, named or not);
# fails when the process ends first or after 10 s.
wait_for_file_in() {
    local pid=$1 dir=$2 fd target
    for _ in $(seq 1000); do
        for fd in /proc/"$pid"/fd/*; do
            target=$(readlink "$fd" 2>/dev/null) || continue
            [[ $target == "$dir"/* ]] && return 0
        done
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.01
    done
    return 1
}

# How the run goes on after the link is changed | its exit status | what it prints (-q)
CASES=(
    "its configuration comes|0|"
    "SIGTERM ends it|143|"
    "its page outgrows the file-size limit|1|Error: Unable to write folder/page.html"
)

for kind in "${OUTPUT_KINDS[@]}"; do
    for row in "${CASES[@]}"; do
        IFS='|' read -r ending expected_status message <<<"$row"
        (
            failures=0
            new_case "$kind: the output's folder link changed, then $ending"
            for ((i = 0; i < 2000; i++)); do printf '%s' "$FAQ_TEXT"; done >faq.txt
            mkdir first second
            printf '%s' "$EARLIER_PAGE" >first/page.html
            printf '%s' "$EARLIER_PAGE" >second/page.html
            ln -s first folder
            mkfifo config.fifo
            first=$(realpath first)
            before_first=$(disk_state first)
            before_second=$(disk_state second)
            program=$(program_for "$kind")
            preload=
            [ "$kind" = named ] && preload=$NO_TMPFILE_LIB
            (
                if [ "$expected_status" = 1 ]; then
                    ulimit -f "$WRITE_LIMIT_KIB"
                    trap '' XFSZ
                fi
                LD_PRELOAD=$preload exec "$program" -q -o folder/page.html faq.txt config.fifo
            ) >"$scratch/.stdout" 2>"$scratch/.stderr" </dev/null &
            pid=$!
            if ! wait_for_file_in "$pid" "$first"; then
                fail "the run never held a file in the folder that the link named first"
                kill -KILL "$pid" 2>/dev/null
            fi
            ln -sfn second folder
            if [ "$expected_status" = 143 ]; then
                kill -TERM "$pid"
            else
                timeout 10 sh -c 'cat digweave.cfg >config.fifo'
            fi
            wait "$pid"
            status=$?
            expect_status "$expected_status"
            [ "$(cat "$scratch/.stdout")" = "$message" ] ||
                fail "standard output is '$(head -c 300 "$scratch/.stdout")', expected '$message'"
            expect_no_temp first
            expect_no_temp second
            expect_same_state "$before_second" second
            if [ "$expected_status" = 0 ]; then
                expect_whole_page first/page.html
                [ "$(ls -A first)" = page.html ] ||
                    fail "the first folder holds $(ls -A first | tr '\n' ' ')"
            else
                expect_same_state "$before_first" first
            fi
            exit $((failures != 0))
        ) || failures=$((failures + 1))
    done
done

finish
