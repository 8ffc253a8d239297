#include "config/config_reader.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "text/line_tests.h"

namespace digweave {

namespace {

enum class KeywordKind { Mode, Flag, Text, Pair, Headings };

// One row per keyword; exactly one of the member pointers is used, as `kind` says (a
// Headings row has one value line that names a HeadingForm).
struct KeywordRow {
    std::string_view name;
    SectionMode Settings::*mode;
    bool Settings::*flag;
    OptionalText Settings::*text;
    StringPair Settings::*pair;
    KeywordKind kind;
    // Read for Mode rows only; the other builders fill it with NotPresent.
    SectionMode mode_value;
};

constexpr KeywordRow mode_row(std::string_view name, SectionMode Settings::*mode,
                              SectionMode value) {
    return {name, mode, nullptr, nullptr, nullptr, KeywordKind::Mode, value};
}
constexpr KeywordRow flag_row(std::string_view name, bool Settings::*flag) {
    return {name, nullptr, flag, nullptr, nullptr, KeywordKind::Flag, SectionMode::NotPresent};
}
constexpr KeywordRow text_row(std::string_view name, OptionalText Settings::*text) {
    return {name, nullptr, nullptr, text, nullptr, KeywordKind::Text, SectionMode::NotPresent};
}
constexpr KeywordRow pair_row(std::string_view name, StringPair Settings::*pair) {
    return {name, nullptr, nullptr, nullptr, pair, KeywordKind::Pair, SectionMode::NotPresent};
}
constexpr KeywordRow headings_row(std::string_view name) {
    return {
        name, nullptr, nullptr, nullptr, nullptr, KeywordKind::Headings, SectionMode::NotPresent};
}

using M = SectionMode;
using S = Settings;

// Tried in this order; no keyword begins another, so the order decides nothing but speed.
constexpr KeywordRow KEYWORDS[] = {
    mode_row("USENET_HEADERS_NOT_PRESENT", &S::usenet_headers, M::NotPresent),
    mode_row("INCLUDE_USENET_HEADERS", &S::usenet_headers, M::Include),
    mode_row("IGNORE_USENET_HEADERS", &S::usenet_headers, M::Ignore),
    mode_row("ANSWER_HEADERS_NOT_PRESENT", &S::answer_headers, M::NotPresent),
    mode_row("INCLUDE_ANSWER_HEADERS", &S::answer_headers, M::Include),
    mode_row("IGNORE_ANSWER_HEADERS", &S::answer_headers, M::Ignore),
    mode_row("PREAMBLE_NOT_PRESENT", &S::preamble, M::NotPresent),
    mode_row("INCLUDE_PREAMBLE", &S::preamble, M::Include),
    mode_row("IGNORE_PREAMBLE", &S::preamble, M::Ignore),
    flag_row("LINK_TOC", &S::link_toc),
    pair_row("PRE_BULLET", &S::pre_bullet),
    flag_row("USE_DIGEST", &S::use_digest),
    mode_row("TRAILER_NOT_PRESENT", &S::trailer, M::NotPresent),
    mode_row("INCLUDE_TRAILER", &S::trailer, M::Include),
    mode_row("IGNORE_TRAILER", &S::trailer, M::Ignore),
    pair_row("BULLET", &S::bullet),
    flag_row("LINK_MAILTO", &S::link_mailto),
    flag_row("LINK_URL", &S::link_url),
    flag_row("ESCAPE_TEXT", &S::escape_text),
    text_row("FAQ_TITLE", &S::faq_title),
    text_row("CHARSET", &S::charset),
    pair_row("USENET_HEADER_HTML", &S::usenet_header_html),
    pair_row("ANSWER_HEADER_HTML", &S::answer_header_html),
    pair_row("PREAMBLE_HTML", &S::preamble_html),
    pair_row("BODY_HTML", &S::body_html),
    text_row("DIGEST_ICON", &S::digest_icon),
    pair_row("DIGEST_SUBJECT_HTML", &S::digest_subject_html),
    pair_row("RULE", &S::rule),
    pair_row("PRE_RULE", &S::pre_rule),
    flag_row("TOC_FROM_HEADINGS", &S::toc_from_headings),
    flag_row("TOC_LOOSE_MATCH", &S::toc_loose_match),
    text_row("PREAMBLE_END", &S::preamble_end),
    flag_row("JOINED_POSTINGS", &S::joined_postings),
    headings_row("HEADINGS"),
};

// The lines of a configuration: a CR alone ends one as a LF or a CR LF does, so that a file
// written with CR line ends is read line by line.
struct ConfigLines {
    LineReader& reader;
    std::string physical;  // the line the reader gave last, "\n" and all
    std::size_t next = 0;  // where the next line of it begins; its size once all are taken
};

// The next line, its line end cut; false at the end of the file.
bool next_config_line(ConfigLines& lines, std::string& line) {
    if (lines.next >= lines.physical.size()) {
        if (!read_line(lines.reader, lines.physical)) {
            return false;
        }
        lines.next = 0;
    }
    std::size_t cr = lines.physical.find('\r', lines.next);
    std::size_t end = cr == std::string::npos ? lines.physical.size() : cr;
    line.assign(lines.physical, lines.next, end - lines.next);
    lines.next = cr == std::string::npos ? end : cr + 1;
    strip_newline(line);
    return true;
}

// A value line is taken as it stands but for its line end; a value line that the file does
// not have leaves the field as it was. Returns the lines read: 1 or 0.
std::size_t read_value(ConfigLines& config, std::string& line, OptionalText& field) {
    if (!next_config_line(config, line)) {
        return 0;
    }
    field = line;
    return 1;
}

// The value of HEADINGS that names each form, letter case aside.
struct HeadingFormName {
    // cppcheck-suppress unusedStructMember ; read in the lambdas that look a form up
    std::string_view name;
    HeadingForm form;
};
constexpr HeadingFormName HEADING_FORMS[] = {
    {"numbered", HeadingForm::Numbered},
    {"after-separator", HeadingForm::AfterSeparator},
    {"subject-lines", HeadingForm::SubjectLines},
};

}  // namespace

std::string_view heading_form_name(HeadingForm form) {
    const auto* named = std::find_if(std::begin(HEADING_FORMS), std::end(HEADING_FORMS),
                                     [form](const HeadingFormName& f) { return f.form == form; });
    return named == std::end(HEADING_FORMS) ? std::string_view() : named->name;
}

namespace {

// HEADINGS: a value that names no form leaves the form as it was, and is noted.
std::size_t read_heading_form(ConfigLines& config, std::string& line, std::size_t line_number,
                              Settings& settings, ConfigNotes& notes) {
    OptionalText value;
    std::size_t read = read_value(config, line, value);
    if (!value) {
        return read;
    }
    std::string_view name = trim_blanks(*value);
    const auto* form =
        std::find_if(std::begin(HEADING_FORMS), std::end(HEADING_FORMS), [name](const auto& f) {
            return name.size() == f.name.size() && has_prefix_nocase(name, f.name);
        });
    if (form == std::end(HEADING_FORMS)) {
        notes.unknown_heading_forms.push_back(UnknownValue{line_number + 1, *value});
    } else {
        settings.headings = form->form;
    }
    return read;
}

// Applies the keyword's row, reading its value lines; returns how many it read.
std::size_t apply_keyword(const KeywordRow& row, ConfigLines& config, std::string& line,
                          std::size_t line_number, Settings& settings, ConfigNotes& notes) {
    switch (row.kind) {
        case KeywordKind::Mode:
            settings.*row.mode = row.mode_value;
            return 0;
        case KeywordKind::Flag:
            settings.*row.flag = true;
            return 0;
        case KeywordKind::Text:
            return read_value(config, line, settings.*row.text);
        case KeywordKind::Pair: {
            std::size_t read = read_value(config, line, (settings.*row.pair).first);
            return read + read_value(config, line, (settings.*row.pair).second);
        }
        case KeywordKind::Headings:
            return read_heading_form(config, line, line_number, settings, notes);
    }
    return 0;
}

constexpr bool takes_values(KeywordKind kind) {
    return kind != KeywordKind::Mode && kind != KeywordKind::Flag;
}

}  // namespace

void read_config(LineReader& config, std::string& line, Settings& settings, ConfigNotes& notes) {
    ConfigLines lines{config, {}, 0};
    std::size_t line_number = 0;
    while (next_config_line(lines, line)) {
        ++line_number;
        if (!line.empty() && line[0] == '#') {
            continue;
        }
        const KeywordRow* row =
            std::find_if(std::begin(KEYWORDS), std::end(KEYWORDS),
                         [&line](const KeywordRow& r) { return has_prefix_nocase(line, r.name); });
        if (row == std::end(KEYWORDS)) {
            continue;
        }
        ++notes.keyword_lines;
        if (takes_values(row->kind) && !is_blank(std::string_view(line).substr(row->name.size()))) {
            notes.texts_after_keywords.push_back(TextAfterKeyword{line_number, line, row->name});
        }
        line_number += apply_keyword(*row, lines, line, line_number, settings, notes);
    }
}

}  // namespace digweave
