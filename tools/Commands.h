#pragma once

#include <ostream>
#include <string>
#include <vector>

// The whole tool behind main(): runs the command named by the first
// argument (without the program name) and returns the exit status: 0 on
// success, 1 when the work failed, 2 for a command line that cannot be
// obeyed. Results go to out, messages to err; nothing escapes as an
// exception.
int runTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The help text of a command ("" for the tool's overview); empty when there
// is no such command.
std::string helpText(const std::string& command);
