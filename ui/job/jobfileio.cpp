/*
 * Reads a job file into a full job, a draft, or a sentence explaining the refusal, and writes
 * bytes to a path through an AtomicOutput. Both functions report failure as text instead of
 * letting exceptions escape to the window.
 */
#include "jobfileio.h"

#include "atomicoutput.h"
#include "jobfileread.h"

#include <QFile>

#include <cstdio>
#include <new>
#include <system_error>

namespace sarkelo::jobwin {

std::variant<job::JobFile, job::JobDraft, QString> readJobFile(const QString &path)
{
    try {
        std::string bytes;
        // readJobFileBytes returns a refusal phrase, which is completed into a sentence, or
        // nothing once the bytes are filled.
        if (const auto refused
            = job::readJobFileBytes(QFile::encodeName(path).toStdString(), bytes)) {
            return QStringLiteral("The file %1.").arg(QString::fromStdString(*refused));
        }
        auto read = job::readJobFileOrDraft(bytes);
        // A parse error is checked first, then a draft. Only what remains is taken as the full
        // JobFile.
        if (const auto *error = std::get_if<job::FileError>(&read)) {
            return QString::fromStdString(error->text());
        }
        if (auto *draft = std::get_if<job::JobDraft>(&read)) {
            return std::move(*draft);
        }
        return std::get<job::JobFile>(std::move(read));
    } catch (const std::bad_alloc &) {
        // A window with other work open must survive a file it cannot hold.
        return QStringLiteral("The file is too large to read into memory.");
    }
}

std::optional<QString> writeFileVerified(const QString &path, std::string_view bytes)
{
    try {
        output::AtomicOutput output(QFile::encodeName(path).toStdString(), output::Pipes::Refuse);
        // A short write is kept by the output and reported by commit().
        (void)std::fwrite(bytes.data(), 1, bytes.size(), output.file());
        output.commit();
        return std::nullopt;
    } catch (const std::system_error &error) {
        return QString::fromLocal8Bit(error.code().message().c_str());
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Out of memory");
    }
}

} // namespace sarkelo::jobwin
