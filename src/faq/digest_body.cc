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
    std::size_t heading = headings.count++;
    if (subjects.from_headings) {
        std::string_view subject = heading_subject(line, settings);
        if (subject.empty()) {
            return std::nullopt;
        }
        return TocMatch{headings.next_slot++,
                        static_cast<std::size_t>(subject.data() - line.data()), subject.size()};
    }
    if (heading < subjects.heading_matches.size()) {
        return subjects.heading_matches[heading];
    }
    return find_toc_entry(line, subjects.toc);
}

}  // namespace

Rewrites body_rewrites(const Settings& settings) {
    Rewrites rewrites;
    rewrites.bullet = &settings.bullet;
    rewrites.mail = settings.link_mailto;
    rewrites.url = settings.link_url;
    return rewrites;
}

void write_body_line(Writer& out, std::string_view text, const LineTraits& traits,
                     const Rewrites& rewrites, RewrittenLine& rewritten) {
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
    std::string_view heading = match ? line.substr(match->offset, match->length)
                               : settings.headings == HeadingForm::Digest ||
                                       settings.headings == HeadingForm::SubjectLines
                                   ? line.substr(SUBJECT_LINE_PREFIX.size())
                                   : heading_subject(line, settings);
    if (match && settings.link_toc) {
        write_markup(out, "<A NAME=\"");
        write_anchor_name(out, match->slot);
        write_markup(out, "\">");
    } else {
        ++stats.subjects_without_anchor;
    }
    if (traits.no_markup) {
        write_markup(out, heading);
    } else {
        write_text(out, heading);
    }
    if (match && settings.link_toc) {
        write_markup(out, "</A>");
    }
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
    if (settings.trailer == SectionMode::Include) {
        write_text(out, line);
        end_line(out);
    }
}

}  // namespace digweave
