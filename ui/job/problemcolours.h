#pragma once
// How the job window marks what it cannot take: dark red on pale red, alike in the sub-task table,
// the job's fields and the scenario bar.

#include <QColor>
#include <QString>

namespace sarkelo::jobwin {

inline QColor problemText()
{
    return {0x80, 0x00, 0x00};
}

inline QColor problemBackground()
{
    return {0xff, 0xd7, 0xd7};
}

// The same as a style sheet: the text's colour, and the background's too when `filled`.
inline QString problemStyle(bool filled)
{
    const QString text = QStringLiteral("color:%1").arg(problemText().name());
    return filled ? QStringLiteral("background-color:%1; %2").arg(problemBackground().name(), text)
                  : text;
}

} // namespace sarkelo::jobwin
