// What the section passes saw of the FAQ, for a maintainer tuning a configuration.
// The passes only count; the driver decides whether and how to report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/high_bytes.h"

namespace digweave {

struct HeaderBlockStats {
    std::size_t lines = 0;  // the block's lines, the line that ended it not counted
    // The line without a colon that ended the block, newline cut, when it was not empty:
    // most often a first line of the next block that the block swallowed.
    std::optional<std::string> ended_by;
};

// Where a posting begins: the FAQ's file (of several, from 0), its line there, and the
// Subject: of the news header that begins it, if any.
struct PostingSeen {
    std::size_t file = 0;
    std::size_t line = 0;
    std::string subject;
};

// A line of the FAQ: its file, and its number there.
struct LinePlace {
    std::size_t file = 0;
    std::size_t line = 0;
};

// What the loose matching found, for the report.
struct LooseMatchNotes {
    std::size_t entries_linked = 0;
    std::size_t contents_messages = 0;
    // Numbered entries whose key no heading carries, and the first of them.
    std::size_t unknown_keys = 0;
    std::vector<LinePlace> first_unknown_keys;
    std::size_t headings_unnamed = 0;  // headings that no entry names
    // Lines past what the pass keeps to match them, which are not looked up.
    std::size_t lines_not_kept = 0;
};

struct SectionStats {
    // False when no report is wanted: the passes then skip the counts that take a look at
    // every byte (markup_lines without ESCAPE_TEXT, high_bytes).
    bool byte_counts = true;
    HeaderBlockStats usenet_headers;
    HeaderBlockStats answer_headers;
    std::size_t preamble_lines = 0;         // the end line not counted
    bool preamble_end_found = false;        // false: the preamble ran to the end of the FAQ
    std::size_t subjects_collected = 0;     // table-of-contents entries
    std::size_t preamble_lines_linked = 0;  // with TOC_LOOSE_MATCH, contents messages' too
    LooseMatchNotes loose;                  // with TOC_LOOSE_MATCH
    std::size_t body_lines = 0;             // dropped lines included, the end-of-digest pair not
    std::size_t subject_lines = 0;
    std::size_t subject_bytes = 0;  // of the headings' texts
    // With HEADINGS numbered: the lines that begin with a section number where a heading may
    // stand and that are no heading, and the first of them.
    std::size_t near_misses = 0;
    std::vector<std::size_t> first_near_misses;
    std::size_t subjects_without_anchor = 0;
    std::size_t separators = 0;
    bool end_of_digest_found = false;
    std::size_t end_of_digest_line = 0;
    std::size_t ends_of_digest = 0;  // with JOINED_POSTINGS, one a posting at most
    std::size_t trailer_lines = 0;   // with JOINED_POSTINGS: those after the "End Of " lines
    // Without JOINED_POSTINGS: the FAQ's bytes, and those after the digest's end, never read.
    std::uint64_t faq_bytes = 0;
    std::uint64_t bytes_after_digest = 0;
    // With JOINED_POSTINGS: each posting; without, with byte_counts: each news header in the
    // body that would begin one.
    std::vector<PostingSeen> postings;
    // The lines that wrote an "&", "<" or ">" of the FAQ's into the page, escaped or not.
    std::size_t markup_lines = 0;
    // The bytes of 128 and above of the lines that the page's passes read, when the page
    // declares no character set; else, or without byte_counts, none seen.
    HighBytes high_bytes;
};

}  // namespace digweave
