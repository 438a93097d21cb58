/*
 * Runs the subcommand named by the first argument: main looks it up in the shared list from
 * Commands(), hands it the remaining arguments and returns its result as the exit code.
 */
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "tools/Command.h"

namespace ts::tool {

// The list is created on first call, so code that runs before main can already use it.
std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

// Returns the exit code 2 so that callers can report and return in one statement.
int BadInput(std::string_view command, std::string_view message) {
    std::cerr << "tilestack-tool " << command << ": " << message << "\n";
    return 2;
}

}  // namespace ts::tool

namespace {

void PrintHelp() {
    // Sorts a copy, leaving the shared list in its own order.
    auto commands = ts::tool::Commands();
    std::sort(commands.begin(), commands.end(), [](auto& a, auto& b) { return a.name < b.name; });
    std::cout << "usage: tilestack-tool <command> [arguments]\n\ncommands:\n";
    for (const auto& command : commands) std::cout << "  " << command.name << " " << command.usage << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "help") {
        PrintHelp();
        // Help that was asked for is a success; a missing command is an error.
        return argc < 2 ? 2 : 0;
    }
    const std::string name = argv[1];
    for (const auto& command : ts::tool::Commands()) {
        if (command.name == name) return command.run(ts::tool::Args(argv + 2, argv + argc));
    }
    std::cerr << "tilestack-tool: unknown command '" << name << "' (see tilestack-tool --help)\n";
    return 2;
}
