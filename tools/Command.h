#pragma once
// The subcommands of tilestack-tool. Each lives in its own tools/<Name>Command.cpp and registers
// itself with TILESTACK_TOOL_COMMAND; main() dispatches on the first argument.
//
// A command writes its result to standard output and returns the process exit code:
// 0 on success, 2 (with a message on standard error) for bad arguments or bad input.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ts::tool {

using Args = std::vector<std::string>;
using CommandFn = std::function<int(const Args& args)>;

struct Command {
    std::string name;
    std::string usage;  // one line: arguments and what it prints
    CommandFn run;
};

std::vector<Command>& Commands();

struct Registrar {
    Registrar(std::string name, std::string usage, CommandFn run) {
        Commands().push_back({std::move(name), std::move(usage), std::move(run)});
    }
};

// Prints "tilestack-tool <command>: <message>" to standard error and returns 2.
int BadInput(std::string_view command, std::string_view message);

}  // namespace ts::tool

#define TILESTACK_TOOL_CONCAT2(a, b) a##b
#define TILESTACK_TOOL_CONCAT(a, b) TILESTACK_TOOL_CONCAT2(a, b)
#define TILESTACK_TOOL_COMMAND(name, usage, fn) \
    static ::ts::tool::Registrar TILESTACK_TOOL_CONCAT(tool_command_, __LINE__)(name, usage, fn)
