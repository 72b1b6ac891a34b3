/*
 * Runs the tool on the command-line arguments and exits with its status.
 */
#include "tools/AtomicFile.h"
#include "tools/Commands.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    removeTemporaryFilesOnInterrupt();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status = runTool(arguments, std::cout, std::cerr);
    // Flushing first makes a write error still hidden in the buffer show below.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "borvane5: cannot write to standard output\n";
        return status == 0 ? 1 : status;
    }
    return status;
}
