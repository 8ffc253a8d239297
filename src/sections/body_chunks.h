// The digest body, and a preamble whose end the pass before the page found, written side by
// side on several processors, the page the same byte for byte as one pass writes it.
//
//   workers          FAQ --pread--> chunk 1 | chunk 2 | chunk 3 | ...   (cut at line ends)
//                                   part 1  | part 2  | part 3  | ...   (written into strings)
//   calling thread   page <--write-- part 1, part 2, ... in their order
//
// Every worker finds the same cuts by reading forward from the same offsets, and a cut never
// follows an "End Of " line. Where a chunk starts, the body's course (a subject due, a line
// to drop) depends on every line before it: its worker guesses it from the lines just before
// the chunk, and the calling thread, which knows the course each part left, writes again any
// part whose guess was wrong. A fixed number of parts is in flight.
#pragma once

#include <cstddef>
#include <string>

#include "config/settings.h"
#include "driver/line_input.h"
#include "driver/writer.h"
#include "sections/crew.h"
#include "sections/digest_body.h"
#include "sections/section_stats.h"
#include "sections/toc.h"

namespace digweave {

constexpr std::size_t BODY_CHUNK_BYTES = std::size_t{64} * 1024;

struct BodyChunking {
    std::size_t workers = 0;                     // 0: the body is one pass on the calling thread
    std::size_t chunk_bytes = BODY_CHUNK_BYTES;  // a chunk holds at least one whole line more
    Crew* crew = nullptr;  // the threads, for the pass before the page too; none: one pass
};

// The body's course at the end of `before`, whole body lines, had it been `from` where they
// begin.
BodyState guess_course(std::string_view before, const Settings& settings, BodyState from);

// As write_preamble, on chunking.workers more threads, when the pass before the page found
// where the preamble ends (toc.preamble_end_line); else write_preamble itself.
void write_preamble_in_chunks(LineReader& faq, std::string& line, std::string& scratch, Writer& out,
                              const Settings& settings, const TocTable& toc,
                              const BodyChunking& chunking, SectionStats& stats);

// As write_digest_body, on chunking.workers more threads. The toc's lookup must be built.
BodyEnd write_digest_body_in_chunks(LineReader& faq, std::string& line, std::string& scratch,
                                    Writer& out, const Settings& settings, const TocTable& toc,
                                    const BodyChunking& chunking, SectionStats& stats);

}  // namespace digweave
