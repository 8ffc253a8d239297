#include "faq/line_walker.h"

#include <algorithm>
#include <optional>

#include "faq/layout.h"
#include "faq/preamble.h"
#include "markup/bullet.h"
#include "markup/rewrites.h"
#include "text/line_tests.h"
#include "text/section_numbers.h"

namespace digweave {

namespace {

void mark(LineStarts& starts, char c, unsigned char flag = MAY_BE_OTHER_KIND) {
    starts.flags[static_cast<unsigned char>(c)] |= flag;
}

// Both letter cases of a letter; other bytes as they are.
void mark_either_case(LineStarts& starts, char c, unsigned char flag = MAY_BE_OTHER_KIND) {
    mark(starts, fold_upper(c), flag);
    mark(starts, fold_lower(c), flag);
}

// A line that begins with the marker, after any white space, has its bullet replaced.
void mark_bullet(LineStarts& starts, const OptionalText& marker) {
    if (!marker) {
        return;
    }
    if (marker->empty()) {
        starts.every_line = true;
        return;
    }
    for (std::size_t c = 0; c < starts.flags.size(); ++c) {
        // An empty line holds no marker.
        if (c != '\n' && is_white_space(static_cast<unsigned char>(c))) {
            starts.flags[c] |= MAY_HOLD_BULLET;
        }
    }
    mark_either_case(starts, marker->front(), MAY_HOLD_BULLET);
}

// A line that begins with the text (a rule's marker, the preamble's end line) is another kind.
void mark_prefix(LineStarts& starts, std::string_view text) {
    if (text.empty()) {
        starts.every_line = true;
    } else {
        mark(starts, text.front());
    }
}

void mark_marker(LineStarts& starts, const OptionalText& marker) {
    if (marker) {
        mark_prefix(starts, *marker);
    }
}

// The first bytes of the body's subject lines and separators, in a state, for a form.
void mark_digest_lines(LineStarts& starts, RunState state, HeadingForm form) {
    bool subject_due = state == RunState::BodySubjectDue;
    switch (form) {
        case HeadingForm::Digest:
            if (subject_due) {
                mark_either_case(starts, SUBJECT_LINE_PREFIX.front());
            }
            break;
        case HeadingForm::SubjectLines:
            mark_either_case(starts, SUBJECT_LINE_PREFIX.front());
            break;
        case HeadingForm::AfterSeparator:
            // Any line that is not blank is the subject.
            if (subject_due) {
                std::transform(starts.flags.begin(), starts.flags.end(), starts.flags.begin(),
                               [](unsigned char flags) {
                                   return static_cast<unsigned char>(flags | MAY_BE_OTHER_KIND);
                               });
            }
            break;
        case HeadingForm::Numbered:
            // Told whether a subject is due or not.
            mark(starts, SEPARATOR_PREFIX.front());
            return;
    }
    if (!subject_due) {
        mark(starts, SEPARATOR_PREFIX.front());
    }
}

}  // namespace

bool looks_after_empty_lines(const Settings& settings, const WalkOptions& options) {
    bool headings = settings.use_digest && (settings.headings == HeadingForm::SubjectLines ||
                                            settings.headings == HeadingForm::Numbered);
    return headings || (settings.joined_postings && !options.raw) || options.find_postings;
}

LineStarts line_starts(RunState state, const Settings& settings, const WalkOptions& options) {
    LineStarts starts;
    for (std::size_t c = 0; c < starts.flags.size(); ++c) {
        starts.flags[c] = options.watched[c] ? WATCHED : 0;
    }
    bool rewrites = options.rewrites;
    // Where postings or headings of some forms are looked for, the line after an empty one may
    // be one.
    if (looks_after_empty_lines(settings, options)) {
        mark(starts, '\n', MAY_BE_EMPTY);
        mark(starts, '\r', MAY_BE_EMPTY);
    }
    switch (state) {
        case RunState::Preamble:
            mark_prefix(starts, preamble_end_text(settings));
            // A posting's first separator ends its preamble.
            if (settings.joined_postings) {
                mark(starts, SEPARATOR_PREFIX.front());
            }
            // A rule line is the page's alone: it changes no state.
            if (rewrites) {
                mark_marker(starts, settings.pre_rule.first);
                mark_bullet(starts, settings.pre_bullet.first);
            }
            break;
        case RunState::BodySubjectDue:
        case RunState::BodyNoSubjectDue:
            mark_either_case(starts, END_OF_DIGEST_PREFIX.front());
            if (settings.use_digest) {
                mark_digest_lines(starts, state, settings.headings);
            }
            if (rewrites) {
                mark_marker(starts, settings.rule.first);
                mark_bullet(starts, settings.bullet.first);
            }
            break;
        case RunState::AfterBody:
            break;
    }
    return starts;
}

namespace {

constexpr std::size_t index_of(RunState state) {
    return static_cast<std::size_t>(state);
}

bool declared(const LineWalker& walker, Block block) {
    const Settings& settings = *walker.settings;
    switch (block) {
        case Block::UsenetHeaders:
            return settings.usenet_headers != SectionMode::NotPresent && walker.news_header_start;
        case Block::AnswerHeaders:
            return settings.answer_headers != SectionMode::NotPresent;
        case Block::Preamble:
            return settings.preamble != SectionMode::NotPresent;
        case Block::Body:
            return true;
        case Block::Trailer:
        case Block::AfterBody:
            break;
    }
    return false;
}

void queue(LineWalker& walker, LineKind kind, Block block) {
    walker.settled = false;
    walker.queued.at(walker.queued_count) = kind;
    walker.queued_block.at(walker.queued_count) = block;
    ++walker.queued_count;
}

// Goes to the first declared block from `block` on, up to the body; a block of the page
// starts with an event.
void enter(LineWalker& walker, Block block) {
    for (auto b = static_cast<int>(block); b <= static_cast<int>(Block::Body); ++b) {
        auto next = static_cast<Block>(b);
        if (declared(walker, next)) {
            walker.at = next;
            walker.block_lines = 0;
            // A numbered heading may stand right where the body begins, after no text, as
            // after an empty line.
            walker.text_before = false;
            if (next == Block::Body && walker.numbered) {
                walker.posting.after_empty = true;
            }
            // Each block's lines are judged afresh.
            start_message_id_lines(walker.message_ids, *walker.faq);
            queue(walker, LineKind::BlockStart, next);
            return;
        }
    }
}

void leave(LineWalker& walker) {
    queue(walker, LineKind::BlockEnd, walker.at);
    enter(walker, static_cast<Block>(static_cast<int>(walker.at) + 1));
}

// The body ends: at the end of the FAQ or of its posting, or at the held "End Of " line,
// which is the trailer.
void end_body(LineWalker& walker, bool trailer) {
    queue(walker, LineKind::BlockEnd, Block::Body);
    if (trailer) {
        queue(walker, LineKind::Trailer, Block::Trailer);
    }
    walker.holding = false;
    // A posting's trailer reads on to the next posting.
    if (walker.joined) {
        walker.at = Block::Trailer;
        return;
    }
    // The trailer comes before whatever follows the body.
    walker.at = Block::AfterBody;
    if (!walker.options.after_body) {
        walker.done = true;
    }
}

// Leaves the line just taken to what follows, as it was taken.
void carry(LineWalker& walker, std::string_view text, bool begins) {
    walker.carried = true;
    walker.carried_begins = begins;
    walker.carried_text = text;
    walker.carried_number = walker.line_number;
    walker.carried_traits = walker.traits;
}

// The next line, its line end cut: where it lies whole in the read buffer, or read into
// walker.line. False at the end of the FAQ.
bool take_line(LineWalker& walker, std::string_view& text) {
    LineReader& faq = *walker.faq;
    if (std::size_t length = peek_line_text(faq, text); length != 0) {
        skip_bytes(faq, length);
    } else {
        if (walker.judges_message_ids) {
            judge_before_read(walker.message_ids, faq);
        }
        if (!read_line(faq, walker.line)) {
            return false;
        }
        strip_newline(walker.line);
        text = walker.line;
        if (walker.judges_message_ids) {
            walker.traits.message_ids = read_line_holds_message_ids(walker.message_ids, faq, text);
        }
    }
    walker.line_number = ++walker.taken;
    return true;
}

// The search texts are a few bytes long: compared byte by byte, past the first, which matched.
bool matches_rest(std::string_view text, const char* at) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (at[i] != text[i]) {
            return false;
        }
    }
    return true;
}

