#include "markup/bullet.h"

namespace digweave {

void substitute_bullet(std::string&, std::string_view, std::string_view) {}

}  // namespace digweave
