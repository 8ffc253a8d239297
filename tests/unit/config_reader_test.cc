/*
 * Feeds configuration texts held in memory to read_config and checks the settings and notes that
 * it fills. The cases go through read_settings, which starts from default settings, so no test
 * depends on another's text. A keyword that takes a value claims the next line, or the next two
 * for a pair, whatever those lines spell. Text values are optionals, so an empty value line and a
 * value that is not there give different results.
 */
#include "config/config_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace digweave;

namespace {

// Settings and notes are new on each call, so a field that the text does not set shows its
// default. The notes are copied out only when the caller passes a place for them; tests that look
// at the settings alone leave the pointer null.
Settings read_settings(const std::string& text, ConfigNotes* notes_out = nullptr) {
    LineReader reader;
    open_memory_reader(reader, text);
    std::string line;
    Settings settings;
    ConfigNotes notes;
    read_config(reader, line, settings, notes);
    if (notes_out != nullptr) {
        *notes_out = notes;
    }
    return settings;
}

// What the reader notes for the warnings printed after a run: no keyword at all, and a value
// written on its keyword's own line (the value is the line below all the same).
TEST(ConfigReader, NotesWhatAUserMayNotHaveMeant) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t keyword_lines;
        std::vector<std::size_t> noted_lines;
    };
    const Case cases[] = {
        {"empty", "", 0, {}},
        {"comments and text only (a FAQ named as the configuration)",
         "# c\nSubject: a FAQ\nText.\n",
         0,
         {}},
        {"a keyword", "LINK_URL\n", 1, {}},
        {"words after a keyword without values are no value", "LINK_TOC yes\n", 1, {}},
        {"a title on the keyword's line", "FAQ_TITLE My FAQ\nreal title\n", 1, {1}},
        {"a pair's value on its keyword's line, line numbers counting value lines",
         "# x\nBODY_HTML\n<PRE>\n</PRE>\nRULE ===\n===\n<HR>\n",
         2,
         {5}},
        {"blanks and tabs after a keyword are nothing", "FAQ_TITLE \t\nt\n", 1, {}},
        {"a value line that spells a keyword with text is a value", "FAQ_TITLE\nRULE x\n", 1, {}},
    };
    for (const Case& c : cases) {
        ConfigNotes notes;
        read_settings(c.text, &notes);
        EXPECT_EQ(notes.keyword_lines, c.keyword_lines) << c.name;
        std::vector<std::size_t> noted;
        for (const TextAfterKeyword& note : notes.texts_after_keywords) {
            noted.push_back(note.line_number);
        }
        EXPECT_EQ(noted, c.noted_lines) << c.name;
    }
    ConfigNotes notes;
    // The text on the keyword's own line is noted but does not become the title. The note holds
    // both the whole line and the keyword found in it.
    EXPECT_EQ(read_settings("FAQ_TITLE My FAQ\nreal title\n", &notes).faq_title, "real title");
    ASSERT_EQ(notes.texts_after_keywords.size(), 1U);
    EXPECT_EQ(notes.texts_after_keywords[0].line, "FAQ_TITLE My FAQ");
    EXPECT_EQ(notes.texts_after_keywords[0].keyword, "FAQ_TITLE");
}

TEST(ConfigReader, EmptyFileKeepsDefaults) {
    Settings s = read_settings("");
    EXPECT_EQ(s.usenet_headers, SectionMode::NotPresent);
    EXPECT_FALSE(s.link_toc);
    EXPECT_FALSE(s.faq_title.has_value());
    EXPECT_FALSE(s.bullet.first.has_value());
}

