// The page writer: every byte reaches the page in order, through the buffer or past it, and a
// failed write is kept for the one check at the end.
#include "io/page_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

using namespace digweave;

namespace {

std::string file_contents(std::FILE* file) {
    std::string contents;
    std::rewind(file);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        contents.append(buffer, n);
    }
    return contents;
}

TEST(Writer, FileAndStringGetTheTextsInOrder) {
    // Small texts that fill the buffer, one that crosses its end, and ones longer than it.
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        texts.push_back(std::string(200 + i % 7, static_cast<char>('a' + i % 26)));
    }
    texts.push_back(std::string(WRITE_CHUNK - 5, 'x'));
    texts.push_back(std::string(WRITE_CHUNK + 12345, 'y'));
    texts.emplace_back();
    texts.push_back(std::string(WRITE_CHUNK, 'z'));
    std::string expected;
    for (const std::string& text : texts) {
        expected += text + "\n";
    }
    expected += "end";

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Writer to_file;
    open_writer(to_file, fileno(file));
    std::string page;
    Writer to_string;
    open_string_writer(to_string, page);
    for (Writer* out : {&to_file, &to_string}) {
        for (const std::string& text : texts) {
            write_text(*out, text);
            end_line(*out);
        }
        write_markup(*out, "en");
        write_text(*out, "d");
        EXPECT_TRUE(flush_writer(*out));
    }
    EXPECT_TRUE(file_contents(file) == expected);
    EXPECT_TRUE(page == expected);
    std::fclose(file);
}

TEST(Writer, FailureIsKeptForTheEnd) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[1]);
    Writer out;
    open_writer(out, fds[1]);  // closed: every write fails
    write_text(out, std::string(WRITE_CHUNK + 1, 'z'));
    EXPECT_TRUE(out.failed);
    EXPECT_EQ(out.error, EBADF);
    write_markup(out, "more");
    EXPECT_FALSE(flush_writer(out));
    EXPECT_EQ(out.error, EBADF);
    close(fds[0]);
}

TEST(Writer, LinesIfSet) {
    std::string page;
    Writer out;
    open_string_writer(out, page);
    write_markup_line_if_set(out, std::nullopt);
    write_markup_line_if_set(out, std::string());
    write_markup_line_if_set(out, std::string("<PRE>"));
    flush_writer(out);
    EXPECT_EQ(page, "\n<PRE>\n");
}

// Text is the FAQ's: with ESCAPE_TEXT its "&", "<" and ">" become entities, and a line that
// held one is counted (with or without), once; markup is written as it stands.
TEST(Writer, TextAndMarkup) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a < b && c > d", "a &lt; b &amp;&amp; c &gt; d"},
        {"<<>>&", "&lt;&lt;&gt;&gt;&amp;"},
        {"&amp;", "&amp;amp;"},
        {std::string("\0<\0", 3), std::string("\0&lt;\0", 6)},
        {std::string(WRITE_CHUNK + 3, '<'),
         [] {
             std::string all;
             for (std::size_t i = 0; i < WRITE_CHUNK + 3; ++i) {
                 all += "&lt;";
             }
             return all;
         }()},
    };
    for (const Case& c : cases) {
        for (bool escape : {false, true}) {
            std::string page;
            Writer out;
            open_string_writer(out, page);
            out.escape_text = escape;
            out.count_markup = true;
            write_markup(out, "<B>");
            write_text(out, c.text);
            write_text(out, c.text);
            write_markup(out, "</B>");
            end_line(out);
            end_line(out);
            flush_writer(out);
            const std::string& text = escape ? c.escaped : c.text;
            EXPECT_EQ(page, "<B>" + text + text + "</B>\n\n") << c.text.substr(0, 20);
            EXPECT_EQ(out.markup_lines, c.text == c.escaped ? 0U : 1U) << c.text.substr(0, 20);
        }
    }
}

// Lines as they lay in the FAQ, some ended by CR LF: each line end is written "\n", and a CR
// elsewhere stays.
TEST(Writer, RunsDropTheCrOfCrLf) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\nb\n", "a\nb\n"},
        {"a\r\nb\n", "a\nb\n"},
        {"a\r\r\n\r\n", "a\r\n\n"},
        {"x\ry\r\n", "x\ry\n"},
    };
    for (const auto& [lines, expected] : cases) {
        std::string page;
        Writer out;
        open_string_writer(out, page);
        write_run(out, lines, lines.find('\r') != std::string::npos, false);
        flush_writer(out);
        EXPECT_EQ(page, expected);
    }
}

}  // namespace
