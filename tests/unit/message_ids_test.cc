// The lines of message identifier headers, judged only where a pass asks, from the lines
// before it in the read buffer that the pass passed over: the same as judging every line
// in turn, wherever the buffer ends and whichever lines are asked about.
#include "markup/message_ids.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace digweave;

namespace {

// Reads `faq` as a pass does, peeking where it can, and asks about the lines that `asked`
// picks; returns the answers, by line, false where none was asked for.
std::vector<bool> answers(const std::string& faq, std::size_t capacity,
                          const std::vector<bool>& asked) {
    LineReader reader;
    open_memory_reader(reader, faq, capacity);
    MessageIdLines lines;
    start_message_id_lines(lines, reader);
    std::vector<bool> found;
    std::string line;
    for (std::size_t i = 0;; ++i) {
        std::string_view text;
        bool holds = false;
        if (std::size_t length = peek_line_text(reader, text); length != 0) {
            skip_bytes(reader, length);
            holds = asked[i % asked.size()] && peeked_line_holds_message_ids(lines, text);
        } else {
            judge_before_read(lines, reader);
            if (!read_line(reader, line)) {
                break;
            }
            strip_newline(line);
            holds = read_line_holds_message_ids(lines, reader, line) && asked[i % asked.size()];
        }
        found.push_back(holds);
    }
    return found;
}

TEST(MessageIdLines, AsJudgingEveryLineInTurn) {
    const std::vector<std::string> pieces = {
        "Message-ID:",
        "References: <a$b@c.example>",
        " <d@e.example>",
        "\t<f@g.example>",
        " \t",
        "",
        "text h@i.example",
        "  In-Reply-To: <j>",
        " folded text",
        "Subject: x",
    };
    std::mt19937 random(20261221);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> faq_lines;
        std::string faq;
        std::size_t count = 1 + random() % 30;
        for (std::size_t i = 0; i < count; ++i) {
            faq_lines.push_back(pieces[random() % pieces.size()]);
            faq += faq_lines.back() + (random() % 5 == 0 ? "\r\n" : "\n");
        }
        std::vector<bool> asked;
        for (int i = 0; i < 7; ++i) {
            asked.push_back(random() % 3 != 0);
        }
        std::vector<bool> expected;
        bool after_header = false;
        for (std::size_t i = 0; i < faq_lines.size(); ++i) {
            after_header = holds_message_ids(after_header, faq_lines[i]);
            expected.push_back(after_header && asked[i % asked.size()]);
        }
        for (std::size_t capacity : {1, 2, 3, 5, 8, 13, 40, 4096}) {
            EXPECT_EQ(answers(faq, capacity, asked), expected)
                << "round " << round << ", read " << capacity << " bytes at a time:\n"
                << faq;
        }
        if (HasFailure()) {
            return;
        }
    }
}

}  // namespace
