#include "cli/suggest.h"

#include <algorithm>

#include "cli/report.h"
#include "config/config_reader.h"
#include "toc/loose_match.h"
#include "toc/toc_table.h"

namespace digweave {

std::string copied_from_faq(std::string_view text, CopyAs as) {
    std::string copy;
    copy.reserve(text.size());
    for (char c : text) {
        bool control = static_cast<unsigned char>(c) < 32;
        if (control && as == CopyAs::Marker) {
            break;
        }
        if (control) {
            copy += '?';
        } else if (as == CopyAs::Html && c == '&') {
            copy += "&amp;";
        } else if (as == CopyAs::Html && c == '<') {
            copy += "&lt;";
        } else if (as == CopyAs::Html && c == '>') {
            copy += "&gt;";
        } else {
            copy += c;
        }
    }
    return copy;
}

namespace {

// Shorter than this, what the digest ends' lines share could begin ordinary lines too; so no
// rule is suggested then, nor where a byte below 32 cut the marker this short.
constexpr std::size_t SHORTEST_RULE_MARKER = 8;

// The helpers below only append, so the order of their calls is the order of the lines in the
// configuration.
struct Suggestion {
    std::string text;
};

// Every comment, as its words may hold a text of the FAQ's (its name).
void comment(Suggestion& out, std::string_view words) {
    out.text += "# ";
    out.text += copied_from_faq(words, CopyAs::Text);
    out.text += "\n";
}

void keyword(Suggestion& out, std::string_view name) {
    out.text += name;
    out.text += "\n";
}

// A value line as it stands: the program's own, or one already copied from the FAQ.
void value(Suggestion& out, std::string_view line) {
    out.text += line;
    out.text += "\n";
}

// A value line of the FAQ's text that the page takes as HTML.
void html_value(Suggestion& out, std::string_view faq_text) {
    value(out, copied_from_faq(faq_text, CopyAs::Html));
}

// A start of the FAQ's lines, for a value that lines are compared with.
std::string marker_of(std::string_view faq_text) {
    return copied_from_faq(faq_text, CopyAs::Marker);
}

// For keywords that take two value lines, the text before and the text after; with one line fewer,
// the reader would take the next keyword or comment as the second value.
void pre_pair(Suggestion& out, std::string_view name) {
    keyword(out, name);
    value(out, "<PRE>");
    value(out, "</PRE>");
}

// The lines before a start, of the region after the header blocks: the preamble it gives.
struct Preamble {
    std::size_t lines = 0;
    std::size_t kept = 0;  // the first of them, which the survey kept
};

Preamble preamble_of(const FaqSurvey& survey, const BodyStart& start) {
    Preamble preamble;
    preamble.lines = start.line - 1 - std::min(start.line - 1, survey.region_start);
    preamble.kept = std::min(preamble.lines, kept_count(survey.contents_candidates));
    return preamble;
}

// Two postings or more: the suggestion sets JOINED_POSTINGS, and the page reads each in turn.
bool joined(const FaqSurvey& survey) {
    return survey.postings.count >= 2;
}

// How the digest ends on the page that the suggestion makes.
enum class DigestEnd {
    None,     // no "End Of " line followed by stars
    Trailer,  // the first such pair ends the body (joined: each ends its posting's body)
    Rule,     // the "End Of " lines are made rule lines, and end nothing
    Cut,      // the first pair ends the body before lines with text, which the page loses
};

bool fits_rule_marker(const BodyStart& start) {
    return marker_of(start.end_lines.shared_start).size() >= SHORTEST_RULE_MARKER;
}

// The trailer where it costs nothing: one posting's digest with nothing after its end, or
// joined postings with no heading after an end in its posting (their trailers keep every
// line, and only a heading would become trailer text).
DigestEnd digest_end(const BodyStart& start, bool joined) {
    if (start.end_lines.count == 0) {
        return DigestEnd::None;
    }
    if (joined ? start.subjects_in_trailers == 0 : start.lines_after_end == 0) {
        return DigestEnd::Trailer;
    }
    if (fits_rule_marker(start)) {
        return DigestEnd::Rule;
    }
    return joined ? DigestEnd::Trailer : DigestEnd::Cut;
}

// The headings that a body from `start` writes: up to the digest's end (joined: all but those
// of the trailers) when the end is the trailer, else all of them.
struct Headings {
    std::size_t count = 0;
    std::size_t kept = 0;  // the first of them, whose subjects the survey kept
    DigestEnd end = DigestEnd::None;
};

Headings headings_of(const FaqSurvey& survey, const BodyStart& start) {
    Headings headings;
    headings.end = digest_end(start, joined(survey));
    headings.count = start.subjects.count;
    if (headings.end == DigestEnd::Trailer) {
        headings.count = joined(survey) ? start.subjects.count - start.subjects_in_trailers
                                        : start.subjects_before_end;
    }
    headings.kept = std::min(headings.count, kept_count(start.subjects));
    return headings;
}

// The kept preamble lines that name a subject of the kept headings, as the table's lookup
// finds them or as the loose lookup does, the more of the two.
std::size_t lines_naming(const FaqSurvey& survey, const BodyStart& start, const Preamble& preamble,
                         const Headings& headings) {
    TocTable toc;
    LooseHeadings loose;
    for (std::size_t i = 0; i < headings.kept; ++i) {
        add_toc_entry(toc, kept_line(start.subjects, i));
        add_loose_heading(loose, kept_line(start.subjects, i));
    }
    finish_toc(toc);
    finish_loose_headings(loose);
    std::size_t named = 0;
    std::size_t named_loosely = 0;  // as TOC_LOOSE_MATCH would, each line on its own
    for (std::size_t i = 0; i < preamble.kept; ++i) {
        std::string_view line = kept_line(survey.contents_candidates, i);
        named += find_toc_entry(line, toc).has_value() ? 1 : 0;
        named_loosely += loose_heading_of(loose, line).has_value() ? 1 : 0;
    }
    return std::max(named, named_loosely);
}

// The starts after a preamble that are looked at: the first separator may be the line of 70
// hyphens, one start then, looked at once.
bool looked_at(const FaqSurvey& survey, const BodyStart& start) {
    return start.possible && (&start != &survey.at_separator || !survey.at_end_line.possible ||
                              survey.at_end_line.line != start.line);
}

// Where the page's body begins, and what it heads: behind the preamble whose lines name the
// most subjects of the headings after it, ended by its line of 70 hyphens or by its first
// separator; without such a contents list behind a line of 70 hyphens that turns no heading
// into preamble text; else right after the header blocks.
struct Choice {
    const BodyStart* start = nullptr;
    Headings headings;
    Preamble preamble;
    std::size_t named = 0;  // preamble lines that name a subject
};

Choice chosen_start(const FaqSurvey& survey) {
    Choice best{&survey.no_preamble, headings_of(survey, survey.no_preamble), {}, 0};
    Choice plain_end_line;
    for (const BodyStart* start : {&survey.at_end_line, &survey.at_separator}) {
        if (!looked_at(survey, *start)) {
            continue;
        }
        Choice choice{start, headings_of(survey, *start), preamble_of(survey, *start), 0};
        choice.named = lines_naming(survey, *start, choice.preamble, choice.headings);
        if (choice.named > best.named) {
            best = choice;
        } else if (start == &survey.at_end_line) {
            plain_end_line = choice;
        }
    }
    if (best.named == 0 && plain_end_line.start != nullptr &&
        survey.at_end_line.subjects.count == survey.no_preamble.subjects.count) {
        best = plain_end_line;
    }
    return best;
}

// Where the survey's bounds left lines or headings out of the search for a contents list.
void note_cut_contents(Suggestion& out, const FaqSurvey& survey) {
    for (const BodyStart* start : {&survey.at_end_line, &survey.at_separator}) {
        if (!looked_at(survey, *start)) {
            continue;
        }
        Preamble preamble = preamble_of(survey, *start);
        Headings headings = headings_of(survey, *start);
        std::string judged;
        if (preamble.kept < preamble.lines) {
            judged = "its first " + count_of(preamble.kept, "line", "lines");
        }
        if (headings.kept < headings.count) {
            judged += std::string(judged.empty() ? "" : " and ") + "the first " +
                      count_of(headings.kept, "heading", "headings") + " after it";
        }
        if (!judged.empty()) {
            comment(out, std::string("The contents list before ") +
                             (start == &survey.at_end_line ? "the first line of 70 hyphens"
                                                           : "the first separator") +
                             " was judged on " + judged + ": the survey keeps no more.");
        }
    }
}

void suggest_digest_end(Suggestion& out, const FaqSurvey& survey, const BodyStart& start,
                        DigestEnd end) {
    bool one = start.end_lines.count == 1;
    std::string ends = count_of(start.end_lines.count, "\"End Of\" line with its stars",
                                "\"End Of\" lines with their stars");
    std::string bodies = one ? "its posting's body" : "their postings' bodies";
    switch (end) {
        case DigestEnd::None:
            break;
        case DigestEnd::Trailer:
            if (!joined(survey)) {
                comment(out, "The digest ends at line " + std::to_string(start.end_of_digest_line) +
                                 ", an \"End Of\" line and its stars: that line is the trailer.");
            } else {
                comment(out, ends + " (" + (one ? "at" : "the first at") + " line " +
                                 std::to_string(start.end_of_digest_line) + ") " +
                                 (one ? "ends " : "end ") + bodies + ": " + (one ? "it" : "each") +
                                 ", with the lines after it up to the next posting, is its "
                                 "posting's trailer.");
            }
            if (start.subjects_in_trailers > 0) {
                comment(out,
                        "warning: " +
                            count_of(start.subjects_in_trailers, "subject line stands",
                                     "subject lines stand") +
                            (one ? " after it in its posting" : " after them in their postings") +
                            ": the trailer holds them as text, not as headings.");
            }
            keyword(out, "INCLUDE_TRAILER");
            break;
        case DigestEnd::Rule:
            if (!joined(survey)) {
                comment(out, ends + " would end the body before " +
                                 count_of(start.lines_after_end, "line", "lines") +
                                 " with text: made rule lines, they end nothing.");
            } else {
                comment(out,
                        ends + " would end " + bodies + " before " +
                            count_of(start.subjects_in_trailers, "subject line", "subject lines") +
                            ": made rule lines, they end nothing.");
            }
            keyword(out, "RULE");
            // Cut, not replaced, at a byte below 32: the lines that the cut marker begins
            // still begin with it.
            value(out, marker_of(start.end_lines.shared_start));
            if (start.end_lines.alike) {
                html_value(out, start.end_lines.shared_start);
            } else {
                value(out, "<HR>");
            }
            break;
        case DigestEnd::Cut:
            comment(out, "warning: the digest ends at line " +
                             std::to_string(start.end_of_digest_line) + ", before " +
                             count_of(start.lines_after_end, "line", "lines") +
                             " with text, which the page will not hold.");
            break;
    }
}

// What a header block longer than the survey keeps is taken for: text.
std::string past_header_bounds() {
    return "past " + count_of(HEADER_BLOCK_BOUNDS.lines, "line", "lines") + " or " +
           std::to_string(HEADER_BLOCK_BOUNDS.bytes / 1024) +
           " KiB, more than a header block may hold: they are text.";
}

// The folded lines that a header block holds besides its lines with a ":".
std::string folded_among(const HeaderBlockSeen& block) {
    if (block.folded == 0) {
        return "";
    }
    return " or go on with the line before (" +
           count_of(block.folded, "folded line", "folded lines") + ")";
}

// Where the FAQ joins postings, where they begin: "lines 1, 40 and 95", the later ones
// counted past the lines the survey kept.
std::string posting_lines(const PostingsSeen& postings) {
    std::string lines = "lines ";
    std::size_t kept = postings.starts.size();
    for (std::size_t i = 0; i < kept; ++i) {
        if (i > 0) {
            lines += i + 1 == kept && kept == postings.count ? " and " : ", ";
        }
        lines += std::to_string(postings.starts[i]);
    }
    if (kept < postings.count) {
        lines += " and " + std::to_string(postings.count - kept) + " more";
    }
    return lines;
}

void suggest_postings(Suggestion& out, const FaqSurvey& survey) {
    if (!joined(survey)) {
        return;
    }
    comment(out, "The FAQ joins " + std::to_string(survey.postings.count) +
                     " postings, beginning at " + posting_lines(survey.postings) +
                     ": each is read in its turn, with its own header blocks, preamble, body "
                     "and trailer.");
    keyword(out, "JOINED_POSTINGS");
}

void suggest_header_blocks(Suggestion& out, const FaqSurvey& survey) {
    if (survey.usenet.too_long) {
        comment(out, "No header block: the lines from the first on hold a \":\" each " +
                         past_header_bounds());
        return;
    }
    if (survey.usenet.lines == 0) {
        comment(out, "No header block: the first line holds no \"Name:\" that a blank line ends.");
        return;
    }
    comment(out, "The first " + count_of(survey.usenet.lines, "line holds", "lines hold") +
                     " a \":\" each" + folded_among(survey.usenet) +
                     ", ended by a blank line: a USENET header block.");
    keyword(out, "INCLUDE_USENET_HEADERS");
    pre_pair(out, "USENET_HEADER_HTML");
    if (survey.answer.too_long) {
        comment(out, "No answer header block: the lines after that blank line hold a \":\" each " +
                         past_header_bounds());
    } else if (survey.answer.lines > 0) {
        comment(out, "Then " + count_of(survey.answer.lines, "more line", "more lines") +
                         " of that form (Archive-name: and the like): an answer header block.");
        keyword(out, "INCLUDE_ANSWER_HEADERS");
        pre_pair(out, "ANSWER_HEADER_HTML");
    }
}

}  // namespace

std::string heading_trial_config(std::string_view suggestion, HeadingForm form, bool contents) {
    std::string config(suggestion);
    config += "USE_DIGEST\n";
    if (contents) {
        // Every heading anchored and in the table, so that a contents line that names one links.
        config += "LINK_TOC\nTOC_FROM_HEADINGS\n";
    }
    if (form != HeadingForm::Digest) {
        config += "HEADINGS\n";
        config += heading_form_name(form);
        config += "\n";
    }
    return config;
}

bool within_heading_bounds(std::size_t headings, std::size_t heading_bytes) {
    return headings <= HEADING_BOUNDS.lines && heading_bytes <= HEADING_BOUNDS.bytes;
}

HeadingTrial chosen_heading_form(const std::vector<HeadingTrial>& trials) {
    if (trials.empty()) {
        return HeadingTrial{};
    }
    const HeadingTrial* best = &trials.front();
    auto score = [](const HeadingTrial& trial) {
        return static_cast<long long>(trial.headings) - static_cast<long long>(trial.near_misses);
    };
    auto named = [](const HeadingTrial& trial) {
        return std::max(trial.named, trial.loose_headings);
    };
    for (const HeadingTrial& trial : trials) {
        bool better = named(trial) > named(*best) ||
                      (named(trial) == 0 && named(*best) == 0 && score(trial) > score(*best));
        if (better) {
            best = &trial;
        }
    }
    return *best;
}

std::string suggest_config(std::string_view faq_name, const FaqSurvey& survey,
                           const HeadingTrial& heading_form, bool table_of_contents) {
    Suggestion out;
    comment(out, "digweave configuration suggested for " + std::string(faq_name) + " (" +
                     count_of(survey.lines, "line", "lines") +
                     "): check each keyword against the FAQ, then edit what does not fit.");
    if (!survey.title.empty()) {
        comment(out, survey.title_from_subject ? "The title, from the FAQ's Subject: header."
                                               : "The title, from the FAQ's first line.");
        keyword(out, "FAQ_TITLE");
        html_value(out, survey.title);
    }
    suggest_postings(out, survey);
    suggest_header_blocks(out, survey);

    Choice choice = chosen_start(survey);
    const BodyStart& start = *choice.start;
    bool preamble = &start != &survey.no_preamble;
    std::size_t headings = choice.headings.count;
    std::size_t named = choice.named;

    if (preamble) {
        comment(out, "The preamble: " + count_of(choice.preamble.lines, "line", "lines") +
                         " before the first message, up to the line that ends them.");
        keyword(out, "INCLUDE_PREAMBLE");
        pre_pair(out, "PREAMBLE_HTML");
        if (&start == &survey.at_separator) {
            comment(out, "No line of 70 hyphens ends it; its first separator does.");
            keyword(out, "PREAMBLE_END");
            value(out, marker_of(start.end_line));
        }
    } else {
        comment(out,
                "No preamble: no line of 70 hyphens or separator ends a contents list of "
                "the subjects.");
    }
    note_cut_contents(out, survey);

    comment(out, "The body as preformatted text, as it was written; its headings in <H2>.");
    pre_pair(out, "BODY_HTML");
    bool other_form = heading_form.form != HeadingForm::Digest;
    if (other_form) {
        headings = heading_form.headings;
        named = heading_form.named;
        std::string words = "HEADINGS " + std::string(heading_form_name(heading_form.form)) +
                            " heads " + count_of(headings, "line", "lines") + " of the body";
        if (heading_form.form == HeadingForm::Numbered) {
            words += " (passing over " + std::to_string(heading_form.near_misses) +
                     " that begin with a section number)";
        }
        comment(out, words + ", where \"Subject: \" lines after separators head " +
                         std::to_string(choice.headings.count) + ".");
        keyword(out, "HEADINGS");
        value(out, heading_form_name(heading_form.form));
    }
    if (headings > 0) {
        if (!other_form) {
            comment(
                out,
                "Separators (lines of 29 hyphens or more): " + std::to_string(start.separators) +
                    "; subject lines that the body heads: " + std::to_string(headings) + ".");
        }
        keyword(out, "USE_DIGEST");
        keyword(out, "DIGEST_SUBJECT_HTML");
        value(out, "</PRE><H2>");
        value(out, "</H2><PRE>");
    } else {
        comment(out, "No \"Subject: \" line that a digest would head: the body is text.");
    }
    if (!table_of_contents) {
        named = 0;
    }
    std::size_t exact =
        heading_form.named;  // the trial page's, with the table made of the headings
    if (table_of_contents && heading_form.loose_named > exact) {
        comment(out,
                "Contents entries that name a heading as people write them (numbers, "
                "spacing, case, wording, wrapped lines), in the preamble and in contents "
                "messages: " +
                    std::to_string(heading_form.loose_named) + ", where " + std::to_string(exact) +
                    " name one byte for byte.");
        keyword(out, "LINK_TOC");
        keyword(out, "TOC_LOOSE_MATCH");
    } else if (named > 0 && other_form) {
        comment(out, "Preamble lines that name a heading of the body: " + std::to_string(named) +
                         ", a table of contents made of the headings.");
        keyword(out, "LINK_TOC");
        keyword(out, "TOC_FROM_HEADINGS");
    } else if (named > 0) {
        comment(out, "Preamble lines that name a subject of the body: " + std::to_string(named) +
                         ", a table of contents.");
        keyword(out, "LINK_TOC");
        if (start.collected < headings) {
            comment(out, count_of(headings - start.collected, "subject line stands",
                                  "subject lines stand") +
                             " behind other lines after a separator (Date:, From:, a second "
                             "blank line): the table takes the subjects of the headings.");
            keyword(out, "TOC_FROM_HEADINGS");
        }
    }

    suggest_digest_end(out, survey, start, choice.headings.end);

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
