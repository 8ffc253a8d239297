// The table of contents: the lookup, and the anchor names and links it gives.
#include "toc/toc_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "markup/rewrites.h"
#include "text/line_tests.h"
#include "toc_reference.h"

using namespace digweave;

namespace {

using Texts = std::vector<std::string>;

TocTable table_of(const Texts& subjects) {
    TocTable toc;
    for (const std::string& subject : subjects) {
        add_toc_entry(toc, subject);
    }
    finish_toc(toc);
    return toc;
}

struct LookupCase {
    const char* name;
    Texts subjects;
    std::string line;
    std::optional<TocMatch> expected;
};

TEST(FindTocEntry, SlotOrderFoldingAndBytes) {
    const std::string high_line = "caf\xc3\xa9 noir";
    const LookupCase cases[] = {
        {"empty table", {}, "anything", std::nullopt},
        {"no entry in the line", {"ALPHA"}, "beta gamma", std::nullopt},
        {"letters folded", {"How do I?"}, "See 1.4) how DO i? there", TocMatch{0, 9, 9}},
        {"whole line", {"alpha"}, "Alpha", TocMatch{0, 0, 5}},
        {"leftmost occurrence of the slot", {"ab"}, "xxab ab", TocMatch{0, 2, 2}},
        {"lower slot wins over earlier position",
         {"k", "m", "two", "x", "y", "one"},
         "one before two",
         TocMatch{2, 11, 3}},
        {"same subject twice: the lower slot", {"same", "same"}, "the same", TocMatch{0, 4, 4}},
        {"no word boundaries", {"CAT"}, "concatenate", TocMatch{0, 3, 3}},
        {"inside markup", {"HREF"}, "<A HREF=\"x\">x</A>", TocMatch{0, 3, 4}},
        {"bytes of 128 and above are not folded", {"CAF\xc3\x89"}, high_line, std::nullopt},
        {"bytes of 128 and above match as they stand",
         {"caf\xc3\xa9"},
         high_line,
         TocMatch{0, 0, 5}},
        {"trailing blanks must be in the line", {"topic  "}, "topic here", std::nullopt},
        {"trailing blanks found", {"topic  "}, "a topic  here", TocMatch{0, 2, 7}},
        {"line shorter than the entry", {"long entry"}, "long", std::nullopt},
        {"NUL is an ordinary byte",
         {std::string("a\0b", 3)},
         std::string("xa\0b", 4),
         TocMatch{0, 1, 3}},
    };
    for (const LookupCase& c : cases) {
        TocTable toc = table_of(c.subjects);
        std::optional<TocMatch> found = find_toc_entry(c.line, toc);
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.name;
        if (found) {
            EXPECT_EQ(found->slot, c.expected->slot) << c.name;
            EXPECT_EQ(found->offset, c.expected->offset) << c.name;
            EXPECT_EQ(found->length, c.expected->length) << c.name;
        }
    }
}

TEST(FindTocEntry, ReusesItsBufferAcrossLines) {
    TocTable toc = table_of({"LONG SUBJECT TEXT", "END"});
    EXPECT_TRUE(find_toc_entry("a long subject text line that is longer still", toc));
    // A shorter line after a longer one: nothing of the first may be found in the second.
    std::optional<TocMatch> found = find_toc_entry("end", toc);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->slot, 1U);
    EXPECT_FALSE(find_toc_entry("long", toc));
}

Texts entries_of(const TocTable& toc) {
    Texts entries;
    for (std::size_t slot = 0; slot < toc.entries.size(); ++slot) {
        entries.emplace_back(toc_entry(toc, slot));
    }
    return entries;
}

TEST(FindTocEntry, AgreesWithTryingEachEntryInTurn) {
    // Few letters, so that entries share prefixes, are suffixes of each other and overlap.
    std::mt19937 random(20261220);
    auto text_of = [&random](std::size_t longest) {
        std::string text(std::uniform_int_distribution<std::size_t>(0, longest)(random), 'a');
        for (char& c : text) {
            c = "abAB"[std::uniform_int_distribution<int>(0, 3)(random)];
        }
        return text;
    };
    for (int table = 0; table < 300; ++table) {
        Texts subjects(std::uniform_int_distribution<std::size_t>(1, 12)(random));
        for (std::string& subject : subjects) {
            subject = text_of(5);
        }
        TocTable toc = table_of(subjects);
        for (int probe = 0; probe < 20; ++probe) {
            std::string line = text_of(16);
            std::optional<TocMatch> found = find_toc_entry(line, toc);
            std::optional<TocMatch> expected = reference_lookup(entries_of(toc), line);
            ASSERT_EQ(found.has_value(), expected.has_value()) << line;
            if (found) {
                EXPECT_EQ(found->slot, expected->slot) << line;
                EXPECT_EQ(found->offset, expected->offset) << line;
                EXPECT_EQ(found->length, expected->length) << line;
            }
        }
    }
}

