#pragma once
// A control's two names, set together: the object name that tests and scripts find it by, and the
// accessible name that a screen reader says.

#include <QString>
#include <QWidget>

namespace sarkelo::jobwin {

inline void setNames(QWidget *widget, const QString &objectName, const QString &accessibleName)
{
    widget->setObjectName(objectName);
    widget->setAccessibleName(accessibleName);
}

} // namespace sarkelo::jobwin
