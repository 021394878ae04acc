// The host's bounded reader of input files (see input_file.h).
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Shared body of the two ReadInputFile overloads; Buffer needs clear, resize, size and data over
// one-byte elements. On failure the buffer is left empty and error holds the reason.
template <typename Buffer>
bool ReadBounded(const std::string& path, std::size_t limit, const char* what, Buffer& bytes, std::string& error) {
    bytes.clear();
    // O_NONBLOCK so that opening a FIFO without a writer does not hang before the type check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "'" + path + "' cannot be opened: " + std::strerror(errno);
        return false;
    }
    // The type and size are taken from the open descriptor, not from the path, so they belong to
    // the very file that is read even if the path is replaced meanwhile.
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        error = "'" + path + "' cannot be read: " + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        error = "'" + path + "' is a directory, not a file";
        ok = false;
    } else if (!S_ISREG(st.st_mode)) {
        error = "'" + path + "' is not a regular file";
        ok = false;
    } else if (static_cast<unsigned long long>(st.st_size) > limit) {
        error = "'" + path + "' is " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(limit) +
                " a " + what + " can be";
        ok = false;
    }
    if (ok) {
        // Read at most one byte past the limit, so a file that grows while it is read is
        // still refused instead of read without end.
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t have = 0;
        // The size from fstat is only a starting guess. A 10-byte file is read into 10 bytes, the
        // buffer grows to 11, and the next read returns 0, which proves the end.
        for (;;) {
            if (have == bytes.size()) {
                // A full buffer of limit + 1 bytes is proof enough that the file is too large; the
                // test after the loop turns it into an error.
                if (bytes.size() > limit) break;
                bytes.resize(bytes.size() + 1);
            }
            const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
            // A read interrupted by a signal has transferred nothing, so it is simply repeated.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = "'" + path + "' cannot be read: " + std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            have += static_cast<std::size_t>(n);
        }
        // Cuts off the probe byte, and also the unused tail when the file shrank after its size
        // was taken.
        bytes.resize(have);
        if (ok && have > limit) {
            error = "'" + path + "' grew past the " + std::to_string(limit) + " bytes a " + what + " can be";
            ok = false;
        }
    }
    ::close(fd);
    // Callers never see part of a file, neither after a read error nor after growth past the
    // limit.
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace

bool ReadInputFile(const std::string& path, std::size_t limit, const char* what, std::vector<std::uint8_t>& bytes,
                   std::string& error) {
    return ReadBounded(path, limit, what, bytes, error);
}

bool ReadInputFile(const std::string& path, std::size_t limit, const char* what, std::string& bytes,
                   std::string& error) {
    return ReadBounded(path, limit, what, bytes, error);
}

// A stream has no size to ask for beforehand, so it is read in chunks of at most 64 KiB. The
// descriptor stays open; closing it is left to the caller.
bool ReadInputStream(int fd, const std::string& name, std::size_t limit, const char* what, std::string& bytes,
                     std::string& error) {
    bytes.clear();
    std::size_t have = 0;
    for (;;) {
        // Room for the next chunk, never past one byte beyond the limit.
        const std::size_t want = std::min<std::size_t>(64u << 10, limit + 1 - have);
        // Zero means that limit + 1 bytes are already held. With a limit of 100 the first chunk
        // asks for 101 bytes; if all arrive, the next want is 0 and the stream is refused below.
        if (want == 0) break;
        bytes.resize(have + want);
        const ssize_t n = ::read(fd, bytes.data() + have, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = name + " cannot be read: " + std::strerror(errno);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    // The last chunk was resized for more than arrived, so the buffer is cut to the bytes really
    // read before the limit is judged.
    bytes.resize(have);
    if (have > limit) {
        error = name + " holds more than " + std::to_string(limit) + " bytes (the limit of the " + what + ")";
        bytes.clear();
        // Clearing alone keeps the capacity, which may be as large as the limit; this asks for
        // that memory to be given back.
        bytes.shrink_to_fit();
        return false;
    }
    return true;
}
