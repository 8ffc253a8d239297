/*
 * Checks that text and blocks sent through a writer arrive complete and in order, in a file as
 * well as in a string. A failed write has to be remembered until the final flush reports it. The
 * last test runs a write-behind thread next to the writer; the two share a counter of the bytes
 * handed over, and the thread is stopped after the flush and before the file is closed.
 */
#include "driver/writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/write_behind.h"

using namespace digweave;

namespace {

// What a file written through `out` holds once flushed.
std::string file_contents(std::FILE* file) {
    // The writer used the descriptor directly, which leaves the file offset at the end, so the
    // rewind has to come before the first read.
    std::string contents;
    std::rewind(file);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        contents.append(buffer, n);
    }
    return contents;
}

struct BlocksCase {
    const char* name;
    std::string before;  // written with write_text first, so the buffer holds it
    std::vector<std::string> blocks;
};

std::vector<BlocksCase> blocks_cases() {
    std::vector<BlocksCase> cases;
    cases.push_back({"small blocks are copied", "head\n", {"one\n", "", "two\n"}});
    cases.push_back({"large blocks after buffered bytes",
                     "head\n",
                     {std::string(20000, 'a'), "", std::string(30000, 'b'), "tail\n"}});
    cases.push_back({"nothing buffered", "", {std::string(40000, 'c'), std::string(3, 'd')}});
    // Gives 80 blocks, every second one empty. Lengths from 1000 to 1039 and changing letters make
    // a lost or swapped block visible.
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(std::string(1000 + i, static_cast<char>('A' + i % 26)));
        many.emplace_back();
    }
    cases.push_back({"more blocks than one call takes", "x", many});
    cases.push_back({"a block longer than the buffer",
                     "y",
                     {std::string(WRITE_CHUNK + 12345, 'e'), std::string(WRITE_CHUNK, 'f')}});
    return cases;
}

}  // namespace

TEST(WriteBlocks, FileAndStringGetTheBlocksInOrder) {
    for (const BlocksCase& c : blocks_cases()) {
        std::string expected = c.before;
        // The views point into the strings of `c`, which live as long as the loop over the cases.
        std::vector<std::string_view> views;
        for (const std::string& block : c.blocks) {
            expected += block;
            views.emplace_back(block);
        }
        expected += "end\n";

        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        Writer to_file;
        open_writer(to_file, fileno(file));
        std::string page;
        Writer to_string;
        open_string_writer(to_string, page);
        for (Writer* out : {&to_file, &to_string}) {
            write_text(*out, c.before);
            write_blocks(*out, views.data(), views.size());
            write_line(*out, "end");
            EXPECT_TRUE(flush_writer(*out)) << c.name;
        }
        EXPECT_EQ(file_contents(file), expected) << c.name;
        EXPECT_EQ(page, expected) << c.name;
        std::fclose(file);
    }
}

TEST(WriteBlocks, FailureIsKeptForTheEnd) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Nothing may open a descriptor between this close and the last write, or the number could be
    // given out again and the writes would succeed.
    close(fds[1]);
    Writer out;
    open_writer(out, fds[1]);  // closed: every write fails
    std::string big(50000, 'z');
    std::string_view blocks[] = {big, big};
    write_text(out, "head\n");
    write_blocks(out, blocks, 2);
    EXPECT_TRUE(out.failed);
    EXPECT_EQ(out.error, EBADF);
    // Writing on after a failure is allowed, and the first error code must still be there at the
    // end.
    write_blocks(out, blocks, 2);
    write_line(out, "more");
    EXPECT_FALSE(flush_writer(out));
    EXPECT_EQ(out.error, EBADF);
    close(fds[0]);
}

TEST(WriteBehind, RunsBesideTheWriterOnAFileOnly) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    WriteBehind on_pipe;
    // A pipe is refused with false, and no thread has to be stopped.
    EXPECT_FALSE(start_write_behind(on_pipe, fds[0]));
    close(fds[0]);
    close(fds[1]);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::string expected;
    {
        WriteBehind behind;
        ASSERT_TRUE(start_write_behind(behind, fileno(file)));
        Writer out;
        open_writer(out, fileno(file));
        // Has to be set before the first write, so that the count covers all bytes and equals the
        // expected size below.
        out.published = &behind.handed_over;
        // Past the bytes it leaves alone and one step more, so that it starts writing back.
        std::string block(std::size_t{1} << 20, 'w');
        for (int i = 0; i < 40; ++i) {
            // The changing first byte tells neighbouring blocks apart; 40 blocks of 1 MiB make 40
            // MiB.
            block[0] = static_cast<char>('a' + i % 26);
            std::string_view blocks[] = {block};
            write_blocks(out, blocks, 1);
            expected += block;
        }
        EXPECT_TRUE(flush_writer(out));
        EXPECT_EQ(behind.handed_over.load(), expected.size());
        stop_write_behind(behind);
        EXPECT_FALSE(behind.thread.joinable());
    }
    EXPECT_EQ(file_contents(file), expected);
    std::fclose(file);
}
