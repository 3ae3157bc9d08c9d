/*
 * Passes the arguments after the program name and the standard streams to RunLevelsTool.
 */
#include "tools/levels/levels_tool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return Oozeway::Tools::Levels::RunLevelsTool(args, {std::cout, std::cerr});
}
