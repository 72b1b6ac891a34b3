// A decimal comma, in the C++ locale and in the C library's, for the tests
// that prove our texts ignore the process's locale.
#pragma once

#include <clocale>
#include <locale>
#include <string>

// A decimal comma and grouping of every three digits with a point, as many
// European locales do.
class CommaPunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Sets the C library's locale to one that writes a decimal comma, under the
// names Linux and Windows give them; the name found, or null (the locale
// left as it was) where the system has none.
inline const char* setDecimalCommaCLocale()
{
    const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR",
                                 "German_Germany.1252"};
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* name : names)
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',')
            return name;
    std::setlocale(LC_ALL, previous.c_str());
    return nullptr;
}
