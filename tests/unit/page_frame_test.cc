// The page's head: the file names in its comments, the character set it declares, and
// nothing else changed by it.
#include "faq/page_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "converted.h"
#include "io/page_writer.h"

using namespace digweave;

namespace {

// What stands between "<HEAD>\n" and "</HEAD>".
std::string head_of(const std::string& page) {
    // "<HEAD>\n" is seven characters long, so begin stands on the first byte after that line's
    // break, and an empty head gives an empty string.
    std::size_t begin = page.find("<HEAD>\n") + 7;
    return page.substr(begin, page.find("</HEAD>") - begin);
}

TEST(PageFrame, DeclaresTheCharacterSetBeforeTheTitle) {
    const std::string title = "<TITLE>Frequently Asked Questions</TITLE>\n";
    auto meta = [](const std::string& charset) {
        return "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + charset +
               "\">\n";
    };
    struct Case {
        std::string config;
        std::string head;
    };
    // The value is the whole line below the keyword: leading blanks and quotes reach the META line
    // as they stand, and the keyword's letter case does not matter. An empty or absent value
    // writes no META line. When CHARSET comes twice the later one counts, even if it is empty, so
    // utf-8 followed by an empty value gives the title alone.
    const Case cases[] = {
        {"", title},
        {"CHARSET\nutf-8\n", meta("utf-8") + title},
        {"charset\nwindows-1252\nFAQ_TITLE\nT\n", meta("windows-1252") + "<TITLE>T</TITLE>\n"},
        {"CHARSET\n  koi8-r \"x\"\n", meta("  koi8-r \"x\"") + title},
        {"CHARSET\n\n", title},
        {"CHARSET\n", title},
        {"CHARSET\nutf-8\nCHARSET\n\n", title},
        {"CHARSET\n\nCHARSET\nutf-8\n", meta("utf-8") + title},
    };
    for (const Case& c : cases) {
        Converted converted = convert(c.config, "text\n");
        EXPECT_EQ(head_of(converted.page), c.head) << c.config;
        // The rest of the page is as without the keyword.
        std::string plain = convert("", "text\n").page;
        std::string page = converted.page;
        // The title is cut along with the META line, because the FAQ_TITLE row changes it too.
        page.erase(page.find("<HEAD>\n") + 7, head_of(page).size());
        plain.erase(plain.find("<HEAD>\n") + 7, head_of(plain).size());
        EXPECT_EQ(page, plain) << c.config;
    }
}

// No name ends the comment it stands in, nor breaks its line; each keeps its length but for
// the blank behind each hyphen that another follows.
TEST(PageFrame, WritesNamesThatCannotEndTheirComment) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"faq.txt", "faq.txt"},
        {"x--->y", "x- - ->y"},
        {"a-->", "a- ->"},
        {"--", "- -"},
        {"-a-b-", "-a-b-"},
        {"a--!>b", "a- -!>b"},
        {"x<!--y", "x<!- -y"},
        {"line\nFAQ_TITLE\r\n", "line?FAQ_TITLE??"},
        {"\t\x1f \x7f\xe9", "?? \x7f\xe9"},
        {std::string("a\0b", 3), "a?b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string page;
        Writer out;
        open_string_writer(out, page);
        write_page_head(out, PageNames{c.name, "out." + c.name}, Settings{});
        flush_writer(out);
        std::string expected = "<!-- Original file: " + c.shown + " -->\n<!-- HTML version : out." +
                               c.shown + " -->\n";
        EXPECT_NE(page.find(expected), std::string::npos) << c.name << "\n" << page;
        // Only the program's comments open and close in the head.
        std::size_t comments = 0;
        for (std::size_t at = page.find("--"); at != std::string::npos;
             at = page.find("--", at + 2)) {
            ++comments;
        }
        EXPECT_EQ(comments, 10U) << c.name;
    }
}

}  // namespace
