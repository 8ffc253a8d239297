// The line walker: what it says each line is, block by block, wherever the read buffer ends; the
// first-byte tables against the classifier on every byte; and what it tells of a line's links.
#include "faq/line_walker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_reader.h"
#include "converted.h"
#include "faq/layout.h"
#include "faq/preamble.h"
#include "markup/bullet.h"
#include "markup/rewrites.h"

using namespace digweave;

namespace {

// Parses the text through the same LineReader and read_config calls that serve any configuration,
// so a test states its settings as option lines, such as "USE_DIGEST\n". What read_config puts
// into notes is dropped when the function returns, so a test that depends on those notes can't use
// this helper.
Settings settings_of(const std::string& config_text) {
    LineReader config;
    open_memory_reader(config, config_text);
    Settings settings;
    ConfigNotes notes;
    std::string line;
    read_config(config, line, settings, notes);
    return settings;
}

// These words are the first part of the items in the tables below, so changing one means changing
// each expected list that uses it. The name for End never gets into a list, since walked() leaves
// its loop before it would name that kind.
const char* name_of(LineKind kind) {
    switch (kind) {
        case LineKind::PostingStart:
            return "posting";
        case LineKind::BlockStart:
            return "start";
        case LineKind::BlockEnd:
            return "end";
        case LineKind::Run:
            return "run";
        case LineKind::Header:
            return "header";
        case LineKind::HeaderEnd:
            return "header-end";
        case LineKind::Preamble:
            return "preamble";
        case LineKind::PreambleEnd:
            return "preamble-end";
        case LineKind::Rule:
            return "rule";
        case LineKind::Body:
            return "body";
        case LineKind::Subject:
            return "subject";
        case LineKind::Separator:
            return "separator";
        case LineKind::Dropped:
            return "dropped";
        case LineKind::Trailer:
            return "trailer";
        case LineKind::TrailerRest:
            return "trailer-rest";
        case LineKind::AfterBody:
            return "after";
        case LineKind::Raw:
            return "raw";
        case LineKind::End:
            return "END";
    }
    // Reached only by a value that matches none of the cases. A new LineKind without a case here
    // would show up in the lists as "?".
    return "?";
}

// Overload for the block events: walked() joins it to the kind's name, so BlockStart with
// Block::UsenetHeaders reads "start usenet". "preamble" and "body" are also names of line kinds,
// but an event always has "start" or "end" in front.
const char* name_of(Block block) {
    switch (block) {
        case Block::UsenetHeaders:
            return "usenet";
        case Block::AnswerHeaders:
            return "answer";
        case Block::Preamble:
            return "preamble";
        case Block::Body:
            return "body";
        case Block::Trailer:
            return "trailer";
        case Block::AfterBody:
            return "after";
    }
    return "?";
}

// What the walker hands out, one entry a line or event: "kind text", the events as "start
// BLOCK" and "end BLOCK", each line of a run as "run LINE". With `plain`, a run's lines and
// an ordinary line handed out alone read alike ("text LINE"), as they do for a pass: which
// lines come in runs depends on where the read buffer ends.
std::vector<std::string> walked(const std::string& config, const std::string& faq,
                                std::size_t read_bytes, bool plain,
                                const WalkOptions& options = WalkOptions{}) {
    Settings settings = settings_of(config);
    LineReader reader;
    // read_bytes sets how much the reader takes in at a time. The same text given with another
    // size must yield the same lines, though perhaps divided differently between runs and lines
    // handed out alone.
    open_memory_reader(reader, faq, read_bytes);
    LineWalker walker;
    open_walker(walker, reader, settings, options);
    std::vector<std::string> items;
    for (;;) {
        LineKind kind = next_line(walker);
        // The run is unpacked before the kind is looked at, because one call may hand out ordinary
        // lines together with the line or event that follows them. Those lines come first in the
        // FAQ, so they must come first in the list. The copy of the view is consumed here and the
        // walker's own stays as it is.
        std::string_view run = walker.run;
        for (std::size_t i = 0; i < walker.run_lines; ++i) {
            // Relies on each line of a run having its '\n'. Without one, end would be npos, end +
            // 1 would wrap to 0, and remove_prefix would leave the run where it was. A last line
            // without a line end is therefore expected alone, as in "body last".
            std::size_t end = run.find('\n');
            std::string_view line = run.substr(0, end);
            // A run is raw text, so the '\r' of a CR LF line end is still in it and is cut here.
            // The test for an empty line has to come first, since back() on an empty view is
            // undefined.
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            items.push_back((plain ? "text " : "run ") + std::string(line));
            run.remove_prefix(end + 1);
        }
        // Tested only after the run is unpacked, so lines that arrive together with End still get
        // into the list.
        if (kind == LineKind::End) {
            break;
        }
        // A Run has no line of its own beyond those just unpacked. Going on to the code below
        // would add an item made from walker.text that stands for no line.
        if (kind == LineKind::Run) {
            continue;
        }
        if (kind == LineKind::BlockStart || kind == LineKind::BlockEnd) {
            // Events carry no text; what they tell is in walker.block. A block without lines still
            // gives both items, as "start answer" and "end answer" do where the header block is
            // absent.
            items.push_back(std::string(name_of(kind)) + " " + name_of(walker.block));
            continue;
        }
        if (kind == LineKind::PostingStart) {
            items.push_back("posting " + std::to_string(walker.posting_number) + " line " +
                            std::to_string(walker.line_number) + " " + walker.posting_subject);
            continue;
        }
        // Only the kinds that can also come inside a run lose their name. Subject, rule, header,
        // separator and trailer lines keep theirs even with plain set, so a mistaken kind is still
        // caught at small read sizes.
        bool text = plain && (kind == LineKind::Body || kind == LineKind::Preamble ||
                              kind == LineKind::AfterBody);
        // The inner parentheses make a std::string of the right-hand side first. Both branches of
        // the conditional are character pointers, and adding " " to one of them directly would not
        // compile.
        items.push_back((text ? "text" : name_of(kind)) + (" " + std::string(walker.text)));
        // The blank line a separator took with it reads as a dropped line of its own.
        if (kind == LineKind::Separator && walker.dropped) {
            items.push_back("dropped " + std::string(walker.dropped_text));
        }
    }
    return items;
}

struct WalkCase {
    // Printed when a case fails, and also read by the test: a name that begins with "after the
    // body" turns on the after_body option, so renaming such a case changes what it tests.
    const char* name;
    std::string config;
    std::string faq;
    std::vector<std::string> items;  // as walked() gives them with the whole FAQ in one buffer
};

// Turns a list written for the whole-buffer walk into the one expected from walked() with plain
// set: "run a" and "body a" both become "text a". That way each case needs only one list.
std::vector<std::string> plain_items(std::vector<std::string> items) {
    for (std::string& item : items) {
        for (const char* kind : {"run ", "body ", "preamble ", "after "}) {
            // rfind with position 0 is a test for a prefix. Each word ends in a blank, so
            // "preamble-end ..." is not taken for "preamble ...", and events such as "start body"
            // don't match at all. An item already rewritten begins with "text " and matches none
            // of the remaining words, so no break is needed.
            if (item.rfind(kind, 0) == 0) {
                item = "text " + item.substr(std::string(kind).size());
            }
        }
    }
    return items;
}

TEST(LineWalker, HandsOutEachLineAsItsKind) {
    // SEPARATOR carries its own line end: sep + "Subject: b" is a separator and then a subject
    // line, while sep + "\n" is a separator and then a blank line. The lists therefore use
    // sep.substr(0, 30), the 30 characters without the line end. END_LINE is cut to 70 for the
    // same reason.
    const std::string sep = SEPARATOR;
    const WalkCase cases[] = {
        {"no configuration: the body, to the end",
         "",
         "a\nb\n",
         {"start body", "run a", "run b", "end body"}},
        {"an empty FAQ still has its blocks",
         "INCLUDE_USENET_HEADERS\nINCLUDE_PREAMBLE\n",
         "",
         {"start usenet", "end usenet", "start preamble", "end preamble", "start body",
          "end body"}},
        {"header blocks, each ended by a line without a colon",
         "INCLUDE_USENET_HEADERS\nIGNORE_ANSWER_HEADERS\n",
         "From: x\nSubject: y\n\nArchive-name: z\nno colon\nbody\n",
         {"start usenet", "header From: x", "header Subject: y", "header-end ", "end usenet",
          "start answer", "header Archive-name: z", "header-end no colon", "end answer",
          "start body", "run body", "end body"}},
        {"the preamble's end line, then the digest",
         "INCLUDE_PREAMBLE\nUSE_DIGEST\nPRE_RULE\n===\n<HR>\n",
         "intro\n===\n" + END_LINE + "\nSubject: One\n\nText.\n" + sep + "\nSubject: Two\n",
         {"start preamble", "run intro", "rule ===", "preamble-end " + END_LINE.substr(0, 70),
          "end preamble", "start body", "run ", "subject Subject: One", "run ", "run Text.",
          "separator " + sep.substr(0, 30), "dropped ", "subject Subject: Two", "end body"}},
        {"a line after a separator that is not blank is read as it is",
         "USE_DIGEST\n",
         "Subject: a\n" + sep + "Subject: b\nx\n",
         {"start body", "subject Subject: a", "separator " + sep.substr(0, 30),
          "subject Subject: b", "run x", "end body"}},
        {"the end of the digest: the trailer after the body's end",
         "USE_DIGEST\n",
         "a\nEnd Of Digest\n*******\nnot read\n",
         {"start body", "run a", "end body", "trailer End Of Digest"}},
        {"an \"End Of \" line without stars is an ordinary line",
         "",
         "End Of one\nEnd Of two\nx\n",
         // The line after the held one is taken alone.
         {"start body", "body End Of one", "body End Of two", "body x", "end body"}},
        {"an \"End Of \" line at the end of the FAQ ends the digest",
         "",
         "a\nEnd of all\n",
         {"start body", "run a", "end body", "trailer End of all"}},
        {"rule lines come before everything",
         "RULE\nEnd Of\n<HR>\n",
         "End Of x\n*******\n",
         {"start body", "rule End Of x", "run *******", "end body"}},
        {"lines with a link, a bullet or a separator's shape stand alone",
         "BULLET\n*\n<LI>\nLINK_URL\nLINK_MAILTO\n",
         "a\n* b\nsee http://x\nc\nmail joe@example.com\n" + sep + "d\n",
         {"start body", "run a", "body * b", "body see http://x", "run c",
          "body mail joe@example.com", "run " + sep.substr(0, 30), "run d", "end body"}},
        {"after the body, for a pass that reads on",
         "",
         "x\nEnd Of y\n*******\nz\n",
         {"start body", "run x", "end body", "trailer End Of y", "run z"}},
        {"CR LF line ends are cut",
         "USE_DIGEST\n",
         "Subject: a\r\nb\r\n" + std::string(30, '-') + "\r\n\r\nc\r\n",
         {"start body", "subject Subject: a", "run b", "separator " + sep.substr(0, 30), "dropped ",
          "run c", "end body"}},
        {"a last line without a line end",
         "",
         "a\nlast",
         {"start body", "run a", "body last", "end body"}},
        {"folded header lines: a tab, blanks, several in a row, one at the block's end",
         "INCLUDE_USENET_HEADERS\nINCLUDE_ANSWER_HEADERS\n",
         "Subject: a\n\tb\nKeywords: c\n  d\n  e\nPath: f\n g\n\nArchive-name: h\n \nbody\n",
         {"start usenet", "header Subject: a", "header \tb", "header Keywords: c", "header   d",
          "header   e", "header Path: f", "header  g", "header-end ", "end usenet", "start answer",
          "header Archive-name: h", "header-end  ", "end answer", "start body", "run body",
          "end body"}},
        {"a folded line cannot begin a block",
         "INCLUDE_USENET_HEADERS\n",
         " a\nb\n",
         {"start usenet", "header-end  a", "end usenet", "start body", "run b", "end body"}},
        {"a separator ends a header block and is left to what follows",
         "INCLUDE_USENET_HEADERS\nINCLUDE_ANSWER_HEADERS\nUSE_DIGEST\n",
         "From: a\n" + sep + "\nSubject: b\n\nx\n",
         {"start usenet", "header From: a", "end usenet", "start answer", "end answer",
          "start body", "body " + sep.substr(0, 30), "run ", "subject Subject: b", "run ", "run x",
          "end body"}},
        {"joined: two postings, each with its blocks, its body and its trailer",
         "JOINED_POSTINGS\nINCLUDE_USENET_HEADERS\nINCLUDE_ANSWER_HEADERS\nUSE_DIGEST\n",
         "Newsgroups: n\nSubject: One\nFrom: f\n\nArchive-name: a/1\n\nSubject: q1\n"
         "End Of part 1\n*******\n-- \nsig\n\n"
         "Newsgroups: n\nSubject: Two\nFrom: f\n\nArchive-name: a/2\n\nSubject: q2\n",
         {"posting 1 line 1 One",
          "start usenet",
          "header Newsgroups: n",
          "header Subject: One",
          "header From: f",
          "header-end ",
          "end usenet",
          "start answer",
          "header Archive-name: a/1",
          "header-end ",
          "end answer",
          "start body",
          "subject Subject: q1",
          "end body",
          "trailer End Of part 1",
          "trailer-rest *******",
          "trailer-rest -- ",
          "trailer-rest sig",
          "trailer-rest ",
          "posting 2 line 13 Two",
          "start usenet",
          "header Newsgroups: n",
          "header Subject: Two",
          "header From: f",
          "header-end ",
          "end usenet",
          "start answer",
          "header Archive-name: a/2",
          "header-end ",
          "end answer",
          "start body",
          "subject Subject: q2",
          "end body"}},
        {"joined: a posting that ends in its preamble; an mbox line; Archive-name: next block",
         "JOINED_POSTINGS\nINCLUDE_USENET_HEADERS\nINCLUDE_PREAMBLE\n",
         "Newsgroups: n\nSubject: One\nFrom: f\n\nintro\n\n"
         "From x@y Mon Jan  1 00:00 1990\nNewsgroups: n\nSubject: Two\nFrom: f\n\n"
         "Archive-name: a/2\n\nintro 2\n" +
             END_LINE + "body\n",
         {"posting 1 line 1 One",
          "start usenet",
          "header Newsgroups: n",
          "header Subject: One",
          "header From: f",
          "header-end ",
          "end usenet",
          "start preamble",
          "preamble intro",
          "run ",
          "end preamble",
          "start body",
          "end body",
          "posting 2 line 7 Two",
          "start usenet",
          "header From x@y Mon Jan  1 00:00 1990",
          "header Newsgroups: n",
          "header Subject: Two",
          "header From: f",
          "header-end ",
          "end usenet",
          "start preamble",
          "preamble Archive-name: a/2",
          "preamble ",
          "preamble intro 2",
          "preamble-end " + END_LINE.substr(0, 70),
          "end preamble",
          "start body",
          "run body",
          "end body"}},
        {"headings subject-lines: a Subject: line after an empty line, separator or not",
         "USE_DIGEST\nHEADINGS\nsubject-lines\n",
         "Subject: a\nx\n\nSubject: b\nSubject: c\n",
         {"start body", "subject Subject: a", "run x", "run ", "subject Subject: b",
          "run Subject: c", "end body"}},
        {"headings after-separator: the first line after a separator that is not blank",
         "USE_DIGEST\nHEADINGS\nafter-separator\n",
         "1.1) not after one\n" + sep + "\n \n1.2) After one\nSubject: text\n",
         {"start body", "run 1.1) not after one", "separator " + sep.substr(0, 30), "dropped ",
          "run  ", "subject 1.2) After one", "run Subject: text", "end body"}},
        {"headings numbered: set apart by empty lines, an underline, a wrapped title",
         "USE_DIGEST\nHEADINGS\nnumbered\n",
         "1.1) First\n\nText.\n\n1.2) Second\n----------\nText.\n\n1.3) Third, whose\n"
         "     title wraps\n\nText.\n\n1.4) Not one\nText.\n\n  2. a list item\n\n  "
         "Text.\n\nSection 2:\n\nText.\n\n1.5) Last",
         {"start body",
          "subject 1.1) First",
          "run ",
          "run Text.",
          "run ",
          "subject 1.2) Second",
          "run Text.",
          "run ",
          "subject 1.3) Third, whose title wraps",
          "run ",
          "run Text.",
          "run ",
          "body 1.4) Not one",
          "run Text.",
          "run ",
          "body   2. a list item",
          "run ",
          "run   Text.",
          "run ",
          "run Section 2:",
          "run ",
          "run Text.",
          "run ",
          "subject 1.5) Last",
          "end body"}},
        {"headings numbered: an underline of 29 hyphens is the heading's, no separator",
         "USE_DIGEST\nHEADINGS\nnumbered\n",
         "Text.\n\n1.1) First\n" + sep + "Text.\n" + sep + "\n1.2) After a separator\n\nText.\n",
         {"start body", "run Text.", "run ", "subject 1.1) First", "run Text.",
          "separator " + sep.substr(0, 30), "dropped ", "subject 1.2) After a separator", "run ",
          "run Text.", "end body"}},
        {"joined: a header block that a posting lacks takes no line",
         "JOINED_POSTINGS\nINCLUDE_USENET_HEADERS\nINCLUDE_ANSWER_HEADERS\n",
         "Send mail to\n\tlist@example.com\n",
         {"posting 1 line 1 ", "start usenet", "end usenet", "start answer", "end answer",
          "start body", "body Send mail to", "run \tlist@example.com", "end body"}},
        {"joined: a preamble ends at its posting's first separator, which the body reads",
         "JOINED_POSTINGS\nINCLUDE_PREAMBLE\nUSE_DIGEST\n",
         "intro\n" + sep + "\nSubject: q\n",
         {"posting 1 line 1 ", "start preamble", "preamble intro", "end preamble", "start body",
          "body " + sep.substr(0, 30), "run ", "subject Subject: q", "end body"}},
        {"joined: an Archive-name: block begins a posting that holds one already",
         "JOINED_POSTINGS\nINCLUDE_USENET_HEADERS\nINCLUDE_ANSWER_HEADERS\n",
         "Newsgroups: n\nSubject: One\nFrom: f\n\nArchive-name: a/1\n\ntext\n\n"
         "Archive-name: a/2\nLast-modified: x\n\ntext 2\n",
         {"posting 1 line 1 One",
          "start usenet",
          "header Newsgroups: n",
          "header Subject: One",
          "header From: f",
          "header-end ",
          "end usenet",
          "start answer",
          "header Archive-name: a/1",
          "header-end ",
          "end answer",
          "start body",
          "body text",
          "run ",
          "end body",
          "posting 2 line 9 ",
          "start answer",
          "header Archive-name: a/2",
          "header Last-modified: x",
          "header-end ",
          "end answer",
          "start body",
          "body text 2",
          "end body"}},
        {"joined: a digest message's header and a quoted article begin no posting",
         "JOINED_POSTINGS\nUSE_DIGEST\n",
         "x\n\nFrom: a\nDate: b\nSubject: c\n\nNewsgroups: n\nFrom: f\nSubject: s\n\ny\n",
         {"posting 1 line 1 ", "start body", "body x", "run ", "body From: a", "run Date: b",
          "subject Subject: c", "run ", "body Newsgroups: n", "run From: f", "run Subject: s",
          "run ", "run y", "end body"}},
    };
    for (const WalkCase& c : cases) {
        WalkOptions options;
        // With the option off the walk stops after the trailer, as the case with "not read" shows.
        // With it on, the lines behind the trailer are handed out too, which is how "run z" gets
        // into that one list.
        options.after_body = std::string(c.name).rfind("after the body", 0) == 0;
        // The exact comparison: with the whole FAQ in one buffer, the list also fixes which lines
        // come in runs and which alone. A change to how lines are grouped fails here even if each
        // line keeps its kind.
        EXPECT_EQ(walked(c.config, c.faq, READ_CHUNK, false, options), c.items) << c.name;
        // Sizes this small put the buffer's end inside nearly every line, within prefixes, between
        // '\r' and '\n', and between a line and the one that decides what it is. Grouping differs
        // from size to size, so the comparison uses the plain form, but order, kinds and events
        // must be the same.
        for (std::size_t read_bytes : {1, 2, 3, 5, 8, 13, 40}) {
            EXPECT_EQ(walked(c.config, c.faq, read_bytes, true, options), plain_items(c.items))
                << c.name << ", read " << read_bytes << " bytes at a time";
        }
    }
}

// Each file of a FAQ of several begins a posting, its lines numbered from 1; an empty file
// is a posting without lines.
TEST(LineWalker, EachFileBeginsAPosting) {
    Settings settings = settings_of("JOINED_POSTINGS\nINCLUDE_PREAMBLE\n");
    // The first text has no line end after "body", so that file's last line must end with the file
    // and not join the next file's text. The last file holds only an "End Of " line, which is a
    // trailer because nothing follows it.
    const std::string texts[] = {"intro\n" + END_LINE + "body", "", "End Of x\n"};
    // The views point into texts, which is declared first and so outlives both the views and the
    // reader that gets them.
    const std::vector<std::string_view> files(std::begin(texts), std::end(texts));
    // The 3 is written as std::size_t because the elements of a braced list in a range-based for
    // must all have one type.
    for (std::size_t read_bytes : {READ_CHUNK, std::size_t{3}}) {
        LineReader reader;
        open_memory_reader_files(reader, files, read_bytes);
        LineWalker walker;
        open_walker(walker, reader, settings, WalkOptions{});
        std::vector<std::string> items;
        // Unlike walked(), this loop doesn't unpack runs. The expected list has no "run" item, so
        // each text line here must come alone, where its line number can be read.
        for (LineKind kind = next_line(walker); kind != LineKind::End; kind = next_line(walker)) {
            if (kind == LineKind::PostingStart) {
                // file counts from 0 while posting_number counts from 1, so the first item reads
                // "posting 1 file 0".
                items.push_back("posting " + std::to_string(walker.posting_number) + " file " +
                                std::to_string(walker.file));
            } else if (kind == LineKind::Preamble || kind == LineKind::Body ||
                       kind == LineKind::Trailer) {
                items.push_back(std::string(walker.text) + " line " +
                                std::to_string(walker.line_number));
            } else if (kind == LineKind::Run) {
                items.push_back("run");
            }
        }
        // "posting 2 file 1" is followed directly by the next posting: the empty file gives its
        // event and no line. Block events and the preamble's end line are not recorded by the
        // loop, so they are absent here.
        EXPECT_EQ(items, (std::vector<std::string>{"posting 1 file 0", "intro line 1",
                                                   "body line 3", "posting 2 file 1",
                                                   "posting 3 file 2", "End Of x line 1"}))
            << read_bytes;
    }
}

// The configuration asks for a preamble and a digest, and the text has lines that would end both,
// yet no block event, trailer or run may appear. Reading 3 bytes at a time cuts the lines apart,
// and each must still come whole and without its line end.
TEST(LineWalker, RawModeHandsOutEveryLine) {
    WalkOptions raw;
    raw.raw = true;
    EXPECT_EQ(walked("INCLUDE_PREAMBLE\nUSE_DIGEST\n", "a\n" + END_LINE + "End Of x\n***\n", 3,
                     false, raw),
              (std::vector<std::string>{"raw a", "raw " + END_LINE.substr(0, 70), "raw End Of x",
                                        "raw ***"}));
}

// The pass that wants the next line whole gets it alone, whatever it is.
TEST(LineWalker, HandsOutTheLineAPassWaitsFor) {
    Settings settings;
    // Trace: "-" comes alone and asks for the next line, so "a" comes alone too; "b" is ordinary
    // and goes into a run; the second "-" asks again and brings "c" alone.
    std::string faq = "-\na\nb\n-\nc\n";
    LineReader reader;
    open_memory_reader(reader, faq);
    WalkOptions options;
    // Marks a first byte whose lines this pass wants to see one by one. With default settings "-"
    // is an ordinary body line, so without the mark nothing would make it stand out from a run.
    options.watched['-'] = true;
    LineWalker walker;
    open_walker(walker, reader, settings, options);
    std::vector<std::string> alone;
    for (LineKind kind = next_line(walker); kind != LineKind::End; kind = next_line(walker)) {
        // Set between two calls, since it speaks of the line that the coming next_line will read.
        // It is assigned on each round and not only set to true, so the request made at "-" ends
        // once "a" has been handed out.
        walker.want_next_line = kind == LineKind::Body && walker.text == "-";
        if (kind == LineKind::Body) {
            alone.emplace_back(walker.text);
        }
    }
    // "b" must be missing: the loop collects only Body lines, so its absence shows that the
    // request covered one line and no more.
    EXPECT_EQ(alone, (std::vector<std::string>{"-", "a", "-", "c"}));
}

// A line whose first byte a state's table leaves unmarked is what the run takes it for: an
// ordinary line that changes no state, without a bullet. Tried with every byte in front of the
// rest of every text a line may begin with.
TEST(LineStarts, AgreeWithTheClassifierOnEveryByte) {
    // Each entry changes which first bytes matter: no options, the digest alone, rules and bullets
    // of the body, those of the preamble, a preamble end text of its own, a bullet outside ASCII,
    // and joined postings. The byte 0xE9 is negative where char is signed, so it also tries how
    // the table is indexed.
    const std::string configs[] = {
        "",
        "USE_DIGEST\n",
        "USE_DIGEST\nRULE\n=====\n<HR>\nBULLET\n*\n<LI>\n",
        "INCLUDE_PREAMBLE\nPRE_RULE\n---\n<HR>\nPRE_BULLET\no\n<LI>\n",
        "INCLUDE_PREAMBLE\nPREAMBLE_END\nEnd of contents\nUSE_DIGEST\nBULLET\n->\n<LI>\n",
        "USE_DIGEST\nBULLET\n\xe9\n<LI>\n",
        "JOINED_POSTINGS\nINCLUDE_PREAMBLE\nPREAMBLE_END\n=\n",
    };
    for (const std::string& config : configs) {
        Settings settings = settings_of(config);
        // The beginnings that could make a line something other than ordinary under these
        // settings. "x" stands for plain text: its rest is empty, so the first line tried with it
        // is the single byte alone.
        std::vector<std::string> texts = {
            std::string(SUBJECT_LINE_PREFIX), std::string(END_OF_DIGEST_PREFIX),
            std::string(SEPARATOR_PREFIX), std::string(preamble_end_text(settings)), "x"};
        for (const StringPair* pair :
             {&settings.rule, &settings.pre_rule, &settings.bullet, &settings.pre_bullet}) {
            // An empty text has to stay out, because substr(1) on an empty string throws
            // std::out_of_range below.
            if (pair->first && !pair->first->empty()) {
                texts.push_back(*pair->first);
            }
        }
        for (bool rewrites : {true, false}) {
            WalkOptions options;
            options.rewrites = rewrites;
            for (RunState state : {RunState::Preamble, RunState::BodySubjectDue,
                                   RunState::BodyNoSubjectDue, RunState::AfterBody}) {
                LineStarts starts = line_starts(state, settings, options);
                // An ASSERT ends the whole test, so after a failure here the remaining states and
                // configurations are not tried. The checks below read the table byte by byte,
                // which needs a table that does not simply mark every line.
                ASSERT_FALSE(starts.every_line) << config;
                // An int, because an unsigned char wraps from 255 to 0 and would never end the
                // loop.
                for (int byte = 0; byte < 256; ++byte) {
                    if (byte == '\n') {
                        continue;  // no line holds one: the flag of "\n" is that of an empty line
                    }
                    unsigned char flags = starts.flags[static_cast<std::size_t>(byte)];
                    for (const std::string& text : texts) {
                        // The rest of the text is tried in lower and in upper case, to reach
                        // comparisons that ignore case. The first byte needs no folding, as the
                        // loop over all bytes already brings both cases of a letter.
                        for (bool upper : {false, true}) {
                            std::string rest = text.substr(1);
                            for (char& ch : rest) {
                                ch = upper ? fold_upper(ch) : fold_lower(ch);
                            }
                            // The byte takes the place of the text's first character. For the rule
                            // "=====" the byte '=' gives the rule itself, and 'a' gives "a====".
                            std::string line = std::string(1, static_cast<char>(byte)) + rest;
                            // The line is tried alone, with more text behind it, and as the byte
                            // followed by two blanks and the whole text. With a blank as the byte,
                            // the last form is the text indented by three, which a matcher that
                            // skips leading blanks would still recognize.
                            for (const std::string& tried :
                                 {line, line + " x",
                                  std::string(1, static_cast<char>(byte)) + "  " + text}) {
                                std::string where = config + " byte " + std::to_string(byte) +
                                                    " line \"" + tried + "\"";
                                // After the body nothing is rewritten.
                                if ((flags & MAY_HOLD_BULLET) == 0 &&
                                    state != RunState::AfterBody && rewrites) {
                                    // The preamble has a bullet of its own, so the flag must be
                                    // held against the one that belongs to the state. In both body
                                    // states it is settings.bullet.
                                    const StringPair& bullet = state == RunState::Preamble
                                                                   ? settings.pre_bullet
                                                                   : settings.bullet;
                                    EXPECT_FALSE(bullet.first &&
                                                 bullet_applies(tried, *bullet.first))
                                        << where;
                                }
                                // The flag says only that such a line may be of another kind, so a
                                // marked byte promises nothing that could be checked. The test
                                // works in one direction: it fails when a mark is missing, not
                                // when there is one too many.
                                if ((flags & MAY_BE_OTHER_KIND) != 0) {
                                    continue;
                                }
                                // A pass that writes nothing takes rule lines for ordinary ones.
                                if (state == RunState::Preamble) {
                                    EXPECT_FALSE(is_preamble_end_line(tried, settings)) << where;
                                    // In joined mode a posting's first separator ends the
                                    // preamble, so a separator must not be passed over in a run
                                    // there. Without joined postings it is an ordinary preamble
                                    // line.
                                    EXPECT_FALSE(settings.joined_postings &&
                                                 has_prefix_exact(tried, SEPARATOR_PREFIX))
                                        << where;
                                    EXPECT_FALSE(rewrites && is_rule_line(tried, settings.pre_rule))
                                        << where;
                                } else if (state != RunState::AfterBody) {
                                    BodyState body;
                                    body.subject_due = state == RunState::BodySubjectDue;
                                    // classify_body_line takes the state by reference and may
                                    // change it, so a copy is kept to compare with afterwards.
                                    BodyState before = body;
                                    BodyLine kind = classify_body_line(body, tried, settings);
                                    EXPECT_TRUE(kind == BodyLine::Ordinary ||
                                                (!rewrites && kind == BodyLine::Rule))
                                        << where;
                                    // A line taken into a run by its first byte doesn't go through
                                    // the classifier. If it would have changed whether a subject
                                    // is due, the walker would read the following lines in the
                                    // wrong state.
                                    EXPECT_EQ(body.subject_due, before.subject_due) << where;
                                    // A line whose kind depends on the next one, as "End Of "
                                    // lines do, has to be held back and so can't be part of a run.
                                    EXPECT_FALSE(awaits_next_line(body)) << where;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

// What the walker says a line holds for the linkers is what a search of that line finds,
// wherever the read buffer ends.
TEST(LineWalker, TellsWhatALineHoldsForTheLinkers) {
    // Four bytes short of READ_CHUNK, so what follows the filler decides what lies at the buffer's
    // end. In the third text the first READ_CHUNK bytes end with ":/", a line end and "/", three
    // characters that must not be taken for one "://". In the fourth they end right behind a real
    // "://".
    const std::string filler(READ_CHUNK - 4, 'x');
    const std::string texts[] = {
        "a://b\nno\n:/\n://\nx:/:// y\n\n",
        "a@b\n@\nnone\nlast@",
        filler + ":/\n/x\n://\n",  // a candidate cut off by the buffer's end
        filler + "\n" + "://\nsecond fill://\nno\n",
        "p\r\nq://\r\na@b\r\n",
    };
    // Both linkers are on, so that the walker has a use for both marks, the at sign and the URL
    // separator.
    Settings settings = settings_of("LINK_MAILTO\nLINK_URL\n");
    for (const std::string& text : texts) {
        for (std::size_t read_bytes : {READ_CHUNK, std::size_t{7}}) {
            LineReader reader;
            open_memory_reader(reader, text, read_bytes);
            LineWalker walker;
            open_walker(walker, reader, settings, WalkOptions{});
            for (LineKind kind = next_line(walker); kind != LineKind::End;
                 kind = next_line(walker)) {
                // Lines inside runs are not compared, and neither is a line for which the walker
                // claims no knowledge: with known false the two flags mean nothing.
                if (kind != LineKind::Body || !walker.traits.known) {
                    continue;
                }
                // Compared for equality, so a mark that is missing and a mark without cause both
                // fail. The message shows at most 40 characters, since a line made with the filler
                // is about as long as the buffer.
                EXPECT_EQ(walker.traits.at_sign, walker.text.find('@') != std::string_view::npos)
                    << walker.text.substr(0, 40);
                // Near misses such as ":/" must give false, while "x:/:// y" must give true: the
                // search has to go on after a first candidate that fails.
                EXPECT_EQ(walker.traits.url_separator,
                          walker.text.find("://") != std::string_view::npos)
                    << walker.text.substr(0, 40);
            }
        }
    }
}

}  // namespace
