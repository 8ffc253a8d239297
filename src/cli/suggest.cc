/*
 * Turns a survey of a FAQ into the text of a configuration, appending comment, keyword and value
 * lines to one string. The header blocks come first; then chosen_start picks one of three surveyed
 * places for the body to begin, by how many lines before it name subjects of the headings after
 * it. That one choice decides the preamble, digest, contents and trailer keywords, so that they
 * agree with each other. The links, escaping and character set follow from plain counts. The
 * choice points into the survey, which must outlive it.
 */
#include "cli/suggest.h"

#include <algorithm>
#include <vector>

#include "cli/report.h"
#include "toc/toc_table.h"

namespace digweave {

namespace {

// Shorter than this, what the digest ends' lines share could begin ordinary lines too.
constexpr std::size_t SHORTEST_RULE_MARKER = 8;

// The helpers below only append, so the order of their calls is the order of the lines in the
// configuration.
struct Suggestion {
    std::string text;
};

void comment(Suggestion& out, std::string_view words) {
    out.text += "# ";
    out.text += words;
    out.text += "\n";
}

void keyword(Suggestion& out, std::string_view name) {
    out.text += name;
    out.text += "\n";
}

// Must follow its keyword with no comment between: the configuration reader takes the next line as
// the value even when it begins with "#".
void value(Suggestion& out, std::string_view line) {
    out.text += line;
    out.text += "\n";
}

// For keywords that take two value lines, the text before and the text after; with one line fewer,
// the reader would take the next keyword or comment as the second value.
void pre_pair(Suggestion& out, std::string_view name) {
    keyword(out, name);
    value(out, "<PRE>");
    value(out, "</PRE>");
}

// The longest text that every line begins with.
std::string common_prefix(const std::vector<std::string>& lines) {
    // Starts as the whole first line and shrinks with each line compared: "End Of A List" and "End
    // Of A Digest" leave "End Of A ". No lines give an empty prefix.
    std::string prefix = lines.empty() ? std::string() : lines.front();
    for (const std::string& line : lines) {
        std::size_t n = 0;
        while (n < prefix.size() && n < line.size() && prefix[n] == line[n]) {
            ++n;
        }
        prefix.resize(n);
    }
    return prefix;
}

// The lines before `start` of the region after the header blocks: the preamble it gives.
std::vector<std::string> preamble_lines(const FaqSurvey& survey, const BodyStart& start) {
    std::size_t count = start.line - 1 - std::min(start.line - 1, survey.region_start);
    // The survey may hold fewer candidates than that; the range below must stay inside the vector.
    count = std::min(count, survey.contents_candidates.size());
    return {survey.contents_candidates.begin(),
            survey.contents_candidates.begin() + static_cast<std::ptrdiff_t>(count)};
}

// The subjects of the headings that a body from `start` writes, and how many headings: up to
// the digest's end when nothing with text follows it, else all of them (the "End Of " lines
// are then made rule lines).
struct Headings {
    std::vector<std::string> subjects;  // those that name a subject
    // Counts headings with an empty subject too, so it can exceed subjects.size().
    std::size_t count = 0;
    // The digest has an end line, and no line with text follows it.
    bool ends_well = false;
};

Headings headings_of(const BodyStart& start) {
    Headings headings;
    // With 20 subjects, 18 of them before the end line, a clean end counts 18; with text behind
    // the end line all 20 count, as the body then has to run on past it.
    headings.ends_well = start.end_of_digest_line != 0 && start.lines_after_end == 0;
    headings.count = headings.ends_well ? start.subjects_before_end : start.subjects.size();
    for (std::size_t i = 0; i < headings.count; ++i) {
        if (!start.subjects[i].empty()) {
            headings.subjects.push_back(start.subjects[i]);
        }
    }
    return headings;
}

// The contents lines that name a subject of `subjects`, as the table's lookup finds them.
std::size_t lines_naming(const std::vector<std::string>& lines,
                         const std::vector<std::string>& subjects) {
    TocTable toc;
    for (const std::string& subject : subjects) {
        add_toc_entry(toc, subject);
    }
    finish_toc(toc);
    // Counts lines, not subjects: two lines that name the same subject count as two.
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(),
        [&toc](const std::string& line) { return find_toc_entry(line, toc).has_value(); }));
}

