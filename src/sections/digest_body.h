// The digest body: every line after the blocks that the earlier passes took.
#pragma once

#include <string>

#include "config/settings.h"
#include "driver/line_input.h"
#include "driver/writer.h"

namespace digweave {

// For now every body line is copied as an ordinary line, inside the body_html lines.
void write_digest_body(LineReader& faq, std::string& line, Writer& out, const Settings& settings);

}  // namespace digweave
