// The conversion: the passes over the FAQ in their fixed order, and the page frame around
// the sections they write.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_reader.h"
#include "config/settings.h"
#include "faq/page_frame.h"
#include "faq/stats.h"
#include "io/line_reader.h"
#include "io/page_writer.h"

namespace digweave {

enum class RunOutcome { Done, ConfigReadFailed, FaqReadFailed, WriteFailed };

// What a conversion saw, for the messages and the -v report.
struct RunNotes {
    ConfigNotes config;
    SectionStats stats;
};

// Reads the configuration into `settings`, makes every pass over the FAQ and writes the
// whole page to `out`, flushed. A FAQ of several files (open_reader_files) is postings
// joined, whatever the configuration says. Prints nothing: the outcome says which file, if
// any, failed (for the FAQ, faq.file says which of its files), and `notes` what the passes
// saw of the configuration and the FAQ.
RunOutcome run_conversion(LineReader& config, LineReader& faq, Writer& out, const PageNames& names,
                          RunNotes& notes, Settings& settings);

// A whole conversion from texts in memory into `page`, for tests and fuzzers; the FAQ is
// read `read_bytes` at a time, so that a test can put read-buffer ends anywhere.
RunOutcome convert_in_memory(std::string_view config_text, std::string_view faq_text,
                             const PageNames& names, std::string& page, SectionStats& stats,
                             Settings& settings, std::size_t read_bytes = READ_CHUNK);
// The same for a FAQ of several files, read in turn.
RunOutcome convert_files_in_memory(std::string_view config_text,
                                   const std::vector<std::string_view>& faq_texts,
                                   const PageNames& names, std::string& page, SectionStats& stats,
                                   Settings& settings, std::size_t read_bytes = READ_CHUNK);

}  // namespace digweave
