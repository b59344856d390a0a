#pragma once

#include <QWidget>

namespace sarkelo {

// The About window. It does not own the main window; whenever it closes, however the close was
// asked for, it enables the main window again and brings it to the front. It deletes itself
// when closed.
class AboutWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit AboutWindow(QWidget *mainWindow);
};

} // namespace sarkelo
