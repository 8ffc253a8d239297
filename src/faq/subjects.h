// The table of contents' pre-pass (with LINK_TOC and INCLUDE_PREAMBLE): it reads the FAQ
// through the line walker, as the page's pass will, and collects the subjects into the table. The
// subjects are those of the second line after each line of 29 hyphens; with TOC_FROM_HEADINGS,
// those of the subject lines that the body heads, one slot for each heading. Either way the pass
// learns which slots get a heading with an anchor, and the preamble, written first, links only to
// those.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "faq/stats.h"
#include "io/line_reader.h"
#include "toc/loose_match.h"
#include "toc/toc_table.h"

namespace digweave {

// With TOC_LOOSE_MATCH: a contents entry that names a heading, at the line it begins on.
struct EntryLink {
    std::size_t file = 0;  // of the FAQ's files
    std::size_t line = 0;  // in its file, from 1
    std::size_t slot = 0;
};

// The table of contents as the page's passes use it.
struct Subjects {
    TocTable toc;
    // Each slot is the subject of one heading, the n-th slot's of the n-th heading that names
    // a subject (TOC_FROM_HEADINGS): the body writes it without looking the line up.
    bool from_headings = false;
    // By slot: the body heads the slot with its anchor. Empty while not known; then every
    // slot counts as anchored.
    std::vector<bool> anchored;
    // The matches of the body's first subject headings, in their order, as the pass before
    // the page found them: the page's body pass takes them instead of looking again.
    std::vector<std::optional<TocMatch>> heading_matches;
    // With TOC_LOOSE_MATCH: every heading (each its own slot, as with TOC_FROM_HEADINGS), and
    // the entries of the preamble and of contents messages that name one, in the FAQ's order.
    bool loose = false;
    LooseHeadings loose_headings;
    std::vector<EntryLink> entry_links;
    LooseMatchNotes loose_notes;
};

// The entry link of the line at `place`, if any; `next` is the caller's cursor into
// entry_links, for lines asked in the FAQ's order.
const EntryLink* entry_link_at(const Subjects& subjects, std::size_t& next, LinePlace place);

// The collector's watch for subjects: after a line that begins with 29 hyphens, the line
// right after it, or the one after that when it is blank, is looked at for "Subject:".
struct SubjectWatch {
    // Counts down to the line looked at: 2, the line right after the hyphens; 1, the line
    // after that, when the one right after them was blank; 0, none awaited.
    std::size_t until_subject = 0;
};

// Takes the next line (its line end cut) into the watch: true when it is the line looked at
// and begins "Subject:". The lines looked at are not tested for hyphens themselves.
bool takes_subject_line(SubjectWatch& watch, std::string_view line);

// Fills `subjects` from the FAQ as it stands after the header blocks, and builds the lookup.
// Without TOC_FROM_HEADINGS: after every line that begins with 29 hyphens (separators, and
// the preamble's end line) the line after it is examined, or the one after that when it is
// blank, and a "Subject:" line there gives the next entry; `anchored` and `heading_matches`
// then say which slots the body will anchor, and where its first headings match.
void collect_toc(LineReader& faq, const Settings& settings, Subjects& subjects);

// True unless the body is known to write no anchor for the slot, so that a link to it would
// lead nowhere.
bool has_anchor(const Subjects& subjects, std::size_t slot);

}  // namespace digweave
