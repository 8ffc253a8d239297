#include "markup/url_links.h"

namespace digweave {

void link_urls(std::string&, std::string&) {}

}  // namespace digweave
