// The digest body written side by side on several processors, with the page the same byte
// for byte as the body's one pass writes it.
//
//   reading thread   FAQ --read--> chunk 1 | chunk 2 | chunk 3 | ...   (cut at line ends)
//   workers                        part 1  | part 2  | part 3  | ...   (write_body_lines)
//   reading thread   page <--write-- part 1, part 2, ... in their order
//
// Where a chunk starts, the body's course (a subject due, a line to drop) depends on every
// line before it. A worker guesses it from the lines just before its chunk; the reading
// thread, which knows the course each part left, writes again any part whose guess was wrong.
#pragma once

#include <cstddef>
#include <string>

#include "config/settings.h"
#include "driver/line_input.h"
#include "driver/writer.h"
#include "sections/digest_body.h"
#include "sections/section_stats.h"
#include "sections/toc.h"

namespace digweave {

constexpr std::size_t BODY_CHUNK_BYTES = std::size_t{96} * 1024;

struct BodyChunking {
    std::size_t workers = 0;                     // 0: the body is one pass on the calling thread
    std::size_t chunk_bytes = BODY_CHUNK_BYTES;  // a chunk holds at least one whole line more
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
