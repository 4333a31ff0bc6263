#include "platform/fonts.h"

#include <QGuiApplication>
#include <cmath>

namespace yubimaru {

QFont designFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

void setUpFonts() {
    QFont::insertSubstitution(msGothic, QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(msPGothic, QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(courierNew, QStringLiteral("Liberation Mono"));
    QGuiApplication::setFont(designFont(msPGothic, 9, false));
}

}  // namespace yubimaru
