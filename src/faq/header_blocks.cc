/*
 * Picks the settings and counters that belong to one of the two header blocks, and writes a
 * block's lines. The selectors treat any block but UsenetHeaders as the answer headers, so callers
 * should pass only those two.
 */
#include "faq/header_blocks.h"

namespace digweave {

SectionMode header_block_mode(const Settings& settings, Block block) {
    return block == Block::UsenetHeaders ? settings.usenet_headers : settings.answer_headers;
}

const StringPair& header_block_html(const Settings& settings, Block block) {
    return block == Block::UsenetHeaders ? settings.usenet_header_html
                                         : settings.answer_header_html;
}

// The counts are changed through the reference it returns.
// cppcheck-suppress constParameter
HeaderBlockStats& header_block_stats(SectionStats& stats, Block block) {
    return block == Block::UsenetHeaders ? stats.usenet_headers : stats.answer_headers;
}

void write_header_line(Writer& out, std::string_view line, Block block, const Settings& settings,
                       RewrittenLine& rewritten) {
    if (block == Block::AnswerHeaders && settings.link_url) {
        Rewrites rewrites;
        rewrites.url = true;
        // Default hints, because the walker notes no link traits for header lines; only the URL
        // rewrite is switched on.
        rewrite_line(rewritten, line, rewrites, LinkHints{});
        write_rewritten_line(out, rewritten);
    } else {
        write_text(out, line);
    }
    end_line(out);
}

}  // namespace digweave
