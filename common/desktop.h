#pragma once

// The desktop's open action. Windows reach it through desktop(), so that tests can put a
// recorder in its place with setDesktop().

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace sarkelo {

class Desktop
{
public:
    virtual ~Desktop() = default;

    // Opens a document with the desktop's default viewer without blocking. `done` is called
    // exactly once, at once or later, with whether the document could be opened; never after
    // `context` is destroyed.
    virtual void openDocument(const QString &path,
                              QObject *context,
                              std::function<void(bool opened)> done)
        = 0;

    // Opens a web address with the desktop's default handler; the result is not examined.
    virtual void openUrl(const QUrl &url) = 0;
};

Desktop &desktop();

// Puts a replacement in place of the real desktop; nullptr brings the real one back.
void setDesktop(Desktop *replacement);

} // namespace sarkelo
