#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

namespace yubimaru {
namespace {

struct Face {
    const QString& requested;
    const char* expected;
};

TEST(FontsTest, WindowsFacesAreDrawnWithTheirDebianStandIns) {
    setUpFonts();
    for (const Face face :
         {Face{msGothic, "IPAGothic"}, Face{msPGothic, "IPAPGothic"}, Face{courierNew, "Liberation Mono"}}) {
        const QFont font = designFont(face.requested, 12, true);
        EXPECT_EQ(QFontInfo(font).family().toStdString(), face.expected) << face.requested.toStdString();
        // A face that is not installed is not asked for: Qt would look it up again per script.
        if (!QFontDatabase::hasFamily(face.requested)) {
            EXPECT_EQ(font.family().toStdString(), face.expected) << face.requested.toStdString();
        }
    }
}

TEST(FontsTest, PointSizesBecomePixelsAt96Dpi) {
    EXPECT_EQ(designFont(courierNew, 72, true).pixelSize(), 96);
    EXPECT_EQ(designFont(msGothic, 11.25, true).pixelSize(), 15);
    EXPECT_EQ(designFont(msPGothic, 9, false).pixelSize(), 12);
    EXPECT_TRUE(designFont(msGothic, 12, true).bold());
    EXPECT_FALSE(designFont(msPGothic, 9, false).bold());
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) {
    // No screen is needed, neither to run the tests nor to list them.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