void find_next(BufferSearch& search, const LineReader& reader, const char* from) {
    const char* end = reader.buffer.get() + reader.end;
    search.fills = reader.fills;
    search.next = end;
    for (;;) {
        const void* found =
            std::memchr(from, search.text.front(), static_cast<std::size_t>(end - from));
        if (found == nullptr) {
            return;
        }
        const char* at = static_cast<const char*>(found);
        auto rest = static_cast<std::size_t>(end - at);
        // Cut off by the buffer's end, it may still be one: the line there is not whole, and
        // so never looked at in the buffer, anyway.
        if (rest < search.text.size() || matches_rest(search.text, at)) {
            search.next = at;
            return;
        }
        from = at + 1;
    }
}

// Where `search.text` next occurs at or after `from`, a place in the read buffer.
const char* next_from(BufferSearch& search, const LineReader& reader, const char* from) {
    if (search.fills != reader.fills || search.next < from) {
        find_next(search, reader, from);
    }
    return search.next;
}

bool in_buffer(const LineReader& reader, std::string_view text) {
    const char* buffer = reader.buffer.get();
    return text.data() >= buffer && text.data() <= buffer + reader.end;
}

// True when `text`, a line that lies in the read buffer, holds `search.text`.
bool holds(BufferSearch& search, const LineReader& reader, std::string_view text) {
    return next_from(search, reader, text.data()) < text.data() + text.size();
}

// Where the next "&", "<" or ">" stands at or after `from`.
const char* next_markup(LineWalker& walker, const char* from) {
    const char* next = nullptr;
    for (BufferSearch& search : walker.markup) {
        const char* at = next_from(search, *walker.faq, from);
        next = next == nullptr ? at : std::min(next, at);
    }
    return next;
}

// The bytes a second reader reads at a time, for the look-ahead that the read buffer does
// not hold.
constexpr std::size_t LOOK_AHEAD_CHUNK = std::size_t{64} * 1024;

// The lines after the line just taken, for a look ahead: where they lie whole in the read
// buffer, then read by a second reader of the file, which leaves the first as it stands.
struct LinesAhead {
    std::size_t at = 0;  // the next one's place in the read buffer
    // Made only when the read buffer does not hold the lines: most looks end well before.
    std::optional<LineReader> ahead;
};

void start_lines_ahead(LinesAhead& lines, const LineWalker& walker) {
    lines.at = walker.faq->begin;
}

// The next line ahead, its line end cut; false at the end of the FAQ's file (or on a read
// error, which the walker's reader then reports).
bool next_line_ahead(LinesAhead& lines, LineWalker& walker, std::string_view& line) {
    LineReader& faq = *walker.faq;
    if (!lines.ahead) {
        const char* buffer = faq.buffer.get();
        const char* start = buffer + lines.at;
        const void* newline =
            lines.at < faq.end ? std::memchr(start, '\n', faq.end - lines.at) : nullptr;
        if (newline != nullptr) {
            const char* line_end = static_cast<const char*>(newline);
            lines.at = static_cast<std::size_t>(line_end + 1 - buffer);
            if (line_end > start && line_end[-1] == '\r') {
                --line_end;
            }
            line = std::string_view(start, static_cast<std::size_t>(line_end - start));
            return true;
        }
        if (faq.source_ended && lines.at == faq.end) {
            return false;
        }
        open_look_ahead(lines.ahead.emplace(), faq, lines.at, LOOK_AHEAD_CHUNK);
    }
    if (!read_line(*lines.ahead, walker.ahead_line)) {
        if (lines.ahead->failed) {
            faq.failed = true;
            faq.error = lines.ahead->error;
        }
        return false;
    }
    strip_newline(walker.ahead_line);
    line = walker.ahead_line;
    return true;
}

