// digweave_toc_lookup: times the table-of-contents automaton alone, its build and its
// lookups apart, on what a run over a digest gives it.
//
//   digweave_toc_lookup DIGEST [--benchmark_... options]
//
// DIGEST is a digest such as digweave_gen_digest writes. The entries are its subjects as
// the program collects them; the lines looked up are those the program looks up in it: the
// preamble's lines (every line before the preamble's end line) and the subject lines after.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "faq/layout.h"
#include "faq/subjects.h"
#include "io/line_reader.h"
#include "text/line_tests.h"
#include "toc/automaton.h"

namespace {

using digweave::TocAutomaton;

struct Workload {
    std::string texts;
    std::vector<digweave::TocEntry> entries;
    std::vector<std::string> lines;
};

bool load(const char* path, Workload& work) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    digweave::LineReader faq;
    digweave::open_reader(faq, fd);
    std::string line;
    bool in_preamble = true;
    while (digweave::read_line(faq, line)) {
        digweave::strip_newline(line);
        if (in_preamble && digweave::has_prefix_exact(line, digweave::SEPARATOR_PREFIX)) {
            in_preamble = false;
        } else if (in_preamble ? !line.empty()
                               : digweave::has_prefix_nocase(line, digweave::SUBJECT_KEYWORD)) {
            work.lines.push_back(line);
        }
    }
    digweave::Subjects subjects;
    bool read = !faq.failed && digweave::rewind_reader(faq);
    if (read) {
        digweave::collect_toc(faq, digweave::Settings{}, subjects);
        work.texts = std::move(subjects.toc.texts);
        work.entries = std::move(subjects.toc.entries);
    }
    close(fd);
    return read && !faq.failed;
}

// Each round builds into fresh pages, as the program's one build does.
void build(benchmark::State& state, const Workload& work) {
    while (state.KeepRunning()) {
        TocAutomaton automaton;
        digweave::build_toc_automaton(automaton, work.texts, work.entries);
        benchmark::DoNotOptimize(automaton.lengths.data());
        benchmark::ClobberMemory();
    }
}

void lookup(benchmark::State& state, const Workload& work) {
    TocAutomaton automaton;
    digweave::build_toc_automaton(automaton, work.texts, work.entries);
    std::size_t found = 0;
    while (state.KeepRunning()) {
        for (const std::string& line : work.lines) {
            std::optional<digweave::TocMatch> match =
                digweave::find_in_toc_automaton(automaton, line);
            found += match ? match->slot : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(work.lines.size()));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIGEST [--benchmark_... options]\n", argv[0]);
        return 2;
    }
    // A fixed threshold: large arrays are always mapped afresh and returned when freed, so
    // that every round pays the page faults that the program pays once.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    Workload work;
    if (!load(argv[1], work)) {
        std::perror(argv[1]);
        return 1;
    }
    benchmark::RegisterBenchmark("build", build, work)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("lookup", lookup, work)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
