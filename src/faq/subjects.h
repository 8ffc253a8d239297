// The table of contents' pass before the page (with LINK_TOC and INCLUDE_PREAMBLE): it reads
// the FAQ from where the header blocks end to its end, collects the subjects into the table,
// and follows the body's course as the page's body pass will, to learn which slots get a
// heading with an anchor. The preamble, written first, then links only to anchors that exist.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "io/line_reader.h"
#include "toc/toc_table.h"

namespace digweave {

// The table of contents as the page's passes use it.
struct Subjects {
    TocTable toc;
    // By slot: the body heads the slot with its anchor. Empty while not known; then every
    // slot counts as anchored.
    std::vector<bool> anchored;
    // The matches of the body's first subject headings, in their order, as the pass before
    // the page found them: the page's body pass takes them instead of looking again.
    std::vector<std::optional<TocMatch>> heading_matches;
};

// After every line that begins with 29 hyphens (separators, and the preamble's end line)
// the second line after it is examined, and a "Subject:" line there gives the next entry.
// Then the lookup is built, and `anchored` and `heading_matches` are filled.
void collect_toc(LineReader& faq, std::string& line, const Settings& settings, Subjects& subjects);

// True unless the body is known to write no anchor for the slot, so that a link to it would
// lead nowhere.
bool has_anchor(const Subjects& subjects, std::size_t slot);

}  // namespace digweave
