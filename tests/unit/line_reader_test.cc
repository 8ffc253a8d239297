#include "io/line_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace digweave;

namespace {

// Every line read_line delivers for `text`, in order.
std::vector<std::string> lines_of(const std::string& text) {
    LineReader reader;
    open_memory_reader(reader, text);
    std::vector<std::string> lines;
    std::string line;
    while (read_line(reader, line)) {
        lines.push_back(line);
    }
    EXPECT_TRUE(reader.at_end);
    EXPECT_FALSE(read_line(reader, line)) << "a read after the end delivers nothing";
    return lines;
}

using Lines = std::vector<std::string>;

struct ReadCase {
    const char* name;
    std::string text;
    Lines lines;
};

TEST(ReadLine, DeliversPhysicalLines) {
    const std::string nul_line("a\0b\n", 4);
    const ReadCase cases[] = {
        {"empty file", "", {}},
        {"one line", "abc\n", {"abc\n"}},
        {"last line without newline", "abc\ndef", {"abc\n", "def"}},
        {"empty lines", "\n\n", {"\n", "\n"}},
        {"CR LF becomes LF", "a\r\nb\r\n", {"a\n", "b\n"}},
        {"lone CR is a byte", "a\rb\n\r", {"a\rb\n", "\r"}},
        {"only the CR before LF goes", "a\r\r\n", {"a\r\n"}},
        {"final Ctrl-Z is no byte", "a\n\x1a", {"a\n"}},
        {"final Ctrl-Z on a last line", "a\nb\x1a", {"a\n", "b"}},
        {"inner Ctrl-Z stays", "a\x1a\nb\n", {"a\x1a\n", "b\n"}},
        {"Ctrl-Z alone", "\x1a", {}},
        {"NUL is an ordinary byte", nul_line, {nul_line}},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(lines_of(c.text), c.lines) << c.name;
    }
}

TEST(ReadLine, LongLinesAreWhole) {
    // Longer than the read chunk, with its CR LF split across two chunks.
    std::string long_line(READ_CHUNK * 2 + 7, 'x');
    std::string text = "short\n" + long_line.substr(0, READ_CHUNK - 7) + "\r\n" + long_line;
    Lines lines = lines_of(text);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[1], long_line.substr(0, READ_CHUNK - 7) + "\n");
    EXPECT_EQ(lines[2], long_line);
}

TEST(ReadLine, EmptyMemoryWithoutStorage) {
    // A default view has a null data pointer: found by fuzzing the whole conversion.
    LineReader reader;
    open_memory_reader(reader, std::string_view());
    std::string line;
    EXPECT_FALSE(read_line(reader, line));
    EXPECT_TRUE(reader.at_end);
    EXPECT_FALSE(reader.failed);
}

TEST(ReadLine, RewindStartsAgainAndClearsTheEnd) {
    LineReader reader;
    open_memory_reader(reader, "one\n");
    std::string line;
    while (read_line(reader, line)) {
    }
    ASSERT_TRUE(reader.at_end);
    ASSERT_TRUE(rewind_reader(reader));
    EXPECT_FALSE(reader.at_end);
    ASSERT_TRUE(read_line(reader, line));
    EXPECT_EQ(line, "one\n");
}

// Lines taken by peek_line_text and skip_bytes where it can, by read_line otherwise: the same
// lines as read_line alone gives.
TEST(ReadLine, PeekedLinesAreTheLinesRead) {
    const std::string filler(READ_CHUNK - 3, 'x');
    const std::string texts[] = {
        "",
        "a\nb\n",
        "a\r\nb\rc\n\r\n",
        "a\nlast",
        "a\nlast\x1a",
        filler + "\nacross\nz\n",
        filler + "ab\r\ncd\n",
    };
    for (const std::string& text : texts) {
        LineReader reader;
        open_memory_reader(reader, text);
        Lines lines;
        std::string line;
        for (;;) {
            std::string_view peeked;
            if (std::size_t length = peek_line_text(reader, peeked); length != 0) {
                lines.push_back(std::string(peeked) + "\n");
                skip_bytes(reader, length);
            } else if (read_line(reader, line)) {
                lines.push_back(line);
            } else {
                break;
            }
        }
        EXPECT_EQ(lines, lines_of(text)) << text.substr(0, 40);
    }
}

