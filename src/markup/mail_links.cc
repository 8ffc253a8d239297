#include "markup/mail_links.h"

namespace digweave {

void link_mail_addresses(std::string&, std::string&) {}

}  // namespace digweave
