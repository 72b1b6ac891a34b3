#pragma once

#include <map>
#include <string>
#include <vector>

// Options of one command: "--name VALUE", "--name=VALUE" or "--name"; a
// short alias ("-q") where one is given. "--" ends the options.
struct OptionDefinition
{
    const char* name;
    char shortName;
    bool takesValue;
    bool repeatable;
};

class CommandLine
{
public:
    // Throws UsageError for unknown options, a missing value, a value given
    // to a flag, or a repeated option that may be given once only.
    CommandLine(const std::vector<std::string>& arguments, const std::vector<OptionDefinition>& definitions);

    const std::vector<std::string>& getPositionals() const { return positionals; }
    bool has(const std::string& name) const { return options.count(name) != 0; }
    // The option's value, or fallback when it was not given.
    std::string value(const std::string& name, const std::string& fallback = std::string()) const;
    // Every value of a repeatable option, in order.
    std::vector<std::string> values(const std::string& name) const;

private:
    std::vector<std::string> positionals;
    std::map<std::string, std::vector<std::string>> options;
};
