#pragma once

// Stands in for the desktop's open action: records what the windows ask it to open.

#include "desktop.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace sarkelo {

class RecordingDesktop final : public Desktop
{
public:
    void openDocument(const QString &path, QObject *, std::function<void(bool)> done) override
    {
        documents.push_back(path);
        done(opens);
    }
    void openUrl(const QUrl &url) override { urls.append(url); }

    QStringList documents;
    QList<QUrl> urls;
    bool opens = true; // what every document open answers
};

} // namespace sarkelo
