// The text primitives every layer shares: byte classes, case folding, and the tests on the
// start of a line by which each block of a FAQ is recognised. Bytes, not characters: ASCII
// only, so bytes of 128 and above belong to no class and are never folded.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace digweave {

constexpr bool is_white_space(unsigned char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}
constexpr bool is_letter(unsigned char c) {
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}
constexpr bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}
constexpr bool is_letter_or_digit(unsigned char c) {
    return is_letter(c) || is_digit(c);
}
// A table by byte of the letters, the digits and the bytes of `others`.
constexpr std::array<bool, 256> letters_digits_and(std::string_view others) {
    std::array<bool, 256> bytes{};
    for (std::size_t c = 0; c < bytes.size(); ++c) {
        bytes[c] = is_letter_or_digit(static_cast<unsigned char>(c));
    }
    for (char c : others) {
        bytes[static_cast<unsigned char>(c)] = true;
    }
    return bytes;
}

constexpr char fold_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
constexpr char fold_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

void fold_to_upper(std::string& text);

inline void strip_newline(std::string& line) {
    if (!line.empty() && line.back() == '\n') {
        line.resize(line.size() - 1);  // cheaper than pop_back, which erases
    }
}

// Both prefix tests look at the first byte before anything else: most lines fail there.
inline bool has_prefix_exact(std::string_view line, std::string_view prefix) {
    if (prefix.empty()) {
        return true;
    }
    return line.size() >= prefix.size() && line[0] == prefix[0] &&
           std::memcmp(line.data(), prefix.data(), prefix.size()) == 0;
}

// has_prefix_nocase past the first byte; `line` is at least as long as `text`.
bool has_prefix_nocase_rest(std::string_view line, std::string_view text);

// True when `line` begins with `text`, ASCII letter case aside.
inline bool has_prefix_nocase(std::string_view line, std::string_view text) {
    if (text.empty()) {
        return true;
    }
    return line.size() >= text.size() && fold_lower(line[0]) == fold_lower(text[0]) &&
           has_prefix_nocase_rest(line, text);
}

// True when the line holds nothing but blanks and tabs (its line end cut).
inline bool is_blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A line that may continue a header line (folded): it begins with a blank or a tab and holds
// more than blanks and tabs.
inline bool is_folded_line(std::string_view line) {
    return !line.empty() && (line[0] == ' ' || line[0] == '\t') && !is_blank(line);
}

inline bool has_colon(std::string_view line) {
    return line.find(':') != std::string_view::npos;
}

// The text without the blanks and tabs at either end.
inline std::string_view trim_blanks(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// The line of `lines` (a run of whole lines) that begins at `begin`, its LF or CR LF cut;
// `next` is set to where the line after it begins.
inline std::string_view line_at(std::string_view lines, std::size_t begin, std::size_t& next) {
    std::size_t newline = lines.find('\n', begin);
    next = newline == std::string_view::npos ? lines.size() : newline + 1;
    std::size_t end = newline == std::string_view::npos ? lines.size() : newline;
    if (end > begin && lines[end - 1] == '\r') {
        --end;
    }
    return lines.substr(begin, end - begin);
}

// The column after a byte that stands in `column`: tab stops every 8 columns.
constexpr std::size_t column_after(std::size_t column, char c) {
    return c == '\t' ? (column / 8 + 1) * 8 : column + 1;
}

// First position at or after `pos` whose byte is not white space (line.size() if none).
inline std::size_t skip_white_space(std::string_view line, std::size_t pos) {
    while (pos < line.size() && is_white_space(static_cast<unsigned char>(line[pos]))) {
        ++pos;
    }
    return pos;
}

}  // namespace digweave
