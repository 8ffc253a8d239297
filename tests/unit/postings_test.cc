// Where postings begin: the rule line by line (what may begin one, where the top of a posting
// ends) and the check of the lines from a candidate on.
#include "faq/postings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace digweave;

namespace {

TEST(Postings, TellsHeaderAndMboxLines) {
    struct Case {
        const char* line;
        bool header;
        bool mbox;
    };
    const Case cases[] = {
        {"Subject: x", true, false},
        {"X-Face-2: y", true, false},
        {"Subject:x", false, false},  // no space after the colon
        {"Subject:", false, false},   // nothing after it
        {"Re Subject: x", false, false},
        {": x", false, false},
        {"From joe@example.com Mon Jan  1 00:00:00 1990", false, true},
        {"From  joe", false, false},  // a space after "From "
        {"From ", false, false},
        {"From: joe", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_header_name_line(c.line), c.header) << c.line;
        EXPECT_EQ(is_mbox_line(c.line), c.mbox) << c.line;
    }
}

// The candidates among lines: each line taken in turn, from a posting's start.
std::vector<std::size_t> candidates(const std::vector<std::string>& lines) {
    PostingContext context;
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (is_posting_candidate(context, lines[i])) {
            found.push_back(i + 1);
        }
        take_posting_line(context, lines[i]);
    }
    return found;
}

TEST(Postings, CandidatesFollowAnEmptyLinePastTheTop) {
    // The header blocks and empty lines a posting begins with are its top: no candidate.
    EXPECT_EQ(candidates({"Newsgroups: a", "From: b", "", "Archive-name: c", "", "Text.", "",
                          "Subject: d", "not after an empty line: e", "Note: f"}),
              (std::vector<std::size_t>{8}));
    EXPECT_EQ(candidates({"Text.", "", "From x Mon", " ", "From: y"}),
              (std::vector<std::size_t>{3}));  // a blank line is not an empty one
    // An indented line after an empty one is text, not a folded header line; nor is an mbox
    // line that does not begin the posting.
    EXPECT_EQ(candidates({"Newsgroups: a", "", "    Contents:", "", "Newsgroups: b"}),
              (std::vector<std::size_t>{5}));
    EXPECT_EQ(candidates({"Newsgroups: a", "", "From the keeper: hello", "", "Subject: c"}),
              (std::vector<std::size_t>{5}));
    EXPECT_EQ(candidates({"Newsgroups: a", "\tb", "", "Text", "", "Subject: c"}),
              (std::vector<std::size_t>{6}));
}

// What the lines from a candidate on show; `archive` says whether the current posting holds an
// Archive-name: line already.
PostingStart checked(const std::vector<std::string>& lines, bool archive = false) {
    PostingContext context;
    context.holds_archive_name = archive;
    PostingCheck check;
    start_posting_check(check, context);
    for (const std::string& line : lines) {
        PostingStart found = check_posting_line(check, line);
        if (found != PostingStart::Undecided) {
            return found;
        }
    }
    return check_posting_end(check);
}

TEST(Postings, ChecksTheLinesFromACandidateOn) {
    using P = PostingStart;
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool archive;
        PostingStart expected;
    };
    const Case cases[] = {
        {"a news header with Archive-name: in it",
         {"Newsgroups: a", "Subject: b", "Archive-name: c", ""},
         false,
         P::NewsHeader},
        {"a news header, Archive-name: in the block after it",
         {"From: a", "Newsgroups: b", "Subject: c", "", "", "Archive-name: d"},
         false,
         P::NewsHeader},
        {"Archive-name: further down the next block",
         {"From: a", "Newsgroups: b", "Subject: c", "", "Version: 1", "Archive-name: d"},
         false,
         P::NewsHeader},
        {"an mbox line first, and folded lines counted in",
         {"From x@y Mon Jan  1 00:00 1990", "Newsgroups: a,", "\tb", "Subject: c", "",
          "Archive-name: d"},
         false,
         P::NewsHeader},
        {"a folded line makes no third header line without a name",
         {"Newsgroups: a", "  b", "Subject: c", "", "Archive-name: d"},
         false,
         P::NewsHeader},
        {"two header lines are too few", {"Newsgroups: a", "Archive-name: b", ""}, false, P::None},
        {"no Newsgroups: (a digest message's header)",
         {"From: a", "Date: b", "Subject: c", "", "Archive-name: d"},
         false,
         P::None},
        {"no Archive-name: (a quoted article)",
         {"Newsgroups: a", "From: b", "Subject: c", "", "Text."},
         false,
         P::None},
        {"the block after the header is not one",
         {"Newsgroups: a", "From: b", "Subject: c", "", "Text: x y", "more text"},
         false,
         P::None},
        {"an Archive-name: block, where the posting holds one",
         {"Archive-name: a/2", "Last-modified: b", ""},
         true,
         P::ArchiveNameBlock},
        {"an Archive-name: block, where the posting holds none",
         {"Archive-name: a/2", "Last-modified: b", ""},
         false,
         P::None},
        {"the end of the FAQ ends the header",
         {"Newsgroups: a", "Subject: b", "Archive-name: c"},
         false,
         P::NewsHeader},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checked(c.lines, c.archive), c.expected) << c.name;
    }
}

TEST(Postings, TheCheckReadsABoundedNumberOfLines) {
    std::vector<std::string> lines = {"Newsgroups: a", "From: b", "Subject: c", ""};
    lines.insert(lines.end(), POSTING_CHECK_LINES, "");
    lines.emplace_back("Archive-name: d");
    EXPECT_EQ(checked(lines), PostingStart::None);
}

TEST(Postings, TellsTheSubjectOfAHeaderLine) {
    EXPECT_EQ(header_subject("Subject:   The FAQ"), std::optional<std::string_view>("The FAQ"));
    EXPECT_EQ(header_subject("subject: x"), std::optional<std::string_view>("x"));
    EXPECT_EQ(header_subject("Subjects: x"), std::nullopt);
}

}  // namespace
