#include "tools/CommandLine.h"

#include "tools/ToolError.h"

namespace {

const OptionSpec* findLong(const std::vector<OptionSpec>& specs, const std::string& name)
{
    for (const OptionSpec& spec : specs)
        if (name == spec.name)
            return &spec;
    return nullptr;
}

const OptionSpec* findShort(const std::vector<OptionSpec>& specs, char name)
{
    for (const OptionSpec& spec : specs)
        if (spec.shortName != 0 && spec.shortName == name)
            return &spec;
    return nullptr;
}

} // namespace

CommandLine::CommandLine(const std::vector<std::string>& arguments, const std::vector<OptionSpec>& specs)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        const OptionSpec* spec = nullptr;
        std::string inlineValue;
        bool hasInlineValue = false;
        if (arg[1] == '-') {
            const std::size_t equals = arg.find('=');
            const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            if (equals != std::string::npos) {
                inlineValue = arg.substr(equals + 1);
                hasInlineValue = true;
            }
            spec = findLong(specs, name);
        } else if (arg.size() == 2) {
            spec = findShort(specs, arg[1]);
        }
        if (!spec)
            throw UsageError("unknown option " + quote(arg.substr(0, arg.find('='))));

        const std::string display = std::string("--") + spec->name;
        if (!spec->repeatable && options.count(spec->name))
            throw UsageError("option " + display + " given more than once");
        std::vector<std::string>& slot = options[spec->name];
        if (!spec->takesValue) {
            if (hasInlineValue)
                throw UsageError("option " + display + " takes no value");
            slot.emplace_back();
            continue;
        }
        if (hasInlineValue) {
            slot.push_back(inlineValue);
        } else {
            if (i + 1 >= arguments.size())
                throw UsageError("option " + display + " needs a value");
            slot.push_back(arguments[++i]);
        }
    }
}

std::string CommandLine::value(const std::string& name, const std::string& fallback) const
{
    const auto it = options.find(name);
    return it == options.end() || it->second.empty() ? fallback : it->second.back();
}

std::vector<std::string> CommandLine::values(const std::string& name) const
{
    const auto it = options.find(name);
    return it == options.end() ? std::vector<std::string>() : it->second;
}
