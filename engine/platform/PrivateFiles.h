#pragma once
// Files that hold the user's private data (preferences, device identifier, settings): folders
// made with mode 0700, files written atomically with mode 0600.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace ts {

// Creates the folder and any missing parents with mode 0700. An existing folder is left as it is.
Status EnsurePrivateFolder(const std::filesystem::path& folder);

// Replaces `file` with `contents` so that a reader sees either the old or the new file, never a
// mix, even after a crash: the bytes go to a temporary file beside it (mode 0600), which is
// flushed to disk and renamed over the target; then the folder entry is flushed too.
Status WriteFileAtomically(const std::filesystem::path& file, std::string_view contents);

// The whole file; a missing file is a failure whose message names the path.
Result<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace ts
