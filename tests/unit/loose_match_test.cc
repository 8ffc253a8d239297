// The loose contents lookup: real entries against the headings they name (from the corpus,
// and lisp-faq's and asm-faq's as their issue quotes them), and the lines that name none.
#include "toc/loose_match.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace digweave;

namespace {

constexpr std::size_t NONE = NO_LOOSE_SLOT;

struct LookupCase {
    std::vector<const char*> headings;
    const char* entry;
    std::size_t expected;  // the slot, NONE where it names no heading
    std::size_t excluded = NONE;
};

LooseHeadings make_headings(const std::vector<const char*>& texts) {
    LooseHeadings headings;
    for (const char* text : texts) {
        add_loose_heading(headings, text);
    }
    finish_loose_headings(headings);
    return headings;
}

std::size_t lookup(LooseHeadings& headings, const char* entry, std::size_t excluded) {
    std::optional<std::size_t> slot = loose_heading_of(headings, entry, excluded);
    return slot ? *slot : NONE;
}

void check(const std::vector<LookupCase>& cases) {
    for (const LookupCase& c : cases) {
        LooseHeadings headings = make_headings(c.headings);
        EXPECT_EQ(lookup(headings, c.entry, c.excluded), c.expected) << c.entry;
    }
}

}  // namespace

TEST(LooseMatch, SectionNumbers) {
    check({
        // One key in two forms; the entry's words need only half of them in the heading.
        {{"1.2) How do I build it?"}, "[1-2]   How do I build it?", 0},
        {{"-I- Origin", "-II- What is Tcl?  Tk?  Extended Tcl?"},
         "II.  What is Tcl?  Tk?  Extended Tcl?  Rush?  What is Tcl _not_?",
         1},
        {{"-IX- Where can I find the FAQ and who do I contact for more information about it?"},
         "IX.   On what sites can I find the FAQ?",
         0},
        {{"01.00 ***** Introduction *****", "01.01 Why should I use MH?"}, "01.00 Introduction", 0},
        {{"!01.02 What is the current version/status of MH."},
         "!01.02 What is the current version/status of MH?",
         0},
        {{"... 0.1 Copyright Notice", "... 0.2 Acknowledgements"}, "... 0.2 Acknowledgements", 1},
        // A prefix is part of the key: GN1 is not TR1, even where TR1's words fit better.
        {{"GN1. What is troff?", "TR1. What is troff? Why are there so many questions about it?"},
         "GN1. What is troff? Why so many?",
         0},
        {{"GN1. What is troff?", "TR1. What is troff? Why are there so many questions about it?"},
         "TR1. What is troff?",
         1},
        {{"1. What is Foo?", "2. What is Bar?"}, "1. What is Foo, really?", 0},
        // Two headings with one key (tcl-faq's two -I-): the words choose.
        {{"-I- Origin of the comp.lang.tcl FAQ information.", "-I- Hilit 19 Tcl mode"},
         "I. Hilit 19 Tcl mode",
         1},
        {{"-I- Origin of the comp.lang.tcl FAQ information.", "-I- Hilit 19 Tcl mode"},
         "I.   Origin of the comp.lang.tcl FAQ information and to whom do I contact for more "
         "information about the FAQ?",
         0},
        // The same key with too few of the words, a key no heading has, a number alone.
        {{"TR14. Nroff/Troff on DOS machines"}, "TR14. How can I get nroff/troff for DOS?", NONE},
        {{"1.1) Foo bar", "1.2) Baz"}, "3.1) Foo bar", NONE},
        {{"1.01) Summary of changes", "2.01) What is ISDN?"}, "Section 1:", NONE},
        {{"3. Installing"}, "Section 3", NONE},
        // A number on one side only is left out.
        {{"How do I remove a file whose name begins with a \"-\" ?"},
         "2.1)  How do I remove a file whose name begins with a \"-\" ?",
         0},
        {{"1.01) Summary of changes from the last version", "1.02) Introduction"},
         "Subject: 1.01) Summary of changes from the last version",
         0},
        // Single letters are no numbers: tcl-faq's "A." for "-A-" match as words.
        {{"-A- Retrieving Tcl and Tk", "-B- Accessing the Archive"}, "A. Retrieving Tcl and Tk", 0},
        {{"-A- Retrieving Tcl and Tk"}, "A. Unix", NONE},
    });
}

TEST(LooseMatch, TextsAsWords) {
    check({
        // Spacing, tabs and case.
        {{"[1-0] What is the purpose of this newsgroup?"},
         "  [1-0]\tWhat is the purpose of   this newsgroup?",
         0},
        {{"Introduction and Intent", "What Is Assembly Language"}, "What is Assembly Language", 1},
        {{"1. Introduction and Intent"}, "1.  Introduction and Intent", 0},
        // A trailing flag, on either side.
        {{"Where is the archive?"}, "Where is the archive? REVISED", 0},
        {{"Where is the archive?"}, "Where is the archive? (new)", 0},
        {{"Where is the archive?"}, "Where is the archive?  *", 0},
        {{"Mail UPDATED", "News"}, "Mail", 0},
        // A wrapped entry cut short names the heading it begins, from three words on.
        {{"Lisp books, introductions, documentation, periodicals, journals, and conference "
          "proceedings."},
         "Lisp books, introductions, documentation,",
         0},
        {{"Lisp books, introductions, documentation"}, "Lisp books", NONE},
        // An entry holds a heading as whole words; the longest wins, then the first.
        {{"Glossary", "Index"}, "Glossary & Acknowledgments", 0},
        {{"Install", "Install on Unix"}, "Install on Unix", 1},
        {{"Install", "Install on Unix"}, "How to install", 0},
        {{"Install", "Install on Unix"}, "Installing", NONE},
        {{"Removing duplicate messages (Perl)", "Removing duplicate messages (Perl)"},
         "Removing duplicate messages (Perl)",
         0},
        // A one-letter heading is a word, not a letter in any word.
        {{"C", "Contents of the box"}, "Contents:", NONE},
        {{"C", "Contents of the box"}, "C", 0},
        // The prefix every heading shares is left out of them (waffle-faq).
        {{"waffle: Disclaimer", "waffle: Mail", "waffle: Waffle bugs"}, "Disclaimer", 0},
        {{"waffle: Disclaimer", "waffle: Mail", "waffle: Waffle bugs"}, "Waffle bugs", 2},
        {{"waffle: Disclaimer", "waffle: Mail"}, "waffle: Mail", 1},
        // Not when it would leave a heading without words.
        {{"waffle", "waffle: Mail"}, "waffle", 0},
        // An entry that holds a URL still names its heading by its number.
        {{"1.4) Where can I get it?"}, "1.4) Where can I get it? ftp://ftp.example.org/pub/", 0},
        // Lines that name nothing.
        {{"1.1) How do I frob the widget?"}, "Send contributions to foo@example.org", NONE},
        {{"Mail"}, "", NONE},
        {{"Mail"}, "   ----   ", NONE},
    });
}

