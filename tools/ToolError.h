#pragma once

#include <stdexcept>
#include <string>

// A failure while doing the work (files, presets): exit status 1.
class ToolError : public std::runtime_error
{
public:
    explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

// A command line that cannot be obeyed as written: exit status 2.
class UsageError : public std::runtime_error
{
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// 'path' in quotes, as every message names a file.
inline std::string quote(const std::string& text)
{
    return "'" + text + "'";
}
