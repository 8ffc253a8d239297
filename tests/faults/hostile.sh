#!/usr/bin/env bash
# Hostile input of moderate size: NUL bytes, CR without LF, a FAQ of separators only, a digest
# of 100,000 subjects. Each run ends with status 0 and a whole page.
source "$(dirname "$0")/lib.sh"

# NUL is an ordinary byte: it stays in its line and reaches the page, in the FAQ and in a
# configuration value.
printf 'before\0after\n* bullet\0line a.b@example.org\0x\nhttp://example.org/\0tail\n\0\n' \
    >"$scratch/nul.txt"
# With every block declared, the lines stand behind two header blocks, in the preamble.
{ printf 'From: a\0b@example.org\n\nArchive-name: nul\n\n'; cat "$scratch/nul.txt"; } >"$scratch/nul-all.txt"
cp "$scratch/nul.txt" "$scratch/nul-body.txt"
for config in body all; do
    { cat "$scratch/$config.cfg"; printf 'FAQ_TITLE\nTi\0tle\n'; } >"$scratch/nul-$config.cfg"
    convert "NUL bytes, $config configuration" "$scratch/nul-$config.cfg" "$scratch/nul-$config.txt"
    expect_converted
    nuls_in=$(($(count_bytes '\000' faq.txt) + 1))
    nuls_out=$(count_bytes '\000' "$page")
    [ "$nuls_in" = "$nuls_out" ] || fail "$nuls_in NUL bytes went in, $nuls_out came out"
    grep -a -q 'after$' "$page" || fail "a NUL cut its line"
done

# A CR not followed by LF is an ordinary byte; CR LF is a line end.
printf 'one\rtwo\r\nthree\r\n\rfour\nfive\r' >"$scratch/cr.txt"
convert "CR without LF" "$scratch/body.cfg" "$scratch/cr.txt"
expect_converted
[ "$(count_bytes '\r' "$page")" = 3 ] || fail "the page holds $(count_bytes '\r' "$page") CR, expected 3"
grep -a -q -x 'three' "$page" || fail "the CR of a CR LF stayed in the page"
grep -a -q -x $'one\rtwo' "$page" || fail "a CR inside a line was lost"
printf 'a\rb\rc\rd' >"$scratch/cr-only.txt"
convert "CR alone, no LF at all" "$scratch/body.cfg" "$scratch/cr-only.txt"
expect_converted
grep -a -q -x $'a\rb\rc\rd' "$page" || fail "a file of CR-separated text is not one line"

# Only separators: lines of 29, 30 and 70 hyphens (the preamble's end line among them).
for _ in $(seq 20000); do
    printf '%s\n' ----------------------------- ------------------------------ \
        ----------------------------------------------------------------------
done >"$scratch/separators.txt"
for config in body all; do
    convert "only separators, $config configuration" "$scratch/$config.cfg" "$scratch/separators.txt"
    expect_converted
    expect_anchored_links "$page"
done

# A digest of N subjects behind its two header blocks, listed in its preamble, each message
# with a bullet, a link and an address.
make_digest() {
    local n=$1
    {
        printf 'From: someone@example.org\nSubject: A digest of %s subjects\n\n' "$n"
        printf 'Archive-name: digest/%s\n\nContents\n' "$n"
        seq -f 'Question %g) what is it?' "$n"
        printf '%070d\n' 0 | tr 0 -
        seq -f '%g' "$n" | while read -r i; do
            printf '\nSubject: Question %s) what is it?\n* See http://example.org/%s or ask q%s@example.org.\n------------------------------\n' \
                "$i" "$i" "$i"
        done
        printf '\nEnd Of Digest\n**************************\n'
    } >"$2"
}
make_digest 10000 "$scratch/digest-10k.txt"
make_digest 100000 "$scratch/digest-100k.txt"
prepare "10,000 subjects" "$scratch/all.cfg" "$scratch/digest-10k.txt"
timed_run 600 "$DIGWEAVE" faq.txt
expect_converted
small=$cpu
prepare "100,000 subjects" "$scratch/all.cfg" "$scratch/digest-100k.txt"
limit=$(awk -v t="$small" 'BEGIN { b = t < 0.05 ? 0.05 : t; printf "%d", b * 30 + 1 }')
timed_run "$limit" "$DIGWEAVE" faq.txt
[ "$status" = 137 ] && fail "10 times the subjects took more than 30 times the time: stopped"
expect_converted
expect_anchored_links "$page"
echo "measure [subjects]: 10,000 in $small s, 100,000 in $cpu s of CPU, peak $peak_kib KiB"

finish
