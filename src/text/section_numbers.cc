#include "text/section_numbers.h"

#include <algorithm>
#include <array>

#include "text/line_tests.h"

namespace digweave {
namespace {

// The bytes a section number may begin with, so that most lines are told by one look.
constexpr std::array<bool, 256> number_starts() {
    std::array<bool, 256> bytes{};
    for (std::size_t c = 0; c < bytes.size(); ++c) {
        bytes[c] = is_digit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z');
    }
    bytes['('] = true;
    bytes['['] = true;
    bytes['-'] = true;
    bytes['s'] = true;  // "section"
    return bytes;
}
constexpr std::array<bool, 256> NUMBER_STARTS = number_starts();

// The byte at `pos`, or 0 past the line's end, which is no digit, letter or mark.
char byte_at(std::string_view line, std::size_t pos) {
    return pos < line.size() ? line[pos] : '\0';
}

bool is_capital(char c) {
    return c >= 'A' && c <= 'Z';
}

std::size_t digits_end(std::string_view line, std::size_t pos) {
    while (is_digit(static_cast<unsigned char>(byte_at(line, pos)))) {
        ++pos;
    }
    return pos;
}

// One place of a Roman numeral, written by its one, five and ten ("I", "V", "X"): "IV" and
// "IX", or an optional five and up to three ones, so that "IIII" and "IC" are no numerals.
std::size_t roman_place_end(std::string_view line, std::size_t pos, char one, char five, char ten) {
    const char next = byte_at(line, pos + 1);
    if (byte_at(line, pos) == one && (next == five || next == ten)) {
        return pos + 2;
    }
    if (byte_at(line, pos) == five) {
        ++pos;
    }
    for (int ones = 0; ones < 3 && byte_at(line, pos) == one; ++ones) {
        ++pos;
    }
    return pos;
}

std::size_t roman_end(std::string_view line, std::size_t pos) {
    while (byte_at(line, pos) == 'M') {
        ++pos;
    }
    pos = roman_place_end(line, pos, 'C', 'D', 'M');
    pos = roman_place_end(line, pos, 'X', 'L', 'C');
    return roman_place_end(line, pos, 'I', 'V', 'X');
}

// The number from its opening mark at `pos` to its closing one: sets its key and end. After
// the word "Section" a numeral or a prefix needs no mark to tell it from a word.
bool read_number(std::string_view line, std::size_t pos, bool after_word, SectionNumber& number) {
    char close = 0;
    bool hyphen_joins = false;  // "[1-2]"; outside brackets "-" joins dates and phone numbers
    switch (line[pos]) {
        case '(':
            close = ')';
            hyphen_joins = true;
            break;
        case '[':
            close = ']';
            hyphen_joins = true;
            break;
        case '-':
            close = '-';
            break;
        default:
            break;
    }
    if (close != 0) {
        ++pos;
    }
    const std::size_t key_begin = pos;
    std::size_t letters = pos;
    while (is_capital(byte_at(line, letters))) {
        ++letters;
    }
    const bool prefixed = letters > pos && letters - pos <= 2 &&
                          is_digit(static_cast<unsigned char>(byte_at(line, letters)));
    const bool roman = letters > pos && !prefixed;
    if (roman) {
        const std::size_t numeral_end = roman_end(line, pos);
        const char first = line[pos];
        if (numeral_end == pos ||
            (numeral_end == pos + 1 && first != 'I' && first != 'V' && first != 'X')) {
            return false;
        }
        pos = numeral_end;
    } else {
        pos = letters;
        for (std::size_t part = pos;; part = pos + 1) {
            pos = digits_end(line, part);
            // A part of four digits or more: a year, a figure, a street or phone number.
            if (pos == part || pos - part > 3) {
                return false;
            }
            const char join = byte_at(line, pos);
            if ((join != '.' && (join != '-' || !hyphen_joins)) ||
                !is_digit(static_cast<unsigned char>(byte_at(line, pos + 1)))) {
                break;
            }
        }
    }
    number.key = line.substr(key_begin, pos - key_begin);
    const char mark = byte_at(line, pos);
    if (close != 0) {
        if (mark != close) {
            return false;
        }
        ++pos;
    } else if (mark == '.' || mark == ')' || (mark == ':' && (!roman || after_word))) {
        ++pos;
    } else if ((roman || prefixed) && !after_word) {
        return false;  // "NT1 hooks up", "CC call": words, not numbers
    }
    number.end = pos;
    return true;
}

// A title whose first word is a figure ("975-2937", "25 26", "5 *"): the line is a phone
// number, a table or a calendar line. "3D graphics" and "64-bit" are titles.
bool begins_with_figure(std::string_view line, std::size_t pos) {
    if (!is_digit(static_cast<unsigned char>(byte_at(line, pos)))) {
        return false;
    }
    pos = digits_end(line, pos);
    for (char join = byte_at(line, pos);
         (join == '-' || join == '.' || join == '/' || join == ':' || join == ',') &&
         is_digit(static_cast<unsigned char>(byte_at(line, pos + 1)));
         join = byte_at(line, pos)) {
        pos = digits_end(line, pos + 1);
    }
    return pos == line.size() || is_white_space(static_cast<unsigned char>(line[pos]));
}

// Skips white space from `pos`, noting a tab: past one, columns are no longer offsets.
std::size_t skip_blanks(std::string_view line, std::size_t pos, bool& tab) {
    while (pos < line.size() && is_white_space(static_cast<unsigned char>(line[pos]))) {
        tab = tab || line[pos] == '\t';
        ++pos;
    }
    return pos;
}

}  // namespace

std::optional<SectionNumber> section_number_at(std::string_view line) {
    bool tab = false;
    std::size_t pos = skip_blanks(line, 0, tab);
    if (pos == line.size() || !NUMBER_STARTS[static_cast<unsigned char>(line[pos])]) {
        return std::nullopt;
    }
    // A word: only "Section" goes on with a small letter, as no prefix or numeral does.
    const char second = byte_at(line, pos + 1);
    if (second >= 'a' && second <= 'z' && is_letter(static_cast<unsigned char>(line[pos])) &&
        (fold_lower(line[pos]) != 's' || second != 'e')) {
        return std::nullopt;
    }
    SectionNumber number;
    number.begin = pos;
    constexpr std::string_view WORD = "section";
    const bool after_word =
        has_prefix_nocase(line.substr(pos), WORD) &&
        is_white_space(static_cast<unsigned char>(byte_at(line, pos + WORD.size())));
    if (after_word) {
        pos = skip_blanks(line, pos + WORD.size(), tab);
        if (pos == line.size()) {
            return std::nullopt;
        }
    }
    if (!read_number(line, pos, after_word, number)) {
        return std::nullopt;
    }
    if (number.end < line.size() && !is_white_space(static_cast<unsigned char>(line[number.end]))) {
        return std::nullopt;
    }
    number.title = skip_blanks(line, number.end, tab);
    if (begins_with_figure(line, number.title)) {
        return std::nullopt;
    }
    number.title_column = tab ? column_of(line, number.title) : number.title;
    return number;
}

bool same_section_key(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (section_key_byte(a[i]) != section_key_byte(b[i])) {
            return false;
        }
    }
    return true;
}

void append_section_key(std::string& out, std::string_view key) {
    for (char c : key) {
        out += section_key_byte(c);
    }
}

std::size_t column_of(std::string_view line, std::size_t pos) {
    const std::size_t end = std::min(pos, line.size());
    // Without a tab each byte takes one column.
    if (line.substr(0, end).find('\t') == std::string_view::npos) {
        return end;
    }
    std::size_t column = 0;
    for (std::size_t i = 0; i < end; ++i) {
        column = column_after(column, line[i]);
    }
    return column;
}

}  // namespace digweave