// Where the page's body begins, and what it heads: behind the preamble whose lines name the
// most subjects of the headings after it, ended by its line of 70 hyphens or by its first
// separator; without such a contents list behind a line of 70 hyphens that turns no heading
// into preamble text; else right after the header blocks.
struct Choice {
    // Points into the survey. Null marks a choice that was not made, as plain_end_line is at
    // first.
    const BodyStart* start = nullptr;
    Headings headings;
    std::vector<std::string> contents;  // the preamble's lines
    std::size_t named = 0;              // those that name a subject
};

Choice chosen_start(const FaqSurvey& survey) {
    // Starting at 0 named lines, "no preamble" yields in the loop only to a start whose preamble
    // names at least one subject.
    Choice best{&survey.no_preamble, headings_of(survey.no_preamble), {}, 0};
    Choice plain_end_line;
    for (const BodyStart* start : {&survey.at_end_line, &survey.at_separator}) {
        // The first separator may be the line of 70 hyphens: one start, looked at once.
        if (!start->possible || (start == &survey.at_separator && survey.at_end_line.possible &&
                                 survey.at_end_line.line == start->line)) {
            continue;
        }
        Choice choice{start, headings_of(*start), preamble_lines(survey, *start), 0};
        choice.named = lines_naming(choice.contents, choice.headings.subjects);
        // Strictly more, so a tie keeps the line of 70 hyphens, which is tried first: 5 against 5
        // keeps it, 6 at the separator replaces it.
        if (choice.named > best.named) {
            best = choice;
        } else if (start == &survey.at_end_line) {
            // Reached only when no line before the end line names a subject; kept in case the
            // separator does no better.
            plain_end_line = choice;
        }
    }
    // Equal counts mean that no subject line lies before the end line. With 12 subjects in all and
    // 11 behind the line, one heading would be lost to the preamble, so the choice stays without
    // one.
    if (best.named == 0 && plain_end_line.start != nullptr &&
        survey.at_end_line.subjects.size() == survey.no_preamble.subjects.size()) {
        best = plain_end_line;
    }
    return best;
}

void suggest_header_blocks(Suggestion& out, const FaqSurvey& survey) {
    // The answer block is looked at only behind a USENET block. Without either keyword both modes
    // keep their default, NotPresent.
    if (survey.usenet.lines == 0) {
        comment(out, "No header block: the first line holds no \"Name:\" that a blank line ends.");
        return;
    }
    comment(out, "The first " + count_of(survey.usenet.lines, "line holds", "lines hold") +
                     " a \":\" each, ended by a blank line: a USENET header block.");
    keyword(out, "INCLUDE_USENET_HEADERS");
    pre_pair(out, "USENET_HEADER_HTML");
    if (survey.answer.lines > 0) {
        comment(out, "Then " + count_of(survey.answer.lines, "more line", "more lines") +
                         " of that form (Archive-name: and the like): an answer header block.");
        keyword(out, "INCLUDE_ANSWER_HEADERS");
        pre_pair(out, "ANSWER_HEADER_HTML");
    }
}

}  // namespace

