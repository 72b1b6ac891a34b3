#pragma once

#include "tests/framework/CommaPunct.h"

#include <gtest/gtest.h>

// Runs a test with the global C++ locale writing a decimal comma, and the C
// library's locale too where the system has such a locale.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
        cLocaleHasComma = setDecimalCommaCLocale() != nullptr;
    }

    void TearDown() override
    {
        std::locale::global(previous);
        std::setlocale(LC_ALL, "C");
    }

    std::locale previous;
    bool cLocaleHasComma = false;
};
