// A whole conversion: it ends, the page starts with its head and ends with its end, and every
// "#LNKnnn" link in it has its anchor. Then, unless the configuration sets ESCAPE_TEXT, the
// same with its angle brackets taken out, without ESCAPE_TEXT and with it: the two pages
// differ in the lines that the count of lines with markup names and in no other, and the
// page with it holds no "<" or ">" but in the program's tags, and no link inside another.
// And the FAQ alone converted with the configuration that --suggest-config prints for it,
// and ESCAPE_TEXT: the page holds no markup that the FAQ's text made. And the FAQ read as
// postings joined, with its trailers shown and no other keyword: every line of it is on the
// page as it stands, in its order, with nothing between them but the marks of the postings,
// wherever the read buffer ends.
// Input: the configuration's bytes, "\0\0", the FAQ's bytes; without "\0\0" all of it is the
// FAQ and the configuration is empty.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "cli/suggest.h"
#include "convert.h"
#include "faq/survey.h"
#include "io/line_reader.h"
#include "link_check.h"
#include "link_nesting.h"
#include "page_markup.h"
#include "page_tags.h"
#include "text/line_tests.h"

namespace {

// DIGWEAVE_EXPECTED_VERSION: the version text of the top CMakeLists.txt.
constexpr std::string_view PAGE_START =
    "<HTML>\n<!-- Created by DIGWEAVE Version " DIGWEAVE_EXPECTED_VERSION " -->\n";
constexpr std::string_view PAGE_END = "</BODY>\n</HTML>\n";

// The numbers that follow each `before` in `page` and are closed by a quote.
std::set<std::string> numbers_after(std::string_view page, std::string_view before) {
    std::set<std::string> numbers;
    for (std::size_t pos = page.find(before); pos != std::string_view::npos;
         pos = page.find(before, pos + 1)) {
        std::size_t begin = pos + before.size();
        std::size_t end = begin;
        while (end < page.size() && digweave::is_digit(static_cast<unsigned char>(page[end]))) {
            ++end;
        }
        if (end > begin && end < page.size() && page[end] == '"') {
            numbers.insert(std::string(page.substr(begin, end - begin)));
        }
    }
    return numbers;
}

// True when `text` holds "#LNK", letter case aside: searched for by its "#", which has no case.
bool holds_link_text(std::string_view text) {
    for (std::size_t pos = text.find('#'); pos != std::string_view::npos;
         pos = text.find('#', pos + 1)) {
        if (digweave::has_prefix_nocase(text.substr(pos + 1), "LNK")) {
            return true;
        }
    }
    return false;
}

std::string converted(std::string_view config_text, std::string_view faq_text,
                      digweave::SectionStats& stats, digweave::Settings& settings) {
    std::string page;
    digweave::PageNames names{"faq.txt", "faq.HTML"};
    if (digweave::convert_in_memory(config_text, faq_text, names, page, stats, settings) !=
        digweave::RunOutcome::Done) {
        std::abort();  // memory can be neither unreadable nor full
    }
    return page;
}

std::vector<std::string_view> lines_of(std::string_view page) {
    std::vector<std::string_view> lines;
    std::string_view line;
    for (std::size_t pos = 0; digweave_fuzz::next_line(page, pos, line);) {
        lines.push_back(line);
    }
    return lines;
}

void check_escape_text(std::string_view config_text, std::string_view faq_text) {
    std::string bare = digweave_check::without_angle_brackets(config_text);
    digweave::SectionStats plain_stats;
    digweave::Settings plain_settings;
    std::string plain = converted(bare, faq_text, plain_stats, plain_settings);
    digweave::SectionStats stats;
    digweave::Settings settings;
    std::string escaped = converted("ESCAPE_TEXT\n" + bare, faq_text, stats, settings);
    std::vector<std::string_view> plain_lines = lines_of(plain);
    std::vector<std::string_view> escaped_lines = lines_of(escaped);
    if (plain_lines.size() != escaped_lines.size() ||
        stats.markup_lines != plain_stats.markup_lines) {
        std::abort();
    }
    std::size_t changed = 0;
    for (std::size_t i = 0; i < plain_lines.size(); ++i) {
        changed += plain_lines[i] != escaped_lines[i] ? 1 : 0;
    }
    if (changed != stats.markup_lines) {
        std::abort();  // a line changed that the count does not name, or the other way round
    }
    std::string_view body = digweave_check::page_body(escaped);
    if (digweave_check::has_stray_angle_bracket(body)) {
        std::abort();  // a "<" or ">" of the FAQ's reached the page
    }
    if (digweave_check::nested_link_at(body) != std::string_view::npos) {
        std::abort();  // a link inside another, such as a contents link inside a URL's tag
    }
}

// The survey and the suggestion read the FAQ in memory, as the conversion does.
void check_suggested_conversion(std::string_view faq_text) {
    digweave::LineReader faq;
    digweave::open_memory_reader(faq, faq_text);
    std::string config =
        digweave::suggest_config("faq.txt", digweave::survey_faq(faq)) + "ESCAPE_TEXT\n";
    digweave::SectionStats stats;
    digweave::Settings settings;
    std::string page = converted(config, faq_text, stats, settings);
    if (digweave_check::faq_markup_in(page).kind != digweave_check::FaqMarkup::None) {
        std::abort();  // markup of the FAQ's, a script, or a link inside a link on the page
    }
}

// The page's lines between its "<BODY>" line and its end, which it is known to have.
std::vector<std::string_view> body_lines(std::string_view page) {
    constexpr std::string_view BODY_START = "\n<BODY>\n";
    std::size_t start = page.find(BODY_START);
    if (start == std::string_view::npos) {
        std::abort();
    }
    start += BODY_START.size();
    std::string_view body = page.substr(start, page.size() - PAGE_END.size() - start);
    std::vector<std::string_view> lines = lines_of(body);
    lines.pop_back();  // the empty text after the last line's "\n"
    return lines;
}

// Every line of the FAQ is one of the page's body lines, in its order, and the page's other
// lines are the marks of the postings, numbered from 2.
void check_lines_kept(std::string_view faq_text, std::string_view page) {
    std::vector<std::string_view> page_lines = body_lines(page);
    digweave::LineReader faq;
    digweave::open_memory_reader(faq, faq_text);
    std::string line;
    std::size_t at = 0;
    std::size_t next_mark = 2;
    while (digweave::read_line(faq, line)) {
        digweave::strip_newline(line);
        // A page line that is not the FAQ's next one must be the next posting's mark.
        while (at < page_lines.size() && page_lines[at] != line &&
               page_lines[at] == "<A NAME=\"PART" + std::to_string(next_mark) + "\"></A>") {
            ++next_mark;
            ++at;
        }
        if (at == page_lines.size() || page_lines[at] != line) {
            std::abort();  // a line of the FAQ lost, changed or out of its order
        }
        ++at;
    }
    if (at != page_lines.size()) {
        std::abort();  // a line the FAQ does not hold, or a posting's mark after the last line
    }
}

// Read as postings joined, with the trailers shown and no other keyword, the FAQ loses no line.
void check_joined_postings(std::string_view faq_text) {
    constexpr std::string_view CONFIG = "JOINED_POSTINGS\nINCLUDE_TRAILER\n";
    digweave::SectionStats stats;
    digweave::Settings settings;
    std::string page = converted(CONFIG, faq_text, stats, settings);
    // A FAQ that spells a mark itself could hold a line the mark stands for.
    if (faq_text.find("<A NAME=\"PART") == std::string_view::npos) {
        check_lines_kept(faq_text, page);
    }
    // The look for postings reads on past the read buffer's end: the page does not depend on
    // where that end falls.
    digweave::SectionStats small_stats;
    digweave::Settings small_settings;
    std::string small_reads;
    digweave::PageNames names{"faq.txt", "faq.HTML"};
    if (digweave::convert_in_memory(CONFIG, faq_text, names, small_reads, small_stats,
                                    small_settings, 7) != digweave::RunOutcome::Done ||
        small_reads != page) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = digweave_fuzz::as_text(data, size);
    std::string_view config_text;
    std::string_view faq_text = input;
    std::size_t split = input.find(std::string_view("\0\0", 2));
    if (split != std::string_view::npos) {
        config_text = input.substr(0, split);
        faq_text = input.substr(split + 2);
    }
    check_suggested_conversion(faq_text);
    check_joined_postings(faq_text);

    digweave::SectionStats stats;
    digweave::Settings settings;
    std::string page = converted(config_text, faq_text, stats, settings);

    if (page.compare(0, PAGE_START.size(), PAGE_START) != 0) {
        std::abort();
    }
    if (page.size() < PAGE_END.size() ||
        page.compare(page.size() - PAGE_END.size(), PAGE_END.size(), PAGE_END) != 0) {
        std::abort();
    }
    // Input that spells such a link itself would reach the page unchanged.
    if (!holds_link_text(input)) {
        std::set<std::string> anchors = numbers_after(page, "<A NAME=\"LNK");
        for (const std::string& link : numbers_after(page, "<A HREF=\"#LNK")) {
            if (anchors.count(link) == 0) {
                std::abort();
            }
        }
    }
    if (!settings.escape_text) {
        check_escape_text(config_text, faq_text);
    }
    return 0;
}
