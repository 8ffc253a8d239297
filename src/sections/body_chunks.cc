#include "sections/body_chunks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "sections/crew.h"
#include "sections/faq_layout.h"
#include "sections/preamble.h"

namespace digweave {

namespace {

// The lines just before a chunk that its worker reads to guess the course at its start.
constexpr std::size_t CONTEXT_BYTES = std::size_t{4} * 1024;

// Read past a chunk's nominal end at once, where its last line most often ends.
constexpr std::size_t END_SLACK = std::size_t{8} * 1024;

// A window this many chunks long without the line end that cuts it: a line that long is
// left to the writing thread, which holds one line at a time anyway.
constexpr std::size_t LONGEST_WINDOW = 16;

// A preamble shorter than this many chunks is written at once on the calling thread: the
// workers would start and wait longer than it takes. Lines looked up in the table of contents
// take some times longer, so there fewer chunks pay.
constexpr std::size_t PREAMBLE_CHUNKS = 16;
constexpr std::size_t LOOKED_UP_PREAMBLE_CHUNKS = 4;

// Parts beyond one for each worker: a worker that is done finds a free one while the writing
// thread is still behind, or holds parts done to write them at once.
constexpr std::size_t SPARE_PARTS = 8;

enum class ChunkRead { Done, LineTooLong, Failed };

// One chunk of the body or of the preamble, and its part of the page.
struct BodyPart {
    std::unique_ptr<char[]> input;  // the lines before the chunk, the chunk, and what follows
    std::size_t capacity = 0;
    std::size_t begin = 0;  // the chunk in input
    std::size_t end = 0;
    std::uint64_t end_offset = 0;  // where the chunk ends in the FAQ
    bool last = false;             // the chunk ends where the FAQ does
    ChunkRead read = ChunkRead::Done;
    bool out_of_memory = false;
    BodyState start;      // the course its part was written from
    BodyState end_state;  // the course it left
    BodyEnd body_end;
    SectionStats stats;
    // Its part of the page: what overflowed the buffer first (most often nothing), then the
    // buffer's `buffered` bytes. The buffer is the worker's writer's own while it writes.
    std::string page;
    std::unique_ptr<char[]> buffer;
    std::size_t buffered = 0;
    bool done = false;  // under BodyWork::mutex
};

std::string_view chunk_text(const BodyPart& part) {
    return {part.input.get() + part.begin, part.end - part.begin};
}

// What the chunks are written as: preamble lines (no course, no end line among them) or the
// body.
enum class ChunkJob { Preamble, Body };

}  // namespace

// What the workers share with the writing thread.
struct BodyWork {
    const LineReader* faq = nullptr;
    const Settings* settings = nullptr;
    const TocTable* toc = nullptr;
    ChunkJob job = ChunkJob::Body;
    std::uint64_t region_start = 0;            // where the chunks' lines begin in the FAQ
    std::uint64_t region_end = UNKNOWN_PLACE;  // and where they end, when not at its end
    std::size_t chunk_bytes = 0;
    std::vector<BodyPart> parts;  // chunk n in parts[n % parts.size()]
    std::mutex mutex;
    std::condition_variable part_free;
    std::condition_variable part_done;
    std::size_t next_chunk = 0;  // the chunk the next free worker takes
    std::size_t written = 0;     // the chunks whose parts the page has: their places are free
    std::atomic<std::size_t> written_now{0};  // the same, for a worker waiting a moment
    BodyState course;                         // as the parts written so far left it
    bool closing = false;
    std::atomic<bool> closing_now{false};  // the same, for a worker waiting a moment
    bool rest_in_one_pass = false;  // a line too long for a chunk: the rest was read in one pass
};

namespace {

// Workers take no more chunks; those at work finish theirs.
void stop_workers(BodyWork& work) {
    {
        std::lock_guard<std::mutex> lock(work.mutex);
        work.closing = true;
        work.closing_now.store(true, std::memory_order_release);
    }
    work.part_free.notify_all();
}

// The workers' order to the crew: they stop however the body pass ends.
struct WorkerOrder {
    BodyWork& work;
    CrewOrder crew_order;

