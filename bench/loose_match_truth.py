#!/usr/bin/env python3
"""Runs the loose contents lookup over every truth file's contents entries, against that
file's question titles as the headings, and counts the entries it links right, wrong and
not at all, and the entries that name no answer that it links anyway (spurious).

Usage: loose_match_truth.py TOOL TRUTH_FOLDER [-v]

TOOL is digweave_loose_match_truth (bench/). Entries the truth marks unsure are counted
apart. Recall = right / entries with a target; precision = right / (right + wrong +
spurious).
"""
import glob
import json
import os
import subprocess
import sys


def main():
    tool, folder = sys.argv[1], sys.argv[2]
    verbose = "-v" in sys.argv[3:]
    files, feed = [], []
    for path in sorted(glob.glob(os.path.join(folder, "*.json"))):
        truth = json.load(open(path, encoding="utf-8"))
        questions = truth.get("questions", [])
        entries = truth.get("contents", [])
        files.append((os.path.basename(path), questions, entries))
        feed.append("F\t" + path)
        feed += ["H\t" + q["title"].replace("\t", " ").replace("\n", " ") for q in questions]
        feed += ["E\t" + e["text"].replace("\t", " ").replace("\n", " ") for e in entries]
    out = subprocess.run([tool], input="\n".join(feed) + "\n", capture_output=True,
                         text=True, check=True).stdout.split()
    answers = iter(int(x) for x in out)
    total = dict(right=0, wrong=0, none=0, spurious=0, targets=0, unsure=0)
    print(f"{'file':<18}{'targets':>8}{'right':>7}{'wrong':>7}{'none':>6}{'spurious':>9}")
    for name, questions, entries in files:
        counts = dict(right=0, wrong=0, none=0, spurious=0, targets=0, unsure=0)
        for e in entries:
            slot = next(answers)
            got = questions[slot]["line"] if slot >= 0 else None
            if e.get("unsure"):
                counts["unsure"] += 1
                continue
            if e.get("target"):
                counts["targets"] += 1
                kind = "right" if got == e["target"] else ("none" if got is None else "wrong")
            else:
                kind = "spurious" if got is not None else None
            if kind:
                counts[kind] += 1
            if verbose and kind in ("wrong", "none", "spurious"):
                title = questions[slot]["title"] if slot >= 0 else "-"
                print(f"  {name} {kind}: {e['text']!r} -> {title!r}")
        for k in total:
            total[k] += counts[k]
        print(f"{name:<18}{counts['targets']:>8}{counts['right']:>7}{counts['wrong']:>7}"
              f"{counts['none']:>6}{counts['spurious']:>9}")
    made = total["right"] + total["wrong"] + total["spurious"]
    recall = total["right"] / total["targets"] if total["targets"] else 0.0
    precision = total["right"] / made if made else 0.0
    print(f"{'all':<18}{total['targets']:>8}{total['right']:>7}{total['wrong']:>7}"
          f"{total['none']:>6}{total['spurious']:>9}")
    print(f"recall {100 * recall:.1f} %, precision {100 * precision:.1f} % "
          f"({total['unsure']} unsure entries left out)")


if __name__ == "__main__":
    main()