// The Subject: of the header block that `text` (the line just taken) begins, if it has one.
void find_posting_subject(LineWalker& walker, std::string_view text) {
    walker.posting_subject.clear();
    LinesAhead lines;
    start_lines_ahead(lines, walker);
    std::string_view line = text;
    // An mbox line comes before the header.
    bool more = !is_mbox_line(line) || next_line_ahead(lines, walker, line);
    while (more && (is_header_name_line(line) || is_folded_line(line))) {
        if (std::optional<std::string_view> subject = header_subject(line)) {
            walker.posting_subject.assign(*subject);
            return;
        }
        more = next_line_ahead(lines, walker, line);
    }
}

// Whether the lines from `text` on (the line just taken) begin a posting. Most checks end in
// the read buffer, a line or two on.
PostingStart check_ahead(LineWalker& walker, std::string_view text) {
    PostingCheck check;
    start_posting_check(check, walker.posting);
    PostingStart found = check_posting_line(check, text);
    const LineReader& faq = *walker.faq;
    const char* buffer = faq.buffer.get();
    std::size_t at = faq.begin;
    while (found == PostingStart::Undecided && at < faq.end) {
        const char* start = buffer + at;
        const void* newline = std::memchr(start, '\n', faq.end - at);
        if (newline == nullptr) {
            break;
        }
        const char* line_end = static_cast<const char*>(newline);
        at = static_cast<std::size_t>(line_end + 1 - buffer);
        if (line_end > start && line_end[-1] == '\r') {
            --line_end;
        }
        found = check_posting_line(
            check, std::string_view(start, static_cast<std::size_t>(line_end - start)));
    }
    if (found == PostingStart::Undecided) {
        LinesAhead lines;
        lines.at = at;
        std::string_view line;
        while (found == PostingStart::Undecided && next_line_ahead(lines, walker, line)) {
            found = check_posting_line(check, line);
        }
        if (walker.faq->failed) {
            return PostingStart::None;
        }
    }
    if (found == PostingStart::Undecided) {
        found = check_posting_end(check);
    }
    if (found != PostingStart::None) {
        find_posting_subject(walker, text);
    }
    return found;
}

// The posting rule on a line that follows an empty one or stands among the lines a posting
// begins with: see begins_posting.
[[gnu::noinline]] bool may_begin_next_posting(LineWalker& walker, std::string_view text) {
    bool candidate = walker.candidate || is_posting_candidate(walker.posting, text);
    walker.candidate = false;
    take_posting_line(walker.posting, text);
    if (!candidate) {
        return false;
    }
    PostingStart found = check_ahead(walker, text);
    if (found == PostingStart::None) {
        return false;
    }
    if (!walker.joined) {
        walker.posting_seen = true;
        start_posting(walker.posting);
        take_posting_line(walker.posting, text);
        return false;
    }
    walker.news_header_next = found == PostingStart::NewsHeader;
    carry(walker, text, true);
    return true;
}

// The posting rule on a line just taken from the FAQ. True when, with JOINED_POSTINGS, it
// begins the next posting: it is carried, to begin it once the blocks before it have ended.
// Most lines follow a line that is not empty, past the top: they need one look.
template <bool looks>
inline bool begins_posting(LineWalker& walker, std::string_view text) {
    if (!looks) {
        return false;
    }
    walker.follows_empty = walker.posting.after_empty;
    if (!walker.postings || (!walker.posting.after_empty && !walker.posting.in_top)) {
        walker.posting.after_empty = text.empty();
        return false;
    }
    return may_begin_next_posting(walker, text);
}

bool rewrites(const LineWalker& walker) {
    return walker.options.rewrites;
}

// Whether a line of the buffer with an at sign is a message identifier header's.
void note_message_ids(LineWalker& walker, std::string_view text) {
    if (walker.judges_message_ids && walker.traits.at_sign) {
        walker.traits.message_ids = peeked_line_holds_message_ids(walker.message_ids, text);
    }
}

// What a line handed out on its own holds for the linkers, where the buffer's searches tell.
void note_traits(LineWalker& walker, std::string_view text) {
    const LineReader& faq = *walker.faq;
    if (walker.traits.known || !rewrites(walker) || !in_buffer(faq, text)) {
        return;
    }
    const Settings& settings = *walker.settings;
    walker.traits.known = true;
    walker.traits.at_sign = settings.link_mailto && holds(walker.at_sign, faq, text);
    walker.traits.url_separator = settings.link_url && holds(walker.url_separator, faq, text);
    walker.traits.no_markup =
        walker.options.find_markup && next_markup(walker, text.data()) >= text.data() + text.size();
    note_message_ids(walker, text);
}

// The first byte that ends a run: the next one that a rewrite looks for.
const char* run_stop(LineWalker& walker) {
    const LineReader& faq = *walker.faq;
    const char* from = faq.buffer.get() + faq.begin;
    // Still ahead: the searches behind it are too.
    if (walker.stop_fills == faq.fills && walker.stop >= from) {
        return walker.stop;
    }
    const char* stop = faq.buffer.get() + faq.end;
    walker.stop_fills = faq.fills;
    walker.stop = stop;
    if (!rewrites(walker)) {
        return stop;
    }
    const Settings& settings = *walker.settings;
    if (settings.link_mailto) {
        stop = std::min(stop, next_from(walker.at_sign, faq, from));
    }
    if (settings.link_url) {
        stop = std::min(stop, next_from(walker.url_separator, faq, from));
    }
    if (walker.options.markup_ends_runs) {
        stop = std::min(stop, next_markup(walker, from));
    }
    walker.stop = stop;
    return stop;
}

const StringPair& bullet_of(const LineWalker& walker) {
    return walker.at == Block::Preamble ? walker.settings->pre_bullet : walker.settings->bullet;
}

bool has_bullet(const LineWalker& walker, std::string_view text) {
    const StringPair& bullet = bullet_of(walker);
    return rewrites(walker) && bullet.first && bullet_applies(text, *bullet.first);
}

