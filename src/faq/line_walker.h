// The line walker: the one reader of a FAQ's lines, for every pass over it. It follows the
// FAQ's blocks as the configuration declares them and says what each line is; lines that no
// rewrite changes it hands out in runs, as they lie in the read buffer.
//
//   block             a line is                  when
//   header blocks     Header                     it holds a ":", or is folded (begins with a
//                                                blank or a tab) after a line of the block
//                     HeaderEnd                  else: it ends the block, consumed; a line of
//                                                29 hyphens ends it too, left to what follows
//   preamble          PreambleEnd                it begins with the end line's text, consumed
//                     Rule                       it begins with pre_rule's marker
//                     Preamble                   else
//   body              Rule, Subject, Separator,  as classify_body_line says (body_state.h); the
//                     Dropped, Body              blank line after a separator may come with it
//                                                (walker.dropped) instead of as Dropped
//   trailer           Trailer                    the "End Of " line that ends the digest, after
//                                                the body's BlockEnd; its stars are consumed
//                     TrailerRest                with JOINED_POSTINGS: the stars and the lines
//                                                after them, up to the next posting
//   after the body    AfterBody                  for a pass that reads on (the contents pre-pass)
//
// With JOINED_POSTINGS the FAQ is postings joined (postings.h), each read so in its turn: a
// PostingStart comes before each, the blocks of the one before it end where the next begins,
// its preamble ends at its first separator too (left to the body), and a header block that it
// lacks takes no line (its first line, no header line, is left to what follows). The FAQ's
// files, when there are several, each begin a posting.
//
// Each declared block begins with BlockStart and ends with BlockEnd (`walker.block` says
// which), even when it holds no line, so that a pass writes its wrapper lines there; the
// trailer has none. A line may come after a run (walker.run): lines in a row that need no
// rewrite (ordinary, nothing a rewrite looks for), as they lie in the read buffer, line ends
// included; the pass takes the run first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "faq/body_state.h"
#include "faq/postings.h"
#include "io/line_reader.h"
#include "markup/message_ids.h"

