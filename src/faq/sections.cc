/*
 * Turns the FAQ into page output by pulling lines from a LineWalker and choosing a writer for each
 * by its kind. One step of the walker can yield a run of lines, written in bulk, and then a single
 * line with a kind; the run comes first in the FAQ, so it is handled first. Settings decide
 * through block_html whether a block is shown, while the counts in SectionStats go up for hidden
 * header and preamble lines too. The entry links in Subjects must be complete and in FAQ order
 * beforehand, because one index moves forward through them during the pass.
 */
#include "faq/sections.h"

#include <string>

#include "faq/digest_body.h"
#include "faq/header_blocks.h"
#include "faq/line_walker.h"
#include "faq/preamble.h"

namespace digweave {

namespace {

// The wrapper lines of a block that the page shows.
const StringPair* block_html(const Settings& settings, Block block) {
    // The pointer carries two answers: null means the block is not shown, and a pair of empty
    // strings still means that it is.
    switch (block) {
        case Block::UsenetHeaders:
        case Block::AnswerHeaders:
            return header_block_mode(settings, block) == SectionMode::Include
                       ? &header_block_html(settings, block)
                       : nullptr;
        case Block::Preamble:
            return settings.preamble == SectionMode::Include ? &settings.preamble_html : nullptr;
        case Block::Body:
            return &settings.body_html;
        // These have no wrapper pair, so shows() is false for them; the trailer cases in
        // write_sections write their lines without asking it.
        case Block::Trailer:
        case Block::AfterBody:
            break;
    }
    return nullptr;
}

bool shows(const Settings& settings, Block block) {
    return block_html(settings, block) != nullptr;
}

// The near misses the report names.
constexpr std::size_t NEAR_MISSES_KEPT = 5;

void note_near_miss(SectionStats& stats, std::size_t line) {
    // The count goes up at every call, but only the first five line numbers are stored: a sixth
    // call compares 5 < 5, stores nothing and leaves the count at 6.
    if (stats.near_misses++ < NEAR_MISSES_KEPT) {
        stats.first_near_misses.push_back(line);
    }
}

// An empty mark before each posting after the first, for a list of parts to link to.
void write_posting_mark(Writer& out, std::size_t number) {
    // The number is the posting's own, counted from 1, so the first mark on a page is PART2.
    write_markup(out, "<A NAME=\"PART");
    write_markup(out, std::to_string(number));
    write_markup(out, "\"></A>");
    end_line(out);
}

// With TOC_LOOSE_MATCH: a run of the body whose lines may begin contents entries, each entry
// line written linked, the lines around them as the run would be.
void write_run_with_entries(Writer& out, const LineWalker& walker, const Subjects& subjects,
                            std::size_t& next_entry, RewrittenLine& rewritten,
                            SectionStats& stats) {
    std::string_view run = walker.run;
    std::size_t number = walker.run_first_line;
    std::size_t last = number + walker.run_lines - 1;
    // Most runs hold no entry: the next entry link lies past them.
    entry_link_at(subjects, next_entry, LinePlace{walker.file, number});
    const std::vector<EntryLink>& links = subjects.entry_links;
    // The call above was made only to move next_entry past links before this run. If the link it
    // stops at is in another file or after the last line, the whole run goes out in one write.
    if (next_entry == links.size() || links[next_entry].file != walker.file ||
        links[next_entry].line > last) {
        write_run(out, run, walker.run_crlf, walker.run_markup);
        return;
    }
    std::size_t written = 0;  // the run's bytes before this are on the page
    std::size_t begin = 0;
    while (begin < run.size()) {
        std::size_t end = 0;
        std::string_view line = line_at(run, begin, end);
        const EntryLink* entry =
            entry_link_at(subjects, next_entry, LinePlace{walker.file, number});
        if (entry != nullptr) {
            // Flushes the plain lines since the last entry, to keep the page in the FAQ's order;
            // the piece is empty when two entries are adjacent.
            write_run(out, run.substr(written, begin - written), walker.run_crlf,
                      walker.run_markup);
            // The walker's traits belong to the single line it returns, not to lines inside a run,
            // so default traits and rewrites are passed here.
            write_entry_line(out, line, LineTraits{}, Rewrites{}, *entry, rewritten, stats);
            written = end;
        }
        begin = end;
        // Counts every line, entry or not, since the lookup compares exact line numbers.
        ++number;
    }
    write_run(out, run.substr(written), walker.run_crlf, walker.run_markup);
}

}  // namespace

void write_sections(LineReader& faq, Writer& out, const Settings& settings,
                    const Subjects& subjects, SectionStats& stats) {
    WalkOptions options;
    options.find_postings = stats.byte_counts;
    // With a linked table of contents, each preamble line has to arrive singly, so that
    // write_preamble_line can look for its entry.
    options.preamble_runs = !settings.link_toc;
    options.find_markup = out.escape_text || out.count_markup;
    // Escaping alone leaves markup inside runs, and write_run is told of it through run_markup;
    // only counting makes it end a run.
    options.markup_ends_runs = out.count_markup;
    LineWalker walker;
    open_walker(walker, faq, settings, options);
    Rewrites body = body_rewrites(settings);
    // A line of message identifiers gets no mail links.
    Rewrites body_without_mail = body;
    body_without_mail.mail = false;
    RewrittenLine rewritten;
    Headings headings;
    std::size_t next_entry = 0;  // TOC_LOOSE_MATCH: the next entry link, in the FAQ's order
    // When false, no entry is looked up and body runs take the plain path.
    bool entries = settings.link_toc && subjects.loose && !subjects.entry_links.empty();
    for (;;) {
        LineKind kind = next_line(walker);
        Block block = walker.block;
        std::string_view text = walker.text;
        // The run lies before the line that kind describes, so it must be written before the
        // switch, or the page would swap them.
        if (walker.run_lines > 0) {
            if (block == Block::Preamble) {
                stats.preamble_lines += walker.run_lines;
            } else {
                stats.body_lines += walker.run_lines;
            }
            if (entries && block == Block::Body) {
                write_run_with_entries(out, walker, subjects, next_entry, rewritten, stats);
            } else if (shows(settings, block)) {
                write_run(out, walker.run, walker.run_crlf, walker.run_markup);
            }
        }
        // Such a header is only recorded: it gets no mark, and its line is still handled by its
        // kind below.
        if (walker.posting_seen && block == Block::Body) {
            stats.postings.push_back(
                PostingSeen{walker.file, walker.line_number, walker.posting_subject});
        }
        switch (kind) {
            case LineKind::PostingStart:
                stats.postings.push_back(
                    PostingSeen{walker.file, walker.line_number, walker.posting_subject});
                // The first posting needs no mark: the page begins with it.
                if (walker.posting_number > 1) {
                    write_posting_mark(out, walker.posting_number);
                }
                break;
            case LineKind::BlockStart:
                // The opening line comes from the same pair as the closing line at BlockEnd, so a
                // hidden block gets neither.
                if (const StringPair* html = block_html(settings, block)) {
                    write_markup_line_if_set(out, html->first);
                }
                break;
            case LineKind::BlockEnd:
                if (const StringPair* html = block_html(settings, block)) {
                    write_markup_line_if_set(out, html->second);
                }
                break;
            case LineKind::Header:
                ++header_block_stats(stats, block).lines;
                if (shows(settings, block)) {
                    write_header_line(out, text, block, settings, rewritten);
                }
                break;
            case LineKind::HeaderEnd:
                // An empty text leaves ended_by unset, which tells a block ended by an empty line
                // from one ended by a line with text.
                if (!text.empty()) {
                    header_block_stats(stats, block).ended_by = std::string(text);
                }
                break;
            case LineKind::Run:
                break;
            case LineKind::Preamble:
                ++stats.preamble_lines;
                if (shows(settings, block)) {
                    // No lookup happens while the preamble is hidden. Its links are then passed
                    // over by the next lookup in the body, because entry_link_at skips those
                    // before the place asked for.
                    const EntryLink* entry =
                        entries ? entry_link_at(subjects, next_entry,
                                                LinePlace{walker.file, walker.line_number})
                                : nullptr;
                    write_preamble_line(out, text, walker.traits, settings, subjects, entry,
                                        rewritten, stats);
                }
                break;
            case LineKind::PreambleEnd:
                stats.preamble_end_found = true;
                break;
            case LineKind::Rule:
                if (block == Block::Preamble) {
                    ++stats.preamble_lines;
                    if (shows(settings, block)) {
                        write_rule_replacement(out, settings.pre_rule);
                    }
                } else {
                    ++stats.body_lines;
                    write_rule_replacement(out, settings.rule);
                }
                break;
            case LineKind::Body:
                ++stats.body_lines;
                if (walker.near_miss) {
                    note_near_miss(stats, walker.line_number);
                }
                // Unlike an entry inside a run, this line has traits of its own, so it gets the
                // body's rewrites as well as its link.
                if (const EntryLink* entry =
                        entries ? entry_link_at(subjects, next_entry,
                                                LinePlace{walker.file, walker.line_number})
                                : nullptr) {
                    write_entry_line(out, text, walker.traits,
                                     walker.traits.message_ids ? body_without_mail : body, *entry,
                                     rewritten, stats);
                } else {
                    write_body_line(out, text, walker.traits,
                                    walker.traits.message_ids ? body_without_mail : body,
                                    rewritten);
                }
                break;
            case LineKind::Subject:
                // A heading can take further lines with it: with heading_lines at 2, this adds 3.
                stats.body_lines += 1 + walker.heading_lines;
                write_subject_heading(out, text, walker.traits, settings, subjects, headings,
                                      stats);
                break;
            case LineKind::Separator:
                // A line dropped along with the separator is counted here, though only one icon
                // line is written.
                stats.body_lines += walker.dropped ? 2 : 1;
                ++stats.separators;
                write_icon_line(out, settings);
                break;
            case LineKind::Dropped:
                ++stats.body_lines;
                break;
            case LineKind::Trailer:
                stats.end_of_digest_found = true;
                ++stats.ends_of_digest;
                // Overwritten at each end of digest, so with several postings the last one's line
                // remains, while ends_of_digest holds their number.
                stats.end_of_digest_line = walker.line_number;
                if (!settings.joined_postings) {
                    stats.faq_bytes = file_size(faq);
                    std::uint64_t read = read_position(faq);
                    // With 10000 bytes in the FAQ and 9400 read, 600 remain. The comparison gives
                    // 0 when the position is at or past the size, where the unsigned subtraction
                    // could wrap to a huge number.
                    stats.bytes_after_digest = stats.faq_bytes > read ? stats.faq_bytes - read : 0;
                }
                write_trailer(out, text, settings);
                break;
            case LineKind::TrailerRest:
                ++stats.trailer_lines;
                write_trailer(out, text, settings);
                break;
            case LineKind::AfterBody:
            case LineKind::Raw:
                break;
            case LineKind::End:
                // The writer's count is added once, here, after all output of the pass; this
                // return is also the loop's only exit.
                stats.markup_lines += out.markup_lines;
                return;
        }
    }
}

}  // namespace digweave