RunState run_state(const LineWalker& walker) {
    switch (walker.at) {
        case Block::Preamble:
            return RunState::Preamble;
        case Block::AfterBody:
            return RunState::AfterBody;
        default:
            return walker.body.subject_due ? RunState::BodySubjectDue : RunState::BodyNoSubjectDue;
    }
}

const LineStarts& starts_now(const LineWalker& walker) {
    return walker.starts[index_of(run_state(walker))];
}

// The body line `text` is, where the walker stands; a line whose first byte no other kind
// begins with is an ordinary one.
template <bool headings>
BodyLine classify(LineWalker& walker, std::string_view text) {
    const LineStarts& starts = starts_now(walker);
    bool after_empty = headings && walker.follows_empty;
    if (!awaits_next_line(walker.body) && !starts.every_line && !after_empty &&
        (text.empty() ||
         (starts.flags[static_cast<unsigned char>(text.front())] & MAY_BE_OTHER_KIND) == 0)) {
        return BodyLine::Ordinary;
    }
    return classify_body_line(walker.body, text, *walker.settings, after_empty);
}

// Whether runs are taken now: in the preamble, the body and after it, only where no line is
// awaited, never while a held or a classified line is due, nor among the lines that begin a
// posting, where one cannot begin.
bool runs_now(const LineWalker& walker) {
    if (walker.want_next_line || !walker.runs[index_of(run_state(walker))]) {
        return false;
    }
    if (walker.posting.in_top) {
        return false;
    }
    if (walker.at == Block::Body) {
        return !awaits_next_line(walker.body) && !walker.holding && !walker.pending;
    }
    return walker.at == Block::Preamble || walker.at == Block::AfterBody;
}

bool is_separator(std::string_view text) {
    return has_prefix_exact(text, SEPARATOR_PREFIX);
}

// Whether a line whose first byte has flags joins the run; a body line that stops it may have
// been classified on the way, which changes the state.
enum class Joins { Yes, No, NoClassified };

Joins joins_run(LineWalker& walker, std::string_view text, unsigned char flags, BodyLine& kind) {
    if ((flags & WATCHED) != 0) {
        return Joins::No;
    }
    bool bullet = (flags & MAY_HOLD_BULLET) != 0 && has_bullet(walker, text);
    bool other = (flags & MAY_BE_OTHER_KIND) != 0;
    if (walker.at == Block::Body) {
        kind = other ? classify_body_line(walker.body, text, *walker.settings) : BodyLine::Ordinary;
        // A pass that writes nothing takes a rule line for an ordinary one.
        bool joins = kind == BodyLine::Ordinary || (kind == BodyLine::Rule && !rewrites(walker));
        return joins && !bullet ? Joins::Yes : Joins::NoClassified;
    }
    if (walker.at == Block::Preamble) {
        bool stops =
            bullet ||
            (other && (is_preamble_end_line(text, *walker.settings) ||
                       (walker.joined && is_separator(text)) ||
                       (rewrites(walker) && is_rule_line(text, walker.settings->pre_rule))));
        return stops ? Joins::No : Joins::Yes;
    }
    return Joins::No;
}

// How the next line was taken: a line (perhaps after a run), a run alone, or none, at the end
// of the FAQ's file or of its posting (the next one's first line is carried).
enum class Taken { Line, RunOnly, EndOfPosting };

// The line that ends a run, at `next` up to `newline`, taken with the run before it.
Taken take_after_run(LineWalker& walker, const char* start, const char* next, const char* newline,
                     std::size_t lines, bool crlf, std::string_view& text) {
    LineReader& faq = *walker.faq;
    const char* buffer = faq.buffer.get();
    // The run's first: a search of the buffer goes forward only.
    walker.run_markup =
        walker.options.find_markup && lines > 0 && next_markup(walker, start) < next;
    // The searches that ended the run tell what the line holds.
    if (rewrites(walker)) {
        const Settings& settings = *walker.settings;
        walker.traits.known = true;
        walker.traits.at_sign = settings.link_mailto && walker.at_sign.next < newline;
        walker.traits.url_separator = settings.link_url && walker.url_separator.next < newline;
        walker.traits.no_markup =
            walker.options.find_markup && next_markup(walker, next) >= newline;
    }
    bool cr = newline > next && newline[-1] == '\r';
    text = std::string_view(next, static_cast<std::size_t>(newline - cr - next));
    faq.begin = static_cast<std::size_t>(newline + 1 - buffer);
    walker.run = std::string_view(start, static_cast<std::size_t>(next - start));
    walker.run_lines = lines;
    walker.run_crlf = crlf;
    walker.run_first_line = walker.taken + 1;
    walker.taken += lines;
    walker.line_number = ++walker.taken;
    note_message_ids(walker, text);
    return Taken::Line;
}

// The column a line's first character that is not white space stands at, tab stops every 8.
std::size_t text_column(std::string_view line) {
    std::size_t column = 0;
    for (char c : line) {
        if (c != ' ' && c != '\t') {
            break;
        }
        column = column_after(column, c);
    }
    return column;
}

// A run of lines goes before the line in hand: whether a line of text stood among them, for a
// numbered heading's list rule; `last_text` is the last of them that is not empty.
void note_run_text(LineWalker& walker, const char* last_text, const char* end, std::size_t lines,
                   std::size_t empty_lines) {
    if (lines > empty_lines) {
        walker.text_before = true;
        walker.list_item_before = false;
        if (walker.numbered && last_text != nullptr) {
            walker.text_before_column =
                text_column(std::string_view(last_text, static_cast<std::size_t>(end - last_text)));
        }
    }
}

