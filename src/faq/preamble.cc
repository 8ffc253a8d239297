/*
 * Writes preamble lines with their rewrites and, with LINK_TOC, a link to a heading.
 * write_preamble_line picks the way: with loose matching the caller has already chosen the entry
 * and write_entry_line works out which part of the line to link; otherwise the rewritten text is
 * searched for an entry of the contents. Either way the link's offsets count in the rewritten
 * text, so rewrite_line comes first, and each path ends the line exactly once.
 */
#include "faq/preamble.h"

#include <algorithm>
#include <utility>

#include "faq/layout.h"
#include "text/line_tests.h"

namespace digweave {

std::string_view preamble_end_text(const Settings& settings) {
    return settings.preamble_end ? std::string_view(*settings.preamble_end) : PREAMBLE_END_LINE;
}

bool is_preamble_end_line(std::string_view line, const Settings& settings) {
    return has_prefix_exact(line, preamble_end_text(settings));
}

Rewrites preamble_rewrites(const Settings& settings) {
    Rewrites rewrites;
    // Points into `settings`, which must outlive the Rewrites returned.
    rewrites.bullet = &settings.pre_bullet;
    rewrites.mail = settings.link_mailto;
    rewrites.url = settings.link_url;
    return rewrites;
}

void write_entry_line(Writer& out, std::string_view text, const LineTraits& traits,
                      const Rewrites& rewrites, const EntryLink& entry, RewrittenLine& rewritten,
                      SectionStats& stats) {
    rewrite_line(rewritten, text, rewrites,
                 LinkHints{traits.known, traits.at_sign, traits.url_separator});
    rewritten.plain_text = traits.no_markup;
    // The span in the FAQ's text, behind a joined bullet's replacement.
    std::string_view faq_text = std::string_view(rewritten.text).substr(rewritten.joined);
    // The span counts from faq_text, so `joined` is added to both ends: with joined 2, a span of 4
    // to 20 becomes 6 to 22 in rewritten.text.
    std::pair<std::size_t, std::size_t> span = entry_link_span(faq_text);
    std::size_t begin = rewritten.joined + span.first;
    std::size_t end = rewritten.joined + span.second;
    // A mail or URL link inside the span ends it before that link; one the span begins in
    // leaves no room for it.
    bool inside_link = false;
    // `end` only ever moves down, so the earliest link inside the span wins whatever the order of
    // the lists. With a span of 4 to 30 and a URL at 20 to 28, `end` becomes 20, and the loop
    // below takes it to 19 if a blank stands before the URL.
    for (const Links* links : {&rewritten.mail_links, &rewritten.url_links}) {
        for (const Link& link : *links) {
            inside_link = inside_link || (link.begin <= begin && begin < link.end);
            if (begin < link.begin && link.begin < end) {
                end = link.begin;
            }
        }
    }
    std::string_view line = rewritten.text;
    while (end > begin && is_white_space(static_cast<unsigned char>(line[end - 1]))) {
        --end;
    }
    // The span may have been empty from the start, or trimmed away to nothing; the line is then
    // written without the contents link and not counted as linked.
    if (begin == end || inside_link) {
        write_rewritten_line(out, rewritten);
    } else {
        LinkTag tag{};
        InnerLink link{begin, end, contents_link_tag(tag, entry.slot)};
        write_rewritten_line(out, rewritten, &link);
        ++stats.preamble_lines_linked;
    }
    end_line(out);
}

void write_preamble_line(Writer& out, std::string_view text, const LineTraits& traits,
                         const Settings& settings, const Subjects& subjects, const EntryLink* entry,
                         RewrittenLine& rewritten, SectionStats& stats) {
    LinkHints hints{traits.known, traits.at_sign, traits.url_separator};
    Rewrites rewrites = preamble_rewrites(settings);
    // A line of message identifiers gets no mail links.
    rewrites.mail = rewrites.mail && !traits.message_ids;
    if (settings.link_toc && subjects.loose && entry != nullptr) {
        write_entry_line(out, text, traits, rewrites, *entry, rewritten, stats);
        return;
    }
    rewrite_line(rewritten, text, rewrites, hints);
    rewritten.plain_text = traits.no_markup;
    // Loose matching without an entry ends here too: the text search below is no fallback for it.
    if (!settings.link_toc || subjects.loose) {
        write_rewritten_line(out, rewritten);
        end_line(out);
        return;
    }
    std::optional<TocMatch> match = find_toc_entry_in_text(rewritten, subjects.toc);
    // An entry can match and still have no anchor to link to; the line is then written without a
    // contents link. A match at offset 3 of length 12 links 3 up to, but not including, 15.
    if (match && has_anchor(subjects, match->slot)) {
        LinkTag tag{};
        InnerLink link{match->offset, match->offset + match->length,
                       contents_link_tag(tag, match->slot)};
        write_rewritten_line(out, rewritten, &link);
        ++stats.preamble_lines_linked;
    } else {
        write_rewritten_line(out, rewritten);
    }
    end_line(out);
}

}  // namespace digweave
