// `rollway --tidy FILE`: the level tidying run on a content file, written back in place only when all went well.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

// Prefabs and includes the file names are read from `contentDir`. Reports to `out`, refusals to `err`; returns the
// exit status (0 tidied or nothing to tidy, 1 refused, the file untouched).
int RunTidy(const std::filesystem::path& file, const std::filesystem::path& contentDir, std::ostream& out,
            std::ostream& err);
