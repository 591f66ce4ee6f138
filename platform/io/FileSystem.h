#pragma once
// File helpers of the platform. Every write that replaces a file goes through
// AtomicFile: the bytes go to a temporary file in the target's folder, which is
// flushed, synced and renamed over the target, and the folder is synced too. A
// crash or a failed write therefore leaves either the old file or the new one,
// never a torn one. A writer that is killed before it can commit or discard
// leaves its temporary file behind ("." + the target's name + ".tmp-" + six
// letters or digits); the stores sweep those with RemoveStaleTemporaries when
// they next load or save.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

using Bytes = std::vector<std::uint8_t>;

// A file being written that replaces its target only when committed.
// Destroying it uncommitted (or calling Discard) deletes the temporary file.
class AtomicFile
{
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the target's folder when missing and a new temporary file in
    // it. False with Error() set when either cannot be made.
    bool Open();
    // Appends bytes to the temporary file. False with Error() set on failure;
    // the file then stays unusable and Commit refuses it.
    bool Write(const void* data, std::size_t size);
    // Flushes and syncs the temporary file, renames it over the target and
    // syncs the folder. On failure the target is untouched and the temporary
    // file is deleted.
    bool Commit();
    // Deletes the temporary file; the target is untouched.
    void Discard();

    const std::filesystem::path& Target() const { return target; }
    // The temporary file while open, else empty.
    const std::filesystem::path& TemporaryPath() const { return temporary; }
    const std::string& Error() const { return error; }

private:
    bool Fail(std::string message);

    std::filesystem::path target;
    std::filesystem::path temporary;
    std::string error;
    int descriptor = -1;
    bool failed = false;
};

// Replaces (or creates) the file at path with these bytes through AtomicFile.
// False on failure, with the reason in *error when given; the old content
// stays intact.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* error = nullptr);

// Deletes the temporary files that killed AtomicFile writers left in folder:
// regular files of exactly the naming above that no AtomicFile of this
// process holds open. Nothing else in the folder is touched. Returns how
// many were deleted (0 for a missing folder).
std::size_t RemoveStaleTemporaries(const std::filesystem::path& folder);

// The whole content of a regular file, or nothing (with the reason in *error
// when given) when it cannot be read.
std::optional<Bytes> ReadFileBytes(const std::filesystem::path& path, std::string* error = nullptr);
std::optional<std::string> ReadFileText(const std::filesystem::path& path, std::string* error = nullptr);

// True when path, after resolving "." and ".." and symbolic links of its
// existing part, lies inside folder (or is the folder itself).
bool IsInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

} // namespace Platform
