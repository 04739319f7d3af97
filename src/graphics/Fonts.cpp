// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace graphics {
namespace {

// Asked for by a name that is only fontconfig's alias, Qt works out a list of
// substitutes for every font made from it; a family the database holds costs
// nothing of that. The fonts on the system do not change while we run.
QString arialFamily()
{
    static const QString family = QFontDatabase::families().contains(QStringLiteral("Arial"))
                                      ? QStringLiteral("Arial")
                                      : QStringLiteral("Liberation Sans");
    return family;
}

} // namespace

QFont arialFont()
{
    QFont font;
    font.setFamilies({arialFamily()});
    return font;
}

QFont formFont()
{
    QFont font = arialFont();
    font.setPixelSize(11);
    return font;
}

} // namespace graphics
