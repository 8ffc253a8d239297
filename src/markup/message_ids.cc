#include "markup/message_ids.h"

#include <cstring>

namespace digweave {

namespace {

// A line of the read buffer, its line end cut as peek_line_text cuts it.
std::string_view without_line_end(const char* start, const char* newline) {
    std::string_view text(start, static_cast<std::size_t>(newline - start));
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    return text;
}

// Judges the lines of the read buffer from lines.judged_to up to `end`, where one ends;
// returns what the last of them is. Only the folded lines at their end and the line before
// those can tell: the search goes back over those, then judges forward from there.
bool judge_lines_up_to(MessageIdLines& lines, const char* end) {
    const char* from = lines.judged_to;
    const char* start = end;
    while (start > from) {
        std::string_view before(from, static_cast<std::size_t>(start - 1 - from));
        std::size_t newline = before.rfind('\n');
        const char* line_start = newline == std::string_view::npos ? from : from + newline + 1;
        std::string_view text = without_line_end(line_start, start - 1);
        start = line_start;
        if (!is_folded_line(text)) {
            lines.after_header = false;  // what it is does not hang on the lines before it
            break;
        }
    }
    for (const char* next = start; next < end;) {
        const auto* newline =
            static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)));
        lines.after_header = holds_message_ids(lines.after_header, without_line_end(next, newline));
        next = newline + 1;
    }
    lines.judged_to = end;
    return lines.after_header;
}

}  // namespace

bool peeked_line_holds_message_ids(MessageIdLines& lines, std::string_view text) {
    // What a line that is not folded holds does not hang on the lines before it; a folded
    // line after it finds it again.
    if (!is_folded_line(text)) {
        return is_message_id_header(text);
    }
    const char* end = text.data() + text.size();
    end += *end == '\r' ? 2 : 1;
    return judge_lines_up_to(lines, end);
}

void judge_before_read(MessageIdLines& lines, const LineReader& reader) {
    judge_lines_up_to(lines, reader.buffer.get() + reader.begin);
}

}  // namespace digweave