TEST(FindTocEntry, EntriesAddedAfterALookupAreFound) {
    TocTable toc = table_of({"ONE"});
    EXPECT_FALSE(find_toc_entry("two", toc));
    add_toc_entry(toc, "two");
    std::optional<TocMatch> found = find_toc_entry("two", toc);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->slot, 1U);
}

TEST(AnchorName, AtLeastThreeDigits) {
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "LNK000"},   {7, "LNK007"},     {99, "LNK099"},
        {999, "LNK999"}, {1000, "LNK1000"}, {123456, "LNK123456"},
    };
    for (const auto& [slot, name] : cases) {
        std::string page;
        Writer out;
        open_string_writer(out, page);
        write_anchor_name(out, slot);
        flush_writer(out);
        EXPECT_EQ(page, name);
    }
}

// A preamble line as the page gets it: rewritten, then linked to the lowest entry that its
// text names outside its links.
std::string contents_line(const Texts& subjects, const std::string& line, bool mail, bool url,
                          const StringPair* bullet, bool escape_text = false) {
    TocTable toc = table_of(subjects);
    Rewrites rewrites;
    rewrites.bullet = bullet;
    rewrites.mail = mail;
    rewrites.url = url;
    RewrittenLine rewritten;
    rewrite_line(rewritten, line, rewrites, LinkHints{});
    std::string page;
    Writer out;
    open_string_writer(out, page);
    out.escape_text = escape_text;
    std::optional<TocMatch> match = find_toc_entry_in_text(rewritten, toc);
    LinkTag tag{};
    if (match) {
        InnerLink link{match->offset, match->offset + match->length,
                       contents_link_tag(tag, match->slot)};
        write_rewritten_line(out, rewritten, &link);
    } else {
        write_rewritten_line(out, rewritten);
    }
    flush_writer(out);
    return page;
}

// The contents link lies in the FAQ's text: never in a mail or URL link, nor in a bullet's
// replacement; the lowest entry found there wins, at its leftmost place there.
TEST(FindTocEntryInText, OnlyTheFaqTextOutsideLinks) {
    StringPair apart{"*", "<LI>"};
    StringPair joined{"*", "FAQ@"};
    struct Case {
        const char* name;
        Texts subjects;
        std::string line;
        bool mail;
        bool url;
        const StringPair* bullet;
        std::string expected;
    };
    const Case cases[] = {
        {"no link",
         {"1.4) HOW DO I INSTALL IT?"},
         "See 1.4) How do I install it? for details.",
         true,
         true,
         nullptr,
         "See <A HREF=\"#LNK000\">1.4) How do I install it?</A> for details."},
        {"a subject that is a URL",
         {"HTTP://A.EXAMPLE/FAQ"},
         "See http://a.example/faq",
         true,
         true,
         nullptr,
         "See <A HREF=\"http://a.example/faq\">http://a.example/faq</A>"},
        {"a subject that is an address",
         {"JOE@EXAMPLE.COM"},
         "Write joe@example.com",
         true,
         true,
         nullptr,
         "Write <A HREF=\"mailto:joe@example.com\">joe@example.com</A>"},
        {"the address without LINK_MAILTO is text",
         {"JOE@EXAMPLE.COM"},
         "Write joe@example.com",
         false,
         true,
         nullptr,
         "Write <A HREF=\"#LNK000\">joe@example.com</A>"},
        {"inside a link and outside it",
         {"FAQ"},
         "http://x/faq and the faq",
         true,
         true,
         nullptr,
         "<A HREF=\"http://x/faq\">http://x/faq</A> and the <A HREF=\"#LNK000\">faq</A>"},
        {"a lower slot only inside a link loses",
         {"X/FAQ", "THE"},
         "http://x/faq and the faq",
         true,
         true,
         nullptr,
         "<A HREF=\"http://x/faq\">http://x/faq</A> and <A HREF=\"#LNK001\">the</A> faq"},
        {"the replacement apart is not looked in",
         {"LI"},
         "* item",
         true,
         true,
         &apart,
         "<LI> item"},
        {"nor the replacement joined to the text",
         {"FAQ"},
         "*example.com faq",
         true,
         true,
         &joined,
         "<A HREF=\"mailto:FAQ@example.com\">FAQ@example.com</A> <A HREF=\"#LNK000\">faq</A>"},
        {"an entry across a link's end is none",
         {"COM AND"},
         "joe@example.com and more",
         true,
         false,
         nullptr,
         "<A HREF=\"mailto:joe@example.com\">joe@example.com</A> and more"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contents_line(c.subjects, c.line, c.mail, c.url, c.bullet), c.expected) << c.name;
    }
}

TEST(FindTocEntryInText, TheLinkedTextIsEscapedAsText) {
    EXPECT_EQ(contents_line({"A < B"}, "1) a < b & c", false, false, nullptr, true),
              "1) <A HREF=\"#LNK000\">a &lt; b</A> &amp; c");
}

}  // namespace
