#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tallowick {

// Writes `bytes` as the whole content of the file at `path`, or leaves the
// file as it was: the bytes go to a new temporary file in the same folder,
// which is flushed to the disk and then put in the file's place in one step
// (rename; on Windows MoveFileExW with MOVEFILE_REPLACE_EXISTING and
// MOVEFILE_WRITE_THROUGH). A crash, a full disk or a failed write midway
// leaves the previous file whole and removes the temporary one. A file that
// is replaced keeps its permissions (on Linux).
//
// Gives the reason in the system's words when it fails ("No space left on
// device"), and an empty text when the file was written.
[[nodiscard]] std::string WriteFileAtomically(const std::filesystem::path& path,
                                              std::string_view bytes);

} // namespace tallowick
