// Section numbers: the number a numbered heading or a contents entry begins with, as FAQs
// write them. After any white space, a line may begin with
//   - digits in parts joined by ".": "3", "1.2", "01.00", "1.2.3";
//   - the same with a prefix of one or two capitals against the digits: "GN1.", "TR13.", "Q1.2:";
//   - a Roman numeral in capitals, standing alone: "II.", "XIII)", "-IV-";
// closed by ".", ")" or ":" (a Roman numeral by "." or ")"), or enclosed in "(...)", "[...]"
// or "-...-", where brackets and parentheses may join the parts by "-" too: "[1-2]", "(3)".
// The word "Section" (any case) may stand in front, and then any of them may go without a
// mark: "Section 3", "Section 1:", "Section II Roman". The number is followed by white space
// and its title, or ends the line.
//
// Its key is the prefix and the parts: letters in one case, "." and "-" between the parts
// alike, so "[1-2]", "1.2" and "1.2)" share one, and so do "-II-" and "II."; "GN1" and "TR1",
// "Q1.2:" and "1.2" do not. Digits are kept as written: "01.00" is not "1.0".
//
// What begins real lines and is no section number:
//   - a single letter ("C. Glenn Jordan", "A) first", "(C) Copyright"): initials and lettered
//     lists. I, V and X are the exception, as the Roman numerals a FAQ's first sections carry
//     (an index's "I.", "V.", "X." for its subjects' "-I-", "-V-", "-X-");
//   - a Roman numeral with more parts or a colon: "X.25 over", "V.35", "I.450: General" name
//     standards, "CC: Call Control" is a header or a glossary line;
//   - a prefix without a closing mark ("NT1 hooks up", "E1 interface", "X11 window"): words
//     and names that begin sentences; three letters or more ("RFC822:", "ISO9660.");
//   - a part of four digits or more ("1994 was", "5000 Bradford Drive", "609.866.1212",
//     "3.14159"): years, figures, street and phone numbers;
//   - a title that begins with a number ("(301) 975-2937", "24 25 26", "5 5 * * * find"):
//     phone numbers, tables, calendars; a title such as "3D graphics" is kept;
//   - anything run into the number: "12:30", "1.2.3-beta", "04-14-92", "2a)", "1.*)", "$5";
//   - a lone dash, "-1" or "--": list dashes, figures, options.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace digweave {

struct SectionNumber {
    std::size_t begin = 0;         // its first byte: "Section", the bracket, the prefix
    std::size_t end = 0;           // past its last byte, the closing mark included
    std::size_t title = 0;         // the title's first byte; the line's length where none
    std::size_t title_column = 0;  // the column of that byte, with tab stops every 8 columns
    std::string_view key;          // the prefix and the parts as written: "1-2" of "[1-2]"
};

// The section number at the start of `line` (its newline, if any, still on it).
std::optional<SectionNumber> section_number_at(std::string_view line);

// The byte a key is compared by: letters in upper case, "-" between parts as ".".
constexpr char section_key_byte(char c) {
    if (c == '-') {
        return '.';
    }
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// True when two keys name the same section.
bool same_section_key(std::string_view a, std::string_view b);

// Appends the key in the form it is compared by ("1.2" for "1-2"), for a table of keys.
void append_section_key(std::string& out, std::string_view key);

// The column that byte `pos` of `line` stands in, with tab stops every 8 columns: what a
// wrapped title's continuation lines are indented to.
std::size_t column_of(std::string_view line, std::size_t pos);

}  // namespace digweave
