#pragma once

// Stands in for the program's message box while it exists: records each message and answers it
// at once, so that no test waits on a modal box.

#include "messagebox.h"

#include <QString>
#include <QStringList>

namespace sarkelo {

class RecordingMessageBox final : public MessageBox
{
public:
    RecordingMessageBox() { setMessageBox(this); }
    ~RecordingMessageBox() override { setMessageBox(nullptr); }
    RecordingMessageBox(const RecordingMessageBox &) = delete;
    RecordingMessageBox &operator=(const RecordingMessageBox &) = delete;

    void show(QWidget *, const QString &text) override { texts.push_back(text); }

    QStringList texts;
};

} // namespace sarkelo