namespace digweave {

enum class Block { UsenetHeaders, AnswerHeaders, Preamble, Body, Trailer, AfterBody };

enum class LineKind {
    PostingStart,  // with JOINED_POSTINGS: walker.posting_number, posting_subject, line_number
    BlockStart,
    BlockEnd,
    // Only a run (see walker.run): the buffer must be read again before the next line.
    Run,
    Header,
    HeaderEnd,
    Preamble,
    PreambleEnd,
    Rule,
    Body,
    Subject,
    Separator,
    Dropped,
    Trailer,
    TrailerRest,  // with JOINED_POSTINGS: a line of the trailer after its "End Of " line
    AfterBody,
    Raw,  // any line, in raw mode
    End,  // no line is left
};

// What a pass wants of the walker.
struct WalkOptions {
    bool raw = false;         // every line as Raw, no block (the survey)
    bool after_body = false;  // read on after the digest's end (the contents pre-pass)
    // Without JOINED_POSTINGS: the postings are looked for all the same, and a line that
    // begins one is told (walker.posting_seen), for a pass that reports them.
    bool find_postings = false;
    bool rewrites = true;  // the pass rewrites lines: runs stop where a rewrite would act
    bool runs = true;      // false: every line on its own
    bool preamble_runs = true;
    // Lines that begin with one of these are handed out on their own (the collector's hyphens).
    std::array<bool, 256> watched{};
    // Whether a run (walker.run_markup) or a line handed out on its own (traits.no_markup) holds
    // "&", "<" or ">" is told: for a page that escapes them...
    bool find_markup = false;
    // ... and a line that holds one is never in a run: for a page that counts such lines.
    bool markup_ends_runs = false;
};

// What a line handed out on its own holds that the rewrites look for, where the walker knew it
// from its searches of the read buffer.
struct LineTraits {
    bool known = false;
    bool at_sign = false;        // with LINK_MAILTO
    bool url_separator = false;  // "://", with LINK_URL
    // A line of a message identifier header, which gets no mail links (with LINK_MAILTO;
    // known whether the others are or not).
    bool message_ids = false;
    // The line holds no "&", "<" or ">" (with find_markup, where known): its text is written
    // as it stands whether the page escapes it or not.
    bool no_markup = false;
};

// Where the next occurrence of a text stands in what is left of the read buffer: searched once
// per buffer, so that for most lines one comparison says whether they hold it.
struct BufferSearch {
    std::string_view text;       // not empty, and without "\n"
    const char* next = nullptr;  // the occurrence, or the buffer's end
    std::size_t fills = SIZE_MAX;
};

// What a line that begins with a byte may be, in one state, by bit: another kind than the run's
// (or one that changes the state), a bullet, a line the pass watches, an empty line. A line
// whose first byte has none of them can join a run without a look at the rest of it.
constexpr unsigned char MAY_BE_OTHER_KIND = 1;
constexpr unsigned char MAY_HOLD_BULLET = 2;
constexpr unsigned char WATCHED = 4;
constexpr unsigned char MAY_BE_EMPTY = 8;  // where postings are looked for

struct LineStarts {
    std::array<unsigned char, 256> flags{};
    bool every_line = false;  // an empty marker: any line may be other
};

enum class RunState { Preamble, BodySubjectDue, BodyNoSubjectDue, AfterBody };
constexpr std::size_t RUN_STATES = 4;

LineStarts line_starts(RunState state, const Settings& settings, const WalkOptions& options);

// Whether a pass with these settings looks at the line after each empty one.
bool looks_after_empty_lines(const Settings& settings, const WalkOptions& options);

// Its fields stand by what they mean, not by size: one walker a pass, so the padding costs nothing.
struct LineWalker {  // NOLINT(clang-analyzer-optin.performance.Padding)
    LineReader* faq = nullptr;
    const Settings* settings = nullptr;
    WalkOptions options;
    std::array<LineStarts, RUN_STATES> starts{};
    std::array<bool, RUN_STATES> runs{};  // whether lines join runs in each state
    // Where it stands.
    Block at = Block::UsenetHeaders;
    bool started = false;
    bool done = false;
    bool settled = false;  // started, and no event due: the next call hands out a line
    BodyState body;
    // An "End Of " line, held until the next line says whether it ends the digest.
    std::string held;
    std::size_t held_number = 0;
    bool holding = false;
    bool classified = false;  // the line in hand was classified while its run was taken
    // Where the next run must stop, for the fill it was found in: the first byte of the buffer
    // that a rewrite looks for.
    const char* stop = nullptr;
    std::size_t stop_fills = SIZE_MAX;
    // A body line classified but not handed out yet: the held line went first.
    bool pending = false;
    std::string_view pending_text;
    BodyLine pending_kind = BodyLine::Ordinary;
    std::size_t pending_number = 0;
    LineTraits pending_traits;
    // Events due before the next line: at most a block's end, the start and end of each block
    // after it, the trailer, a posting's start and its first block's start.
    std::array<LineKind, 12> queued{};
    std::array<Block, 12> queued_block{};
    std::size_t queued_count = 0;
    std::size_t queued_next = 0;
    std::string line;             // a line that did not lie whole in the read buffer
    std::size_t block_lines = 0;  // of the header block it is in
    // A line taken but left to what follows: a separator that ended a header block, the stars
    // after an "End Of " line, or the first line of a posting (`carried_begins`: still to be
    // begun, which ends every block of the posting before it).
    bool carried = false;
    bool carried_begins = false;
    std::string_view carried_text;
    std::size_t carried_number = 0;
    LineTraits carried_traits;
    // Postings: looked for with JOINED_POSTINGS (`joined`) or find_postings.
    bool postings = false;
    bool joined = false;
    PostingContext posting;
    bool candidate = false;  // the line the run stopped at may begin a posting
    // Lines after empty ones are looked at: for postings, or for headings (HEADINGS's
    // subject-lines and numbered), which `follows_empty` then tells of the line handed out.
    bool looks_after_empty = false;
    bool looks_for_headings = false;
    bool follows_empty = false;
    // HEADINGS numbered: the line before the next candidate, and the heading handed out last,
    // its title's lines joined (`text` views it), with the lines it took after its first.
    bool numbered = false;
    bool text_before = false;  // since the last separator or heading, a line of text stood
    std::size_t text_before_column = 0;  // where the last of them begins its text
    bool list_item_before = false;       // that line was a list's item: numbered, no heading
    std::string heading;
    std::size_t heading_lines = 0;
    bool near_miss = false;  // the Body line handed out was a candidate, and is no heading
    bool heading_after_run = false;
    std::size_t posting_number = 0;  // of the posting it is in, from 1
    // The posting began with a news header or a file: its USENET header block is read.
    bool news_header_start = true;
    bool news_header_next = false;  // and so the carried posting's
    std::string posting_subject;    // the Subject: of the news header that began it, if any
    std::string ahead_line;         // a line of the look-ahead
    std::size_t file = 0;           // of the line handed out, of the FAQ's files
    // With LINK_MAILTO: which lines of the block are message identifier headers, judged only
    // where a line may get mail links.
    bool judges_message_ids = false;
    MessageIdLines message_ids;
    BufferSearch at_sign{"@"};
    BufferSearch url_separator{"://"};
    std::array<BufferSearch, 3> markup{BufferSearch{"&"}, BufferSearch{"<"}, BufferSearch{">"}};
    // Set by the pass: the next line is handed out on its own, whatever it is.
    bool want_next_line = false;
    std::size_t taken = 0;  // the lines read so far
    // What the last call handed out, of which block.
    Block block = Block::UsenetHeaders;
    std::string_view run;  // lines before the line, valid until the next call
    std::size_t run_lines = 0;
    std::size_t run_first_line = 0;  // the number of the run's first line, in its file
    bool run_crlf = false;           // some of them end in CR LF, which the page writes "\n"
    bool run_markup = false;         // with find_markup: some of them hold "&", "<" or ">"
    std::string_view text;           // the line, its line end cut; valid until the next call
    // A Separator's blank line after it, which is dropped, taken with it (line_number is the
    // separator's): the pass counts it, and a pass that looks at lines sees it.
    bool dropped = false;
    std::string_view dropped_text;
    LineTraits traits;
    std::size_t line_number = 0;  // of the last line handed out (a Run's last), in its file
    // With find_postings: the line handed out begins a posting (posting_subject is its).
    bool posting_seen = false;
};

void open_walker(LineWalker& walker, LineReader& faq, const Settings& settings,
                 const WalkOptions& options);

LineKind next_line(LineWalker& walker);

}  // namespace digweave
