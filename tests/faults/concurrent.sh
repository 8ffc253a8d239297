#!/usr/bin/env bash
# Two runs convert the same FAQ into the same output at the same time: the output is one
# whole page of one of them, never a mixture, and no temporary file is left.
source "$(dirname "$0")/lib.sh"

yes 'Line of the FAQ; see http://example.org/x and write to a.b@example.org.' |
    head -c $((50 * 1024 * 1024)) >"$scratch/big.txt"
# Two configurations whose pages differ in length from the head on, so that a page made of
# pieces of both cannot pass for either.
printf 'FAQ_TITLE\nShort\n' >"$scratch/one.cfg"
printf 'FAQ_TITLE\nA much longer title that moves every later byte of the page\nLINK_URL\n' \
    >"$scratch/two.cfg"

# The page of each configuration, from a run alone.
case_name=reference
mkdir "$scratch/reference"
cd "$scratch/reference" || exit 1
ln -s ../big.txt faq.txt
for config in one two; do
    run_digweave unnamed faq.txt "../$config.cfg"
    expect_status 0
    mv faq.HTML "$scratch/$config.HTML"
done
cmp -s "$scratch/one.HTML" "$scratch/two.HTML" && fail "the two configurations give the same page"

for kind in "${OUTPUT_KINDS[@]}"; do
    for round in 1 2 3; do
        for configs in "one one" "one two"; do
            (
                failures=0
                new_case "$kind: two runs at once, configurations $configs, round $round"
                rm faq.txt
                ln -s ../big.txt faq.txt
                read -r first second <<<"$configs"
                preload=
                [ "$kind" = named ] && preload=$NO_TMPFILE_LIB
                program=$(program_for "$kind")
                LD_PRELOAD=$preload "$program" faq.txt "../$first.cfg" >"$scratch/.one" 2>&1 </dev/null &
                pid_one=$!
                LD_PRELOAD=$preload "$program" faq.txt "../$second.cfg" >"$scratch/.two" 2>&1 </dev/null &
                pid_two=$!
                wait "$pid_one" || fail "the first run ended with status $?"
                wait "$pid_two" || fail "the second run ended with status $?"
                if ! cmp -s faq.HTML "../$first.HTML" && ! cmp -s faq.HTML "../$second.HTML"; then
                    fail "faq.HTML is the page of neither run ($(stat -c %s faq.HTML) bytes)"
                fi
                expect_no_temp .
                exit $((failures != 0))
            ) || failures=$((failures + 1))
        done
    done
done

finish
