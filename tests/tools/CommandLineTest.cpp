/*
 * Tests the splitting of arguments into options and positionals against a small table of
 * definitions, first with input that must be accepted, then with input that must raise UsageError
 * with an exact message.
 */
#include "tools/CommandLine.h"

#include "tools/ToolError.h"

#include <gtest/gtest.h>

namespace {
// Each entry holds the long name, the short letter or 0, whether it takes a value and whether it
// may be repeated.
const std::vector<OptionDefinition> definitions = {
    {"set", 0, true, true}, {"tail", 0, true, false}, {"quiet", 'q', false, false}};
}

TEST(CommandLine, ReadsOptionsInEitherSpellingAmongPositionals)
{
    const CommandLine line({"in.wav", "--set", "A:Q=2", "-q", "--set=B:Q=3", "--tail=1.5", "out.wav", "--", "--set",
                            "-"},
                           definitions);
    // After the bare -- the words --set and - are positionals, though the first names an option.
    EXPECT_EQ(line.getPositionals(), (std::vector<std::string>{"in.wav", "out.wav", "--set", "-"}));
    EXPECT_EQ(line.values("set"), (std::vector<std::string>{"A:Q=2", "B:Q=3"}));
    EXPECT_EQ(line.value("tail"), "1.5");
    EXPECT_TRUE(line.has("quiet"));
    EXPECT_EQ(line.value("missing", "fallback"), "fallback");
}

TEST(CommandLine, RefusesWhatItCannotObey)
{
    // An unknown option is named without its value: --frob=1 is reported as --frob.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--frob=1"}, "unknown option '--frob'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--tail"}, "option --tail needs a value"},
        {{"--tail", "1", "--tail", "2"}, "option --tail given more than once"},
        {{"--quiet=yes"}, "option --quiet takes no value"},
    };
    for (const auto& [args, message] : cases) {
        try {
            CommandLine line(args, definitions);
            ADD_FAILURE() << message << ": accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}
