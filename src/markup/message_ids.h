// The lines of message identifier headers, which get no mail links: a section judges them
// only where a line may get mail links, from the lines before it in the read buffer, which
// its reader may have passed over without looking at them.
#pragma once

#include <string_view>

#include "io/line_reader.h"
#include "markup/mail_links.h"

namespace digweave {

struct MessageIdLines {
    // The lines of the read buffer from here on have not been judged, or only those that are
    // not folded, which need none before them: a search back from a folded line stops at the
    // first of those, or here.
    const char* judged_to = nullptr;
    bool after_header = false;  // what the line before `judged_to` was (holds_message_ids)
};

// From the reader's next line on.
inline void start_message_id_lines(MessageIdLines& lines, const LineReader& reader) {
    lines = MessageIdLines{reader.buffer.get() + reader.begin, false};
}

// Whether `text`, a line that peek_line_text gave and that has been skipped since, holds
// message identifiers.
bool peeked_line_holds_message_ids(MessageIdLines& lines, std::string_view text);

// Judges what is left of the read buffer, before read_line reads it again.
void judge_before_read(MessageIdLines& lines, const LineReader& reader);

// Whether `line`, which read_line has just given (its line end cut), holds message
// identifiers.
inline bool read_line_holds_message_ids(MessageIdLines& lines, const LineReader& reader,
                                        std::string_view line) {
    lines.after_header = holds_message_ids(lines.after_header, line);
    lines.judged_to = reader.buffer.get() + reader.begin;
    return lines.after_header;
}

}  // namespace digweave
