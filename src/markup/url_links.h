// URL links: every scheme://rest becomes a link.
#pragma once

#include <string_view>

#include "markup/links.h"

namespace digweave {

// Appends the URL links of `line` to `links`, left to right, around its `mail_links`: a URL
// ends where a mail link begins, and its scheme reaches back no further than the end of the
// link before it.
void find_url_links(std::string_view line, const Links& mail_links, Links& links);

}  // namespace digweave
