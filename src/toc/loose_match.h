// The loose lookup of contents entries: which heading an entry of a FAQ's own contents list
// names when it is spaced, numbered, cased, wrapped or worded its own way.
//
// An entry and a heading are compared as words (runs of letters and digits, folded to one
// case), after the white space and punctuation at either end, and a trailing flag (REVISED,
// NEW, UPDATED, "(new)", "*") are dropped; "..." stands for any words. Of the headings, the
// words that all of them begin with are left out ("waffle: " of "waffle: Mail").
//   - An entry and a heading that both begin with a section number match when the two keys
//     are equal and at least half of the entry's words (one at least) occur in the heading.
//     An entry never names a heading with another key.
//   - Otherwise a number is left out and the entry names the heading when its words are the
//     heading's, or begin them (three words at least: a wrapped entry cut short), or hold
//     them whole.
// Of several headings, one with the same key wins, then the one that matches most words,
// then the first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace digweave {

constexpr std::size_t NO_LOOSE_SLOT = static_cast<std::size_t>(-1);

// A word of a text in the bytes it was folded into; an ellipsis has no bytes.
struct LooseWord {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::uint64_t hash = 0;  // of its bytes: most words differ here, unread
};

struct LooseHeading {
    // Its section number's key as compared ("1.2"), in LooseHeadings::keys; none when empty.
    std::size_t key_offset = 0;
    std::size_t key_length = 0;
    std::size_t first_word = 0;
    std::size_t word_count = 0;
    // Its text after its section number, as written, in LooseHeadings::titles.
    std::size_t title_offset = 0;
    std::size_t title_length = 0;
    bool has_ellipsis = false;
    // The next heading in the same list of LooseHeadings::by_key, and of by_run.
    std::size_t next_with_key = NO_LOOSE_SLOT;
    std::size_t next_in_run = NO_LOOSE_SLOT;
};

// The lowest slots of the headings that share a text (or begin with the same words): the
// two lowest, so that one excluded slot still leaves an answer, among all and among those
// without a section number.
struct LooseSlots {
    std::size_t first = NO_LOOSE_SLOT;
    std::size_t second = NO_LOOSE_SLOT;
    std::size_t first_unnumbered = NO_LOOSE_SLOT;
    std::size_t second_unnumbered = NO_LOOSE_SLOT;
};

// A cell of an index: a hash and what it leads to; empty while `value` is NO_LOOSE_SLOT.
struct LooseIndexCell {
    std::uint64_t hash = 0;
    std::size_t value = NO_LOOSE_SLOT;
};

// The headings a contents entry may name, by slot (slot n = the n-th heading added).
struct LooseHeadings {
    std::string text;    // every heading's words, folded, end to end
    std::string titles;  // every heading's text after its number, end to end
    std::vector<LooseWord> words;
    std::string keys;  // the numbered headings' keys, end to end
    std::vector<LooseHeading> headings;
    std::size_t shared_words = 0;  // the leading words every heading shares, left out
    std::size_t most_words = 0;    // the most words a heading has: the longest run looked up
    // Indexes, made by finish_loose_headings: open-addressed tables of a power of two cells,
    // sized once for what they hold. The hashes are of a key's bytes, or of runs of words;
    // every candidate they give is compared byte by byte, or word by word.
    std::vector<LooseIndexCell> by_key;        // its first heading, then next_with_key
    std::vector<LooseIndexCell> by_text;       // headings without "...", into slot_sets
    std::vector<LooseIndexCell> by_beginning;  // their first 3, 4, ... words, into slot_sets
    // Headings with "...", by their longest run of words between ellipses: the first, then
    // next_in_run.
    std::vector<LooseIndexCell> by_run;
    std::vector<LooseSlots> slot_sets;
    std::size_t slot_sets_taken = 0;
    // The lookup's own buffers, kept from one entry to the next.
    std::string entry_text;
    std::vector<LooseWord> entry_words;
    std::string entry_key;
    std::vector<char> reach;
};

// Takes the next slot for a heading's text as the page writes it (a subject line's text,
// or a numbered heading's line with its number, e.g. "1.2) Title", "-II- What is Tcl?",
// "waffle: Disclaimer", "01.00 ***** Introduction *****").
void add_loose_heading(LooseHeadings& headings, std::string_view text);

// Once every heading is in: the prefix that every heading shares (waffle's "waffle: "),
// the indexes that the lookup uses.
void finish_loose_headings(LooseHeadings& headings);

// The heading that a contents entry names: the entry's text is its first line and its
// continuation lines joined by one space (the caller joins them). std::nullopt when it names
// none. `excluded` (npos: none) is a slot that may not be named (a contents message's own
// heading, "headings of other messages").
std::optional<std::size_t> loose_heading_of(LooseHeadings& headings, std::string_view entry,
                                            std::size_t excluded = std::string_view::npos);

// True when `entry` begins with a section number, as the lookup reads one (behind
// punctuation such as "!"), that no heading carries.
bool has_unknown_key(const LooseHeadings& headings, std::string_view entry);

// Where the link of an entry's first line goes: from its section number (or its first word)
// to its last word, as [begin, end) offsets into `first_line`; {0, 0} when it has no word.
std::pair<std::size_t, std::size_t> entry_link_span(std::string_view first_line);

// True when `line` is an entry's continuation: it is indented deeper than `first_line`
// (tab stops every 8) and is not blank. (The caller also stops at the next entry: a line
// that begins with a section number.)
bool continues_entry(std::string_view first_line, std::string_view line);

}  // namespace digweave
