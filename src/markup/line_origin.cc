#include "markup/line_origin.h"

#include <cstring>

namespace digweave {

namespace {

constexpr char MARKUP_BYTES[] = {'&', '<', '>'};
constexpr std::string_view ENTITIES[] = {"&amp;", "&lt;", "&gt;"};
constexpr std::size_t KINDS = 3;

// Where the next of each markup byte stands in a stretch of a line, found by memchr: a
// followed line holds few of them, and most of its bytes are passed over in one go.
struct NextMarkup {
    const char* at[KINDS] = {};
    const char* end = nullptr;
};

const char* find_byte(const char* from, const char* end, char c) {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found == nullptr ? end : static_cast<const char*>(found);
}

void start_next_markup(NextMarkup& next, const char* from, const char* end) {
    next.end = end;
    for (std::size_t k = 0; k < KINDS; ++k) {
        next.at[k] = find_byte(from, end, MARKUP_BYTES[k]);
    }
}

// The kind of the markup byte that comes first, and where; KINDS at the end of the stretch.
std::size_t first_markup(const NextMarkup& next) {
    std::size_t first = KINDS;
    for (std::size_t k = 0; k < KINDS; ++k) {
        if (next.at[k] != next.end && (first == KINDS || next.at[k] < next.at[first])) {
            first = k;
        }
    }
    return first;
}

}  // namespace

bool holds_markup(std::string_view line) {
    if (line.empty()) {
        return false;  // and its data may be no pointer memchr takes
    }
    for (char c : MARKUP_BYTES) {
        if (std::memchr(line.data(), c, line.size()) != nullptr) {
            return true;
        }
    }
    return false;
}

void write_followed_line_part(Writer& out, std::string_view line, LineOrigin& origin,
                              std::size_t begin, std::size_t end) {
    // Without ESCAPE_TEXT the bytes stand as they are: the line is looked at only to count it.
    if (origin.counted && !origin.escape_text) {
        write_text(out, line.substr(begin, end - begin));
        return;
    }
    const char* bytes = line.data();
    NextMarkup next;
    start_next_markup(next, bytes + begin, bytes + end);
    std::size_t written = begin;
    for (std::size_t kind = first_markup(next); kind != KINDS; kind = first_markup(next)) {
        auto i = static_cast<std::size_t>(next.at[kind] - bytes);
        next.at[kind] = find_byte(next.at[kind] + 1, next.end, MARKUP_BYTES[kind]);
        if (origin.not_from_faq[i] != '\0') {
            continue;
        }
        if (!origin.counted) {
            origin.counted = true;
            ++origin.markup_lines;
        }
        if (!origin.escape_text) {
            break;
        }
        write_text(out, line.substr(written, i - written));
        write_text(out, ENTITIES[kind]);
        written = i + 1;
    }
    write_text(out, line.substr(written, end - written));
}

}  // namespace digweave
