#!/usr/bin/env bash
# Faults of the files a run is given: missing, a directory, read-only, empty, one file in two
# roles, an output directory that cannot be written, an output name that is a directory or a
# link, inputs that cannot be read. Each case runs for both ways of writing the page.
source "$(dirname "$0")/lib.sh"

# The page of the fixture, from a run with nothing in the way.
new_case reference
run_digweave unnamed faq.txt
expect_status 0
cp faq.HTML "$scratch/reference.HTML"

# name | setup, run in the case directory | arguments | message after the banner | status |
# what is left: "unchanged" (nothing below the directory changed), "page" (faq.HTML is the
# fixture's page, nothing else changed) or "frame" (faq.HTML is the page of an empty FAQ)
CASES=(
    "faq missing|rm faq.txt|faq.txt|Error: Unable to open faq.txt|1|unchanged"
    "faq and configuration missing|rm faq.txt digweave.cfg|faq.txt|Error: Unable to open faq.txt|1|unchanged"
    "faq is a directory|mkdir dir.txt|dir.txt|Error: Unable to open dir.txt|1|unchanged"
    "faq is read-only|make_read_only faq.txt >/dev/null|faq.txt||0|page"
    "faq is empty|: >faq.txt|faq.txt||0|frame"
    "faq is named as its output|mv faq.txt faq.HTML|faq.HTML|Error: Unable to open faq.HTML|1|unchanged"
    "output is a link to the faq|rm faq.HTML; ln -s faq.txt faq.HTML|faq.txt|Error: Unable to open faq.HTML|1|unchanged"
    "faq given as a link that is its output|rm faq.HTML; ln -s faq.txt faq.HTML|faq.HTML|Error: Unable to open faq.HTML|1|unchanged"
    "output is a hard link of the faq|rm faq.HTML; ln faq.txt faq.HTML|faq.txt|Error: Unable to open faq.HTML|1|unchanged"
    "faq cannot be read|ln -s /proc/self/mem mem.txt|mem.txt|Error: Unable to read mem.txt|1|unchanged"
    "configuration missing|:|faq.txt none.cfg|Error: Unable to open none.cfg|1|unchanged"
    "default configuration missing|rm digweave.cfg|faq.txt|Error: Unable to open digweave.cfg|1|unchanged"
    "configuration is a directory|mkdir conf.d|faq.txt conf.d|Error: Unable to open conf.d|1|unchanged"
    "configuration is the faq|:|faq.txt faq.txt|Error: Unable to open faq.txt|1|unchanged"
    "configuration is a link to the faq|ln -s faq.txt link.cfg|faq.txt link.cfg|Error: Unable to open link.cfg|1|unchanged"
    "configuration is the output|:|faq.txt faq.HTML|Error: Unable to open faq.HTML|1|unchanged"
    "configuration is the output, not there yet|rm faq.HTML|faq.txt faq.HTML|Error: Unable to open faq.HTML|1|unchanged"
    "configuration is a link to the output|ln -s faq.HTML link.cfg|faq.txt link.cfg|Error: Unable to open link.cfg|1|unchanged"
    "configuration cannot be read|ln -s /proc/self/mem mem.cfg|faq.txt mem.cfg|Error: Unable to read mem.cfg|1|unchanged"
    "output is a directory|rm faq.HTML; mkdir faq.HTML; touch faq.HTML/keep|faq.txt|Error: Unable to open faq.HTML|1|unchanged"
    "output is a link|rm faq.HTML; echo target >target.html; ln -s target.html faq.HTML|faq.txt||0|page"
    "output is a dangling link|rm faq.HTML; ln -s nowhere.html faq.HTML|faq.txt||0|page"
    "output is a link into another directory|rm faq.HTML; mkdir other; echo target >other/t.html; ln -s other/t.html faq.HTML|faq.txt||0|page"
)

# Runs one case in a subshell, so that its directory, umask and modes stay its own.
run_case() {
    local kind=$1 row=$2
    local name setup arguments message expected_status left
    IFS='|' read -r name setup arguments message expected_status left <<<"$row"
    (
        failures=0
        new_case "$kind: $name"
        eval "$setup"
        before=$(disk_state .)
        read -r -a argv <<<"$arguments"
        run_digweave "$kind" "${argv[@]}"
        expect_status "$expected_status"
        expect_stdout "$message"
        expect_no_temp .
        case $left in
            unchanged)
                expect_same_state "$before" .
                ;;
            page | frame)
                expect_whole_page faq.HTML
                if [ "$left" = page ]; then
                    cmp -s faq.HTML "$scratch/reference.HTML" || fail "faq.HTML is not the fixture's page"
                else
                    # Only the frame: the head up to <BODY>, then the page end.
                    [ "$(grep -A1 -x '<BODY>' faq.HTML | tail -1)" = "</BODY>" ] ||
                        fail "the page of an empty FAQ holds more than the frame"
                fi
                local after_rest before_rest
                before_rest=$(grep -v -e ' \./faq\.HTML -> ' -e ' \./faq\.HTML$' <<<"$before")
                after_rest=$(disk_state . | grep -v -e ' \./faq\.HTML -> ' -e ' \./faq\.HTML$')
                [ "$before_rest" = "$after_rest" ] ||
                    fail "files besides the page changed: $(diff <(echo "$before_rest") <(echo "$after_rest"))"
                ;;
        esac
        exit $((failures != 0))
    ) || failures=$((failures + 1))
}

for kind in "${OUTPUT_KINDS[@]}"; do
    for row in "${CASES[@]}"; do
        run_case "$kind" "$row"
    done
done

# An output directory that cannot be written: as root only an immutable directory (or a
# read-only mount) stops the creation of a file, so the case says how it was made.
for kind in "${OUTPUT_KINDS[@]}"; do
    (
        failures=0
        new_case "$kind: output directory not writable"
        mkdir sub
        mv faq.txt faq.HTML sub/
        how=$(make_read_only sub)
        if [ "$how" = "mode only (no effect on root)" ]; then
            note "SKIPPED: neither chattr +i nor a mode makes a directory read-only for root here"
            exit 0
        fi
        before=$(disk_state .)
        run_digweave "$kind" sub/faq.txt
        expect_status 1
        expect_stdout "Error: Unable to open sub/faq.HTML"
        expect_same_state "$before" .
        chattr -i sub 2>/dev/null
        exit $((failures != 0))
    ) || failures=$((failures + 1))
done

# The new page gets the ordinary permissions, 0666 less the umask, both ways.
for kind in "${OUTPUT_KINDS[@]}"; do
    (
        failures=0
        new_case "$kind: permissions of the page"
        umask 027
        run_digweave "$kind" faq.txt
        expect_status 0
        mode=$(stat -c %a faq.HTML)
        [ "$mode" = 640 ] || fail "the page has mode $mode, expected 640 under umask 027"
        exit $((failures != 0))
    ) || failures=$((failures + 1))
done

finish
