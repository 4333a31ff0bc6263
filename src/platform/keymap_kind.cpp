#include "platform/keymap_kind.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace yubimaru {
namespace {

struct PlacedKey {
    xkb_keycode_t keycode;
    xkb_keysym_t keysym;
};

// The keys that print nothing, where every physical keyboard has them.
constexpr std::array physicalSkeleton = {
    PlacedKey{9, XKB_KEY_Escape},  PlacedKey{22, XKB_KEY_BackSpace}, PlacedKey{23, XKB_KEY_Tab},
    PlacedKey{36, XKB_KEY_Return}, PlacedKey{65, XKB_KEY_space},
};

// One of them may be moved by a layout option: caps:swapescape puts Caps_Lock at 9,
// japan:nicola_f_bs takes BackSpace from 22.
constexpr std::ptrdiff_t skeletonKeysRequired = physicalSkeleton.size() - 1;

// True when the key gives the keysym at some level of some layout (group).
bool keyGives(xkb_keymap* keymap, PlacedKey key) {
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, key.keycode);
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, key.keycode, layout);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, key.keycode, layout, level, &syms);
            for (const xkb_keysym_t sym : std::span(syms, count > 0 ? static_cast<std::size_t>(count) : 0)) {
                if (sym == key.keysym) return true;
            }
        }
    }
    return false;
}

}  // namespace

KeymapKind kindOfKeymap(xkb_keymap* keymap) {
    if (keymap == nullptr) return KeymapKind::unknown;
    const auto inPlace = std::count_if(physicalSkeleton.begin(), physicalSkeleton.end(),
                                       [keymap](const PlacedKey& key) { return keyGives(keymap, key); });
    return inPlace >= skeletonKeysRequired ? KeymapKind::usualLayout : KeymapKind::ownCodes;
}

KeymapKind kindOfKeymapText(std::string_view text) {
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), &xkb_context_unref);
    if (!context) return KeymapKind::unknown;
    const std::string terminated(text);
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_string(context.get(), terminated.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                   XKB_KEYMAP_COMPILE_NO_FLAGS),
        &xkb_keymap_unref);
    return kindOfKeymap(keymap.get());
}

}  // namespace yubimaru
