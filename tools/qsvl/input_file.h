// Reading the host's input files: only regular files, never more than a stated limit, with
// a reason that names the file when the read is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Largest inputs the host reads. A device mode is at most two 16-bit sizes (public part and
// driver extra); a model description file or a cache file far beyond the largest real ones
// is refused rather than read; a job is read whole, so it is bounded too.
constexpr std::size_t kMaxDevmodeFileBytes = 2 * 65535;
constexpr std::size_t kMaxModelFileBytes = 64u << 20;
constexpr std::size_t kMaxJobFileBytes = 1u << 30;
// The model INIs beside a model description file (QXDRV2.ini, QXINST.INI): far beyond the
// largest real ones.
constexpr std::size_t kMaxModelIniBytes = 16u << 20;

// Reads the whole of `path` into `bytes`. False with `error` set ("'P' is a directory, not
// a file", "'P' is N bytes, more than the M a X can be", ...) when it is not a regular file,
// is larger than `limit`, or cannot be read. `what` names the kind of file in the message.
bool ReadInputFile(const std::string& path, std::size_t limit, const char* what, std::vector<std::uint8_t>& bytes,
                   std::string& error);
bool ReadInputFile(const std::string& path, std::size_t limit, const char* what, std::string& bytes,
                   std::string& error);
// Reads an open stream (standard input) to its end, but never more than `limit` bytes:
// reading stops one byte past the limit. False with `error` set ("NAME holds more than M
// bytes (the limit of the X)...", or the read error) when it holds more or cannot be read.
bool ReadInputStream(int fd, const std::string& name, std::size_t limit, const char* what, std::string& bytes,
                     std::string& error);
