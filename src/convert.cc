#include "convert.h"

#include "config/config_reader.h"
#include "faq/sections.h"
#include "faq/subjects.h"

namespace digweave {

RunOutcome run_conversion(LineReader& config, LineReader& faq, Writer& out, const PageNames& names,
                          RunNotes& notes, Settings& settings) {
    SectionStats& stats = notes.stats;
    std::string line;

    settings = Settings{};
    read_config(config, line, settings, notes.config);
    if (config.failed) {
        return RunOutcome::ConfigReadFailed;
    }
    // Each file of the FAQ begins a posting of its own.
    if (file_count(faq) > 1) {
        settings.joined_postings = true;
    }

    // Before the page exists: every subject, so that the preamble can link to them.
    Subjects subjects;
    // Contents messages of the body are looked up whatever the preamble's mode.
    if (settings.link_toc &&
        (settings.preamble == SectionMode::Include || settings.toc_loose_match)) {
        collect_toc(faq, settings, subjects);
        stats.subjects_collected = subjects.toc.entries.size();
        stats.loose = subjects.loose_notes;
        if (faq.failed || !rewind_reader(faq)) {
            return RunOutcome::FaqReadFailed;
        }
    }

    write_page_head(out, names, settings);
    // Whether the FAQ's bytes of 128 and above are UTF-8, for a page that does not say.
    if (stats.byte_counts && !declares_charset(settings)) {
        faq.high_bytes = &stats.high_bytes;
    }
    out.escape_text = settings.escape_text;
    out.count_markup = stats.byte_counts;
    write_sections(faq, out, settings, subjects, stats);
    end_byte_scan(faq);
    out.escape_text = false;
    write_page_end(out);

    if (faq.failed) {
        return RunOutcome::FaqReadFailed;
    }
    if (!flush_writer(out)) {
        return RunOutcome::WriteFailed;
    }
    return RunOutcome::Done;
}

namespace {

RunOutcome convert_reader(std::string_view config_text, LineReader& faq, const PageNames& names,
                          std::string& page, SectionStats& stats, Settings& settings) {
    LineReader config;
    open_memory_reader(config, config_text);
    Writer out;
    open_string_writer(out, page);
    RunNotes notes;
    notes.stats = stats;  // as the caller asked: with byte counts or without
    RunOutcome outcome = run_conversion(config, faq, out, names, notes, settings);
    stats = notes.stats;
    return outcome;
}

}  // namespace

RunOutcome convert_in_memory(std::string_view config_text, std::string_view faq_text,
                             const PageNames& names, std::string& page, SectionStats& stats,
                             Settings& settings, std::size_t read_bytes) {
    LineReader faq;
    open_memory_reader(faq, faq_text, read_bytes);
    return convert_reader(config_text, faq, names, page, stats, settings);
}

RunOutcome convert_files_in_memory(std::string_view config_text,
                                   const std::vector<std::string_view>& faq_texts,
                                   const PageNames& names, std::string& page, SectionStats& stats,
                                   Settings& settings, std::size_t read_bytes) {
    LineReader faq;
    open_memory_reader_files(faq, faq_texts, read_bytes);
    return convert_reader(config_text, faq, names, page, stats, settings);
}

}  // namespace digweave
