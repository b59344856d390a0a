#include "resourceuser.h"

namespace sarkelo::test {

QString picturePath(const QString &name)
{
    return QStringLiteral(":/sarkelo/") + name;
}

} // namespace sarkelo::test
