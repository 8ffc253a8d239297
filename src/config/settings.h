// What the configuration file says: which blocks the FAQ holds, what becomes of them,
// the HTML that frames them and which rewrites and links are made.
#pragma once

#include <optional>
#include <string>

namespace digweave {

enum class SectionMode { NotPresent = 0, Include = 1, Ignore = 2 };

// How the body's questions are written (HEADINGS): as "Subject: " lines after separators, the
// digest's way, or as one of the forms a FAQ of another layout uses.
enum class HeadingForm {
    Digest = 0,
    Numbered,        // a section number and a title, set apart by empty lines or an underline
    AfterSeparator,  // the first line that is not blank after each separator
    SubjectLines,    // every "Subject: " line after an empty line
};

// Absent and empty differ: an empty text is set.
using OptionalText = std::optional<std::string>;

// For the *_HTML keywords: written before and after. For the bullet and rule keywords:
// the marker looked for, then what takes its place.
struct StringPair {
    OptionalText first;
    OptionalText second;
};

struct Settings {
    SectionMode usenet_headers = SectionMode::NotPresent;
    SectionMode answer_headers = SectionMode::NotPresent;
    SectionMode preamble = SectionMode::NotPresent;
    SectionMode trailer = SectionMode::NotPresent;
    bool link_toc = false;
    bool toc_from_headings = false;  // the table of contents is made of the body's headings
    // Contents entries are matched to headings as people write them (numbers, spacing, case,
    // wording, wrapped lines), in the preamble and in contents messages.
    bool toc_loose_match = false;
    bool use_digest = false;
    bool link_mailto = false;
    bool link_url = false;
    bool escape_text = false;      // the FAQ's "&", "<" and ">" reach the page as text
    bool joined_postings = false;  // the FAQ is one or more USENET postings joined
    HeadingForm headings = HeadingForm::Digest;
    OptionalText faq_title;
    OptionalText preamble_end;  // the text the preamble's end line begins with; absent: 70 hyphens
    OptionalText charset;       // the page's character set, declared in its head
    OptionalText digest_icon;
    StringPair pre_bullet;
    StringPair bullet;
    StringPair usenet_header_html;
    StringPair answer_header_html;
    StringPair preamble_html;
    StringPair body_html;
    StringPair digest_subject_html;
    StringPair rule;
    StringPair pre_rule;
};

// True when the page's head declares its character set: an empty value declares none.
inline bool declares_charset(const Settings& settings) {
    return settings.charset && !settings.charset->empty();
}

// An absent replacement (a configuration that ended between two value lines) acts as empty.
inline std::string_view text_or_empty(const OptionalText& text) {
    return text ? std::string_view(*text) : std::string_view();
}

}  // namespace digweave