// Searching the buffer once per occurrence finds, for every peeked line, what searching
// that line finds; lines read without peeking are not asked about.
TEST(ReadLine, BufferSearchAgreesWithSearchingEachLine) {
    const std::string filler(READ_CHUNK - 4, 'x');
    const std::string texts[] = {
        "",
        "a://b\nno\n:/\n://\nx:/:// y\n\n",
        "a@b\n@\nnone\nlast@",
        filler + ":/\n/x\n://\n",  // a candidate cut off by the buffer's end
        filler + "\n" + "://\nsecond fill://\nno\n",
        "p\r\nq://\r\n",
    };
    for (std::string_view pattern : {std::string_view("://"), std::string_view("@")}) {
        for (const std::string& text : texts) {
            LineReader reader;
            open_memory_reader(reader, text);
            BufferSearch search{pattern};
            std::string line;
            for (;;) {
                std::string_view peeked;
                if (std::size_t length = peek_line_text(reader, peeked); length != 0) {
                    EXPECT_EQ(peeked_line_has(search, reader, peeked),
                              peeked.find(pattern) != std::string_view::npos)
                        << pattern << " in " << peeked.substr(0, 40);
                    skip_bytes(reader, length);
                } else if (!read_line(reader, line)) {
                    break;
                }
            }
        }
    }
}

// Passing over unmarked lines loses none of the marked ones.
TEST(ReadLine, SkippingUnmarkedLinesKeepsTheMarkedOnes) {
    std::array<bool, 256> marks{};
    marks['S'] = true;
    marks['-'] = true;
    const std::string filler(READ_CHUNK - 3, 'x');
    const std::string texts[] = {
        "",
        "a\nSb\n\n-c\nd\nS last",
        "x\r\nS\r\n\r\n-\r\n",
        filler + "\nS across two reads\nz\n",
        filler + "ab\nS\n",
    };
    for (const std::string& text : texts) {
        LineReader reader;
        open_memory_reader(reader, text);
        Lines marked;
        std::string line;
        for (;;) {
            skip_unmarked_lines(reader, marks);
            if (!read_line(reader, line)) {
                break;
            }
            if (marks[static_cast<unsigned char>(line[0])]) {
                marked.push_back(line);
            }
        }
        Lines expected;
        for (const std::string& each : lines_of(text)) {
            if (marks[static_cast<unsigned char>(each[0])]) {
                expected.push_back(each);
            }
        }
        EXPECT_EQ(marked, expected) << text.substr(0, 40);
    }
}

// A run of unmarked lines ends at a marked line, at a line ended by CR LF, at the stop and
// at the first line that does not lie whole in the buffer.
TEST(ReadLine, TakesRunsOfUnmarkedLines) {
    struct RunCase {
        std::string text;
        std::size_t stop;  // from the text's start
        std::string run;
        std::size_t lines;
    };
    const RunCase cases[] = {
        {"a\nb\n\nSc\nd\n", 100, "a\nb\n\n", 3},
        {"a\nb\r\nc\n", 100, "a\n", 1},  // then "b\n", as read_line delivers it
        {"a\nbb\nc\n", 3, "a\n", 1},     // the stop inside the second line
        {"a\nbb\nc\n", 5, "a\nbb\n", 2},
        {"a\nbb\nc\n", 0, "", 0},
        {"a\nno line end", 100, "a\n", 1},
        {"S\na\n", 100, "", 0},
        {"\r\na\n", 100, "", 0},  // marked: the CR
    };
    std::array<bool, 256> marks{};
    marks['S'] = true;
    marks['\r'] = true;
    for (const RunCase& c : cases) {
        const std::string text = "first\n" + c.text;
        LineReader reader;
        open_memory_reader(reader, text);
        std::string first;
        read_line(reader, first);  // fills the buffer
        const char* start = reader.buffer.get() + reader.begin;
        std::size_t lines = 0;
        std::string_view run =
            take_unmarked_lines(reader, marks, start + std::min(c.stop, c.text.size()), lines);
        EXPECT_EQ(run, c.run) << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
        // The rest is read from the first line not taken.
        std::string rest;
        read_line(reader, rest);
        std::string next = c.text.substr(c.run.size());
        next = next.substr(0, std::min(next.find('\r'), next.find('\n')));
        EXPECT_EQ(rest.substr(0, next.size()), next) << c.text;
    }
}

}  // namespace
