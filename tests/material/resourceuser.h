#pragma once

#include <QString>

namespace sarkelo::test {

// The resource path of one of the program's pictures, e.g. ":/sarkelo/frame1.jpg".
QString picturePath(const QString &name);

} // namespace sarkelo::test
