// The postings of a FAQ that is several USENET postings joined (JOINED_POSTINGS), as archives
// keep them. A posting begins at the FAQ's first line, and at a later line that follows an
// empty line, stands past the header blocks at the top of the current posting (the blocks and
// empty lines it began with), and begins either
//   - a news header block: an optional mbox line ("From " and a non-space), then at least
//     three header lines ("Name: value", folded lines counted in), one of them Newsgroups:,
//     with an Archive-name: line in it or in the block right after it; or
//   - an Archive-name: block, where the current posting already holds an Archive-name: line.
// A quoted article inside an answer (no Archive-name:) or a digest message's own Date:,
// From: and Subject: lines begin none.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace digweave {

// Where a header line's name (letters, digits and hyphens) ends: 0 when it has none.
std::size_t header_name_end(std::string_view line);

// "Name: value": a name of letters, digits and hyphens, then ":" and a space.
bool is_header_name_line(std::string_view line);

// A mailbox's "From " line: "From " and a non-space.
bool is_mbox_line(std::string_view line);

// A line that may begin a posting where one may begin: a header line or an mbox line.
inline bool may_begin_posting(std::string_view line) {
    return is_header_name_line(line) || is_mbox_line(line);
}

// Where a posting stands, line by line: what decides whether a line may begin the next one.
struct PostingContext {
    bool first_line = true;         // no line of the posting taken yet
    bool after_empty = false;       // the line before was empty
    bool in_top = true;             // among the header blocks and empty lines it began with
    bool after_top_header = false;  // the line before was a line of one of those blocks
    bool holds_archive_name = false;
};

// The context of a posting that begins now.
inline void start_posting(PostingContext& context) {
    context = PostingContext{};
}

// Whether `line` continues the top of its posting, where the context stands before it: an
// empty line, a header line, a folded line after a line of a header block, or the mbox line
// that begins the posting.
bool continues_top(const PostingContext& context, std::string_view line);

// Whether `line` may begin the next posting, where the context stands: it follows an empty
// line past the posting's top, and may_begin_posting holds. The lines from it on must then be
// checked (PostingCheck).
inline bool is_posting_candidate(const PostingContext& context, std::string_view line) {
    return !context.in_top && context.after_empty && may_begin_posting(line);
}

// Takes a line of the current posting into the context, which it leaves as the line after it
// finds it.
void take_posting_line(PostingContext& context, std::string_view line);

// What the lines from a candidate on show.
enum class PostingStart { Undecided, NewsHeader, ArchiveNameBlock, None };

// The check of the lines from a candidate on, one line at a time, until it is decided.
struct PostingCheck {
    enum class Part { First, Header, AfterHeader, NextBlock };
    Part part = Part::First;
    bool holds_archive_name = false;  // the current posting's, given at the start
    std::size_t header_lines = 0;
    bool newsgroups = false;
    bool archive_name = false;  // in the candidate's block
    std::size_t lines = 0;
};

// The most lines a check reads before it takes the candidate for none: a news header and the
// block after it are far shorter, and the look-ahead must stay bounded.
constexpr std::size_t POSTING_CHECK_LINES = 500;

inline void start_posting_check(PostingCheck& check, const PostingContext& context) {
    check = PostingCheck{};
    check.holds_archive_name = context.holds_archive_name;
}

// The next line from a candidate on (the candidate itself first, which is_posting_candidate
// holds), its line end cut; at the end of the FAQ's file, check_posting_end instead.
PostingStart check_posting_line(PostingCheck& check, std::string_view line);
PostingStart check_posting_end(PostingCheck& check);

// The subject a header line gives, when it is a Subject: line.
std::optional<std::string_view> header_subject(std::string_view line);

}  // namespace digweave
