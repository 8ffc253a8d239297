/*
 * Turns the lines that the walker has classified into HTML on the page's Writer. Ordinary lines go
 * through the bullet, mail and URL rewrites, while a subject line is matched to a table entry and
 * split around the text that entry names, so that an anchor can wrap it. Headings carries its
 * count and next slot from call to call, so subject lines must be written in the order they stand
 * in the FAQ.
 */
#include "faq/digest_body.h"

#include <optional>

#include "faq/layout.h"

namespace digweave {

namespace {

// The entry of the body's next subject heading: with TOC_FROM_HEADINGS the slot that the
// heading gave, its whole subject; otherwise the match that the pre-pass found, or, past the
// headings that pass kept, the match looked up now.
std::optional<TocMatch> heading_match(std::string_view line, const Settings& settings,
                                      const Subjects& subjects, Headings& headings) {
    // Advances whether or not an entry is found, since the count is the index into
    // heading_matches.
    std::size_t heading = headings.count++;
    if (subjects.from_headings) {
        std::string_view subject = heading_subject(line, settings);
        // A heading without text takes no slot: the next one with text gets the number instead.
        if (subject.empty()) {
            return std::nullopt;
        }
        // The subject is a view into `line`, so the pointer difference is its offset: "Subject:
        // Foo" gives offset 9, length 3.
        return TocMatch{headings.next_slot++,
                        static_cast<std::size_t>(subject.data() - line.data()), subject.size()};
    }
    if (heading < subjects.heading_matches.size()) {
        return subjects.heading_matches[heading];
    }
    return find_toc_entry(line, subjects.toc);
}

}  // namespace

// The result points into `settings`, which must outlive it.
Rewrites body_rewrites(const Settings& settings) {
    Rewrites rewrites;
    rewrites.bullet = &settings.bullet;
    rewrites.mail = settings.link_mailto;
    rewrites.url = settings.link_url;
    return rewrites;
}

void write_body_line(Writer& out, std::string_view text, const LineTraits& traits,
                     const Rewrites& rewrites, RewrittenLine& rewritten) {
    // While traits.known is false, the other two flags are only defaults and tell nothing about
    // the line.
    rewrite_line(rewritten, text, rewrites,
                 LinkHints{traits.known, traits.at_sign, traits.url_separator});
    rewritten.plain_text = traits.no_markup;
    write_rewritten_line(out, rewritten);
    end_line(out);
}

void write_subject_heading(Writer& out, std::string_view line, const LineTraits& traits,
                           const Settings& settings, const Subjects& subjects, Headings& headings,
                           SectionStats& stats) {
    ++stats.subject_lines;
    std::optional<TocMatch> match = heading_match(line, settings, subjects, headings);
    if (settings.digest_subject_html.first) {
        write_markup(out, *settings.digest_subject_html.first);
    }
    bool digest_subject =
        settings.headings == HeadingForm::Digest || settings.headings == HeadingForm::SubjectLines;
    std::string_view heading =
        digest_subject ? line.substr(SUBJECT_LINE_PREFIX.size()) : heading_subject(line, settings);
    // The anchor wraps the part that the table names; a digest's heading is that part alone,
    // other headings keep the words around it (a section number, a flag).
    std::string_view before;
    std::string_view after;
    if (match) {
        std::string_view named = line.substr(match->offset, match->length);
        // Both are views into `line`. If the named part starts before the heading, this wraps to a
        // huge value, so the pointers are compared below before it is used.
        std::size_t begin = static_cast<std::size_t>(named.data() - heading.data());
        if (settings.headings == HeadingForm::Digest) {
            heading = named;
        } else if (named.data() >= heading.data() && begin + named.size() <= heading.size()) {
            // For "Subject: 3. Foo" under subject-lines, with "Foo" named at offset 12, begin is
            // 3: "3. " stays before the anchor and nothing after it.
            before = heading.substr(0, begin);
            after = heading.substr(begin + named.size());
            heading = named;
        }
    }
    auto write_heading_text = [&](std::string_view text) {
        // The walker found no "&", "<" or ">" in the line, so its text can go out as it is.
        if (traits.no_markup) {
            write_markup(out, text);
        } else {
            write_text(out, text);
        }
    };
    stats.subject_bytes += before.size() + heading.size() + after.size();
    write_heading_text(before);
    if (match && settings.link_toc) {
        write_markup(out, "<A NAME=\"");
        write_anchor_name(out, match->slot);
        write_markup(out, "\">");
    } else {
        // Also counts headings that have an entry when link_toc is off.
        ++stats.subjects_without_anchor;
    }
    write_heading_text(heading);
    if (match && settings.link_toc) {
        write_markup(out, "</A>");
    }
    write_heading_text(after);
    if (settings.digest_subject_html.second) {
        write_markup(out, *settings.digest_subject_html.second);
    }
    end_line(out);
}

void write_icon_line(Writer& out, const Settings& settings) {
    write_markup(out, "<BR><CENTER>");
    write_markup(out, settings.digest_icon ? std::string_view(*settings.digest_icon) : "<HR>");
    write_markup(out, "</CENTER><BR>\n");
}

void write_trailer(Writer& out, std::string_view line, const Settings& settings) {
    // The line end is written under the same condition, so other modes leave no empty line.
    if (settings.trailer == SectionMode::Include) {
        write_text(out, line);
        end_line(out);
    }
}

}  // namespace digweave
