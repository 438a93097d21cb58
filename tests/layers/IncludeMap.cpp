/*
 * Turns the Markdown tables of the include map into rules and tests the sources' include lines
 * against them. Parse cuts out the section, splits it into tables and cells, and refuses a map
 * whose names do not resolve, so CheckIncludes can rely on the folders and libraries it looks up.
 * ReadSources supplies the files with paths relative to the root, and FolderOf reduces both those
 * paths and the quoted include names to the folder names used as keys of the rules. The text
 * helpers pass views along, so the text they were given must stay alive while they are in use.
 */
#include "IncludeMap.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace ts::layers {
namespace {

namespace fs = std::filesystem;

// 4 * 1048576 = 4194304 bytes. ReadSources compares with >, so a file of exactly this size is
// still read.
constexpr std::uintmax_t kMaxSourceBytes = 4u << 20;

// Dropping '\r' matters because Lines splits at '\n' alone: with CRLF text a table row would
// otherwise not end in '|'.
std::string_view Trim(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Empty lines are kept, so index + 1 is the line number that CheckIncludes prints. A final '\n'
// adds no line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The cells of a table row "| a | b |", trimmed; empty when the line is not a row.
std::vector<std::string_view> Cells(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '|' || line.back() != '|') return {};
    std::vector<std::string_view> cells;
    // With the outer bars gone, the rest splits at the inner ones and empty cells count: "| `game`
    // | | |" gives "`game`", "" and "". Parse needs those empty cells to tell a folder that may
    // include nothing from a row with too few cells.
    line = line.substr(1, line.size() - 2);
    size_t start = 0;
    while (true) {
        const size_t bar = line.find('|', start);
        cells.push_back(Trim(line.substr(start, bar == std::string_view::npos ? bar : bar - start)));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return cells;
}

// The `names` written in backticks in a cell.
std::vector<std::string> Names(std::string_view cell) {
    std::vector<std::string> names;
    size_t open = cell.find('`');
    while (open != std::string_view::npos) {
        const size_t close = cell.find('`', open + 1);
        // A backtick without a partner ends the scan; the names found before it are kept. Text
        // outside backticks is ignored, so a cell may hold commas or remarks.
        if (close == std::string_view::npos) break;
        names.emplace_back(cell.substr(open + 1, close - open - 1));
        open = cell.find('`', close + 1);
    }
    return names;
}

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A table of the section: its header row and its data rows.
struct Table {
    std::vector<std::string_view> header;
    std::vector<std::vector<std::string_view>> rows;
};

// A table starts where a row is followed by a second row containing "---". Other lines, prose
// included, are passed over.
std::vector<Table> Tables(const std::vector<std::string_view>& lines) {
    std::vector<Table> tables;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        std::vector<std::string_view> header = Cells(lines[i]);
        if (header.empty() || Cells(lines[i + 1]).empty() ||
            Trim(lines[i + 1]).find("---") == std::string::npos)
            continue;
        Table table{std::move(header), {}};
        // Advances the outer index too, so data rows are not tried again as headers. It stops on a
        // line that is no row, and the outer ++i skips just that line, which could not have
        // started a table.
        for (i += 2; i < lines.size(); ++i) {
            std::vector<std::string_view> row = Cells(lines[i]);
            if (row.empty()) break;
            table.rows.push_back(std::move(row));
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

// Giving std::equal both ends makes it compare the lengths as well, so a table with an extra
// column does not match.
bool IsHeader(const Table& table, std::initializer_list<std::string_view> names) {
    return std::equal(table.header.begin(), table.header.end(), names.begin(), names.end());
}

// The include target of a line ("#include <x>" or "#include "x""), with its opening quote or
// bracket; empty when the line is no include.
std::string_view IncludeTarget(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '#') return {};
    // Spaces may stand before and after the '#', so "  #  include <x>" is trimmed once per step
    // and still recognised.
    line = Trim(line.substr(1));
    if (!line.starts_with("include")) return {};
    line = Trim(line.substr(7));
    if (line.empty() || (line.front() != '"' && line.front() != '<')) return {};
    const char close = line.front() == '"' ? '"' : '>';
    const size_t end = line.find(close, 1);
    if (end == std::string_view::npos) return {};
    // The closing mark and what follows it are cut off: #include "a/b.h" // x gives "a/b.h with
    // the opening quote in front. CheckIncludes tells the two forms apart by that first character,
    // then drops it.
    return line.substr(0, end);
}

// Libraries are tried in the order of their table rows and the first match wins, so a broad glob
// placed above a narrower one takes its headers.
const IncludeMap::Library* LibraryOf(const IncludeMap& map, std::string_view header) {
    // fnmatch needs a terminated C string, while the view ends in the middle of a source line.
    const std::string name(header);
    for (const IncludeMap::Library& library : map.libraries)
        for (const std::string& glob : library.headers)
            if (::fnmatch(glob.c_str(), name.c_str(), 0) == 0) return &library;
    return nullptr;
}

bool MayIncludeFolder(const IncludeMap::Rule& rule, std::string_view to) {
    for (const std::string& allowed : rule.folders) {
        if (allowed == "*" || allowed == to) return true;
        // The wildcard covers files directly in engine/ too, whose folder is plain "engine". The
        // "engine/" prefix keeps out a folder such as "engineering".
        if (allowed == "engine/*" && (to == "engine" || to.starts_with("engine/"))) return true;
    }
    return false;
}

}  // namespace

Result<IncludeMap> IncludeMap::Parse(std::string_view markdown) {
    // These lines, the section and its tables are views into the Markdown text. What goes into the
    // map is copied into strings, so the map can outlive that text.
    const std::vector<std::string_view> all = Lines(markdown);
    auto heading = std::find_if(all.begin(), all.end(),
                                [](std::string_view line) { return Trim(line) == "## Include map"; });
    if (heading == all.end()) return Fail("no \"## Include map\" section");
    // The space after "##" matters: a deeper heading such as "### Notes" stays inside the section.
    // Without a later heading the section runs to the end of the document.
    auto end =
        std::find_if(heading + 1, all.end(), [](std::string_view line) { return line.starts_with("## "); });
    const std::vector<std::string_view> section(heading + 1, end);

    IncludeMap map;
    bool haveRules = false, haveLibraries = false;
    for (const Table& table : Tables(section)) {
        if (IsHeader(table, {"folder", "may include", "libraries"})) {
            haveRules = true;
            for (const auto& row : table.rows) {
                const std::vector<std::string> folder = Names(row[0]);
                if (row.size() != 3 || folder.size() != 1)
                    return Fail("include map: a folder row needs one `folder` and three cells");
                // emplace leaves an existing entry alone and returns false, which turns a repeated
                // folder into an error instead of silently ignoring its second row.
                if (!map.rules.emplace(folder[0], Rule{Names(row[1]), Names(row[2])}).second)
                    return Fail("include map: folder `" + folder[0] + "` is listed twice");
            }
        } else if (IsHeader(table, {"library", "headers"})) {
            haveLibraries = true;
            for (const auto& row : table.rows) {
                const std::vector<std::string> name = Names(row[0]);
                // The cell count is tested first, so that row[1] is read only when it exists.
                if (row.size() != 2 || name.size() != 1 || Names(row[1]).empty())
                    return Fail("include map: a library row needs one `name` and header globs");
                map.libraries.push_back(Library{name[0], Names(row[1])});
            }
        } else if (IsHeader(table, {"from", "to", "until"})) {
            for (const auto& row : table.rows) {
                const std::vector<std::string> from = Names(row[0]), to = Names(row[1]);
                if (row.size() != 3 || from.size() != 1 || to.size() != 1)
                    return Fail("include map: an exception row needs one `from` and one `to`");
                map.exceptions.push_back(Exception{from[0], to[0], std::string(row[2])});
            }
        }
    }
    if (!haveRules) return Fail("include map: no | folder | may include | libraries | table");
    if (!haveLibraries) return Fail("include map: no | library | headers | table");

    // Names are resolved after all the tables have been read, so a row may refer to a folder or
    // library listed further down.
    auto knownLibrary = [&](std::string_view name) {
        return name == "*" || std::any_of(map.libraries.begin(), map.libraries.end(),
                                          [&](const Library& l) { return l.name == name; });
    };
    for (const auto& [folder, rule] : map.rules) {
        for (const std::string& to : rule.folders)
            if (to != "*" && to != "engine/*" && !map.rules.contains(to))
                return Fail("include map: `" + folder + "` may include `" + to + "`, which has no row");
        for (const std::string& library : rule.libraries)
            if (!knownLibrary(library))
                return Fail("include map: `" + folder + "` names library `" + library +
                            "`, which has no row");
    }
    for (const Exception& e : map.exceptions)
        if (!map.rules.contains(e.from) || !map.rules.contains(e.to))
            return Fail("include map: exception `" + e.from + "` -> `" + e.to + "` names an unknown folder");
    return map;
}

// For "engine/render/Gpu.h" the slashes are at 6 and 13, and the first 13 characters give
// "engine/render". "engine/Log.h" has no second slash and gives "engine"; a path with no slash
// gives an empty name.
std::string FolderOf(std::string_view path) {
    const size_t first = path.find('/');
    if (first == std::string_view::npos) return "";
    const std::string_view top = path.substr(0, first);
    if (top != "engine") return std::string(top);
    const size_t second = path.find('/', first + 1);
    return std::string(second == std::string_view::npos ? top : path.substr(0, second));
}

std::vector<std::string> CheckIncludes(const IncludeMap& map, const std::vector<SourceFile>& files) {
    std::vector<std::string> problems;
    std::set<std::string> unknownFolders;
    std::set<std::pair<std::string, std::string>> exceptionsUsed;

    for (const SourceFile& file : files) {
        const std::string from = FolderOf(file.path);
        auto rule = map.rules.find(from);
        if (rule == map.rules.end()) {
            // insert succeeds once per folder, so a new folder with many files gives one problem,
            // named after its first file. The includes of such files are not checked, as there is
            // no rule to hold them against.
            if (unknownFolders.insert(from).second)
                problems.push_back(file.path + ": folder `" + from + "` is not in the include map");
            continue;
        }
        const std::vector<std::string_view> lines = Lines(file.text);
        for (size_t n = 0; n < lines.size(); ++n) {
            const std::string_view target = IncludeTarget(lines[n]);
            if (target.empty()) continue;
            const std::string where = file.path + ":" + std::to_string(n + 1) + ": ";
            const std::string_view name = target.substr(1);
            if (target.front() == '<') {
                const IncludeMap::Library* library = LibraryOf(map, name);
                // A header that matches no library glob leaves this null and is accepted as a
                // standard or system header.
                if (library && !Contains(rule->second.libraries, library->name) &&
                    !Contains(rule->second.libraries, "*"))
                    problems.push_back(where + "`" + from + "` may not include <" + std::string(name) +
                                       "> (library `" + library->name + "`)");
                continue;
            }
            if (name.find('/') == std::string_view::npos) continue;  // a file of the same folder
            if (name.starts_with("./") || name.starts_with("../")) {
                problems.push_back(where + "include \"" + std::string(name) +
                                   "\" by its repository path instead");
                continue;
            }
            const std::string to = FolderOf(name);
            // The rule is asked before the exceptions. An edge that the rule already allows
            // therefore never marks its exception as used, and the exception is reported below as
            // no longer needed.
            if (to == from || MayIncludeFolder(rule->second, to)) continue;
            if (!map.rules.contains(to)) {
                problems.push_back(where + "\"" + std::string(name) + "\" is in folder `" + to +
                                   "`, which is not in the include map");
                continue;
            }
            const bool excepted = std::any_of(map.exceptions.begin(), map.exceptions.end(),
                                              [&](const auto& e) { return e.from == from && e.to == to; });
            if (excepted) {
                exceptionsUsed.emplace(from, to);
                continue;
            }
            problems.push_back(where + "`" + from + "` may not include \"" + std::string(name) +
                               "\" (folder `" + to + "`)");
        }
    }
    // Needs the whole file list: checking only part of the sources would report exceptions whose
    // files were left out.
    for (const IncludeMap::Exception& e : map.exceptions)
        if (!exceptionsUsed.contains({e.from, e.to}))
            problems.push_back("exception `" + e.from + "` -> `" + e.to +
                               "` is no longer needed: delete it from the include map");
    return problems;
}

Result<std::vector<SourceFile>> ReadSources(const fs::path& root) {
    static const std::set<std::string, std::less<>> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".inc"};
    std::vector<SourceFile> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, ec), end;
    if (ec) return Fail("cannot list " + root.string() + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) return Fail("cannot list " + root.string() + ": " + ec.message());
        const fs::path& path = it->path();
        if (it->is_directory(ec)) {
            // The iterator would enter this folder on its next increment, so recursion must be
            // switched off now. The root itself is not tested, so a checkout inside a hidden
            // folder still works.
            if (path.filename().string().starts_with(".") || fs::exists(path / "CMakeCache.txt", ec))
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec) || !kExtensions.contains(path.extension().string())) continue;
        const std::string relative = path.lexically_relative(root).generic_string();
        if (it->file_size(ec) > kMaxSourceBytes) return Fail(relative + ": larger than 4 MiB");
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Tests the input stream, not the string stream: inserting an empty file's buffer sets the
        // fail bit of the latter, though an empty source is fine.
        if (!in) return Fail("cannot read " + relative);
        files.push_back(SourceFile{relative, std::move(text).str()});
    }
    // Directory order is unspecified; sorting by path keeps the order of the reported problems
    // stable.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return files;
}

}  // namespace ts::layers
