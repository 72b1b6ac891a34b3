/*
 * Sorts arguments into positionals and options, checking each option against the given definitions
 * and throwing UsageError on misuse. The constructor does all the parsing and stores values under
 * the option's long name, whichever form was typed. value() and values() then only look up that
 * result.
 */
#include "tools/CommandLine.h"

#include "tools/ToolError.h"

namespace {

const OptionDefinition* findLong(const std::vector<OptionDefinition>& definitions, const std::string& name)
{
    for (const OptionDefinition& definition : definitions)
        if (name == definition.name)
            return &definition;
    return nullptr;
}

const OptionDefinition* findShort(const std::vector<OptionDefinition>& definitions, char name)
{
    // A shortName of 0 means the option has no short form.
    for (const OptionDefinition& definition : definitions)
        if (definition.shortName != 0 && definition.shortName == name)
            return &definition;
    return nullptr;
}

} // namespace

CommandLine::CommandLine(const std::vector<std::string>& arguments, const std::vector<OptionDefinition>& definitions)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // A lone "-" is too short to be an option and counts as positional, as does everything
        // after "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        const OptionDefinition* definition = nullptr;
        std::string inlineValue;
        bool hasInlineValue = false;
        if (arg[1] == '-') {
            const std::size_t equals = arg.find('=');
            // Splits at the first equals sign: "--out=a=b" gives the name "out" and the value
            // "a=b".
            const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            if (equals != std::string::npos) {
                inlineValue = arg.substr(equals + 1);
                hasInlineValue = true;
            }
            definition = findLong(definitions, name);
        } else if (arg.size() == 2) {
            // Short options stand alone: "-ofile" or "-o=file" finds no definition and is rejected
            // below.
            definition = findShort(definitions, arg[1]);
        }
        if (!definition)
            throw UsageError("unknown option " + quote(arg.substr(0, arg.find('='))));

        const std::string display = std::string("--") + definition->name;
        // Must come before the lookup by operator[], which creates the entry.
        if (!definition->repeatable && options.count(definition->name))
            throw UsageError("option " + display + " given more than once");
        std::vector<std::string>& slot = options[definition->name];
        if (!definition->takesValue) {
            if (hasInlineValue)
                throw UsageError("option " + display + " takes no value");
            // A flag is stored as one empty string per occurrence, so the size of values() tells
            // how often it was given.
            slot.emplace_back();
            continue;
        }
        if (hasInlineValue) {
            slot.push_back(inlineValue);
        } else {
            if (i + 1 >= arguments.size())
                throw UsageError("option " + display + " needs a value");
            // Takes the next argument as it is, even one that starts with a dash, and skips it in
            // the loop.
            slot.push_back(arguments[++i]);
        }
    }
}

std::string CommandLine::value(const std::string& name, const std::string& fallback) const
{
    const auto it = options.find(name);
    // The last occurrence wins. The fallback is for absent options only: "--out=" yields an empty
    // string.
    return it == options.end() || it->second.empty() ? fallback : it->second.back();
}

std::vector<std::string> CommandLine::values(const std::string& name) const
{
    const auto it = options.find(name);
    return it == options.end() ? std::vector<std::string>() : it->second;
}
