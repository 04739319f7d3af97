#include "platform/Fonts.h"

#include <QStringList>

namespace platform {

QFont formFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(11);
    return font;
}

} // namespace platform
