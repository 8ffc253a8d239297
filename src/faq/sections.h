// The page's sections in one pass over the FAQ: the header blocks, the preamble, the body and
// the trailer, each between its wrapper lines, each line written as its kind says.
#pragma once

#include "config/settings.h"
#include "faq/stats.h"
#include "faq/subjects.h"
#include "io/line_reader.h"
#include "io/page_writer.h"

namespace digweave {

// Reads the FAQ from its start.
void write_sections(LineReader& faq, Writer& out, const Settings& settings,
                    const Subjects& subjects, SectionStats& stats);

}  // namespace digweave
