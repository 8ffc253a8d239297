#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into OUT_DIR/<target>/, from the end-to-end cases
# (tests/cases/) and the shared FAQ corpus (../shared/corpus/ beside the repository), so that
# no copy of either is kept in the repository. Usage: seeds.sh OUT_DIR
set -euo pipefail
shopt -s nullglob
out=$1
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
mkdir -p "$out"/{url_links,mail_links,bullet,conversion}
# The table of contents made of the headings, and a preamble ended by the first separator.
headings_config=$out/headings.cfg
printf '%s\n' INCLUDE_USENET_HEADERS INCLUDE_PREAMBLE LINK_TOC TOC_FROM_HEADINGS USE_DIGEST \
    INCLUDE_TRAILER LINK_MAILTO LINK_URL PREAMBLE_END ------------------------------ >"$headings_config"
# Every block of each posting of a FAQ of postings joined, and its table of contents.
joined_config=$out/joined.cfg
printf '%s\n' JOINED_POSTINGS INCLUDE_USENET_HEADERS INCLUDE_ANSWER_HEADERS INCLUDE_PREAMBLE LINK_TOC \
    USE_DIGEST INCLUDE_TRAILER LINK_MAILTO LINK_URL >"$joined_config"
# The same as the first, the contents matched loosely, in the preamble and contents messages.
loose_config=$out/loose.cfg
{ cat "$headings_config"; echo TOC_LOOSE_MATCH; } >"$loose_config"
configs=("$repo/tests/faults/all.cfg" "$repo/tests/faults/body.cfg" "$headings_config"
    "$joined_config" "$loose_config" /dev/null)

faqs=()
for f in "$repo"/tests/cases/*/faq.txt "$repo"/../shared/corpus/*.txt; do
    [ -f "$f" ] && faqs+=("$f")
done
if [ ${#faqs[@]} = 0 ]; then
    echo "seeds.sh: no FAQ found in tests/cases/ or ../shared/corpus/" >&2
    exit 1
fi

n=0
# Whole conversions: each case with its own configuration; every FAQ in pieces of 16 KiB, each
# with each configuration.
for case_dir in "$repo"/tests/cases/*/; do
    [ -f "$case_dir/faq.txt" ] || continue
    config=/dev/null
    [ -f "$case_dir/digweave.cfg" ] && config=$case_dir/digweave.cfg
    { cat "$config"; printf '\0\0'; head -c 65536 "$case_dir/faq.txt"; } >"$out/conversion/case-$((n += 1))"
done
pieces=$(mktemp -d)
trap 'rm -rf "$pieces"' EXIT
for faq in "${faqs[@]}"; do
    rm -f "$pieces"/*
    split -b 16384 -a 3 "$faq" "$pieces/p"
    for piece in "$pieces"/p*; do
        for config in "${configs[@]}"; do
            { cat "$config"; printf '\0\0'; cat "$piece"; } >"$out/conversion/faq-$((n += 1))"
        done
    done
done

# Lines for the rewrites, 40 a seed: those with "://", those with "@", and list items, the
# bullet seeds led by a marker line and a replacement line.
cat "${faqs[@]}" | grep -a '://' | split -l 40 -a 4 - "$out/url_links/line-" || true
cat "${faqs[@]}" | grep -a '@' | split -l 40 -a 4 - "$out/mail_links/line-" || true
cat "${faqs[@]}" | grep -a -E '^[[:space:]]*([-*o+]|[0-9]+[.)])[[:space:]]' | split -l 40 -a 4 - "$pieces/b" || true
i=0
for lines in "$pieces"/b*; do
    for marker in '*' '-' 'o ' ''; do
        { printf '%s\n<LI>\n' "$marker"; cat "$lines"; } >"$out/bullet/items-$((i += 1))"
    done
done