    ~WorkerOrder() { stop_workers(work); }
};

// Room for `wanted` bytes, the first `used` kept. Not a string: room that no read fills is
// never touched.
void make_room(BodyPart& part, std::size_t used, std::size_t wanted) {
    if (part.capacity >= wanted) {
        return;
    }
    std::size_t capacity = std::max(wanted, part.capacity + part.capacity / 2);
    std::unique_ptr<char[]> input(new char[capacity]);
    if (used > 0) {
        std::memcpy(input.get(), part.input.get(), used);
    }
    part.input = std::move(input);
    part.capacity = capacity;
}

// The FAQ's bytes that `part` holds from `window` on: `used` of them, and more as needed.
struct ChunkWindow {
    std::uint64_t window = 0;
    std::size_t used = 0;
    bool at_end = false;  // used reaches the end of the FAQ
};

// Reads more of the FAQ into the window, `more` bytes unless it ends first.
ChunkRead read_more(const BodyWork& work, BodyPart& part, ChunkWindow& in, std::size_t more) {
    if (in.used + more > LONGEST_WINDOW * work.chunk_bytes + CONTEXT_BYTES + END_SLACK) {
        return ChunkRead::LineTooLong;
    }
    make_room(part, in.used, in.used + more);
    std::size_t count = 0;
    if (!read_at(*work.faq, in.window + in.used, part.input.get() + in.used, more, count)) {
        return ChunkRead::Failed;
    }
    in.used += count;
    in.at_end = count < more;
    return ChunkRead::Done;
}

// Where a chunk whose nominal start is at `from` in the window begins: past the first line
// end at or after from - 1, then past the first whole line that does not begin "End Of "
// (its digest ending is told by the line after it, which must come with it). Every worker
// finds the same place by reading forward from the same offset. `cut` is the window's
// `used` when the FAQ ends first.
ChunkRead find_cut(const BodyWork& work, BodyPart& part, ChunkWindow& in, std::size_t from,
                   std::size_t& cut) {
    std::size_t pos = from - 1;
    bool line_end_passed = false;  // the first line end, after which whole lines begin
    std::size_t line_start = 0;
    for (;;) {
        const void* newline =
            pos < in.used ? std::memchr(part.input.get() + pos, '\n', in.used - pos) : nullptr;
        if (newline == nullptr) {
            if (in.at_end) {
                cut = in.used;
                return ChunkRead::Done;
            }
            pos = std::max(pos, in.used);
            ChunkRead read = read_more(work, part, in, work.chunk_bytes);
            if (read != ChunkRead::Done) {
                return read;
            }
            continue;
        }
        std::size_t after =
            static_cast<std::size_t>(static_cast<const char*>(newline) - part.input.get()) + 1;
        if (line_end_passed &&
            !has_prefix_nocase(std::string_view(part.input.get() + line_start, after - line_start),
                               END_OF_DIGEST_PREFIX)) {
            cut = after;
            return ChunkRead::Done;
        }
        line_end_passed = true;
        line_start = after;
        pos = after;
    }
}

// Reads chunk `number` into its part, with up to CONTEXT_BYTES of the lines before it.
ChunkRead read_chunk(const BodyWork& work, BodyPart& part, std::size_t number) {
    std::uint64_t past_start = std::uint64_t{number} * work.chunk_bytes;
    // From a byte before the nominal start, where the search for its line end begins.
    std::uint64_t back = number > 0 ? std::min<std::uint64_t>(past_start, CONTEXT_BYTES + 1) : 0;
    ChunkWindow in;
    in.window = work.region_start + past_start - back;
    auto start_in_window = static_cast<std::size_t>(back);
    ChunkRead read = read_more(work, part, in, start_in_window + work.chunk_bytes + END_SLACK);
    std::size_t begin = 0;
    if (read == ChunkRead::Done && number > 0) {
        read = find_cut(work, part, in, start_in_window, begin);
    }
    std::size_t end = 0;
    if (read == ChunkRead::Done) {
        read = find_cut(work, part, in, start_in_window + work.chunk_bytes, end);
    }
    part.begin = begin;
    part.end = std::max(begin, end);
    part.last = in.at_end && part.end == in.used;
    if (work.region_end != UNKNOWN_PLACE && in.window + part.end >= work.region_end) {
        // The region's end is a line start: the last chunk ends there.
        part.end =
            work.region_end > in.window ? static_cast<std::size_t>(work.region_end - in.window) : 0;
        part.begin = std::min(part.begin, part.end);
        part.last = true;
    }
    part.end_offset = in.window + part.end;
    return read;
}

// The lines before the chunk that the window holds, from a line's start on.
std::string_view lines_before(const BodyPart& part) {
    std::string_view before(part.input.get(), part.begin);
    std::size_t newline = before.find('\n');
    if (newline == std::string_view::npos) {
        return {};
    }
    return before.substr(newline + 1);
}

void write_part(BodyPart& part, const BodyState& start, LineReader& reader, std::string& line,
                std::string& scratch, Writer& out, const Settings& settings, const TocTable& toc) {
    open_text_reader(reader, chunk_text(part));
    part.stats = SectionStats{};
    part.start = start;
    part.end_state = start;
    // The headings' numbers are not known here: each is looked up.
    part.end_state.headings = toc.heading_matches.size();
    part.body_end =
        write_body_lines(reader, line, scratch, out, settings, toc, part.end_state, part.stats);
}

void write_preamble_part(BodyPart& part, LineReader& reader, std::string& line,
                         std::string& scratch, Writer& out, const Settings& settings,
                         const TocTable& toc) {
    open_text_reader(reader, chunk_text(part));
    part.stats = SectionStats{};
    part.start = BodyState{};
    part.end_state = BodyState{};
    part.body_end = BodyEnd{};
    write_preamble_lines(reader, line, scratch, out, settings, toc, part.stats);
}

// Waits a moment for the writing thread to free a part before the worker may sleep.
void spin_for_a_part(const BodyWork& work) {
    std::size_t seen = work.written_now.load(std::memory_order_acquire);
    for (int i = 0; i < WAIT_SPINS && work.written_now.load(std::memory_order_acquire) == seen &&
                    !work.closing_now.load(std::memory_order_acquire);
         ++i) {
        pause_a_moment();
    }
}

void run_worker(BodyWork& work, const Settings& settings, const TocTable& toc) {
    LineReader reader;
    std::string line;
    std::string scratch;
    // Its buffer is a part's while it writes one.
    Writer out;
    for (;;) {
        std::size_t number = 0;
        BodyState course;
        spin_for_a_part(work);
        {
            std::unique_lock<std::mutex> lock(work.mutex);
            while (!work.closing && work.next_chunk >= work.written + work.parts.size()) {
                work.part_free.wait(lock);
            }
            if (work.closing) {
                return;
            }
            number = work.next_chunk++;
            course = work.course;
        }
        BodyPart& part = work.parts[number % work.parts.size()];
        try {
            part.read = read_chunk(work, part, number);
            if (part.read == ChunkRead::Done) {
                // The part is written straight into its own buffer: no copy.
                if (!part.buffer) {
                    part.buffer.reset(new char[WRITE_CHUNK]);
                }
                std::swap(out.buffer, part.buffer);
                out.used = 0;
                part.page.clear();
                out.sink = &part.page;
                if (work.job == ChunkJob::Preamble) {
                    write_preamble_part(part, reader, line, scratch, out, settings, toc);
                } else {
                    // The first chunk starts where the body does; the others most often
                    // start after a subject line, which the lines before show.
                    BodyState start;
                    if (number > 0) {
                        start = guess_course(lines_before(part), settings, course);
                    }
                    write_part(part, start, reader, line, scratch, out, settings, toc);
                }
                part.buffered = out.used;
                std::swap(out.buffer, part.buffer);
            }
        } catch (const std::bad_alloc&) {
            // Told to the writing thread, which ends the run as any other shortage would.
            part.out_of_memory = true;
        }
        {
            std::lock_guard<std::mutex> lock(work.mutex);
            part.done = true;
        }
        work.part_done.notify_one();
    }
}

void add_part_stats(SectionStats& total, const SectionStats& part) {
    total.preamble_lines += part.preamble_lines;
    total.preamble_lines_linked += part.preamble_lines_linked;
    total.body_lines += part.body_lines;
    total.subject_lines += part.subject_lines;
    total.subjects_without_anchor += part.subjects_without_anchor;
    total.separators += part.separators;
    total.end_of_digest_found = total.end_of_digest_found || part.end_of_digest_found;
}

// Parts that are done when the writing thread comes to them are written with one call, the
// longer a write the less each byte costs; the workers keep the other places meanwhile.
constexpr std::size_t BATCHED_PARTS = SPARE_PARTS;

// Parts checked and not yet on the page: their texts, in their order.
struct PartBatch {
    std::vector<std::string_view> texts;
    std::size_t parts = 0;
};

void write_batch(Writer& out, PartBatch& batch) {
    write_blocks(out, batch.texts.data(), batch.texts.size());
    batch.texts.clear();
    batch.parts = 0;
}

// The parts before `number` are on the page: their places are free again.
void free_parts(BodyWork& work, std::size_t number, const BodyState& course) {
    std::size_t freed = 0;
    {
        std::lock_guard<std::mutex> lock(work.mutex);
        freed = number - work.written;
        work.written = number;
        work.written_now.store(number, std::memory_order_release);
        work.course = course;
    }
    // A worker for each place: waking them all has them fight the writing thread for the lock.
    for (; freed > 0; --freed) {
        work.part_free.notify_one();
    }
}

// The parts in their order, each checked against the course the one before it left and
// written again here when its worker guessed wrong.
BodyEnd write_parts(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                    const Settings& settings, const TocTable& toc, BodyWork& work,
                    SectionStats& stats) {
    LineReader reader;
    BodyState course;
    std::uint64_t written_to = work.region_start;  // where the parts written so far end
    PartBatch batch;
    batch.texts.reserve(2 * BATCHED_PARTS);
    for (std::size_t number = 0;; ++number) {
        BodyPart& part = work.parts[number % work.parts.size()];
        {
            std::unique_lock<std::mutex> lock(work.mutex);
            if (batch.parts > 0 && (batch.parts == BATCHED_PARTS || !part.done)) {
                lock.unlock();
                write_batch(out, batch);
                free_parts(work, number, course);
                lock.lock();
            }
            while (!part.done) {
                work.part_done.wait(lock);
            }
            part.done = false;
        }
        if (part.out_of_memory) {
            throw std::bad_alloc();
        }
        if (part.read == ChunkRead::Failed) {
            faq.failed = true;
            return {};
        }
        if (part.read == ChunkRead::LineTooLong || !same_course(part.start, course)) {
            write_batch(out, batch);
        }
        if (part.read == ChunkRead::LineTooLong) {
            // The rest in one pass, from where the parts written so far end.
            stop_workers(work);
            work.rest_in_one_pass = true;
            if (!seek_reader(faq, written_to)) {
                return {};
            }
            if (work.job == ChunkJob::Preamble) {
                write_preamble_to_end_line(faq, line, scratch, out, settings, toc, stats);
                return {};
            }
            course.headings = toc.heading_matches.size();
            return write_body_lines(faq, line, scratch, out, settings, toc, course, stats);
        }
        if (same_course(part.start, course)) {
            batch.texts.push_back(part.page);
            batch.texts.emplace_back(part.buffer.get(), part.buffered);
            ++batch.parts;
        } else {
            write_part(part, course, reader, line, scratch, out, settings, toc);
        }
        add_part_stats(stats, part.stats);
        course = part.end_state;
        written_to = part.end_offset;
        if (part.body_end.at_end_of_digest || part.last) {
            write_batch(out, batch);
            return part.body_end.at_end_of_digest ? std::move(part.body_end) : BodyEnd{};
        }
        if (batch.parts == 0) {
            free_parts(work, number + 1, course);
        }
    }
}

}  // namespace

void write_chunks_share(BodyWork& work, std::size_t /*share*/) {
    run_worker(work, *work.settings, *work.toc);
}

BodyState guess_course(std::string_view before, const Settings& settings, BodyState from) {
    TurningBytes turning = turning_bytes(settings);
    BodyState state = from;
    while (!before.empty()) {
        std::size_t newline = before.find('\n');
        std::string_view text = before.substr(0, newline);
        before.remove_prefix(newline == std::string_view::npos ? before.size() : newline + 1);
        if (state.drop_next) {
            state.drop_next = false;
            continue;
        }
        if (!may_turn(turning, text)) {
            continue;
        }
        switch (body_line_kind(text, settings, state.expect_subject)) {
            case BodyLine::Subject:
                state.expect_subject = false;
                break;
            case BodyLine::Separator:
                state.expect_subject = true;
                state.drop_next = true;
                break;
            case BodyLine::Ordinary:
            case BodyLine::Rule:
            case BodyLine::EndOfDigest:
                break;
        }
    }
    return state;
}

namespace {

// Sets the work up from where `faq` stands; false when chunks cannot be written here: a line
// handed back has no place in the FAQ to be read again from, and there may be no crew.
bool start_work(BodyWork& work, WorkerOrder& order, LineReader& faq, const Settings& settings,
                const TocTable& toc, const BodyChunking& chunking) {
    std::size_t workers = std::min(chunking.workers, crew_size(chunking.crew));
    if (workers == 0 || faq.has_pending || faq.failed) {
        return false;
    }
    work.faq = &faq;
    work.settings = &settings;
    work.toc = &toc;
    work.region_start = next_offset(faq);
    work.chunk_bytes = std::max<std::size_t>(chunking.chunk_bytes, 1);
    work.parts = std::vector<BodyPart>(workers + SPARE_PARTS);
    give_order(chunking.crew, order.crew_order, CrewTask::WriteChunks, &work, workers);
    return true;
}

}  // namespace

void write_preamble_in_chunks(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                              const Settings& settings, const TocTable& toc,
                              const BodyChunking& chunking, SectionStats& stats) {
    BodyWork work;
    work.job = ChunkJob::Preamble;
    work.region_end = toc.preamble_end_line;
    WorkerOrder order{work, {}};
    // Only where the pass before the page found the end line, behind the place to start, and
    // where the preamble is long enough to pay for the threads.
    std::uint64_t start = next_offset(faq);
    if (settings.preamble != SectionMode::Include || toc.preamble_end_line == UNKNOWN_PLACE ||
        start > toc.preamble_end_line ||
        toc.preamble_end_line - start <
            (toc.entries.empty() ? PREAMBLE_CHUNKS : LOOKED_UP_PREAMBLE_CHUNKS) *
                chunking.chunk_bytes ||
        !start_work(work, order, faq, settings, toc, chunking)) {
        write_preamble(faq, line, scratch, out, settings, toc, stats);
        return;
    }
    if (settings.preamble_html.first) {
        write_line(out, *settings.preamble_html.first);
    }
    write_parts(faq, line, scratch, out, settings, toc, work, stats);
    if (!work.rest_in_one_pass && !faq.failed && seek_reader(faq, toc.body_start)) {
        stats.preamble_end_found = true;
    }
    if (settings.preamble_html.second) {
        write_line(out, *settings.preamble_html.second);
    }
}

BodyEnd write_digest_body_in_chunks(LineReader& faq, std::string& line, std::string& scratch,
                                    Writer& out, const Settings& settings, const TocTable& toc,
                                    const BodyChunking& chunking, SectionStats& stats) {
    BodyWork work;
    WorkerOrder order{work, {}};
    if (!start_work(work, order, faq, settings, toc, chunking)) {
        return write_digest_body(faq, line, scratch, out, settings, toc, stats);
    }
    if (settings.body_html.first) {
        write_line(out, *settings.body_html.first);
    }
    BodyEnd body_end = write_parts(faq, line, scratch, out, settings, toc, work, stats);
    if (settings.body_html.second) {
        write_line(out, *settings.body_html.second);
    }
    return body_end;
}

}  // namespace digweave
