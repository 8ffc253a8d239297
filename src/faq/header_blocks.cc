#include "faq/header_blocks.h"

#include "markup/url_links.h"
#include "text/line_tests.h"

namespace digweave {

namespace {

// Reads the block's next line into `line`, its newline cut; false at the end of the block:
// at the line without a colon, which is consumed, or at the end of the file.
bool read_header_line(LineReader& faq, std::string& line) {
    if (!read_line(faq, line)) {
        return false;
    }
    strip_newline(line);
    return has_colon(line);
}

void skip_header_block(LineReader& faq, std::string& line, SectionMode mode) {
    if (mode == SectionMode::NotPresent) {
        return;
    }
    while (read_header_line(faq, line)) {
    }
}

void write_header_block(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                        SectionMode mode, const StringPair& html, bool link_url, LineOrigin& origin,
                        HeaderBlockStats& stats) {
    bool include = (mode == SectionMode::Include);
    if (include) {
        write_line_if_set(out, html.first);
    }
    if (mode != SectionMode::NotPresent) {
        while (read_header_line(faq, line)) {
            ++stats.lines;
            if (include) {
                start_line_origin(origin, line);
                if (link_url) {
                    link_urls(line, scratch, &origin);
                }
                write_faq_line(out, line, origin);
            }
        }
        // Not the end of the file: a line without a colon ended the block.
        if (!faq.at_end && !line.empty()) {
            stats.ended_by = line;
        }
    }
    if (include) {
        write_line_if_set(out, html.second);
    }
}

}  // namespace

void skip_header_blocks(LineReader& faq, std::string& line, const Settings& settings) {
    skip_header_block(faq, line, settings.usenet_headers);
    skip_header_block(faq, line, settings.answer_headers);
}

void write_header_blocks(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                         const Settings& settings, SectionStats& stats) {
    LineOrigin origin = make_line_origin(settings.escape_text, stats.byte_counts);
    write_header_block(faq, line, scratch, out, settings.usenet_headers,
                       settings.usenet_header_html, false, origin, stats.usenet_headers);
    write_header_block(faq, line, scratch, out, settings.answer_headers,
                       settings.answer_header_html, settings.link_url, origin,
                       stats.answer_headers);
    stats.markup_lines += origin.markup_lines;
}

}  // namespace digweave
