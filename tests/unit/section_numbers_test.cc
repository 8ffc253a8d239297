// Section numbers: the forms real FAQs write, the lines that begin like one and are none, and
// which numbers share a key.
#include "text/section_numbers.h"

#include <gtest/gtest.h>

#include <string>

#include "allocations.h"

using namespace digweave;

namespace {

// One input line and what section_number_at must find in it. Where number is nullptr the loop goes
// on to the next row before it reads the other three fields, so those rows fill them with "" and 0
// that mean nothing.
struct NumberCase {
    const char* line;
    const char* number;  // the number's text in the line; nullptr where the line has none
    const char* title;   // the line from the title on
    // A column counted from 0 with tabs taken to stops of 8, not a byte offset. In "\t2.19)\tWill
    // ISDN" the title begins at byte 7 but at column 16: the first tab leads to 8, the number to
    // 13, the second tab to 16.
    std::size_t title_column;
    // The number without the word in front and without its closing or pairing marks, its inner
    // joiner kept as written: "section [2-1]" has the key "2-1", not "2.1".
    const char* key;
};

// Rows with a number have their four results checked, rows without one only that nothing is found.
// Neither kind may change the allocation count.
TEST(SectionNumbers, FormsAndNonNumbers) {
    // Many rows form pairs on two sides of one rule, so a change that moves one should be checked
    // against its partner. "GN1. What" and "Section GN1 Prefix" hold a number, while "GN1 bare
    // prefix" does not: letters need a closing mark or the word in front. Likewise "II." is a
    // number and "II Bare numeral" is none, and "(3)" is one while "(1994)" is not. Bare digits
    // need neither mark nor word, as "3 Introduction" shows.
    const NumberCase cases[] = {
        // Digits in parts, bare or closed, as headings and contents entries write them.
        {"3 Introduction", "3", "Introduction", 2, "3"},
        {"3. Introduction", "3.", "Introduction", 3, "3"},
        {"3) Introduction", "3)", "Introduction", 3, "3"},
        {"(3) Introduction", "(3)", "Introduction", 4, "3"},
        {"1.3  What Is A Class?\n", "1.3", "What Is A Class?\n", 5, "1.3"},
        {"1.2.3 Deep", "1.2.3", "Deep", 6, "1.2.3"},
        {"1.04) To Do List", "1.04)", "To Do List", 6, "1.04"},
        {"      2.10) How do I tell", "2.10)", "How do I tell", 12, "2.10"},
        {"01.00 Introduction", "01.00", "Introduction", 6, "01.00"},
        {"1.2. Dotted", "1.2.", "Dotted", 5, "1.2"},
        {"1.2: Colon", "1.2:", "Colon", 5, "1.2"},
        {"  [1-0]   What is the purpose?", "[1-0]", "What is the purpose?", 10, "1-0"},
        {"[1.2] Dotted in brackets", "[1.2]", "Dotted in brackets", 6, "1.2"},
        {"(1-2) Joined in parentheses", "(1-2)", "Joined in parentheses", 6, "1-2"},
        {"-1- Hyphens", "-1-", "Hyphens", 4, "1"},
        // A prefix of capitals against the digits.
        {"GN1. What is the difference", "GN1.", "What is the difference", 5, "GN1"},
        {"  TR13. I need makedev", "TR13.", "I need makedev", 8, "TR13"},
        {"Q1.2: Why?", "Q1.2:", "Why?", 6, "Q1.2"},
        {"[Q3] In brackets", "[Q3]", "In brackets", 5, "Q3"},
        // Roman numerals in capitals, alone.
        {"-II- What is Tcl?", "-II-", "What is Tcl?", 5, "II"},
        {"II.  What is Tcl?", "II.", "What is Tcl?", 5, "II"},
        {"XIII. Since Tcl/Tk", "XIII.", "Since Tcl/Tk", 6, "XIII"},
        {"-VII-  Where can I find", "-VII-", "Where can I find", 7, "VII"},
        {"MCMXCIV) Canonical", "MCMXCIV)", "Canonical", 9, "MCMXCIV"},
        {"(IV) In parentheses", "(IV)", "In parentheses", 5, "IV"},
        {"I.   Origin of the FAQ", "I.", "Origin of the FAQ", 5, "I"},
        {"V. Training", "V.", "Training", 3, "V"},
        {"X.    On what sites", "X.", "On what sites", 6, "X"},
        {"-I- Origin", "-I-", "Origin", 4, "I"},
        // The word in front, in any case.
        {"Section 3 Networking", "Section 3", "Networking", 10, "3"},
        {"Section 1:", "Section 1:", "", 10, "1"},
        {"SECTION  II. Roman", "SECTION  II.", "Roman", 13, "II"},
        {"section [2-1] Brackets", "section [2-1]", "Brackets", 14, "2-1"},
        {"Section II: Roman", "Section II:", "Roman", 12, "II"},
        {"Section IV describes", "Section IV", "describes", 11, "IV"},
        {"Section GN1 Prefix", "Section GN1", "Prefix", 12, "GN1"},
        // The column counts tabs to their stops; a number may end the line.
        {"\t2.19)\tWill ISDN", "2.19)", "Will ISDN", 16, "2.19"},
        {"1.2)\n", "1.2)", "", 5, "1.2"},
        {"  7  ", "7", "", 5, "7"},
        {"3.", "3.", "", 2, "3"},
        // A title may begin with digits run into letters.
        {"2.1 3D graphics", "2.1", "3D graphics", 4, "2.1"},
        {"2.2 64-bit support", "2.2", "64-bit support", 4, "2.2"},
        {"3.14 is near pi", "3.14", "is near pi", 5, "3.14"},  // no telling it from 3.14

        // Words, initials and lettered lists.
        {"What is a class?", nullptr, "", 0, ""},
        {"The end", nullptr, "", 0, ""},
        {"o Absence - an in/out board", nullptr, "", 0, ""},
        {"C. Glenn Jordan", nullptr, "", 0, ""},
        {"B. MacOS", nullptr, "", 0, ""},
        {"A) first item", nullptr, "", 0, ""},
        {"a) Space bar", nullptr, "", 0, ""},
        {"(C) Copyright 1994", nullptr, "", 0, ""},
        {"-D- EMACS modes", nullptr, "", 0, ""},
        {"(b) important enough", nullptr, "", 0, ""},
        {"ii. lower-case numerals mark lists", nullptr, "", 0, ""},
        {"IIII. No numeral", nullptr, "", 0, ""},
        {"IC. No numeral", nullptr, "", 0, ""},
        {"II Bare numeral", nullptr, "", 0, ""},
        {"CC: Call Control Software", nullptr, "", 0, ""},
        {"IV.2 Numerals stand alone", nullptr, "", 0, ""},
        // Standards, names and sentences that begin with letters against digits.
        {"X.25 over the D channel.", nullptr, "", 0, ""},
        {"V.35.  This equipment", nullptr, "", 0, ""},
        {"I.450: General Overview", nullptr, "", 0, ""},
        {"NT1 hooks up to this twisted pair", nullptr, "", 0, ""},
        {"GN1 bare prefix", nullptr, "", 0, ""},
        {"RFC822: three letters", nullptr, "", 0, ""},
        {"D-90449 Nuernberg", nullptr, "", 0, ""},
        {"Subject: 1.01) Summary", nullptr, "", 0, ""},
        {"Sections 3 and 4", nullptr, "", 0, ""},
        {"Section of the manual", nullptr, "", 0, ""},
        {"Section\n", nullptr, "", 0, ""},
        {"Section D.4 of the book", nullptr, "", 0, ""},
        // Years, figures, times, dates, versions, prices, phone numbers, tables.
        {"1994 was a good year", nullptr, "", 0, ""},
        {"1994: the year", nullptr, "", 0, ""},
        {"5000 Bradford Drive", nullptr, "", 0, ""},
        {"609.866.1212", nullptr, "", 0, ""},
        {"(1994) Smith", nullptr, "", 0, ""},
        {"3.14159 is pi", nullptr, "", 0, ""},
        {"12:30 lunch", nullptr, "", 0, ""},
        {"04-14-92 archived", nullptr, "", 0, ""},
        {"1.2.3-beta is out", nullptr, "", 0, ""},
        {"2a) Lettered part", nullptr, "", 0, ""},
        {"1.*) General questions.", nullptr, "", 0, ""},
        {"$5 each", nullptr, "", 0, ""},
        {"10% off", nullptr, "", 0, ""},
        {"12/05/94 posted", nullptr, "", 0, ""},
        {"(301) 975-2937 voice", nullptr, "", 0, ""},
        {"(800)843-3646", nullptr, "", 0, ""},
        {"24 25 26 27 28", nullptr, "", 0, ""},
        {"5 5 * * * find", nullptr, "", 0, ""},
        {"1      1", nullptr, "", 0, ""},
        {"(802.1 IEEE).", nullptr, "", 0, ""},
        // Marks that do not close, pair or touch a number.
        {"1.Introduction", nullptr, "", 0, ""},
        {"(3] Mismatched", nullptr, "", 0, ""},
        {"[1-2) Mismatched", nullptr, "", 0, ""},
        {"-II Unclosed", nullptr, "", 0, ""},
        {"1-2 Hyphen outside brackets", nullptr, "", 0, ""},
        {"- list item", nullptr, "", 0, ""},
        {"-- ", nullptr, "", 0, ""},
        {"-1 is returned", nullptr, "", 0, ""},
        {"-v  verbose", nullptr, "", 0, ""},
        {"3.\xa0No break space", nullptr, "", 0, ""},
        {"", nullptr, "", 0, ""},
        {"   \n", nullptr, "", 0, ""},
        {"(", nullptr, "", 0, ""},
        {"-", nullptr, "", 0, ""},
        {"Q", nullptr, "", 0, ""},
    };
    for (const NumberCase& c : cases) {
        const std::string_view line = c.line;
        // Read afresh for each row, right before the call, so that what the assertions of earlier
        // rows allocate stays out of the comparison.
        const std::size_t before = allocations_so_far();
        const std::optional<SectionNumber> number = section_number_at(line);
        EXPECT_EQ(allocations_so_far(), before) << line;
        // An ASSERT, because going on after a mismatch would compare the result with a null
        // c.number, or read an optional that is empty. The first mismatch therefore ends the test
        // and leaves the later rows unchecked.
        ASSERT_EQ(number.has_value(), c.number != nullptr) << line;
        if (!number) {
            continue;
        }
        EXPECT_EQ(line.substr(number->begin, number->end - number->begin), c.number) << line;
        // The title may begin at the line's size, where substr gives an empty text; one byte
        // further it would throw. In "1.2)\n" the newline is passed over like white space, so the
        // title begins at 5, the end of the line.
        EXPECT_EQ(line.substr(number->title), c.title) << line;
        EXPECT_EQ(number->title_column, c.title_column) << line;
        // The key is compared as it stands in the line. That "1-2" and "1.2" mean the same section
        // is settled only by the functions that the next test checks.
        EXPECT_EQ(number->key, c.key) << line;
    }
}

// Two ways to compare keys must agree: same_section_key on the pair, and equality of the texts
// that append_section_key writes. A change to what counts as the same key has to be made in both.
TEST(SectionNumbers, Keys) {
    // The two texts are whole lines, not keys, so each row also depends on section_number_at
    // finding a number in both.
    struct KeyCase {
        const char* a;
        const char* b;
        bool same;
    };
    // Marks, the word in front and the choice of hyphen or dot do not count; everything else is
    // compared as text, not by value. So "1.2" differs from "1.20", "01.00" from "1.0" and "II"
    // from "2", and a prefix such as the Q of "Q1.2" is part of the key.
    const KeyCase cases[] = {
        {"[1-2] Lisp books", "1.2 Lisp books", true},
        {"1.2) Lisp books", "[1-2] Lisp books", true},
        {"-II- What is Tcl?", "II. What is Tcl?", true},
        {"-I- Origin", "I. Origin", true},
        {"(3) Third", "Section 3 Third", true},
        {"GN1. What is", "TR1. What is", false},
        {"Q1.2: Why?", "1.2 Why?", false},
        {"1.2 Two parts", "1.2.3 Three parts", false},
        {"1.2 One", "1.20 Another", false},
        {"01.00 Padded", "1.0 Unpadded", false},
        {"II. Roman", "2. Arabic", false},
    };
    for (const KeyCase& c : cases) {
        const std::optional<SectionNumber> a = section_number_at(c.a);
        const std::optional<SectionNumber> b = section_number_at(c.b);
        // Both optionals are dereferenced below, so a line without a number has to end the test
        // here.
        ASSERT_TRUE(a && b) << c.a << " / " << c.b;
        EXPECT_EQ(same_section_key(a->key, b->key), c.same) << c.a << " / " << c.b;
        std::string a_key;
        std::string b_key;
        append_section_key(a_key, a->key);
        append_section_key(b_key, b->key);
        // Both strings began empty, so they hold nothing but the written keys: "[1-2]" and "1.2"
        // both come out as "1.2".
        EXPECT_EQ(a_key == b_key, c.same) << a_key << " / " << b_key;
    }
    // Letter case is tried on bare keys, since the lines in the table have their letters in
    // capitals.
    EXPECT_TRUE(same_section_key("gn1", "GN1")) << "letters in one case";
    std::string key = "x ";
    // The key is added behind what the string already holds, and the hyphen is written as a dot on
    // the way.
    append_section_key(key, "1-2");
    EXPECT_EQ(key, "x 1.2");
}

// column_of gives the column at which the byte at an offset stands, that is, the width of all the
// bytes before it. A tab fills up to the next multiple of 8.
TEST(SectionNumbers, ColumnsCountTabStops) {
    EXPECT_EQ(column_of("abc", 0), 0U);
    EXPECT_EQ(column_of("abc", 2), 2U);
    EXPECT_EQ(column_of("\tx", 1), 8U);
    EXPECT_EQ(column_of("ab\tx", 3), 8U);
    // Eight characters end exactly on a stop, and a tab there still moves on by a full 8, to 16.
    EXPECT_EQ(column_of("12345678\tx", 9), 16U);
    // Two blanks and a tab lead to 8, the next blank to 9 and the second tab to 16; blanks before
    // a tab are swallowed by it.
    EXPECT_EQ(column_of("  \t \tx", 5), 16U);
    EXPECT_EQ(column_of("ab", 5), 2U) << "past the end: the line's end";
}

}  // namespace
