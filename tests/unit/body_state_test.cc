// What each body line is, by the state the body stands in, and the state after it.
#include "faq/body_state.h"

#include <gtest/gtest.h>

#include <string>

#include "faq/layout.h"

using namespace digweave;

namespace {

// A row hands classify_body_line a copy of `before` and expects the kind as its result and `after`
// as what the call leaves in that copy.
struct StateCase {
    const char* name;
    BodyState before;
    std::string line;
    BodyLine kind;
    BodyState after;
};

// The later flags default to false, so a row spells out just the flags it needs: state(true, true)
// is the state right after a separator.
BodyState state(bool subject_due, bool drop_next = false, bool end_of_pending = false) {
    BodyState s;
    s.subject_due = subject_due;
    s.drop_next = drop_next;
    s.end_of_pending = end_of_pending;
    return s;
}

TEST(ClassifyBodyLine, ByLineAndState) {
    const std::string sep(30, '-');
    // The flags live for different spans. A separator sets subject_due and drop_next; the next
    // line clears drop_next whether it is blank or not, while subject_due stays until a subject
    // line comes. end_of_pending lasts for one line: six stars or a rule line clear it just as the
    // seven stars do.
    const StateCase cases[] = {
        {"a subject line where one is due", state(true), "Subject: x", BodyLine::Subject,
         state(false)},
        {"any letter case", state(true), "sUBJECT: x", BodyLine::Subject, state(false)},
        {"a tab after the colon is none", state(true), "Subject:\tx", BodyLine::Ordinary,
         state(true)},
        {"no subject due", state(false), "Subject: x", BodyLine::Ordinary, state(false)},
        {"a separator where no subject is due", state(false), sep, BodyLine::Separator,
         state(true, true)},
        {"29 hyphens are one", state(false), std::string(29, '-'), BodyLine::Separator,
         state(true, true)},
        {"28 are not", state(false), std::string(28, '-'), BodyLine::Ordinary, state(false)},
        {"no separator while a subject is due", state(true), sep, BodyLine::Ordinary, state(true)},
        {"the blank line after a separator is dropped", state(true, true), " \t", BodyLine::Dropped,
         state(true)},
        {"another line after it is read as it is", state(true, true), "Subject: y",
         BodyLine::Subject, state(false)},
        {"an \"End Of \" line waits for the next", state(false), "End of x",
         BodyLine::EndOfCandidate, state(false, false, true)},
        {"its stars end the digest", state(false, false, true), "*******x", BodyLine::EndOfDigest,
         state(false)},
        {"six stars do not", state(false, false, true), "******", BodyLine::Ordinary, state(false)},
        {"\"End Of\" and the line end alone is no such line", state(false), "End Of",
         BodyLine::Ordinary, state(false)},
        {"a rule line comes first", state(true), "=====", BodyLine::Rule, state(true)},
        {"even where the stars would end the digest", state(false, false, true), "=====*******",
         BodyLine::Rule, state(false)},
        {"an ordinary line", state(true), "text", BodyLine::Ordinary, state(true)},
    };
    // The subject and separator rows need use_digest, the rule rows the rule's text;
    // "=====*******" shows that a rule line may hold more than that text.
    Settings settings;
    settings.use_digest = true;
    settings.rule = {"=====", "<HR>"};
    for (const StateCase& c : cases) {
        // The call changes the state it is given and the table is const, so it works on a copy.
        BodyState s = c.before;
        EXPECT_EQ(classify_body_line(s, c.line, settings), c.kind) << c.name;
        EXPECT_EQ(s.subject_due, c.after.subject_due) << c.name;
        EXPECT_EQ(s.drop_next, c.after.drop_next) << c.name;
        EXPECT_EQ(s.end_of_pending, c.after.end_of_pending) << c.name;
    }
}

// Without USE_DIGEST no line is a subject or a separator; the digest's end and rule lines
// are still found.
TEST(ClassifyBodyLine, WithoutUseDigest) {
    Settings settings;
    // One state runs through the four calls, so their order matters: the "End Of" line must come
    // directly before the stars, which end the digest just while end_of_pending is set.
    BodyState s;
    EXPECT_EQ(classify_body_line(s, "Subject: x", settings), BodyLine::Ordinary);
    EXPECT_EQ(classify_body_line(s, std::string(30, '-'), settings), BodyLine::Ordinary);
    EXPECT_EQ(classify_body_line(s, "End Of x", settings), BodyLine::EndOfCandidate);
    EXPECT_EQ(classify_body_line(s, "*******", settings), BodyLine::EndOfDigest);
}

}  // namespace
