/*
 * Takes the two header blocks off the front of the FAQ, the usenet block before the answer block,
 * either dropping them or writing them to the page. A block runs to the first line without a
 * colon, which is consumed too. Skipping and writing must read the same lines, so that what
 * follows starts at the same place either way.
 */
#include "sections/header_blocks.h"

#include "markup/url_links.h"

namespace digweave {

namespace {

void skip_header_block(LineReader& faq, std::string& line, SectionMode mode) {
    if (mode == SectionMode::NotPresent) {
        return;
    }
    while (read_line(faq, line) && has_colon(line)) {
    }
}

void write_header_block(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                        SectionMode mode, const StringPair& html, bool link_url,
                        HeaderBlockStats& stats) {
    bool include = (mode == SectionMode::Include);
    if (include && html.first) {
        write_line(out, *html.first);
    }
    if (mode != SectionMode::NotPresent) {
        // A mode other than Include still reads and counts the block, but writes none of it.
        while (read_line(faq, line)) {
            strip_newline(line);
            if (!has_colon(line)) {
                // An empty line is the plain end of a block; other text that ends it is kept in
                // the stats, as it never reaches the page.
                if (!line.empty()) {
                    stats.ended_by = line;
                }
                break;
            }
            ++stats.lines;
            if (include) {
                if (link_url) {
                    link_urls(line, scratch);
                }
                write_line(out, line);
            }
        }
    }
    if (include && html.second) {
        write_line(out, *html.second);
    }
}

}  // namespace

void skip_header_blocks(LineReader& faq, std::string& line, const Settings& settings) {
    skip_header_block(faq, line, settings.usenet_headers);
    skip_header_block(faq, line, settings.answer_headers);
}

void write_header_blocks(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                         const Settings& settings, SectionStats& stats) {
    // URLs in this block stay unlinked whatever `settings.link_url` says.
    write_header_block(faq, line, scratch, out, settings.usenet_headers,
                       settings.usenet_header_html, false, stats.usenet_headers);
    write_header_block(faq, line, scratch, out, settings.answer_headers,
                       settings.answer_header_html, settings.link_url, stats.answer_headers);
}

}  // namespace digweave
