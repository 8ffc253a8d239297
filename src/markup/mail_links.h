// Mail address links: user@host.domain becomes a "mailto:" link.
#pragma once

#include <string>

#include "markup/line_origin.h"

namespace digweave {

// Rewrites `line` in place; `scratch` is a buffer the caller reuses from line to line. A
// followed `origin` is rewritten with it.
void link_mail_addresses(std::string& line, std::string& scratch, LineOrigin* origin = nullptr);

}  // namespace digweave
