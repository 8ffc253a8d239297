#!/usr/bin/env bash
# The disk fills up while the page is written: a file-size limit (SIGXFSZ ignored, so that the
# write fails with EFBIG), and, where one can be mounted, a small tmpfs (ENOSPC). The run must
# say "Error: Unable to write faq.HTML", end with status 1 and leave the earlier page as it was.
# With SIGXFSZ at its default the limit ends the run by that signal instead, and the earlier
# page is left as it was just the same.
source "$(dirname "$0")/lib.sh"

# A FAQ of about SIZE bytes: numbered lines of text with links.
make_faq() {
    local size=$1
    yes 'Line of the FAQ; see http://example.org/x and write to a.b@example.org.' |
        head -c "$size" >"$2"
}

# Checks what a run that hit a full disk printed and left; run in the case directory.
expect_write_failure() {
    local before=$1
    expect_status 1
    expect_stdout "Error: Unable to write faq.HTML"
    expect_no_temp .
    expect_same_state "$before" .
}

if [ "${3:-}" = --inside-tmpfs ]; then
    # Run by the tmpfs case below in a mount namespace of its own, which takes the mount
    # with it when it ends.
    kind=$4
    dir=$5
    case_name="$kind: tmpfs full"
    mount_small_tmpfs "$dir"
    cd "$dir" || exit 1
    make_faq $((2 * 1024 * 1024)) ../big.txt
    ln -s ../big.txt faq.txt
    printf '%s' "$CONFIG_TEXT" >digweave.cfg
    printf '%s' "$EARLIER_PAGE" >faq.HTML
    before=$(disk_state .)
    used_before=$(df --output=used . | tail -1)
    run_digweave "$kind" faq.txt
    expect_write_failure "$before"
    used_after=$(df --output=used . | tail -1)
    [ "$used_before" = "$used_after" ] ||
        fail "the file system holds $used_after KiB after the run, $used_before before"
    exit $((failures != 0))
fi

# A limit of 64 KiB: a page that fails at its final flush (smaller than the write buffer) and
# one that fails in the middle of the run.
for kind in "${OUTPUT_KINDS[@]}"; do
    for xfsz in ignored default; do
        for size in 100000 3000000; do
            (
                failures=0
                new_case "$kind: file-size limit, SIGXFSZ $xfsz, FAQ of $size bytes"
                make_faq "$size" faq.txt
                before=$(disk_state .)
                (
                    if [ "$xfsz" = ignored ]; then
                        trap '' XFSZ
                    else
                        trap - XFSZ
                    fi
                    ulimit -f 64
                    ulimit -c 0
                    if [ "$kind" = named ]; then
                        export LD_PRELOAD=$NO_TMPFILE_LIB
                    fi
                    exec "$(program_for "$kind")" faq.txt >"$scratch/.stdout" 2>"$scratch/.stderr" </dev/null
                )
                status=$?
                if [ "$xfsz" = ignored ]; then
                    expect_write_failure "$before"
                else
                    expect_status $((128 + $(kill -l XFSZ)))
                    expect_no_temp .
                    expect_same_state "$before" .
                fi
                exit $((failures != 0))
            ) || failures=$((failures + 1))
        done
    done
done

# A full tmpfs, where this test may mount one.
in_private_tmpfs "tmpfs full" "$0"

finish