// The run of lines that lie whole in the read buffer from its next unread byte on and can join
// it, then the line after them where that lies whole there too. A body line that the run had
// to classify is handed out as it was classified (`walker.classified`, `kind`). Where postings
// or headings are looked for after empty lines (`looks`, a template argument so that a run
// without them pays nothing for it), a line after an empty one that may begin a posting or be
// a heading is handed out on its own, before anything else is made of it.
template <bool looks>
Taken take_run_and_line(LineWalker& walker, std::string_view& text, BodyLine& kind) {
    LineReader& faq = *walker.faq;
    if (faq.begin == faq.end) {
        if (walker.judges_message_ids) {
            judge_before_read(walker.message_ids, faq);
        }
        fill_empty_buffer(faq);
        walker.message_ids.judged_to = faq.buffer.get() + faq.begin;
    }
    const std::array<unsigned char, 256>& flags = starts_now(walker).flags;
    const char* buffer = faq.buffer.get();
    const char* start = buffer + faq.begin;
    const char* next = start;
    const char* end = buffer + faq.end;
    const char* stop = run_stop(walker);
    // Where postings or headings are looked for, the line after an empty one may be one: `look`
    // stops the loop there, for a look at it, as `stop` does where the run must end. The table
    // marks the bytes an empty line may begin with, so that other lines pay nothing for it.
    const char* look = stop;
    bool looking = looks && walker.posting.after_empty;  // for the line at `look`
    std::size_t empty_lines = 0;
    if (looking) {
        look = next;
    }
    bool crlf = false;
    std::size_t lines = 0;
    const char* last_text = nullptr;  // the run's last line that is not empty
    while (next < end) {
        unsigned char first = flags[static_cast<unsigned char>(*next)];
        const void* found = std::memchr(next, '\n', static_cast<std::size_t>(end - next));
        if (found == nullptr) {
            break;
        }
        const char* newline = static_cast<const char*>(found);
        bool cr = newline > next && newline[-1] == '\r';
        bool empty = false;
        if (newline >= look) {
            if (!looks || !looking) {
                note_run_text(walker, last_text, next, lines, empty_lines);
                return take_after_run(walker, start, next, newline, lines, crlf, text);
            }
            looking = false;
            look = stop;
            std::string_view line(next, static_cast<std::size_t>(newline - cr - next));
            walker.candidate = walker.postings && may_begin_posting(line);
            bool heading = walker.looks_for_headings && may_be_heading(line, *walker.settings);
            walker.posting.after_empty = walker.candidate || heading;
            if (walker.candidate || heading || newline >= stop) {
                note_run_text(walker, last_text, next, lines, empty_lines);
                return take_after_run(walker, start, next, newline, lines, crlf, text);
            }
        }
        if (first != 0) {
            // An empty line joins any run.
            if (looks && (first & MAY_BE_EMPTY) != 0 && newline - cr == next) {
                looking = true;
                look = newline + 1;
                first = 0;
                ++empty_lines;
                empty = true;
            }
        }
        if (first != 0) {
            std::string_view line(next, static_cast<std::size_t>(newline - cr - next));
            Joins joins = joins_run(walker, line, first, kind);
            if (joins != Joins::Yes) {
                walker.classified = joins == Joins::NoClassified;
                note_run_text(walker, last_text, next, lines, empty_lines);
                return take_after_run(walker, start, next, newline, lines, crlf, text);
            }
        }
        if (looks && !empty) {
            last_text = next;
        }
        crlf = crlf || cr;
        next = newline + 1;
        ++lines;
    }
    if constexpr (looks) {
        // The line after the run follows an empty one that it has not looked at.
        walker.posting.after_empty = looking;
        // A numbered heading's list rule: a line of text stood before.
        note_run_text(walker, last_text, next, lines, empty_lines);
    }
    faq.begin = static_cast<std::size_t>(next - buffer);
    walker.run = std::string_view(start, static_cast<std::size_t>(next - start));
    walker.run_lines = lines;
    walker.run_crlf = crlf;
    walker.run_markup =
        walker.options.find_markup && lines > 0 && next_markup(walker, start) < next;
    walker.run_first_line = walker.taken + 1;
    walker.taken += lines;
    walker.line_number = walker.taken;
    if (lines > 0) {
        // Handed out before the buffer is read again.
        return Taken::RunOnly;
    }
    return take_line(walker, text) ? Taken::Line : Taken::EndOfPosting;
}

// The next line of a block, with the run before it where runs are taken now: the carried
// line first, if one is; a line that begins the next posting is carried instead.
template <bool looks>
Taken take_next(LineWalker& walker, std::string_view& text, BodyLine& kind) {
    walker.classified = false;
    // What was known of the line before it (a held one's) is not this line's.
    walker.traits = LineTraits{};
    if (walker.carried) {
        if (walker.carried_begins) {
            return Taken::EndOfPosting;
        }
        walker.carried = false;
        text = walker.carried_text;
        walker.line_number = walker.carried_number;
        walker.traits = walker.carried_traits;
        return Taken::Line;
    }
    Taken taken = Taken::EndOfPosting;
    if (runs_now(walker)) {
        taken = take_run_and_line<looks>(walker, text, kind);
    } else if (take_line(walker, text)) {
        taken = Taken::Line;
    }
    if (taken != Taken::Line || !begins_posting<looks>(walker, text)) {
        return taken;
    }
    if (walker.run_lines == 0) {
        return Taken::EndOfPosting;
    }
    // The run before it is the posting's that ends.
    walker.line_number = walker.carried_number - 1;
    return Taken::RunOnly;
}

LineKind body_kind(BodyLine kind) {
    switch (kind) {
        case BodyLine::Rule:
            return LineKind::Rule;
        case BodyLine::Subject:
            return LineKind::Subject;
        case BodyLine::Separator:
            return LineKind::Separator;
        case BodyLine::Dropped:
            return LineKind::Dropped;
        default:
            return LineKind::Body;
    }
}

// The blank line right after a separator, where it lies whole in the read buffer, is taken
// with it (walker.dropped): one step for the two.
void take_dropped_line(LineWalker& walker) {
    walker.dropped = false;
    std::string_view next;
    std::size_t length = peek_line_text(*walker.faq, next);
    if (length == 0 || !is_blank(next) || walker.carried) {
        return;
    }
    skip_bytes(*walker.faq, length);
    classify_body_line(walker.body, next, *walker.settings);
    // A blank line begins no posting. A numbered heading may stand after it, as after an
    // empty line.
    if (walker.looks_after_empty) {
        take_posting_line(walker.posting, next);
        walker.posting.after_empty = walker.posting.after_empty || walker.numbered;
    }
    walker.dropped = true;
    walker.dropped_text = next;
    ++walker.taken;
}

