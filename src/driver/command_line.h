// The command line: argument count, banner, usage text and the derived output name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace digweave {

constexpr std::string_view VERSION_TEXT = "1.00 [072094b]";
constexpr std::string_view DEFAULT_CONFIG_NAME = "digweave.cfg";

enum class CommandAction { Convert, Usage };

struct CommandLine {
    CommandAction action = CommandAction::Usage;
    std::string faq_name;
    std::string config_name;  // empty when the default is used
    bool config_given = false;
};

CommandLine parse_command_line(const std::vector<std::string_view>& arguments);

std::string usage_text();
std::string banner_text();

// The FAQ name with everything from its first "." (directory parts included) replaced by
// ".HTML", or with ".HTML" appended when it holds no ".".
std::string derive_output_name(std::string_view faq_name);

}  // namespace digweave