TEST(ConfigReader, KeywordLines) {
    struct Case {
        const char* text;
        bool link_toc;
    };
    // A line matches when it begins with the keyword in upper or lower case, so LINK_TOCS sets the
    // flag too. A blank, a tab or a # in front prevents the match, and LINK_TO is one letter
    // short. The last line needs no line end.
    const Case cases[] = {
        {"LINK_TOC\n", true},        {"link_toc\n", true},   {"Link_Toc yes\n", true},
        {"LINK_TOCS\n", true},       {"#LINK_TOC\n", false}, {" LINK_TOC\n", false},
        {"\tLINK_TOC\n", false},     {"LINK_TO\n", false},   {"LINK_TOC", true},
        {"x\r\nLINK_TOC\r\n", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_settings(c.text).link_toc, c.link_toc) << c.text;
    }
}

// A CR alone ends a line as a LF and a CR LF do, in keyword lines and value lines alike.
TEST(ConfigReader, EveryLineEndEndsALine) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        ConfigNotes notes;
        Settings s = read_settings("# c" + end + "LINK_URL" + end + "RULE x" + end + "==" + end +
                                       "<HR>" + end + "FAQ_TITLE" + end + "T" + end + "LINK_TOC",
                                   &notes);
        EXPECT_TRUE(s.link_url);
        EXPECT_EQ(s.rule.first, "==");
        EXPECT_EQ(s.rule.second, "<HR>");
        EXPECT_EQ(s.faq_title, "T");
        EXPECT_TRUE(s.link_toc);
        EXPECT_EQ(notes.keyword_lines, 4U);
        ASSERT_EQ(notes.texts_after_keywords.size(), 1U);
        EXPECT_EQ(notes.texts_after_keywords[0].line_number, 3U);
        EXPECT_EQ(notes.texts_after_keywords[0].line, "RULE x");
    }
    struct Case {
        std::string text;
        std::optional<std::string> title;
    };
    // After the keyword's line, one more CR makes an empty value line and so an empty title, while
    // a text that stops there leaves the title unset. In the longest case A is replaced by C, and
    // B and D are plain text that sets nothing.
    const Case cases[] = {
        {"FAQ_TITLE\rT", "T"},
        {"FAQ_TITLE\r", std::nullopt},  // the file ends with the keyword's line
        {"FAQ_TITLE\r\r", ""},
        {"FAQ_TITLE\r\r\n", ""},
        {"FAQ_TITLE\r\rT\n", ""},
        {"FAQ_TITLE\n\rT\n", ""},
        {"FAQ_TITLE\rA\rB\r\nFAQ_TITLE\r\nC\rD", "C"},
        {"FAQ_TITLE\ra\x1a", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_settings(c.text).faq_title, c.title) << c.text;
    }
    // BULLET claims exactly two lines, so the line after them is read as a keyword again.
    EXPECT_EQ(read_settings("BULLET\r*\r<LI>\rLINK_MAILTO\r").bullet.second, "<LI>");
    EXPECT_TRUE(read_settings("BULLET\r*\r<LI>\rLINK_MAILTO\r").link_mailto);
}

TEST(ConfigReader, EveryModeKeyword) {
    Settings s = read_settings(
        "INCLUDE_USENET_HEADERS\nIGNORE_ANSWER_HEADERS\nINCLUDE_PREAMBLE\nIGNORE_TRAILER\n");
    EXPECT_EQ(s.usenet_headers, SectionMode::Include);
    EXPECT_EQ(s.answer_headers, SectionMode::Ignore);
    EXPECT_EQ(s.preamble, SectionMode::Include);
    EXPECT_EQ(s.trailer, SectionMode::Ignore);
    // Of several keywords for one section the last one wins, whether it includes, ignores or
    // declares the section not present.
    s = read_settings(
        "INCLUDE_PREAMBLE\nPREAMBLE_NOT_PRESENT\nIGNORE_USENET_HEADERS\n"
        "INCLUDE_USENET_HEADERS\nINCLUDE_TRAILER\nTRAILER_NOT_PRESENT\n");
    EXPECT_EQ(s.preamble, SectionMode::NotPresent);
    EXPECT_EQ(s.usenet_headers, SectionMode::Include);
    EXPECT_EQ(s.trailer, SectionMode::NotPresent);
}

