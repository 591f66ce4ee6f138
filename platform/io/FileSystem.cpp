/*
 * Replaces files as a whole, and reads them back. AtomicFile writes to a hidden temporary file
 * beside the target, syncs it and renames it over the target, in the order Open, Write, Commit;
 * Discard drops whatever was not committed. A set of live temporary names, shared by the process
 * behind a mutex, lets RemoveStaleTemporaries delete leftovers while sparing files still being
 * written here.
 */
#include "platform/io/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
namespace
{

std::string ErrnoText(const std::string& what, const std::filesystem::path& path)
{
    // Call this straight after the failing system call, since later calls may overwrite errno.
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// Syncs a folder so that a rename inside it survives a crash.
bool SyncFolder(const std::filesystem::path& folder)
{
    // A bare target such as "save.dat" has an empty parent, which stands for the current
    // directory.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

constexpr std::string_view TemporaryMark = ".tmp-";
constexpr std::size_t TemporarySuffixLength = 6;

// The names of the temporary files of the writers of this process. Creating
// and registering a temporary file happen under the lock, so a sweep never
// takes a file whose writer is still at work for one that was left behind.
// Names alone are kept, so that any spelling of a folder finds them; a name
// seen in another folder is merely spared.
struct LiveTemporaries
{
    std::mutex mutex;
    std::set<std::string> names;
};

LiveTemporaries& Live()
{
    static LiveTemporaries live;
    return live;
}

// Call this only once the file has been renamed or unlinked; forgetting the name sooner would let
// a sweep delete a file in use.
void ForgetTemporary(const std::filesystem::path& path)
{
    LiveTemporaries& live = Live();
    std::lock_guard lock(live.mutex);
    live.names.erase(path.filename().string());
}

// "." + a non-empty name + ".tmp-" + six letters or digits, as mkstemp fills them.
bool IsTemporaryName(const std::string& name)
{
    // The 2 is the dot and one character of name, so the minimum is 2 + 5 + 6 = 13.
    // ".a.tmp-Ab12Cd" just reaches it, with its mark at index 2.
    const std::size_t minimum = 2 + TemporaryMark.size() + TemporarySuffixLength;
    if (name.size() < minimum || name.front() != '.')
    {
        return false;
    }
    const std::size_t mark = name.size() - TemporarySuffixLength - TemporaryMark.size();
    if (name.compare(mark, TemporaryMark.size(), TemporaryMark) != 0)
    {
        return false;
    }
    return std::all_of(name.end() - static_cast<std::ptrdiff_t>(TemporarySuffixLength), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

} // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target(std::move(target))
{
}

AtomicFile::~AtomicFile()
{
    Discard();
}

// Returns false so that callers can return its result directly. The failed state lasts until the
// next Open.
bool AtomicFile::Fail(std::string message)
{
    failed = true;
    error = std::move(message);
    return false;
}

bool AtomicFile::Open()
{
    // Reopening drops an unfinished earlier attempt along with its error.
    Discard();
    failed = false;
    error.clear();
    if (target.empty() || !target.has_filename())
    {
        return Fail("Not a file path: " + target.string());
    }
    const std::filesystem::path folder = target.parent_path();
    std::error_code code;
    if (!folder.empty())
    {
        std::filesystem::create_directories(folder, code);
        if (code)
        {
            return Fail("Cannot create folder " + folder.string() + ": " + code.message());
        }
    }
    // The temporary name starts with a dot so listings of the folder skip it.
    std::string pattern = (folder / ("." + target.filename().string() + std::string(TemporaryMark) +
                                     std::string(TemporarySuffixLength, 'X')))
                              .string();
    LiveTemporaries& live = Live();
    std::lock_guard lock(live.mutex);
    // mkstemp replaces the X's in pattern with a unique suffix. The file sits in the target's own
    // folder because rename cannot cross file systems, and it starts readable by its owner alone,
    // so its mode is widened next.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
    {
        return Fail(ErrnoText("Cannot create a temporary file for", target));
    }
    ::fchmod(fd, 0644);
    descriptor = fd;
    temporary = pattern;
    live.names.insert(std::filesystem::path(pattern).filename().string());
    return true;
}

bool AtomicFile::Write(const void* data, std::size_t size)
{
    if (descriptor < 0 || failed)
    {
        // After a failure the first error text is kept.
        return failed ? false : Fail("File is not open: " + target.string());
    }
    const auto* bytes = static_cast<const char*>(data);
    // write may take fewer bytes than asked: if 4096 of 10000 are taken, the next turn starts at
    // byte 4096 with 5904 left. An interrupted call is simply repeated.
    while (size > 0)
    {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return Fail(ErrnoText("Cannot write", temporary));
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool AtomicFile::Commit()
{
    if (descriptor < 0 || failed)
    {
        // Committing after a failed write removes the temporary file, leaves the target as it was
        // and keeps the write's error.
        const bool wasFailed = failed;
        Discard();
        return wasFailed ? false : Fail("File is not open: " + target.string());
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    if (::fsync(descriptor) != 0)
    {
        Fail(ErrnoText("Cannot sync", temporary));
        Discard();
        return false;
    }
    const int fd = descriptor;
    // Cleared before closing, so that Discard cannot close the same number again after a failed
    // close, when another thread may already have been given it.
    descriptor = -1;
    if (::close(fd) != 0)
    {
        Fail(ErrnoText("Cannot close", temporary));
        Discard();
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0)
    {
        Fail(ErrnoText("Cannot replace", target));
        Discard();
        return false;
    }
    ForgetTemporary(temporary);
    // With the descriptor and the name both cleared, the destructor's Discard finds nothing to
    // remove.
    temporary.clear();
    if (!SyncFolder(target.parent_path()))
    {
        // The new content is in place; only its durability across a crash is in doubt.
        error = ErrnoText("Cannot sync the folder of", target);
    }
    // True can come with a non-empty error text, so success is judged by the result alone.
    return true;
}

// Can be called repeatedly, and leaves failed and error alone, so Commit can record a failure
// first and clean up afterwards.
void AtomicFile::Discard()
{
    if (descriptor >= 0)
    {
        ::close(descriptor);
        descriptor = -1;
    }
    if (!temporary.empty())
    {
        ::unlink(temporary.c_str());
        ForgetTemporary(temporary);
        temporary.clear();
    }
}

std::size_t RemoveStaleTemporaries(const std::filesystem::path& folder)
{
    // Candidates are gathered before anything is deleted, so the walk is not disturbed and the
    // lock is held only for the deletions. A folder that cannot be opened yields none, and the
    // result is 0.
    std::vector<std::filesystem::path> candidates;
    std::error_code code;
    for (std::filesystem::directory_iterator entries(folder, code), end; !code && entries != end;
         entries.increment(code))
    {
        const std::filesystem::path& path = entries->path();
        std::error_code statusCode;
        // symlink_status does not follow links, so a link with a matching name is left in place.
        if (IsTemporaryName(path.filename().string()) &&
            std::filesystem::is_regular_file(std::filesystem::symlink_status(path, statusCode)))
        {
            candidates.push_back(path);
        }
    }
    std::size_t removed = 0;
    LiveTemporaries& live = Live();
    std::lock_guard lock(live.mutex);
    for (const std::filesystem::path& path : candidates)
    {
        // A candidate that has vanished since the walk, for instance renamed by its writer, fails
        // to unlink and is not counted.
        if (live.names.count(path.filename().string()) == 0 && ::unlink(path.c_str()) == 0)
        {
            ++removed;
        }
    }
    return removed;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error)
{
    AtomicFile file(path);
    // The first step that fails stops the chain, and the destructor of file then removes the
    // temporary.
    const bool written = file.Open() && file.Write(bytes.data(), bytes.size()) && file.Commit();
    if (!written && error != nullptr)
    {
        *error = file.Error();
    }
    return written;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* error)
{
    return WriteFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        error);
}

std::optional<Bytes> ReadFileBytes(const std::filesystem::path& path, std::string* error)
{
    std::error_code code;
    // Folders and devices are turned away here; a link to a regular file is accepted.
    if (!std::filesystem::is_regular_file(path, code))
    {
        if (error != nullptr)
        {
            *error = "Not a readable file: " + path.string();
        }
        return std::nullopt;
    }
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    if (!stream)
    {
        if (error != nullptr)
        {
            *error = "Cannot read " + path.string();
        }
        return std::nullopt;
    }
    // The whole file in one read, at the size it has now; then whatever it
    // gained meanwhile, in blocks, to its end.
    Bytes bytes;
    const std::streamoff size = stream.tellg();
    if (size < 0)
    {
        // A failed tellg leaves the stream in a failed state, which would stop the block loop from
        // reading at all.
        stream.clear();
    }
    stream.seekg(0);
    if (size > 0)
    {
        bytes.resize(static_cast<std::size_t>(size));
        stream.read(reinterpret_cast<char*>(bytes.data()), size);
        bytes.resize(static_cast<std::size_t>(stream.gcount()));
    }
    char block[16384];
    // For an unchanged file of 100 bytes, the first read takes all 100 and this loop runs once,
    // adding 0. Reaching the end fails the stream and ends the loop, while gcount still reports
    // the last partial block.
    while (stream)
    {
        stream.read(block, sizeof block);
        bytes.insert(bytes.end(), block, block + stream.gcount());
    }
    // Reaching the end sets only the eof and fail bits; bad means a real read error, so the
    // partial content is dropped.
    if (stream.bad())
    {
        if (error != nullptr)
        {
            *error = "Cannot read " + path.string();
        }
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> ReadFileText(const std::filesystem::path& path, std::string* error)
{
    auto bytes = ReadFileBytes(path, error);
    if (!bytes)
    {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

bool IsInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& path)
{
    std::error_code code;
    // Links and ".." are resolved as far as the path exists, so a link inside the folder that
    // leads out of it counts as outside.
    std::filesystem::path base = std::filesystem::weakly_canonical(folder, code);
    if (code)
    {
        return false;
    }
    // A trailing slash leaves an empty last element; dropping it makes "data/" and "data" the same
    // base.
    if (!base.has_filename())
    {
        base = base.parent_path();
    }
    const std::filesystem::path full =
        std::filesystem::weakly_canonical(path.is_absolute() ? path : folder / path, code);
    if (code)
    {
        return false;
    }
    const std::filesystem::path relative = full.lexically_relative(base);
    // With folder /data, "a/b" stays "a/b" and is inside, /data itself gives "." and is inside,
    // and "../x" begins with ".." and is outside. Whole elements are compared, so a file named
    // "..x" still counts as inside.
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace Platform
