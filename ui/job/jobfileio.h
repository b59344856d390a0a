#pragma once

// The job window's reading and writing of files. Reading takes only a regular file of at most
// the job file limit and never waits (a FIFO or device is refused by name); writing replaces a
// file only once every byte is written, flushed and synced, so that a full disk or a failed
// write leaves the earlier file as it was (QSaveFile of Qt 6.4 renames after a failed write).

#include "jobdraft.h"
#include "jobfile.h"

#include <QString>

#include <optional>
#include <string_view>
#include <variant>

namespace sarkelo::jobwin {

// The job (every scenario of it) or the draft the file holds, or a sentence saying why the file
// is neither.
std::variant<job::JobFile, job::JobDraft, QString> readJobFile(const QString &path);

// Writes `bytes` to `path` through a temporary file renamed into place (through a symbolic link
// to the file it names). Returns nothing on success, or the system's reason for the failure.
// Refuses a FIFO (named pipe) as `path`, which a write would wait on.
std::optional<QString> writeFileVerified(const QString &path, std::string_view bytes);

} // namespace sarkelo::jobwin
