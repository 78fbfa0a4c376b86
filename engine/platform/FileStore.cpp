/*
 * Reads, replaces and removes whole files in one folder through POSIX calls, checking a caller's
 * name before it becomes part of a path. A write fills a temporary file beside the target, flushes
 * it if asked, closes it and renames it over the target; each step must succeed before the next,
 * and failures between the creation and the rename share one cleanup path. The sweep for leftovers
 * recognises abandoned files by the name pattern that writes use. Reading, writing and removing
 * report failure through their return value, with the reason going to the log and to the caller's
 * string if there is one.
 */
#include "platform/FileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Log.h"

namespace eng {
namespace {

// Returns false every time, so a bool method can log, fill in the error and leave in one
// statement. The message is logged first because the next step moves it away.
bool Fail(std::string* error, std::string message) {
    Log::Dev("file store: ", message);
    if (error) *error = std::move(message);
    return false;
}

std::string Reason(const std::string& what, const std::filesystem::path& p, int err) {
    return what + " '" + p.string() + "': " + std::strerror(err);
}

// Closes on every path out, so a failure half-way never leaks the descriptor.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    /// Closes now and reports the result (a delayed write error can surface only here).
    int Close() {
        // The descriptor is given up even if close reports an error: Linux has released the number
        // by then, and closing it again could hit a file another thread has just opened. Setting
        // -1 keeps the destructor from doing that.
        const int r = ::close(fd);
        fd = -1;
        return r;
    }
};

// write may accept fewer bytes than it was given, so the loop moves on by what was taken: if 4 of
// 10 bytes go out, 6 remain for the next turn. On false, errno holds the reason for the caller to
// report.
bool WriteFully(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A return of 0 sets no errno, so one is supplied here; going round again could loop
        // forever without progress.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool FileStore::IsValidName(std::string_view name) {
    // ".." is refused anywhere, so "a..b" fails as well, while a single leading dot is accepted.
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    // Plain char may be signed, and without the cast the bytes of UTF-8 text from 0x80 up would be
    // negative and count as control characters.
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

bool FileStore::IsTemporaryName(std::string_view name) {
    constexpr std::string_view kMark = ".tmp-";
    constexpr size_t kRandom = 6;  // the XXXXXX of mkostemp
    // The shortest match has 13 characters: a dot, one character of the name, the mark and the
    // random part. For ".a.tmp-Ab12Cd" the mark is looked for at 13 - 6 - 5 = 2.
    if (name.size() < 1 + 1 + kMark.size() + kRandom || name.front() != '.') return false;
    return name.substr(name.size() - kRandom - kMark.size(), kMark.size()) == kMark;
}

bool FileStore::Exists(std::string_view name) const {
    if (!IsValidName(name)) return false;
    struct stat st {};
    // stat follows links, so a link to a regular file counts, while a folder or a dangling link
    // does not.
    return ::stat((folder_ / name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<uint8_t>> FileStore::ReadAll(std::string_view name, std::string* error) const {
    if (!IsValidName(name)) {
        Fail(error, "refused file name '" + std::string(name) + "' (a plain name inside the folder is expected)");
        return std::nullopt;
    }
    const std::filesystem::path path = folder_ / name;
    Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (f.fd < 0) {
        Fail(error, Reason("cannot open", path, errno));
        return std::nullopt;
    }
    struct stat st {};
    // Asking the open descriptor rather than the path ties the checks to the very file being read,
    // even if a write renames another one into place meanwhile.
    if (::fstat(f.fd, &st) != 0) {
        Fail(error, Reason("cannot read", path, errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        Fail(error, "'" + path.string() + "' is not a regular file");
        return std::nullopt;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        Fail(error, "'" + path.string() + "' is too large (" + std::to_string(st.st_size) + " bytes)");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // The size is a hint: read on until the end, in case the file changed meanwhile.
    for (;;) {
        // A full buffer must grow before the next read, since a read of 0 bytes returns 0 and
        // would pass for the end of the file. A 10-byte file fills the buffer, which grows to
        // 4106, and the next read returns 0 and ends the loop.
        if (got == bytes.size()) {
            if (got > kMaxFileBytes) {
                Fail(error, "'" + path.string() + "' is too large");
                return std::nullopt;
            }
            // One byte above the limit is enough to tell a file of exactly the largest size, which
            // is accepted, from a longer one.
            bytes.resize(std::min(bytes.size() + 4096, kMaxFileBytes + 1));
        }
        const ssize_t n = ::read(f.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(error, Reason("cannot read", path, errno));
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

bool FileStore::WriteAll(std::string_view name, std::span<const uint8_t> bytes, std::string* error,
                         Durability durability) const {
    if (!IsValidName(name))
        return Fail(error, "refused file name '" + std::string(name) + "' (a plain name inside the folder is expected)");
    const std::filesystem::path target = folder_ / name;
    // Same folder as the target: rename is atomic only within one file system.
    std::string temp = (folder_ / ("." + std::string(name) + ".tmp-XXXXXX")).string();
    // mkostemp writes the name it picked over the X's in temp, so the later unlink and rename act
    // on the real file. It creates the file for its owner only, and the target takes over that
    // mode with the rename.
    Fd f(::mkostemp(temp.data(), O_CLOEXEC));
    if (f.fd < 0) return Fail(error, Reason("cannot create a temporary file for", target, errno));

    auto abandon = [&](const std::string& what) {
        // Saved first, because close and unlink can overwrite errno before the message is built.
        const int err = errno;
        if (f.fd >= 0) f.Close();
        ::unlink(temp.c_str());
        return Fail(error, Reason(what, target, err));
    };
    if (!WriteFully(f.fd, bytes.data(), bytes.size())) return abandon("cannot write");
    // The data has to be on disk before the rename; otherwise a crash could keep the new name but
    // lose the content behind it.
    if (durability == Durability::Flushed && ::fsync(f.fd) != 0) return abandon("cannot flush");
    // Closing comes before the rename so that a late write error still leaves the old file in
    // place.
    if (f.Close() != 0) return abandon("cannot finish writing");
    if (::rename(temp.c_str(), target.c_str()) != 0) return abandon("cannot replace");
    if (durability == Durability::Unflushed) return true;

    // The rename itself is durable only once the folder is flushed. The new content is in place
    // by now, so a failure here is worth a log line but not a failed write.
    Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0 || ::fsync(dir.fd) != 0) Log::Dev("file store: ", Reason("cannot flush the folder of", target, errno));
    return true;
}

bool FileStore::Remove(std::string_view name, std::string* error) const {
    if (!IsValidName(name))
        return Fail(error, "refused file name '" + std::string(name) + "' (a plain name inside the folder is expected)");
    const std::filesystem::path path = folder_ / name;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Fail(error, Reason("cannot remove", path, errno));
    return true;
}

int FileStore::RemoveLeftoverTemporaries(std::chrono::seconds minAge) const {
    std::error_code ec;
    // The same clock that last_write_time uses, so the two can be subtracted. It is read once; a
    // file written after this has a negative age and stays.
    const auto now = std::filesystem::file_time_type::clock::now();
    int removed = 0;
    // With the error code, a folder that cannot be opened gives an empty loop and a result of 0
    // instead of an exception.
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string name = e.path().filename().string();
        if (!IsTemporaryName(name) || !e.is_regular_file(ec)) continue;
        const auto written = e.last_write_time(ec);
        if (ec || now - written < minAge) continue;
        if (std::filesystem::remove(e.path(), ec)) {
            ++removed;
            Log::Dev("file store: removed the leftover temporary file '", e.path().string(), "'");
        }
    }
    return removed;
}

}  // namespace eng