// A heading's underline: a line of "-", "=" or "~" alone, at least half as long as the
// heading's text.
bool is_underline(std::string_view line, std::size_t heading_length) {
    std::string_view marks = trim_blanks(line);
    return !marks.empty() && marks.size() * 2 >= heading_length &&
           marks.find_first_not_of("-=~") == std::string_view::npos;
}

// What the line that is not blank after a numbered heading candidate is: text (neither a
// separator nor an underline), and its column.
struct Neighbour {
    bool text = false;
    std::size_t column = 0;
};

// Most lines begin with a letter after a few blanks: told at their first byte that is not
// white space.
Neighbour neighbour_of(std::string_view line) {
    Neighbour neighbour;
    std::size_t i = 0;
    std::size_t column = 0;
    for (; i < line.size() && (line[i] == ' ' || line[i] == '\t'); ++i) {
        column = column_after(column, line[i]);
    }
    neighbour.column = column;
    if (i == line.size()) {
        return neighbour;
    }
    char first = line[i];
    if (first == '-' || first == '=' || first == '~') {
        std::string_view rest = trim_blanks(line.substr(i));
        neighbour.text = rest.find_first_not_of("-=~") != std::string_view::npos;
        return neighbour;
    }
    neighbour.text = true;
    return neighbour;
}

// Whether the heading candidate `text` is a numbered heading: the line after it is empty, an
// underline or none, or its title goes on in lines that stand at the title's column (or
// deeper) up to an empty line; and, a line alone, it is no item of a list among text (text
// stood before it since the last separator or heading, and the line after it that is not
// blank is text where it stands). Its underline and its title's lines are taken with it, and
// walker.heading holds its text, the title's lines joined.
// The digest's end ahead: an "End Of " line that no rule takes, and its line of stars; the
// body ends there.
bool ends_digest_ahead(LinesAhead& lines, LineWalker& walker, std::string_view line) {
    if (!has_prefix_nocase(line, END_OF_DIGEST_PREFIX) ||
        is_rule_line(line, walker.settings->rule)) {
        return false;
    }
    std::string_view stars;
    return next_line_ahead(lines, walker, stars) && has_prefix_nocase(stars, END_OF_DIGEST_STARS);
}

bool takes_numbered_heading(LineWalker& walker, std::string_view text) {
    std::optional<SectionNumber> number = section_number_at(text);
    if (!number) {
        return false;
    }
    std::string_view heading = trim_blanks(text);
    std::size_t column = text_column(text);
    LinesAhead lines;
    start_lines_ahead(lines, walker);
    std::string_view line;
    std::size_t title_lines = 0;
    bool more = next_line_ahead(lines, walker, line);
    while (more && !is_blank(line) && text_column(line) >= number->title_column &&
           !is_underline(line, heading.size())) {
        ++title_lines;
        more = next_line_ahead(lines, walker, line);
    }
    bool underline = more && is_underline(line, heading.size());
    if (more && !underline && !is_blank(line)) {
        if (!ends_digest_ahead(lines, walker, line)) {
            return false;
        }
        more = false;
    }
    if (underline) {
        more = next_line_ahead(lines, walker, line);
    }
    while (more && is_blank(line)) {
        more = next_line_ahead(lines, walker, line);
    }
    Neighbour after = more ? neighbour_of(line) : Neighbour{};
    if (after.text && ends_digest_ahead(lines, walker, line)) {
        after = Neighbour{};
    }
    // A list's item inside an answer: a line alone between lines of text that stand where it
    // stands, one after another item of the list, or one indented deeper than the text before.
    bool in_list = walker.text_before &&
                   (walker.text_before_column < column ||
                    (walker.text_before_column == column &&
                     (walker.list_item_before || (after.text && after.column == column))));
    if (title_lines == 0 && !underline && in_list) {
        return false;
    }
    // Lines taken after it may read the buffer again, which the run before it is a view of:
    // the run goes first.
    if (title_lines + (underline ? 1 : 0) > 0 && walker.run_lines > 0) {
        walker.heading_after_run = true;
        return false;
    }
    // The heading's text, before the lines after it are taken.
    walker.heading.assign(heading);
    std::size_t number_of_line = walker.line_number;
    for (std::size_t i = 0; i < title_lines; ++i) {
        std::string_view title;
        take_line(walker, title);
        walker.heading += ' ';
        walker.heading += trim_blanks(title);
    }
    if (underline) {
        std::string_view ignored;
        take_line(walker, ignored);
    }
    walker.heading_lines = title_lines + (underline ? 1 : 0);
    // What the walker knew of the first line's markup says nothing of the lines joined to it.
    if (title_lines > 0) {
        walker.traits.no_markup = false;
    }
    walker.line_number = number_of_line;
    if (walker.looks_after_empty) {
        walker.posting.after_empty = false;
    }
    return true;
}

// With HEADINGS numbered: a heading candidate becomes a heading or an ordinary line (a near
// miss); false while it waits for the run before it. Out of line: other lines need none of it.
[[gnu::noinline]] bool judge_numbered_candidate(LineWalker& walker, std::string_view& text,
                                                BodyLine& kind) {
    if (takes_numbered_heading(walker, text)) {
        kind = BodyLine::Subject;
        text = walker.heading;
        return true;
    }
    if (walker.heading_after_run) {
        return false;
    }
    kind = BodyLine::Ordinary;
    walker.near_miss = true;
    return true;
}

