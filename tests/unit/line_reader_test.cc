/*
 * Checks how a LineReader cuts text in memory into lines. The lines from read_line are compared
 * with lists written by hand, and the quicker way through peek_line_text and skip_bytes is then
 * compared with read_line itself. Texts sized from READ_CHUNK put line ends right at the edge of a
 * read.
 */
#include "io/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace digweave;

namespace {

// Every line read_line delivers for `text`, in order.
std::vector<std::string> lines_of(const std::string& text) {
    // Reads until read_line returns false, then checks that the end is recorded and that a further
    // call also returns false.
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
    // The length is given because a string built from the bare literal would stop at the NUL and
    // hold only "a".
    const std::string nul_line("a\0b\n", 4);
    // Only a CR directly before a LF is removed, and only one: "a\r\r\n" keeps its first CR. A
    // Ctrl-Z is dropped only as the very last byte, so a text of nothing else has no lines.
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
    // The 6 bytes of "short\n" and READ_CHUNK - 7 more make READ_CHUNK - 1, so the CR is the last
    // byte of the first chunk and the LF the first of the next.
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
    // Rewinding must clear at_end as well as go back, or the next read would deliver nothing.
    ASSERT_TRUE(rewind_reader(reader));
    EXPECT_FALSE(reader.at_end);
    ASSERT_TRUE(read_line(reader, line));
    EXPECT_EQ(line, "one\n");
}

// Lines taken by peek_line_text and skip_bytes where it can, by read_line otherwise: the same
// lines as read_line alone gives.
TEST(ReadLine, PeekedLinesAreTheLinesRead) {
    // Leaves 3 bytes in the first chunk. With "\nacross" these are the LF and "ac", so the next
    // line is cut; with "ab\r\n" they are "ab" and the CR, which parts it from its LF.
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
            // The length, not the text, tells whether a line was there: an empty line has no text
            // but still a length, as its line end counts. Zero means that read_line must take
            // over, at a cut line or at the end. Peeking does not move the reader, so skip_bytes
            // has to follow.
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

}  // namespace
