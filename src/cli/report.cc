/*
 * Turns what a run counted and how it was configured into plain text for the user; it prints
 * nothing itself and hands back strings. The verbose report fills one Report, passed by reference
 * through the add_ and warn_ helpers, which append finished lines, so the order of the calls is
 * the order of the output. The settings decide which counts are worth a line and how they are
 * worded, and the counts are only read. The configuration warnings are built apart from this,
 * without a Report, and name the configuration instead of the FAQ.
 */
#include "cli/report.h"

#include <algorithm>

#include "faq/preamble.h"

namespace digweave {

namespace {

// A quoted line of the FAQ, cut short enough to stay on one line of a terminal.
constexpr std::size_t QUOTE_LENGTH = 60;

// The limit counts bytes of the line, not the marks around it: a line of 60 comes out whole, one
// of 61 as its first 60 and "...", so the result is at most 65 bytes long.
std::string quoted(std::string_view line) {
    std::string text = "\"";
    if (line.size() > QUOTE_LENGTH) {
        text += line.substr(0, QUOTE_LENGTH);
        text += "...";
    } else {
        text += line;
    }
    text += "\"";
    return text;
}

// The preamble's end line as the report names it: "line of 70 hyphens", or as PREAMBLE_END
// sets it.
std::string preamble_end_words(const Settings& settings) {
    // An unset value and an empty one are different cases: unset means that the default line of
    // hyphens ends the preamble, empty is a value the user gave.
    if (!settings.preamble_end) {
        return "line of 70 hyphens";
    }
    // Any line begins with an empty text, so the first one already ends the preamble; quoting the
    // value here would show only a bare pair of quotation marks.
    if (settings.preamble_end->empty()) {
        return "line (the first, as PREAMBLE_END is empty)";
    }
    return "line that begins " + quoted(*settings.preamble_end) + " (PREAMBLE_END)";
}

// Knows two words only, so NotPresent would come out as "left out". Callers deal with that mode
// first and say "not looked for" instead.
std::string_view mode_word(SectionMode mode) {
    return mode == SectionMode::Include ? "included" : "left out";
}

// The prefix must be set before the first line is added, as it is copied into the text with each
// line and later changes would not reach lines already there.
struct Report {
    std::string prefix;
    std::string text;
};

// The line is expected without a line end of its own: the prefix is put once, so text after an
// inner line end would stand in the report without it.
void add(Report& report, std::string_view line) {
    report.text += report.prefix;
    report.text += line;
    report.text += "\n";
}

void add_header_block(Report& report, std::string_view name, SectionMode mode,
                      const HeaderBlockStats& block) {
    std::string line(name);
    // Keeps a block that was not searched for apart from one that was searched for and not found:
    // the first reads "not looked for", the second "0 lines, included" or "0 lines, left out".
    if (mode == SectionMode::NotPresent) {
        add(report, line + ": not looked for");
        return;
    }
    add(report,
        line + ": " + count_of(block.lines, "line", "lines") + ", " + std::string(mode_word(mode)));
}

void warn_swallowed_line(Report& report, std::string_view name, const HeaderBlockStats& block) {
    // Holds a line only when the block was ended by something other than an empty line; without
    // one there is nothing to warn about. The mode of the block is not asked here.
    if (block.ended_by) {
        add(report, "warning: the " + std::string(name) + " ended at a line without a colon " +
                        "that is not empty, and that line is lost: " + quoted(*block.ended_by) +
                        " (is an empty line missing after the block?)");
    }
}

// A line of the FAQ: FILE:LINE.
std::string line_of(const std::vector<std::string>& faq_names, std::size_t file, std::size_t line) {
    // The file is an index into the names and is not checked, so the names must cover every file
    // that the counts refer to, in the same order.
    return faq_names[file] + ":" + std::to_string(line);
}

// Where a posting begins, and the Subject: of its news header.
std::string posting_words(const std::vector<std::string>& faq_names, const PostingSeen& posting) {
    // An empty file has no line for its posting to begin at.
    if (posting.line == 0) {
        return faq_names[posting.file] + ", an empty file";
    }
    // With a subject this gives, for example, faq.txt:40 "Part two"; without one, faq.txt:40,
    // without Subject:.
    std::string where = line_of(faq_names, posting.file, posting.line);
    return posting.subject.empty() ? where + ", without Subject:"
                                   : where + " " + quoted(posting.subject);
}

// Three wordings: a plain found or not found when the FAQ is read as one, a single line when no
// joined posting has an end, and otherwise a count such as "found in 2 of 3 postings, 5 trailer
// lines after the "End Of" lines".
void add_end_of_digest(Report& report, const SectionStats& stats, const Settings& settings) {
    if (!settings.joined_postings) {
        add(report,
            std::string("end of digest: ") +
                (stats.end_of_digest_found ? "found" : "not found, the body ran to the end"));
        return;
    }
    if (stats.ends_of_digest == 0) {
        add(report, "end of digest: not found, each body ran to the end of its posting");
        return;
    }
    std::string line = "end of digest: found in " + std::to_string(stats.ends_of_digest) + " of " +
                       count_of(stats.postings.size(), "posting", "postings");
    if (stats.trailer_lines > 0) {
        // The last word follows the number of ends, not of trailer lines: one end with five
        // trailer lines still says "line".
        line += ", " + count_of(stats.trailer_lines, "trailer line", "trailer lines") +
                " after the \"End Of\" " + (stats.ends_of_digest == 1 ? "line" : "lines");
    }
    add(report, line);
}

void add_postings(Report& report, const std::vector<std::string>& faq_names,
                  const SectionStats& stats) {
    add(report, "postings: " + std::to_string(stats.postings.size()));
    // Postings are numbered from 1 for the reader, while the index that fetches them starts at 0.
    for (std::size_t i = 0; i < stats.postings.size(); ++i) {
        add(report, "posting " + std::to_string(i + 1) + ": " +
                        posting_words(faq_names, stats.postings[i]));
    }
}

// Without JOINED_POSTINGS: the signs of a FAQ that is postings joined, read as one.
void warn_joined_postings(Report& report, const std::vector<std::string>& faq_names,
                          const SectionStats& stats) {
    constexpr std::uint64_t QUARTERS = 4;
    // Warns when more than a quarter of the FAQ lies after the end. Multiplying avoids the
    // rounding of a division: of 1000 bytes, 250 after the end give no warning and 251 do. An
    // empty FAQ compares 0 with 0 and stays silent.
    if (stats.end_of_digest_found && stats.bytes_after_digest * QUARTERS > stats.faq_bytes) {
        add(report, "warning: the digest ended at its \"End Of\" line " +
                        line_of(faq_names, 0, stats.end_of_digest_line) + ", with " +
                        std::to_string(stats.bytes_after_digest) + " of the FAQ's " +
                        count_of(stats.faq_bytes, "byte", "bytes") +
                        " after it, which the page leaves out; if they are further postings, "
                        "JOINED_POSTINGS reads each part");
    }
    // In a FAQ read as one, the entries in postings are news headers met in the body, so even a
    // single one is worth a warning. The check for more than zero also guards the call of front()
    // below.
    std::size_t headers = stats.postings.size();
    if (headers > 0) {
        std::string first = posting_words(faq_names, stats.postings.front());
        add(report,
            "warning: " +
                (headers == 1 ? "a news header stands in the body at " + first +
                                    ", and the page shows it as text; if it begins a "
                                    "posting, "
                              : std::to_string(headers) +
                                    " news headers stand in the body, the first at " + first +
                                    ", and the page shows them as text; if each begins "
                                    "a posting, ") +
                "JOINED_POSTINGS reads each part");
    }
}

// The first of `count` places, in parentheses behind `open`, "..." where more came; nothing
// when none was kept.
std::string listed(const std::vector<std::string>& first, std::size_t count,
                   std::string_view open) {
    std::string text;
    for (std::size_t i = 0; i < first.size(); ++i) {
        text += i == 0 ? open : ", ";
        text += first[i];
    }
    // The opening parenthesis comes with the first place, so the closing one may be added only if
    // there was a place.
    if (!first.empty()) {
        text += count > first.size() ? ", ...)" : ")";
    }
    return text;
}

// HEADINGS: what the form made headings of, and the lines that nearly were.
void add_heading_form(Report& report, const SectionStats& stats, const Settings& settings) {
    // The default form needs no line of its own, since the report has just given the same number
    // as its subject lines.
    if (settings.headings == HeadingForm::Digest) {
        return;
    }
    std::string line = "headings (HEADINGS " + std::string(heading_form_name(settings.headings)) +
                       "): " + std::to_string(stats.subject_lines);
    // Near misses are reported for the numbered form alone, as they are lines that begin with a
    // section number.
    if (settings.headings == HeadingForm::Numbered) {
        line +=
            "; lines that begin with a section number where a heading may stand, and are "
            "none: " +
            std::to_string(stats.near_misses);
        // Sized beforehand because transform writes over existing elements and does not append; an
        // empty vector here would be written past its end.
        std::vector<std::string> lines(stats.first_near_misses.size());
        std::transform(stats.first_near_misses.begin(), stats.first_near_misses.end(),
                       lines.begin(), [](std::size_t number) { return std::to_string(number); });
        line += listed(lines, stats.near_misses, " (line ");
    }
    add(report, line);
}

// TOC_LOOSE_MATCH: the entries linked, those whose number no heading carries, and the
// headings that no entry names.
void add_loose_match(Report& report, const std::vector<std::string>& faq_names,
                     const LooseMatchNotes& notes) {
    add(report, "contents entries linked: " + std::to_string(notes.entries_linked) + ", " +
                    count_of(notes.contents_messages, "contents message", "contents messages") +
                    " among the body's messages");
    std::string unknown =
        "numbered entries whose number no heading carries: " + std::to_string(notes.unknown_keys);
    // As with the near misses, one text is made ready for each place kept, and the total count
    // then decides whether "..." follows them.
    std::vector<std::string> places(notes.first_unknown_keys.size());
    std::transform(
        notes.first_unknown_keys.begin(), notes.first_unknown_keys.end(), places.begin(),
        [&](const LinePlace& place) { return line_of(faq_names, place.file, place.line); });
    unknown += listed(places, notes.unknown_keys, " (");
    add(report, unknown);
    add(report, "headings that no entry names: " + std::to_string(notes.headings_unnamed));
    // These lines were never looked up, so the counts above do not speak for them.
    if (notes.lines_not_kept > 0) {
        add(report, "warning: " + count_of(notes.lines_not_kept, "line", "lines") +
                        " of the preamble and contents messages came past what is kept to match "
                        "them, and were not looked up");
    }
}

}  // namespace

// Only exactly 1 takes the first wording, so zero reads "0 lines". The words may carry a verb that
// has to agree, as in "line holds" and "lines hold".
std::string count_of(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The names must not be empty, as the first one is taken without a check. The counts come first,
// in the order of the blocks on the page, and most warnings follow after them, where they are easy
// to find.
std::string verbose_report(const std::vector<std::string>& faq_names, const SectionStats& stats,
                           const Settings& settings) {
    Report report;
    report.prefix = faq_names.front() + ": ";
    // Worked out once because the counts and several warnings below depend on it. Links must be
    // asked for, and there must be contents lines to link: an included preamble, or the loose
    // match, which also takes contents messages in the body.
    bool toc_collected = settings.link_toc &&
                         (settings.preamble == SectionMode::Include || settings.toc_loose_match);

    add_header_block(report, "USENET header block", settings.usenet_headers, stats.usenet_headers);
    add_header_block(report, "answer header block", settings.answer_headers, stats.answer_headers);
    if (settings.preamble == SectionMode::NotPresent) {
        add(report, "preamble: not looked for");
    } else {
        // Reads, for example, "preamble: 12 lines, included, ended by its line of 70 hyphens", or
        // ends in ", no line of 70 hyphens" when the end never came.
        add(report, "preamble: " + count_of(stats.preamble_lines, "line", "lines") + ", " +
                        std::string(mode_word(settings.preamble)) +
                        (stats.preamble_end_found ? ", ended by its " : ", no ") +
                        preamble_end_words(settings));
    }
    add(report, "digest body: " + count_of(stats.body_lines, "line", "lines"));
    if (toc_collected) {
        add(report, "subjects collected: " + std::to_string(stats.subjects_collected));
        add(report,
            "table-of-contents lines linked: " + std::to_string(stats.preamble_lines_linked));
        if (settings.toc_loose_match) {
            add_loose_match(report, faq_names, stats.loose);
        }
    } else {
        add(report, "subjects collected: none (that takes LINK_TOC and INCLUDE_PREAMBLE)");
    }
    if (settings.use_digest) {
        add(report, "subject lines: " + std::to_string(stats.subject_lines) +
                        ", without anchor: " + std::to_string(stats.subjects_without_anchor));
        add(report, "separators: " + std::to_string(stats.separators));
        add_heading_form(report, stats, settings);
    } else {
        add(report, "subject lines and separators: not looked for (that takes USE_DIGEST)");
    }
    add_end_of_digest(report, stats, settings);
    if (settings.joined_postings) {
        add_postings(report, faq_names, stats);
    }

    // A preamble that is left out is warned about as well, since its missing end swallows the body
    // just the same; only a preamble that was not looked for has no end to miss.
    if (settings.preamble != SectionMode::NotPresent && !stats.preamble_end_found) {
        add(report, "warning: the preamble's end " + preamble_end_words(settings) +
                        " never came, so the whole rest of the FAQ (" +
                        count_of(stats.preamble_lines, "line", "lines") + ") became preamble");
    }
    warn_swallowed_line(report, "USENET header block", stats.usenet_headers);
    warn_swallowed_line(report, "answer header block", stats.answer_headers);
    if (settings.link_toc && settings.preamble != SectionMode::Include) {
        add(report,
            "warning: LINK_TOC without INCLUDE_PREAMBLE: no subject is collected, and no line "
            "gets a table-of-contents link");
    }
    // The preamble links only to anchored subjects, so here it links to none.
    if (toc_collected && !settings.use_digest && stats.subjects_collected > 0) {
        add(report, "warning: LINK_TOC without USE_DIGEST: the " +
                        count_of(stats.subjects_collected, "subject collected gets",
                                 "subjects collected get") +
                        " no anchor, since only USE_DIGEST makes subject headings, and so no "
                        "table-of-contents link");
    }
    // Warns only when every heading lacks an anchor: 14 of 14 does, 13 of 14 does not. The test
    // for more than zero keeps a body without headings from matching as 0 of 0.
    if (toc_collected && !settings.toc_from_headings && stats.subject_lines > 0 &&
        stats.subjects_without_anchor == stats.subject_lines) {
        add(report, "warning: the body heads " +
                        count_of(stats.subject_lines, "subject line", "subject lines") +
                        ", but the table of contents got none of them (it takes the subject from "
                        "the line after a separator, or the one after that when that line is "
                        "blank): TOC_FROM_HEADINGS collects them");
    }
    if (!settings.escape_text && stats.markup_lines > 0) {
        add(report, "warning: " + count_of(stats.markup_lines, "line holds", "lines hold") +
                        " \"<\", \">\" or \"&\", which browsers take as markup: ESCAPE_TEXT "
                        "shows them as text");
    }
    // The utf8 flag picks both the description of the bytes and the value proposed for CHARSET, so
    // the two choices must stay in step.
    if (stats.high_bytes.seen && !declares_charset(settings)) {
        add(report,
            std::string("warning: the FAQ holds bytes of 128 and above") +
                (stats.high_bytes.utf8 ? "" : " that are not UTF-8") +
                ", and the page declares no character set, so browsers may show them "
                "as other characters: CHARSET declares it, with the value line " +
                (stats.high_bytes.utf8 ? "utf-8"
                                       : "of the FAQ's single-byte set, such as windows-1252,") +
                " below it");
    }
    if (settings.use_digest && stats.subject_lines == 0) {
        add(report,
            "warning: USE_DIGEST is set, but no subject line was recognised (one that begins "
            "\"Subject: \" at the start of the body or after a separator)");
    }
    // When postings are joined, the same list holds the postings that were read, and to warn of
    // them as stray headers would be wrong.
    if (!settings.joined_postings) {
        warn_joined_postings(report, faq_names, stats);
    }
    return report.text;
}

std::string config_warnings(std::string_view config_name, const ConfigNotes& notes) {
    std::string text;
    if (notes.keyword_lines == 0) {
        text += "warning: " + std::string(config_name) + " holds no keyword\n";
    }
    for (const TextAfterKeyword& note : notes.texts_after_keywords) {
        text += "warning: " + std::string(config_name) + ", line " +
                std::to_string(note.line_number) + ": " + quoted(note.line) + ": " +
                std::string(note.keyword) +
                " takes its value from the line below it, as that line stands; the rest of this "
                "line is ignored\n";
    }
    for (const UnknownValue& note : notes.unknown_heading_forms) {
        text += "warning: " + std::string(config_name) + ", line " +
                std::to_string(note.line_number) + ": " + quoted(note.line) +
                ": HEADINGS takes numbered, after-separator or subject-lines; the body's "
                "headings stay its Subject: lines\n";
    }
    return text;
}

}  // namespace digweave
