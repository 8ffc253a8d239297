// The preamble's lines with LINK_TOC: the subject is looked up in the line's own text, behind
// its bullet marker and outside its mail and URL links, so that no link lands inside another.
#include "faq/preamble.h"

#include <gtest/gtest.h>

#include <string>

#include "converted.h"

using namespace digweave;

namespace {

// The subjects by slot: a URL, a mail address, the text of the bullet's replacement, a word.
const std::string BODY = "\nSubject: http://a.example/faq\n" + SEPARATOR +
                         "\nSubject: faq@example.com\n" + SEPARATOR + "\nSubject: LI\n" +
                         SEPARATOR + "\nSubject: Topic\n";

std::string contents_link(int slot, const std::string& text) {
    return "<A HREF=\"#LNK00" + std::to_string(slot) + "\">" + text + "</A>";
}

const std::string URL = "<A HREF=\"http://a.example/faq\">http://a.example/faq</A>";
const std::string MAIL = "<A HREF=\"mailto:faq@example.com\">faq@example.com</A>";

// The page's line for one preamble line.
std::string preamble_line(const std::string& config, const std::string& line) {
    Converted converted = convert(
        "INCLUDE_PREAMBLE\nLINK_TOC\nUSE_DIGEST\nLINK_MAILTO\nLINK_URL\nPREAMBLE_HTML\n[\n]\n" +
            config,
        line + "\n" + END_LINE + BODY);
    std::size_t begin = converted.page.find("[\n") + 2;
    return converted.page.substr(begin, converted.page.find("\n]\n") - begin);
}

TEST(Preamble, LooksUpTheContentsInTheFaqTextOutsideItsLinks) {
    struct Case {
        std::string config;
        std::string line;
        std::string expected;
    };
    const std::string bullet = "PRE_BULLET\n*\n<LI>\n";
    const Case cases[] = {
        // A subject that is itself a link is not linked to again; its link stays.
        {"", "See http://a.example/faq", "See " + URL},
        {"", "Mail faq@example.com.", "Mail " + MAIL + "."},
        {"", "http://a.example/faq Topic", URL + " " + contents_link(3, "Topic")},
        // Inside a link and outside it: the one outside is linked, wherever it stands.
        {"", "Topic: http://a.example/topic",
         contents_link(3, "Topic") +
             ": <A HREF=\"http://a.example/topic\">http://a.example/topic</A>"},
        {"", "http://a.example/topic, Topic",
         "<A HREF=\"http://a.example/topic\">http://a.example/topic</A>, " +
             contents_link(3, "Topic")},
        {"", "faq@example.com or http://a.example/faq, faq@example.com",
         MAIL + " or " + URL + ", " + MAIL},
        // The bullet's replacement is the configuration's, never looked up.
        {bullet, "* Topic", "<LI> " + contents_link(3, "Topic")},
        {bullet, "  * LI", "<LI> " + contents_link(2, "LI")},
        {bullet, "* faq@example.com, Topic", "<LI> " + MAIL + ", " + contents_link(3, "Topic")},
        {bullet, "no bullet: LI", "no bullet: " + contents_link(2, "LI")},
        {"PRE_BULLET\n*\n<LI>Topic \n", "* see", "<LI>Topic  see"},
        {"PRE_BULLET\n*\n<LI>Topic \n", "* the Topic",
         "<LI>Topic  the " + contents_link(3, "Topic")},
        {"PRE_BULLET\n*\n<LI>faq\n", "*@example.com, Topic",
         "<LI><A HREF=\"mailto:faq@example.com\">faq@example.com</A>, " +
             contents_link(3, "Topic")},
        // No occurrence reaches over the bytes in front of the text.
        {"PRE_BULLET\n*\nTop\n", "*ic", "Topic"},
        // Message identifiers get no mail links, so the subject in one is linked.
        {"", "Message-ID: <faq@example.com>",
         "Message-ID: <" + contents_link(1, "faq@example.com") + ">"},
        {"ESCAPE_TEXT\n", "<Topic> & faq@example.com",
         "&lt;" + contents_link(3, "Topic") + "&gt; &amp; " + MAIL},
        {"ESCAPE_TEXT\n" + bullet, "* <LI> & Topic",
         "<LI> &lt;" + contents_link(2, "LI") + "&gt; &amp; Topic"},
        {"ESCAPE_TEXT\n" + bullet, "* <faq@example.com> Topic",
         "<LI> &lt;" + MAIL + "&gt; " + contents_link(3, "Topic")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(preamble_line(c.config, c.line), c.expected) << c.config << c.line;
    }
}

}  // namespace
