// A whole conversion: it ends, the page starts with its head and ends with its end, and every
// "#LNKnnn" link in it has its anchor.
// Input: the configuration's bytes, "\0\0", the FAQ's bytes; without "\0\0" all of it is the
// FAQ and the configuration is empty.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "convert.h"
#include "link_check.h"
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

    std::string page;
    digweave::PageNames names{"faq.txt", "faq.HTML"};
    digweave::SectionStats stats;
    digweave::Settings settings;
    if (digweave::convert_in_memory(config_text, faq_text, names, page, stats, settings) !=
        digweave::RunOutcome::Done) {
        std::abort();  // memory can be neither unreadable nor full
    }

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
    return 0;
}
