#include "platform/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <cmath>

namespace yubimaru {
namespace {

struct StandIn {
    const QString& design;
    QString face;
};

const StandIn standIns[] = {
    {msGothic, QStringLiteral("IPAGothic")},
    {msPGothic, QStringLiteral("IPAPGothic")},
    {courierNew, QStringLiteral("Liberation Mono")},
};

}  // namespace

// A design face that setUpFonts found missing is asked for by its stand-in's name: Qt looks a
// face it cannot find up again through fontconfig's fallbacks for every script and style it is
// drawn in, which cost about a fifth of the start-up's instructions.
QFont designFont(const QString& family, double points, bool bold) {
    QFont font(family);
    if (!QFont::substitutes(family).isEmpty()) {
        for (const StandIn& standIn : standIns) {
            if (standIn.design == family) font.setFamily(standIn.face);
        }
    }
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

// Where a design face is missing and its stand-in is there, the stand-in takes its place, also
// for a font that names the design face itself.
void setUpFonts() {
    const QStringList installed = QFontDatabase::families();
    for (const StandIn& standIn : standIns) {
        if (!installed.contains(standIn.design, Qt::CaseInsensitive) &&
            installed.contains(standIn.face, Qt::CaseInsensitive)) {
            QFont::insertSubstitution(standIn.design, standIn.face);
        }
    }
    QGuiApplication::setFont(designFont(msPGothic, 9, false));
}

}  // namespace yubimaru
