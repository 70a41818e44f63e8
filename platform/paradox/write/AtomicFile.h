// AtomicFile: writes a whole file under its final name only once it is complete.
// The bytes go to a temporary file beside the target, are flushed, and the temporary file is
// renamed over the target, so a reader never sees a half-written table, memo or index file.
// Usage: writeFileAtomically("/data/MATERIAL.DB", bytes);
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace qel::paradox {

// Replaces `file` with `bytes`. Throws ParadoxError (Io) naming the file; on failure the
// temporary file is removed and an existing file under the final name is left as it was.
void writeFileAtomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

} // namespace qel::paradox