// BODY_HTML is the only keyword written for every FAQ; the others depend on what the survey found.
std::string suggest_config(std::string_view faq_name, const FaqSurvey& survey) {
    Suggestion out;
    comment(out, "digweave configuration suggested for " + std::string(faq_name) + " (" +
                     count_of(survey.lines, "line", "lines") +
                     "): check each keyword against the FAQ, then edit what does not fit.");
    if (!survey.title.empty()) {
        comment(out, survey.title_from_subject ? "The title, from the FAQ's Subject: header."
                                               : "The title, from the FAQ's first line.");
        keyword(out, "FAQ_TITLE");
        value(out, survey.title);
    }
    suggest_header_blocks(out, survey);

    Choice choice = chosen_start(survey);
    const BodyStart& start = *choice.start;
    // Compared by address, which tells the three starts apart; `start` must therefore stay a
    // reference into the survey, not a copy.
    bool preamble = &start != &survey.no_preamble;
    bool ends_well = choice.headings.ends_well;
    std::size_t headings = choice.headings.count;
    const std::vector<std::string>& contents = choice.contents;
    std::size_t named = choice.named;

    if (preamble) {
        comment(out, "The preamble: " + count_of(contents.size(), "line", "lines") +
                         " before the first message, up to the line that ends them.");
        keyword(out, "INCLUDE_PREAMBLE");
        pre_pair(out, "PREAMBLE_HTML");
        // Without PREAMBLE_END the preamble ends at 70 hyphens, so only the separator needs its
        // text written out.
        if (&start == &survey.at_separator) {
            comment(out, "No line of 70 hyphens ends it; its first separator does.");
            keyword(out, "PREAMBLE_END");
            value(out, start.end_line);
        }
    } else {
        comment(out,
                "No preamble: no line of 70 hyphens or separator ends a contents list of "
                "the subjects.");
    }

    comment(out, "The body as preformatted text, as it was written; its headings in <H2>.");
    pre_pair(out, "BODY_HTML");
    if (headings > 0) {
        comment(out,
                "Separators (lines of 29 hyphens or more): " + std::to_string(start.separators) +
                    "; subject lines that the body heads: " + std::to_string(headings) + ".");
        keyword(out, "USE_DIGEST");
        // BODY_HTML has opened a <PRE>: the first value closes it before the heading and the
        // second opens it again after, which keeps the tags paired.
        keyword(out, "DIGEST_SUBJECT_HTML");
        value(out, "</PRE><H2>");
        value(out, "</H2><PRE>");
    } else {
        comment(out, "No \"Subject: \" line that a digest would head: the body is text.");
    }
    // `named` is above 0 only for a start with a preamble, so INCLUDE_PREAMBLE is already written;
    // the conversion collects the contents table only when both are set.
    if (named > 0) {
        comment(out, "Preamble lines that name a subject of the body: " + std::to_string(named) +
                         ", a table of contents.");
        keyword(out, "LINK_TOC");
        // With 20 headings and 17 collected, 3 would be missing from the table. The test also
        // keeps the unsigned difference below from wrapping.
        if (start.collected < headings) {
            comment(out, count_of(headings - start.collected, "subject line stands",
                                  "subject lines stand") +
                             " behind other lines after a separator (Date:, From:, a second "
                             "blank line): the table takes the subjects of the headings.");
            keyword(out, "TOC_FROM_HEADINGS");
        }
    }

    if (ends_well) {
        comment(out, "The digest ends at line " + std::to_string(start.end_of_digest_line) +
                         ", an \"End Of\" line and its stars: that line is the trailer.");
        keyword(out, "INCLUDE_TRAILER");
    } else if (!start.end_lines.empty()) {
        // One marker has to fit every end line, hence their common beginning.
        std::string marker = common_prefix(start.end_lines);
        // True for a single end line too, since it is its own prefix.
        bool all_alike = std::all_of(start.end_lines.begin(), start.end_lines.end(),
                                     [&](const std::string& line) { return line == marker; });
        // "End Of " alone has 7 characters and falls short of the 8 needed; the lines must share
        // at least one more. Otherwise only the warning is written.
        if (marker.size() >= SHORTEST_RULE_MARKER) {
            comment(out, count_of(start.end_lines.size(), "\"End Of\" line with its stars would",
                                  "\"End Of\" lines with their stars would") +
                             " end the body before " +
                             count_of(start.lines_after_end, "line", "lines") +
                             " with text: made rule lines, they end nothing.");
            keyword(out, "RULE");
            value(out, marker);
            // Lines that equal the marker are replaced by themselves and keep their text; lines
            // that differ behind it get an <HR> in its place.
            value(out, all_alike ? marker : std::string("<HR>"));
        } else {
            comment(out, "warning: the digest ends at line " +
                             std::to_string(start.end_of_digest_line) + ", before " +
                             count_of(start.lines_after_end, "line", "lines") +
                             " with text, which the page will not hold.");
        }
    }

    if (survey.mail_lines > 0) {
        comment(out, "Lines with mail addresses: " + std::to_string(survey.mail_lines) + ".");
        keyword(out, "LINK_MAILTO");
    }
    if (survey.url_lines > 0) {
        comment(out, "Lines with URLs: " + std::to_string(survey.url_lines) + ".");
        keyword(out, "LINK_URL");
    }
    if (survey.markup_lines > 0) {
        comment(out, "Lines with \"<\", \">\" or \"&\", which browsers would take as markup: " +
                         std::to_string(survey.markup_lines) + ".");
        keyword(out, "ESCAPE_TEXT");
    }
    // Without such bytes no CHARSET is written. The survey tells only UTF-8 from the rest;
    // windows-1252 stands for any single-byte set and is for the user to check.
    if (survey.high_bytes.seen) {
        comment(out, std::string("Bytes of 128 and above") +
                         (survey.high_bytes.utf8 ? ", all of them UTF-8."
                                                 : " that are not UTF-8: a single-byte set."));
        keyword(out, "CHARSET");
        value(out, survey.high_bytes.utf8 ? "utf-8" : "windows-1252");
    }
    return out.text;
}

}  // namespace digweave
