#pragma once

// The program's messages: a modal box captioned with the program title, no icon, one OK button.
// Windows show them through messageBox(), so that tests can put a recorder in its place.

#include <QString>

class QWidget;

namespace sarkelo {

class MessageBox
{
public:
    virtual ~MessageBox() = default;

    // Returns once the message has been dismissed.
    virtual void show(QWidget *parent, const QString &text) = 0;
};

MessageBox &messageBox();

// Puts a replacement in place of the real message box; nullptr brings the real one back.
void setMessageBox(MessageBox *replacement);

} // namespace sarkelo
