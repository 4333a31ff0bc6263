#include "platform/keymap_kind.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

namespace yubimaru {
namespace {

// A keymap as wtype uploads it for typing `chars`: each character's keysym at the next code
// from 9 on, in the order first typed, with the usual types and modifier rules.
std::string wtypeKeymap(const std::string& chars) {
    std::string codes;
    std::string symbols;
    int number = 0;
    for (const char c : chars) {
        ++number;
        char name[64];
        xkb_keysym_get_name(xkb_utf32_to_keysym(static_cast<unsigned char>(c)), name, sizeof name);
        codes += "<K" + std::to_string(number) + "> = " + std::to_string(number + 8) + ";\n";
        symbols += "key <K" + std::to_string(number) + "> {[ " + name + " ]};\n";
    }
    return "xkb_keymap {\nxkb_keycodes \"(unnamed)\" {\nminimum = 8;\nmaximum = " + std::to_string(number + 9) + ";\n" +
           codes + "};\nxkb_types \"(unnamed)\" { include \"complete\" };\n" +
           "xkb_compatibility \"(unnamed)\" { include \"complete\" };\nxkb_symbols \"(unnamed)\" {\n" + symbols +
           "};\n};\n";
}

// A layout compiled by xkbcommon from xkeyboard-config and written out as a Wayland compositor
// sends it.
std::string layoutKeymap(const char* layout, const char* variant, const char* options) {
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                             &xkb_context_unref);
    const xkb_rule_names names{"evdev", "pc105", layout, variant, options};
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS), &xkb_keymap_unref);
    if (!keymap) return {};
    const std::unique_ptr<char, decltype(&std::free)> text(
        xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
    return text ? std::string(text.get()) : std::string();
}

struct Layout {
    const char* layout;
    const char* variant;
    const char* options = "";
};

std::ostream& operator<<(std::ostream& out, const Layout& layout) {
    return out << layout.layout << (*layout.variant != '\0' ? "(" : "") << layout.variant
               << (*layout.variant != '\0' ? ")" : "") << " " << layout.options;
}

class UsualLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(UsualLayouts, AreUsual) {
    const std::string text = layoutKeymap(GetParam().layout, GetParam().variant, GetParam().options);
    ASSERT_FALSE(text.empty()) << "xkbcommon did not compile the layout";
    EXPECT_EQ(kindOfKeymapText(text), KeymapKind::usualLayout);
}

// US and JIS; layouts without minus, comma or period at the US codes (German, French, Swiss,
// Dvorak, Russian); and layouts without the digits 1..9, 0 on the digit row (JIS kana,
// Hungarian with 0 left of 1, Thai); two layouts in one keymap; and the two options that move
// one of the keys that print nothing (Caps Lock at Escape's place, no BackSpace at its own).
// clang-format off
INSTANTIATE_TEST_SUITE_P(Xkb, UsualLayouts, ::testing::Values(
    Layout{"us", ""}, Layout{"jp", ""}, Layout{"jp", "kana"}, Layout{"de", ""}, Layout{"fr", ""},
    Layout{"ch", ""}, Layout{"us", "dvorak"}, Layout{"ru", ""}, Layout{"hu", ""}, Layout{"th", ""},
    Layout{"jp,us", ","}, Layout{"us", "", "caps:swapescape"}, Layout{"jp", "", "japan:nicola_f_bs"}));
// clang-format on

class OwnKeymaps : public ::testing::TestWithParam<std::string> {};

TEST_P(OwnKeymaps, AreTheKeyboardsOwn) {
    const std::string text = wtypeKeymap(GetParam());
    EXPECT_EQ(kindOfKeymapText(text), KeymapKind::ownCodes) << text;
}

// What wtype types: the drill's walk in one go, the digits in order (1..9, 0 then land on the
// digit row's codes, one code off), one character, and a text holding Escape, BackSpace, Tab,
// Return and Space, none of them at their place.
INSTANTIATE_TEST_SUITE_P(Wtype, OwnKeymaps,
                         ::testing::Values("6yhn7ujm8ik,9ol.0p-5tgb4rfv3edc2wsx1qaz", "1234567890-,.", "x1234567890-,.",
                                           "7", "\x1b\b\t\r 1234567890"));

TEST(KeymapText, ThatDoesNotCompileIsUnknown) {
    EXPECT_EQ(kindOfKeymapText(""), KeymapKind::unknown);
    EXPECT_EQ(kindOfKeymapText("xkb_keymap { nonsense"), KeymapKind::unknown);
    EXPECT_EQ(kindOfKeymap(nullptr), KeymapKind::unknown);
}

}  // namespace
}  // namespace yubimaru
