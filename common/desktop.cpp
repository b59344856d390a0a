#include "desktop.h"

#include "modcommon.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace sarkelo {
namespace {

// xdg-open may run the viewer in the foreground until it closes, so it is never waited for:
// a launcher that fails to start or exits non-zero is a failed open, one still running after
// a while counts as opened.
constexpr int kStillRunningMeansOpenedMs = 2000;

class XdgDesktop final : public Desktop
{
public:
    void openDocument(const QString &path,
                      QObject *context,
                      std::function<void(bool)> done) override
    {
        QPointer<QObject> guard(context);
        auto reported = std::make_shared<bool>(false);
        auto report = [guard, reported, done = std::move(done)](bool opened) {
            if (*reported) {
                return;
            }
            *reported = true;
            if (guard) {
                done(opened);
            }
        };

        // xdg-open would start a viewer that then complains on its own; a missing or
        // unreadable file is a failed open here and now.
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable()) {
            report(false);
            return;
        }

        // No parent: a viewer still running when the program quits must not be killed with it.
        auto *process = new QProcess;
        process->setProgram(QStringLiteral("xdg-open"));
        process->setArguments({path});
        QObject::connect(process,
                         &QProcess::errorOccurred,
                         process,
                         [process, report](QProcess::ProcessError error) {
                             if (error == QProcess::FailedToStart) {
                                 report(false);
                                 process->deleteLater();
                             }
                         });
        QObject::connect(process,
                         &QProcess::finished,
                         process,
                         [process, report](int exitCode, QProcess::ExitStatus status) {
                             report(status == QProcess::NormalExit && exitCode == 0);
                             process->deleteLater();
                         });
        QTimer::singleShot(kStillRunningMeansOpenedMs, process, [report] { report(true); });
        process->start();
    }

    void openUrl(const QUrl &url) override
    {
        QProcess::startDetached(
            QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)}, ProgramDirectory());
    }
};

XdgDesktop &realDesktop()
{
    static XdgDesktop instance;
    return instance;
}

Desktop *g_replacement = nullptr;

} // namespace

Desktop &desktop()
{
    return g_replacement ? *g_replacement : realDesktop();
}

void setDesktop(Desktop *replacement)
{
    g_replacement = replacement;
}

} // namespace sarkelo