// With HEADINGS numbered: each line handed out is judged if it is a candidate, and is the
// neighbour before the next candidate.
void note_numbered_heading(LineWalker& walker, std::string_view& text, BodyLine& kind) {
    walker.heading_lines = 0;
    walker.near_miss = false;
    walker.heading_after_run = false;
    if (kind == BodyLine::HeadingCandidate && !judge_numbered_candidate(walker, text, kind)) {
        return;
    }
    if (kind == BodyLine::Ordinary) {
        std::size_t first = skip_white_space(text, 0);
        if (first < text.size()) {
            walker.text_before = true;
            walker.text_before_column = text_column(text.substr(0, first + 1));
            walker.list_item_before = walker.near_miss;
        }
    } else if (kind == BodyLine::Dropped) {
        // The line after it stands after a separator, as after an empty line.
        walker.posting.after_empty = true;
    } else {
        walker.text_before = false;
    }
}

// The next body line or event; false when the pass must go round again (a held line, an
// event queued). With `headings` (HEADINGS's subject-lines or numbered), what a line after an
// empty one is depends on that; a body without them need not look.
template <bool looks, bool headings>
bool next_body(LineWalker& walker, LineKind& out) {
    std::string_view text;
    BodyLine kind = BodyLine::Ordinary;
    if (walker.pending) {
        walker.pending = false;
        text = walker.pending_text;
        kind = walker.pending_kind;
        walker.line_number = walker.pending_number;
        walker.traits = walker.pending_traits;
    } else {
        Taken taken = take_next<looks>(walker, text, kind);
        if (taken == Taken::RunOnly) {
            out = LineKind::Run;
            return true;
        }
        if (taken == Taken::EndOfPosting) {
            end_body(walker, walker.holding);
            return false;
        }
        if (!walker.classified) {
            kind = classify<headings>(walker, text);
        }
        if (walker.holding) {
            walker.holding = false;
            if (kind == BodyLine::EndOfDigest) {
                end_body(walker, true);
                // A posting's trailer shows its stars too.
                if (walker.joined) {
                    carry(walker, text, false);
                }
                return false;
            }
            // The "End Of " line held back was an ordinary line after all; this line comes
            // next.
            walker.pending = true;
            walker.pending_text = text;
            walker.pending_kind = kind;
            walker.pending_number = walker.line_number;
            walker.pending_traits = walker.traits;
            walker.traits = LineTraits{};
            walker.text = walker.held;
            walker.line_number = walker.held_number;
            out = LineKind::Body;
            return true;
        }
    }
    if (headings && walker.numbered) {
        note_numbered_heading(walker, text, kind);
        // The run before a heading that takes lines after it goes first; the heading comes
        // next.
        if (walker.heading_after_run) {
            walker.pending = true;
            walker.pending_text = text;
            walker.pending_kind = kind;
            walker.pending_number = walker.line_number;
            walker.pending_traits = walker.traits;
            out = LineKind::Run;
            return true;
        }
    }
    if (kind == BodyLine::EndOfCandidate) {
        walker.held.assign(text);
        walker.held_number = walker.line_number;
        walker.holding = true;
        // A run before it is handed out now, since the held line's view is a copy.
        if (walker.run_lines > 0) {
            out = LineKind::Run;
            return true;
        }
        return false;
    }
    walker.text = text;
    out = body_kind(kind);
    if (out == LineKind::Body || out == LineKind::Subject) {
        note_traits(walker, text);
    } else if (out == LineKind::Separator) {
        take_dropped_line(walker);
    }
    return true;
}

// Out of line: a body without such headings keeps its own lean steps.
[[gnu::noinline]] bool next_body_with_headings(LineWalker& walker, LineKind& out) {
    return next_body<true, true>(walker, out);
}

template <bool looks>
bool next_preamble(LineWalker& walker, LineKind& out) {
    std::string_view text;
    BodyLine unused = BodyLine::Ordinary;
    Taken taken = take_next<looks>(walker, text, unused);
    if (taken == Taken::RunOnly) {
        out = LineKind::Run;
        return true;
    }
    if (taken == Taken::EndOfPosting) {
        leave(walker);
        return false;
    }
    walker.text = text;
    if (is_preamble_end_line(text, *walker.settings)) {
        leave(walker);
        // The preamble's end line stands where a separator would: a subject line follows it.
        if (walker.settings->headings == HeadingForm::AfterSeparator) {
            walker.body.subject_due = true;
        }
        out = LineKind::PreambleEnd;
    } else if (walker.joined && is_separator(text)) {
        // A posting's preamble ends at its first separator, which is the body's.
        leave(walker);
        carry(walker, text, false);
        return false;
    } else if (is_rule_line(text, walker.settings->pre_rule)) {
        out = LineKind::Rule;
    } else {
        note_traits(walker, text);
        out = LineKind::Preamble;
    }
    return true;
}

template <bool looks>
bool next_after_body(LineWalker& walker, LineKind& out) {
    std::string_view text;
    BodyLine unused = BodyLine::Ordinary;
    Taken taken = take_next<looks>(walker, text, unused);
    if (taken == Taken::RunOnly) {
        out = LineKind::Run;
        return true;
    }
    if (taken == Taken::EndOfPosting) {
        walker.done = true;
        return false;
    }
    walker.text = text;
    out = LineKind::AfterBody;
    return true;
}

// A line of a header block: one with a ":"; a folded one after a line of the block; and an
// mbox line that begins a posting's news header.
bool is_header_line(const LineWalker& walker, std::string_view text) {
    if (has_colon(text)) {
        return true;
    }
    if (walker.block_lines > 0) {
        return is_folded_line(text);
    }
    return walker.joined && walker.at == Block::UsenetHeaders && is_mbox_line(text);
}

template <bool looks>
bool next_header(LineWalker& walker, LineKind& out) {
    std::string_view text;
    BodyLine unused = BodyLine::Ordinary;
    if (take_next<looks>(walker, text, unused) != Taken::Line) {
        leave(walker);
        return false;
    }
    walker.text = text;
    if (is_header_line(walker, text)) {
        ++walker.block_lines;
        out = LineKind::Header;
        return true;
    }
    bool lacks_block = walker.block_lines == 0;
    leave(walker);
    // A separator is left to what follows, which may read it as its own; so is, in a posting,
    // the first line of a block that it lacks, which would be lost.
    if (is_separator(text) || (walker.joined && lacks_block)) {
        carry(walker, text, false);
        return false;
    }
    out = LineKind::HeaderEnd;
    return true;
}

