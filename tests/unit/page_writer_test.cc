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
            write_line(*out, text);
        }
        write_text(*out, "en");
        write_char(*out, 'd');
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
    write_line(out, "more");
    EXPECT_FALSE(flush_writer(out));
    EXPECT_EQ(out.error, EBADF);
    close(fds[0]);
}

TEST(Writer, LinesIfSet) {
    std::string page;
    Writer out;
    open_string_writer(out, page);
    write_line_if_set(out, std::nullopt);
    write_line_if_set(out, std::string());
    write_line_if_set(out, std::string("<PRE>"));
    flush_writer(out);
    EXPECT_EQ(page, "\n<PRE>\n");
}

}  // namespace
