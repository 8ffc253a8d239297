// Mail address links: user@host.domain becomes a "mailto:" link.
#pragma once

#include <string>

namespace digweave {

// Rewrites `line` in place; `scratch` is a buffer the caller reuses from line to line.
void link_mail_addresses(std::string& line, std::string& scratch);

}  // namespace digweave