TEST(ConfigReader, ValueLinesAreTakenAsTheyStand) {
    // RULE takes LINK_TOC and LINK_URL as its two values, so neither flag is set. In the same way
    // #icon is a value and not a comment, and the empty line after BULLET is its first value.
    // Blanks around a title are kept.
    Settings s = read_settings(
        "FAQ_TITLE\n  my Title  \nRULE\nLINK_TOC\nLINK_URL\nDIGEST_ICON\n#icon\n"
        "BULLET\n\n<LI>\n");
    EXPECT_EQ(s.faq_title, "  my Title  ");
    EXPECT_EQ(s.rule.first, "LINK_TOC");
    EXPECT_EQ(s.rule.second, "LINK_URL");
    EXPECT_FALSE(s.link_toc);
    EXPECT_FALSE(s.link_url);
    EXPECT_EQ(s.digest_icon, "#icon");
    EXPECT_EQ(read_settings("CHARSET\n utf-8\n").charset, " utf-8");
    EXPECT_FALSE(read_settings("CHARSET\n").charset.has_value());
    EXPECT_EQ(s.bullet.first, "");
    EXPECT_EQ(s.bullet.second, "<LI>");
}

TEST(ConfigReader, RepeatsAndMissingValues) {
    EXPECT_EQ(read_settings("FAQ_TITLE\none\nFAQ_TITLE\ntwo\n").faq_title, "two");
    EXPECT_EQ(read_settings("FAQ_TITLE\nlast").faq_title, "last");
    EXPECT_FALSE(read_settings("FAQ_TITLE\n").faq_title.has_value());
    // A repeated keyword with no line after it leaves the earlier value in place instead of
    // clearing it.
    EXPECT_EQ(read_settings("FAQ_TITLE\none\nFAQ_TITLE\n").faq_title, "one");
    // A pair cut short by the end of the text keeps its first half and leaves the second unset;
    // text_or_empty turns that into an empty string.
    Settings s = read_settings("BULLET\n*\n");
    EXPECT_EQ(s.bullet.first, "*");
    EXPECT_FALSE(s.bullet.second.has_value());
    EXPECT_EQ(text_or_empty(s.bullet.second), "");
}

TEST(ConfigReader, EveryTextKeywordFillsItsField) {
    // The pairs hold different letters, so a value that lands in the wrong pair or the wrong half
    // shows in the fields checked below.
    Settings s = read_settings(
        "PRE_BULLET\na\nb\nUSENET_HEADER_HTML\nc\nd\nANSWER_HEADER_HTML\ne\nf\n"
        "PREAMBLE_HTML\ng\nh\nBODY_HTML\ni\nj\nDIGEST_SUBJECT_HTML\nk\nl\nPRE_RULE\nm\nn\n"
        "USE_DIGEST\nLINK_MAILTO\nPREAMBLE_END\n-----\nTOC_FROM_HEADINGS\nESCAPE_TEXT\n");
    EXPECT_EQ(s.preamble_end, "-----");
    EXPECT_TRUE(s.toc_from_headings);
    EXPECT_EQ(read_settings("PREAMBLE_END\n\n").preamble_end, "");
    EXPECT_FALSE(read_settings("PREAMBLE_END\n").preamble_end.has_value());
    EXPECT_EQ(s.pre_bullet.second, "b");
    EXPECT_EQ(s.usenet_header_html.first, "c");
    EXPECT_EQ(s.answer_header_html.second, "f");
    EXPECT_EQ(s.preamble_html.first, "g");
    EXPECT_EQ(s.body_html.second, "j");
    EXPECT_EQ(s.digest_subject_html.first, "k");
    EXPECT_EQ(s.pre_rule.first, "m");
    EXPECT_FALSE(s.rule.first.has_value()) << "PRE_RULE does not begin with RULE";
    EXPECT_TRUE(s.use_digest);
    EXPECT_TRUE(s.link_mailto);
    EXPECT_TRUE(s.escape_text);
    EXPECT_FALSE(read_settings("ESCAPE_TEX\n").escape_text);
}

}  // namespace
