// The conversion run: the passes over the FAQ in their fixed order, and the page frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "driver/line_input.h"
#include "driver/writer.h"
#include "sections/body_chunks.h"
#include "sections/section_stats.h"
#include "sections/toc.h"

namespace digweave {

struct PageNames {
    std::string faq_name;     // as typed, for the "Original file" comment
    std::string output_name;  // for the "HTML version" comment
};

enum class RunOutcome { Done, ConfigReadFailed, FaqReadFailed, WriteFailed };

// Workers for a FAQ of `faq_bytes`: none for a small one (most FAQs), whose threads would
// cost more than they save; else one fewer than the processors this process may run on, and
// no more than the writing thread can keep busy.
BodyChunking chunking_for_this_machine(std::uint64_t faq_bytes);

// Reads the configuration into `settings`, makes every pass over the FAQ and writes the
// whole page to `out`, flushed. Prints nothing: the outcome says which file, if any,
// failed, and `stats` what the passes saw of the FAQ. The table of contents it builds is
// left in `toc`, for the caller to free when that costs it least.
RunOutcome run_conversion(LineReader& config, LineReader& faq, Writer& out, const PageNames& names,
                          const BodyChunking& chunking, SectionStats& stats, Settings& settings,
                          TocTable& toc);

// A whole conversion from texts in memory into `page`, for tests and fuzzers; the body is
// one pass unless `chunking` says otherwise.
RunOutcome convert_in_memory(std::string_view config_text, std::string_view faq_text,
                             const PageNames& names, std::string& page, SectionStats& stats,
                             Settings& settings, const BodyChunking& chunking = BodyChunking{});

}  // namespace digweave
