#include "driver/run.h"

#include <sched.h>

#include <algorithm>
#include <fstream>

#include "config/config_reader.h"
#include "config/settings.h"
#include "driver/command_line.h"
#include "sections/digest_body.h"
#include "sections/header_blocks.h"
#include "sections/preamble.h"
#include "sections/toc.h"
#include "sections/toc_scan.h"

namespace digweave {

namespace {

// Past this, the one thread that writes the page is the bound: more workers only contend.
constexpr std::size_t MAX_BODY_WORKERS = 8;

// Below this, threads save little time for some three times the processor time (4.5 MB:
// 0.88 x the wall time; 8 MB: 0.70 x), and a script converting many FAQs at once keeps every
// processor busy anyway.
constexpr std::uint64_t THREADS_FROM_BYTES = std::uint64_t{8} * 1024 * 1024;

constexpr std::string_view DEFAULT_TITLE = "Frequently Asked Questions";

void write_page_head(Writer& out, const PageNames& names, const Settings& settings) {
    write_text(out, "<HTML>\n<!-- Created by DIGWEAVE Version ");
    write_text(out, VERSION_TEXT);
    write_text(out, " -->\n<!-- Original file: ");
    write_text(out, names.faq_name);
    write_text(out, " -->\n<!-- HTML version : ");
    write_text(out, names.output_name);
    write_text(out, " -->\n");
    write_text(out, "<!-- DIGWEAVE turns digest FAQs into HTML; by the DIGWEAVE developers -->\n");
    write_text(out,
               "<!-- Copies come with the DIGWEAVE sources and their releases         -->\n\n");
    write_text(out, "<HEAD>\n<TITLE>");
    write_text(out, settings.faq_title ? std::string_view(*settings.faq_title) : DEFAULT_TITLE);
    write_text(out, "</TITLE>\n</HEAD>\n\n<BODY>\n");
}

void write_page_end(Writer& out) {
    write_text(out, "</BODY>\n</HTML>\n");
}

// Threads of other programs ready to run at this moment (Linux's /proc/loadavg counts them,
// this one's among them); 0 where that is not known.
std::size_t others_running() {
    std::ifstream loadavg("/proc/loadavg");
    std::string averages[3];
    std::size_t running = 0;
    if (loadavg >> averages[0] >> averages[1] >> averages[2] >> running && running > 0) {
        return running - 1;
    }
    return 0;
}

}  // namespace

BodyChunking chunking_for_this_machine(std::uint64_t faq_bytes) {
    BodyChunking chunking;
    if (faq_bytes < THREADS_FROM_BYTES) {
        return chunking;
    }
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
        auto count = static_cast<std::size_t>(CPU_COUNT(&cpus));
        // Processors that others keep busy are no help: there the threads only add work.
        std::size_t free = count - std::min(count, others_running() + 1);
        chunking.workers = std::min(free, MAX_BODY_WORKERS);
    }
    return chunking;
}

RunOutcome run_conversion(LineReader& config, LineReader& faq, Writer& out, const PageNames& names,
                          const BodyChunking& chunking, SectionStats& stats, Settings& settings,
                          TocTable& toc) {
    std::string line;
    std::string scratch;  // the inline rewrites' working space, reused line to line

    settings = Settings{};
    toc = TocTable{};
    read_config(config, line, settings);
    if (config.failed) {
        return RunOutcome::ConfigReadFailed;
    }

    // Before the page exists: find where the sections begin, and every subject.
    skip_header_blocks(faq, line, settings);
    if (settings.link_toc && settings.preamble == SectionMode::Include) {
        collect_toc(faq, line, settings, toc, chunking.crew);
        stats.subjects_collected = toc.entries.size();
    }

    write_page_head(out, names, settings);
    if (faq.failed || !rewind_reader(faq)) {
        return RunOutcome::FaqReadFailed;
    }
    write_header_blocks(faq, line, scratch, out, settings, stats);
    write_preamble_in_chunks(faq, line, scratch, out, settings, toc, chunking, stats);
    BodyEnd body_end =
        write_digest_body_in_chunks(faq, line, scratch, out, settings, toc, chunking, stats);
    write_trailer(out, settings, body_end);
    write_page_end(out);

    if (faq.failed) {
        return RunOutcome::FaqReadFailed;
    }
    if (!flush_writer(out)) {
        return RunOutcome::WriteFailed;
    }
    return RunOutcome::Done;
}

RunOutcome convert_in_memory(std::string_view config_text, std::string_view faq_text,
                             const PageNames& names, std::string& page, SectionStats& stats,
                             Settings& settings, const BodyChunking& chunking) {
    LineReader config;
    open_memory_reader(config, config_text);
    LineReader faq;
    open_memory_reader(faq, faq_text);
    Writer out;
    open_string_writer(out, page);
    TocTable toc;
    Crew crew;
    BodyChunking with_crew = chunking;
    if (with_crew.crew == nullptr) {
        start_crew(crew, chunking.workers);
        with_crew.crew = &crew;
    }
    return run_conversion(config, faq, out, names, with_crew, stats, settings, toc);
}

}  // namespace digweave
