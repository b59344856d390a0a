// Loaded into a Qt program with LD_PRELOAD by bench/run.sh: at the first paint of any widget it
// writes how many widgets exist to the file named by SARKELO_FIRSTPAINT_LOG, and quits the
// program as soon as that frame is done. The program itself is not changed, so the bench times
// the real calculator and the bare baseline alike, from process start to first frame and exit.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class FirstPaint final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            m_seen = true;
            if (const char *path = std::getenv("SARKELO_FIRSTPAINT_LOG")) {
                if (std::FILE *log = std::fopen(path, "a")) {
                    std::fprintf(
                        log, "%lld\n", static_cast<long long>(QApplication::allWidgets().size()));
                    std::fclose(log);
                }
            }
            // Queued, so that the frame being painted is finished and flushed first. The event
            // is the one quit() sends; posting it directly spares a queued call, whose slot
            // object the static analyzer takes for a leak.
            QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
        }
        return false;
    }

private:
    bool m_seen = false;
};

void watchForFirstPaint()
{
    qApp->installEventFilter(new FirstPaint(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForFirstPaint)
