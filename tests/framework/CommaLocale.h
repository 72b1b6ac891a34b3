#pragma once

#include <gtest/gtest.h>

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

// Runs a test with the global C++ locale writing a decimal comma, and the C
// library's locale too where the system has such a locale.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
        const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
        for (const char* name : names) {
            if (std::setlocale(LC_ALL, name)) {
                cLocaleHasComma = true;
                break;
            }
        }
    }

    void TearDown() override
    {
        std::locale::global(previous);
        std::setlocale(LC_ALL, "C");
    }

    std::locale previous;
    bool cLocaleHasComma = false;
};
