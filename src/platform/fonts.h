#pragma once
// The Windows faces the windows are designed in, and the Debian faces that stand in for them.

#include <QFont>
#include <QString>

namespace yubimaru {

inline const QString msGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString msPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString courierNew = QStringLiteral("Courier New");

// The fonts of the whole application, set up once before the first window is built:
// IPAGothic, IPAPGothic and Liberation Mono stand in for the three Windows faces where those
// are not installed (fontconfig alone maps the two gothic faces to a face without Japanese
// glyphs), and every window and message box is drawn in ＭＳ Ｐゴシック 9 pt unless a control
// asks for another face.
void setUpFonts();

// A face in a size given in points: the design's face, or the face standing in for it. The
// windows are laid out in pixels at 96 dpi (15 twips to a pixel), so the size is fixed in the
// same pixels (a point is 4/3 of one) and the text keeps its place in the layout whatever dpi
// the screen reports; Qt scales both alike on a HiDPI screen.
QFont designFont(const QString& family, double points, bool bold);

}  // namespace yubimaru