TEST(LooseMatch, Ellipses) {
    const char* background = "How do I run ... interactive programs from a shell script ... ?";
    check({
        {{"Intro", background},
         "3.9)  How do I run 'passwd', 'ftp', 'telnet', 'tip' and other interactive programs "
         "from a shell script or in the background?",
         1},
        {{"When someone refers to 'rn(1)' ...  the number in parentheses mean?"},
         "1.2)  When someone refers to 'rn(1)' or 'ctime(3)', what does the number in "
         "parentheses mean?",
         0},
        // The heading's ellipsis takes the entry's words, never the rest of a short entry.
        {{"How do I ... and have that change affect my current shell?"},
         "How do I set an environment variable",
         NONE},
        {{background}, "How do I run it", NONE},
        // In the entry, and in both.
        {{"How do I get lines from a pipe as they are written instead of only in larger blocks."},
         "How do I get lines ... larger blocks",
         0},
        {{"Ping-Pong virus (PC)", "Re: mystery TSR ... (PC)"}, "Re: mystery TSR ... (PC)", 1},
        {{"Does any virus do this...? (PC)"}, "Does any virus do this...? (PC)", 0},
    });
}

TEST(LooseMatch, ExcludedSlot) {
    check({
        {{"Table of Contents", "Table of Contents"}, "Table of Contents", 1, 0},
        {{"2. Table of Contents", "3. Mail"}, "2. Table of Contents", NONE, 0},
        {{"Mail", "News"}, "Mail", NONE, 0},
    });
}

// Every one of 20,000 numbered headings is found by its own entry and by its words alone.
TEST(LooseMatch, ManyHeadings) {
    const char* verbs[] = {"build", "install", "remove", "configure", "print"};
    const char* nouns[] = {"widget", "server", "manual", "archive"};
    std::vector<std::string> texts;
    LooseHeadings headings;
    for (std::size_t i = 0; i < 20000; ++i) {
        std::string text = std::to_string(i / 100 + 1) + "." + std::to_string(i % 100 + 1) +
                           ") How do I " + verbs[i % 5] + " the " + nouns[i / 5 % 4] + " " +
                           std::to_string(i) + "?";
        add_loose_heading(headings, text);
        texts.push_back(std::move(text));
    }
    finish_loose_headings(headings);
    for (std::size_t i = 0; i < texts.size(); i += 997) {
        EXPECT_EQ(loose_heading_of(headings, "     " + texts[i]), std::optional<std::size_t>(i));
        std::string words = texts[i].substr(texts[i].find(' ') + 1);
        EXPECT_EQ(loose_heading_of(headings, words), std::optional<std::size_t>(i)) << words;
    }
    EXPECT_EQ(loose_heading_of(headings, "How do I build the widget"), std::nullopt);
}

TEST(LooseMatch, LinkSpan) {
    struct SpanCase {
        const char* line;
        std::size_t begin;
        std::size_t end;
    };
    const SpanCase cases[] = {
        {"  [1-0]   What is the purpose of this newsgroup?", 2, 47},
        {"!01.02 What is MH?", 1, 17},
        {"... 0.1 Copyright Notice", 4, 24},
        {"   Disclaimer", 3, 13},
        {"A. Retrieving Tcl and Tk", 0, 24},
        {"1.2)", 0, 4},
        {"  1.2)  ", 2, 6},
        {"\t1.2)  Title?", 1, 12},
        {"GN1. Glossary", 0, 13},
        {"Section 3: Intro", 0, 16},
        {"Section 3", 0, 9},
        {"   ---   ", 0, 0},
        {"", 0, 0},
    };
    for (const SpanCase& c : cases) {
        EXPECT_EQ(entry_link_span(c.line), std::make_pair(c.begin, c.end)) << c.line;
    }
}

TEST(LooseMatch, Continuation) {
    struct ContinuationCase {
        const char* first;
        const char* line;
        bool continues;
    };
    const ContinuationCase cases[] = {
        {"[1-2]   Lisp books, introductions,", "        journals, and proceedings.", true},
        {"  1. Foo", "  Bar", false},
        {"  1. Foo", "\tBar", true},
        {"\t1. Foo", "        Bar", false},
        {"\t1. Foo", "\t  Bar", true},
        {"1. Foo", "   \t ", false},
        {"1. Foo", "", false},
        {"1. Foo", "Bar", false},
    };
    for (const ContinuationCase& c : cases) {
        EXPECT_EQ(continues_entry(c.first, c.line), c.continues) << c.first << " | " << c.line;
    }
}
