#pragma once

#include <string>

// Told what a lenient reader of stored text did with what it could not take
// as written: a number clamped into range or read only in part, a value it
// could not read and replaced by the default, a field or parameter id it
// ignored, a parameter the text lacks. The readers behave the same with a
// sink as without one; the plug-in passes none, the command-line tool
// reports what it hears.
class TextDiagnostics {
public:
    enum class Severity {
        // Read as written, but perhaps not as meant (a gain factor that
        // looks like decibels).
        hint,
        // Something clamped, ignored or replaced by a default.
        warning,
        // The text as a whole cannot be what its writer meant: every
        // parameter would take its default.
        error,
    };

    virtual ~TextDiagnostics() = default;
    // One sentence, naming the parameter or the line concerned.
    virtual void report(Severity severity, const std::string& message) = 0;
};
