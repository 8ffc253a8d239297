/*
 * Decides where one posting ends and the next begins, one line at a time, with all state in the
 * caller's structs. A PostingContext follows the current posting through take_posting_line and
 * tells where a candidate may stand. From a candidate on, a PostingCheck takes the lines through
 * check_posting_line until the answer is no longer Undecided, or check_posting_end settles it when
 * the lines run out. A line must be tested as a candidate before the context takes it, since
 * taking it overwrites after_empty.
 */
#include "faq/postings.h"

#include <array>

#include "text/line_tests.h"

namespace digweave {

namespace {

constexpr std::string_view NEWSGROUPS = "Newsgroups:";
constexpr std::string_view ARCHIVE_NAME = "Archive-name:";
constexpr std::string_view SUBJECT = "Subject:";

constexpr std::array<bool, 256> NAME_BYTES = letters_digits_and("-");

// The prefix ends at the colon; the second test adds the space after it, so "Archive-name:x" does
// not count.
bool is_archive_name_line(std::string_view line) {
    return has_prefix_nocase(line, ARCHIVE_NAME) && is_header_name_line(line);
}

// A line of a header block: "Name: value", or a folded line, which a header line comes before.
bool continues_block(const PostingCheck& check, std::string_view line) {
    return is_header_name_line(line) || (check.header_lines > 0 && is_folded_line(line));
}

// A header line of the candidate's block (a folded one too: neither name then matches).
void count_header_line(PostingCheck& check, std::string_view line) {
    ++check.header_lines;
    check.newsgroups = check.newsgroups || has_prefix_nocase(line, NEWSGROUPS);
    check.archive_name = check.archive_name || has_prefix_nocase(line, ARCHIVE_NAME);
}

// The candidate's block has ended (at `line`, or at the end of the FAQ when it is null).
PostingStart after_block(PostingCheck& check, const std::string_view* line) {
    // Newsgroups: without Archive-name: is settled here only if the block ended at something other
    // than an empty line; after an empty line the next block may still bring the name. A block
    // that is shorter or lacks Newsgroups: can count only as an Archive-name: block.
    if (check.header_lines >= 3 && check.newsgroups) {
        if (check.archive_name) {
            return PostingStart::NewsHeader;
        }
        if (line != nullptr && line->empty()) {
            check.part = PostingCheck::Part::AfterHeader;
            return PostingStart::Undecided;
        }
        return PostingStart::None;
    }
    bool archive_block = check.archive_name && check.holds_archive_name;
    return archive_block ? PostingStart::ArchiveNameBlock : PostingStart::None;
}

}  // namespace

std::size_t header_name_end(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size() && NAME_BYTES[static_cast<unsigned char>(line[pos])]) {
        ++pos;
    }
    return pos;
}

bool is_header_name_line(std::string_view line) {
    std::size_t pos = header_name_end(line);
    // Something must follow the colon: "Re: x" passes with pos 2, while a bare "Re:" fails on the
    // length test, which also keeps line[pos + 1] in range.
    return pos > 0 && pos + 1 < line.size() && line[pos] == ':' && line[pos + 1] == ' ';
}

bool is_mbox_line(std::string_view line) {
    return line.size() > 5 && has_prefix_exact(line, "From ") && line[5] != ' ';
}

bool continues_top(const PostingContext& context, std::string_view line) {
    if (line.empty() || is_header_name_line(line)) {
        return true;
    }
    return is_folded_line(line) ? context.after_top_header
                                : context.first_line && is_mbox_line(line);
}

void take_posting_line(PostingContext& context, std::string_view line) {
    // Once false, in_top stays false until start_posting, so an Archive-name: line further down is
    // not recorded. continues_top reads first_line and after_top_header as the line before left
    // them, so both are updated only after it.
    if (context.in_top) {
        context.in_top = continues_top(context, line);
        context.holds_archive_name = context.holds_archive_name || is_archive_name_line(line);
        context.after_top_header = context.in_top && !line.empty();
    }
    context.first_line = false;
    context.after_empty = line.empty();
}

PostingStart check_posting_line(PostingCheck& check, std::string_view line) {
    using Part = PostingCheck::Part;
    if (++check.lines > POSTING_CHECK_LINES) {
        return PostingStart::None;
    }
    switch (check.part) {
        case Part::First:
            // A candidate is an mbox line or a header line.
            check.part = Part::Header;
            // An mbox line is not counted towards the three header lines, and a folded line right
            // after it ends the block, as header_lines is still 0.
            if (!is_mbox_line(line)) {
                count_header_line(check, line);
            }
            return PostingStart::Undecided;
        case Part::Header:
            if (continues_block(check, line)) {
                count_header_line(check, line);
                return PostingStart::Undecided;
            }
            return after_block(check, &line);
        // Any number of empty lines may stand between the two blocks. The first other line must be
        // a header line, and falls through because it may itself be the Archive-name: line.
        case Part::AfterHeader:
            if (line.empty()) {
                return PostingStart::Undecided;
            }
            if (!is_header_name_line(line)) {
                return PostingStart::None;
            }
            check.part = Part::NextBlock;
            [[fallthrough]];
        case Part::NextBlock:
            if (is_archive_name_line(line)) {
                return PostingStart::NewsHeader;
            }
            // An empty line is neither kind, so it ends the search: only the one block after the
            // news header is looked at.
            return is_header_name_line(line) || is_folded_line(line) ? PostingStart::Undecided
                                                                     : PostingStart::None;
    }
    return PostingStart::None;
}

std::optional<std::string_view> header_subject(std::string_view line) {
    if (!has_prefix_nocase(line, SUBJECT)) {
        return std::nullopt;
    }
    // No space is required after the colon, and a "Subject:" with no text gives an empty subject,
    // not nullopt. The result views `line`.
    return line.substr(skip_white_space(line, SUBJECT.size()));
}

PostingStart check_posting_end(PostingCheck& check) {
    // Only an open first block can still be decided here. In the later parts an Archive-name: line
    // was awaited, and none can come now.
    if (check.part == PostingCheck::Part::Header) {
        return after_block(check, nullptr);
    }
    return PostingStart::None;
}

}  // namespace digweave
