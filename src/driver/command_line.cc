/*
 * Sorts the arguments into a CommandLine and builds the usage text, the banner and the output
 * name, without printing or opening anything.
 */
#include "driver/command_line.h"

namespace digweave {

CommandLine parse_command_line(const std::vector<std::string_view>& arguments) {
    CommandLine command;
    // One or two arguments convert; none, or more than two, ask for the usage text.
    if (arguments.empty() || arguments.size() > 2) {
        command.action = CommandAction::Usage;
        return command;
    }
    command.action = CommandAction::Convert;
    command.faq_name = std::string(arguments[0]);
    if (arguments.size() == 2) {
        command.config_name = std::string(arguments[1]);
        // Tells a name that was given, even an empty one, from an absent one; the default name is
        // not filled in here.
        command.config_given = true;
    }
    return command;
}

std::string usage_text() {
    std::string text;
    text += "\nDIGWEAVE convertor\n";
    text += "Version ";
    text += VERSION_TEXT;
    text += "\n";
    text += "\nUsage: digweave <faqname> <cfgname>\n\n";
    text += "<faqname> is the name of the FAQ file to read from.\n";
    text += "<cfgname> is the name of the configuration file to use.\n";
    text += "The FAQ file is expected to conform to minimal digest format\n\n";
    text += "or standard digest format (RFC 1153). Output file will have\n";
    text += "the same name but with an .HTML extension.\n\n";
    return text;
}

std::string banner_text() {
    std::string text = "\nDIGWEAVE convertor version ";
    text += VERSION_TEXT;
    text += "\n\n";
    return text;
}

// "my.faq.txt" gives "my.HTML". Without a "." find returns npos, and substr then takes the whole
// name.
std::string derive_output_name(std::string_view faq_name) {
    std::string name(faq_name.substr(0, faq_name.find('.')));
    name += ".HTML";
    return name;
}

}  // namespace digweave
