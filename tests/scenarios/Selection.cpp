/*
 * Collects the shared arguments one call at a time, then tests a scenario's name and tag bits
 * against what was collected.
 */
#include "tests/scenarios/Selection.h"

bool Selection::read(int argc, char** argv, int& i, bool (*parseTag)(const std::string& text, unsigned& tag))
{
    const std::string arg = argv[i];
    unsigned tag = 0;
    if (arg == "--quick")
        quick = true;
    else if (arg == "--list")
        list = true;
    else if ((arg == "--tag" || arg == "--skip") && i + 1 < argc && parseTag(argv[i + 1], tag)) {
        (arg == "--tag" ? wanted : skipped) |= tag;
        ++i;
    } else if (arg == "--only" && i + 1 < argc)
        only.push_back(argv[++i]);
    else
        return false;
    return true;
}

bool Selection::selects(const std::string& name, unsigned tags) const
{
    // A skipped tag outweighs a wanted one: with wanted 1 and skipped 2, tags 3 are refused.
    if ((wanted && !(tags & wanted)) || (tags & skipped))
        return false;
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
}
