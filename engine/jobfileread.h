#pragma once

// Reading a job file from disk, within bounds, for every program that opens one. Only a regular
// file is read: a device (/dev/zero, /dev/urandom) never ends and a FIFO or a socket may never
// answer, so each is refused by name without waiting on it.

#include <cstddef>
#include <optional>
#include <string>

namespace sarkelo::job {

// The largest job file read. A job of a hundred sub-tasks with long notes is far below it, and so
// is one whose photos fill all they may (kMaxJobPhotoBytes in photos.h: 64 MiB of images, some
// 85 MiB as base64); the limit keeps a wrong file (a disk image, a log) from filling memory, and
// with it whitespace and texts inside a job are bounded too: nothing in a job read from disk is
// longer than this.
inline constexpr std::size_t kMaxFileBytes = std::size_t{128} * 1024 * 1024;
// What the parser builds is bounded as it goes: a job nests four levels and holds a few thousand
// values, while a file of nothing but "[" or "1," would build millions of nodes.
inline constexpr int kMaxJsonDepth = 64;
inline constexpr std::size_t kMaxJsonValues = 100'000;

// Reads the whole of `path` into `bytes`, at most `limit` bytes, checked on the file's real size
// and again while reading (a file may grow). Returns what went wrong, as words that follow the
// file's name ("is a FIFO (named pipe), not a job file"), or nothing when `bytes` holds the file.
// Running out of memory is reported as the file being too large, never thrown.
std::optional<std::string> readJobFileBytes(const std::string &path,
                                            std::string &bytes,
                                            std::size_t limit = kMaxFileBytes);

} // namespace sarkelo::job
