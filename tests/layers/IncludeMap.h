#pragma once
// IncludeMap: which folder of the project may include which, read from the "Include map" section
// of docs/ARCHITECTURE.md, and the check of every `#include` of the sources against it.
//
// The section holds three tables, found by their header rows:
//   | folder | may include | libraries |   one row per folder; cells list `names` in backticks
//   | library | headers |                 a library's name and the globs of its headers
//   | from | to | until |                 known exceptions: an edge allowed until the debt is paid
//
// A file belongs to its top folder (`game`, `tests`), or below engine/ to its engine folder
// (`engine/render`; files directly in engine/ belong to `engine`). A quoted include with a slash
// names a project file and so a folder; one without a slash is a file of the same folder. An
// angle include matching a library's glob needs that library; any other angle include is a
// standard or system header. `*` in "may include" allows every folder, `engine/*` every folder of
// the engine, `*` in "libraries" every library.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace ts::layers {

struct IncludeMap {
    struct Rule {
        std::vector<std::string> folders;
        std::vector<std::string> libraries;
    };
    struct Library {
        std::string name;
        std::vector<std::string> headers;
    };
    struct Exception {
        std::string from;
        std::string to;
        std::string until;
    };

    std::map<std::string, Rule, std::less<>> rules;
    std::vector<Library> libraries;
    std::vector<Exception> exceptions;

    // The map in a Markdown text (the whole document; only the "## Include map" section is read).
    static Result<IncludeMap> Parse(std::string_view markdown);
};

struct SourceFile {
    std::string path;  // relative to the repository root, with '/'
    std::string text;
};

// The folder a repository path belongs to ("engine/render", "game", "tests").
std::string FolderOf(std::string_view path);

// Every problem, one line each ("path:line: ..."): includes the map does not allow, files in or
// includes of folders it does not list, libraries it does not name, and exceptions no file needs
// any more. Empty when the sources follow the map.
std::vector<std::string> CheckIncludes(const IncludeMap& map, const std::vector<SourceFile>& files);

// The C and C++ sources under `root` (".h", ".hpp", ".cpp", ".cc", ".inc"), skipping hidden
// folders and build trees (folders holding a CMakeCache.txt). A file over 4 MiB is refused.
Result<std::vector<SourceFile>> ReadSources(const std::filesystem::path& root);

}  // namespace ts::layers
