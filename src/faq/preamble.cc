#include "faq/preamble.h"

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
    rewrites.bullet = &settings.pre_bullet;
    rewrites.mail = settings.link_mailto;
    rewrites.url = settings.link_url;
    return rewrites;
}

void write_preamble_line(Writer& out, std::string_view text, const LineTraits& traits,
                         const Settings& settings, const Subjects& subjects,
                         RewrittenLine& rewritten, SectionStats& stats) {
    LinkHints hints{traits.known, traits.at_sign, traits.url_separator};
    Rewrites rewrites = preamble_rewrites(settings);
    // A line of message identifiers gets no mail links.
    rewrites.mail = rewrites.mail && !traits.message_ids;
    rewrite_line(rewritten, text, rewrites, hints);
    rewritten.plain_text = traits.no_markup;
    if (!settings.link_toc) {
        write_rewritten_line(out, rewritten);
        end_line(out);
        return;
    }
    std::optional<TocMatch> match = find_toc_entry_in_text(rewritten, subjects.toc);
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