// The next posting begins: with the carried line, or with the first line of the FAQ or of its
// next file. Its first line goes through the posting rule afresh, for where its top ends.
void begin_posting(LineWalker& walker, bool file_start) {
    ++walker.posting_number;
    walker.body = start_body(*walker.settings);
    walker.holding = false;
    walker.pending = false;
    walker.news_header_start = file_start || walker.news_header_next;
    start_posting(walker.posting);
    if (file_start) {
        walker.file = walker.faq->file;
        walker.taken = 0;
        walker.posting_subject.clear();
        start_message_id_lines(walker.message_ids, *walker.faq);
        std::string_view text;
        if (take_line(walker, text)) {
            take_posting_line(walker.posting, text);
            find_posting_subject(walker, text);
            carry(walker, text, false);
        }
    } else {
        walker.carried_begins = false;
        take_posting_line(walker.posting, walker.carried_text);
    }
    queue(walker, LineKind::PostingStart, Block::UsenetHeaders);
    enter(walker, Block::UsenetHeaders);
}

// A posting's trailer reads on to the next posting, or to the end of the FAQ's file, where the
// next file begins one.
template <bool looks>
bool next_trailer(LineWalker& walker, LineKind& out) {
    std::string_view text;
    BodyLine unused = BodyLine::Ordinary;
    if (take_next<looks>(walker, text, unused) == Taken::Line) {
        walker.text = text;
        out = LineKind::TrailerRest;
        return true;
    }
    if (walker.carried) {
        begin_posting(walker, false);
    } else if (next_file(*walker.faq)) {
        begin_posting(walker, true);
    } else {
        walker.done = true;
    }
    return false;
}

// Events, the start, the end and raw lines: what the blocks' lines need no look at.
bool next_other(LineWalker& walker, LineKind& out) {
    if (walker.queued_next < walker.queued_count) {
        std::size_t i = walker.queued_next++;
        walker.block = walker.queued_block[i];
        if (walker.queued[i] == LineKind::Trailer) {
            walker.text = walker.held;
            walker.line_number = walker.held_number;
        } else if (walker.queued[i] == LineKind::PostingStart) {
            walker.text = walker.carried ? walker.carried_text : std::string_view();
            walker.line_number = walker.carried ? walker.carried_number : 0;
        }
        out = walker.queued[i];
        if (walker.queued_next == walker.queued_count) {
            walker.queued_count = 0;
            walker.queued_next = 0;
            walker.settled = !walker.done;
        }
        return true;
    }
    if (walker.done) {
        out = LineKind::End;
        return true;
    }
    if (walker.options.raw) {
        std::string_view text;
        if (!take_line(walker, text)) {
            walker.done = true;
            out = LineKind::End;
            return true;
        }
        if (walker.looks_after_empty) {
            begins_posting<true>(walker, text);
        }
        walker.text = text;
        out = LineKind::Raw;
        return true;
    }
    walker.started = true;
    walker.settled = true;
    if (walker.joined) {
        begin_posting(walker, true);
    } else {
        enter(walker, Block::UsenetHeaders);
    }
    return false;
}

}  // namespace

void open_walker(LineWalker& walker, LineReader& faq, const Settings& settings,
                 const WalkOptions& options) {
    walker = LineWalker{};
    walker.faq = &faq;
    walker.settings = &settings;
    walker.options = options;
    walker.judges_message_ids = options.rewrites && settings.link_mailto;
    walker.joined = settings.joined_postings && !options.raw;
    walker.postings = walker.joined || options.find_postings;
    walker.looks_after_empty = looks_after_empty_lines(settings, options);
    walker.looks_for_headings = settings.use_digest && !options.raw &&
                                (settings.headings == HeadingForm::SubjectLines ||
                                 settings.headings == HeadingForm::Numbered);
    walker.numbered = walker.looks_for_headings && settings.headings == HeadingForm::Numbered;
    walker.body = start_body(settings);
    // Where no posting is looked for, no line is among those that begin one.
    walker.posting.in_top = walker.postings;
    for (RunState state : {RunState::Preamble, RunState::BodySubjectDue, RunState::BodyNoSubjectDue,
                           RunState::AfterBody}) {
        const LineStarts& starts = walker.starts[index_of(state)] =
            line_starts(state, settings, options);
        walker.runs[index_of(state)] = options.runs && !starts.every_line &&
                                       (state != RunState::Preamble || options.preamble_runs);
    }
}

namespace {

// Inlined whole, the steps of one line cost no calls; a walker that looks at no line after an
// empty one (`looks`) has its own steps, without the look.
template <bool looks>
[[gnu::flatten]] LineKind walk(LineWalker& walker) {
    walker.traits.known = false;
    walker.traits.message_ids = false;
    walker.run_lines = 0;
    walker.posting_seen = false;
    LineKind out = LineKind::End;
    for (;;) {
        // Most calls find a block's line to hand out, and nothing else due.
        if (!walker.settled || walker.done) {
            if (next_other(walker, out)) {
                return out;
            }
            continue;
        }
        walker.block = walker.at;
        // Most lines are the body's.
        if (walker.at == Block::Body) {
            bool handed = looks && walker.looks_for_headings ? next_body_with_headings(walker, out)
                                                             : next_body<looks, false>(walker, out);
            if (handed) {
                return out;
            }
            continue;
        }
        bool handed = false;
        switch (walker.at) {
            case Block::Body:
                break;
            case Block::Preamble:
                handed = next_preamble<looks>(walker, out);
                break;
            case Block::UsenetHeaders:
            case Block::AnswerHeaders:
                handed = next_header<looks>(walker, out);
                break;
            case Block::Trailer:
                handed = next_trailer<looks>(walker, out);
                break;
            case Block::AfterBody:
                handed = next_after_body<looks>(walker, out);
                break;
        }
        if (handed) {
            return out;
        }
    }
}

}  // namespace

LineKind next_line(LineWalker& walker) {
    return walker.looks_after_empty ? walk<true>(walker) : walk<false>(walker);
}

}  // namespace digweave
