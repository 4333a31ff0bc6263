// Real key presses and pointer clicks on a Wayland compositor, for the tests: a virtual
// keyboard that uploads the usual evdev keymap, so that programs see the key codes a physical
// keyboard of that layout sends, and a virtual pointer that moves and clicks.
//
//   wayland_input [--layout us|jp]
//
// It prints "ready" once both devices are there, then reads commands from standard input, one a
// line, and prints "done" after each has reached the compositor:
//   key CHORD                    evdev codes joined by '+', pressed in order and released in
//                                reverse ("29+30" is Ctrl+A)
//   click X Y WIDTH HEIGHT       a left click at (X, Y) of the output layout of WIDTH x HEIGHT
//   token                        asks the compositor for an activation token, as a launcher
//                                does for a program it starts, and prints "token TOKEN"
// The devices stay while it runs, as plugged-in ones do: a program sees a pointer appear only
// some time after the compositor adds it, too late for a click sent by a device made for it.
//
// Needs WAYLAND_DISPLAY; exits 1 with a message when the compositor lacks a protocol.
#define _GNU_SOURCE  // NOLINT(bugprone-reserved-identifier): glibc declares memfd_create only with it
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"

struct globals {
    struct wl_seat* seat;
    struct zwp_virtual_keyboard_manager_v1* keyboards;
    struct zwlr_virtual_pointer_manager_v1* pointers;
    struct xdg_activation_v1* activation;
};

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
    (void)version;
    struct globals* g = data;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !g->seat)
        g->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        g->keyboards = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g->pointers = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (strcmp(interface, xdg_activation_v1_interface.name) == 0)
        g->activation = wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1);
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static void fail(const char* message) {
    fprintf(stderr, "wayland_input: %s\n", message);
    exit(1);
}

// The keymap a physical keyboard of this layout has: evdev rules, a pc105 model.
static struct xkb_keymap* usual_keymap(struct xkb_context* context, const char* layout) {
    const struct xkb_rule_names names = {"evdev", "pc105", layout, "", ""};
    struct xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) fail("cannot make the keymap");
    return keymap;
}

static void upload_keymap(struct zwp_virtual_keyboard_v1* keyboard, struct xkb_keymap* keymap) {
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const size_t size = strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != (ssize_t)size) fail("cannot write the keymap");
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    close(fd);
    free(text);
}

// One key going down or up, with the modifier state it leaves, as a keyboard reports both.
static void send_key(struct zwp_virtual_keyboard_v1* keyboard, struct xkb_state* state, uint32_t code, int down) {
    zwp_virtual_keyboard_v1_key(keyboard, now_ms(), code,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    xkb_state_update_key(state, code + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(keyboard, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
}

struct devices {
    struct wl_display* display;
    struct zwp_virtual_keyboard_v1* keyboard;
    struct xkb_state* state;
    struct zwlr_virtual_pointer_v1* pointer;
    struct xdg_activation_v1* activation;
};

// "29+30": the keys pressed in order and released in reverse.
static void press_keys(struct devices* d, char* chord) {
    uint32_t codes[8];
    int held = 0;
    char* rest = NULL;
    for (char* part = strtok_r(chord, "+", &rest); part && held < 8; part = strtok_r(NULL, "+", &rest))
        codes[held++] = (uint32_t)strtoul(part, NULL, 10);
    for (int k = 0; k < held; ++k) send_key(d->keyboard, d->state, codes[k], 1);
    for (int k = held - 1; k >= 0; --k) send_key(d->keyboard, d->state, codes[k], 0);
    wl_display_roundtrip(d->display);
}

static void pointer_button(struct devices* d, uint32_t state) {
    zwlr_virtual_pointer_v1_button(d->pointer, now_ms(), BTN_LEFT, state);
    zwlr_virtual_pointer_v1_frame(d->pointer);
    wl_display_roundtrip(d->display);
}

static void click(struct devices* d, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    zwlr_virtual_pointer_v1_motion_absolute(d->pointer, now_ms(), x, y, width, height);
    zwlr_virtual_pointer_v1_frame(d->pointer);
    wl_display_roundtrip(d->display);
    // A moment over the spot before pressing, as a hand gives: a program busy with a window it
    // has just shown may otherwise take the press before the pointer has entered the window,
    // and drop it.
    usleep(100 * 1000);
    pointer_button(d, WL_POINTER_BUTTON_STATE_PRESSED);
    pointer_button(d, WL_POINTER_BUTTON_STATE_RELEASED);
}

static void on_token_done(void* data, struct xdg_activation_token_v1* token, const char* name) {
    (void)token;
    *(char**)data = strdup(name);
}

static const struct xdg_activation_token_v1_listener token_listener = {on_token_done};

// A token as a launcher gets one for a program it starts: with no surface or input event of its
// own, which the compositor may weigh as it likes when the program uses it.
static void print_activation_token(struct devices* d) {
    if (!d->activation) fail("the compositor offers no activation tokens");
    char* name = NULL;
    struct xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(d->activation);
    xdg_activation_token_v1_add_listener(token, &token_listener, &name);
    xdg_activation_token_v1_commit(token);
    while (!name && wl_display_dispatch(d->display) != -1) {}
    if (!name) fail("the compositor gave no activation token");
    printf("token %s\n", name);
    free(name);
    xdg_activation_token_v1_destroy(token);
}

int main(int argc, char** argv) {
    const char* layout = argc == 3 && strcmp(argv[1], "--layout") == 0 ? argv[2] : "us";
    if (argc != 1 && argc != 3) {
        fprintf(stderr, "usage: %s [--layout us|jp] < COMMANDS\n", argv[0]);
        return 2;
    }
    struct devices d = {0};
    d.display = wl_display_connect(NULL);
    if (!d.display) fail("cannot connect to the Wayland display");
    struct globals g = {0};
    struct wl_registry* registry = wl_display_get_registry(d.display);
    wl_registry_add_listener(registry, &registry_listener, &g);
    wl_display_roundtrip(d.display);
    if (!g.seat || !g.keyboards || !g.pointers) fail("the compositor offers no virtual keyboard or pointer");

    struct xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    struct xkb_keymap* keymap = usual_keymap(context, layout);
    d.state = xkb_state_new(keymap);
    d.keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(g.keyboards, g.seat);
    upload_keymap(d.keyboard, keymap);
    d.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointers, g.seat);
    d.activation = g.activation;
    wl_display_roundtrip(d.display);
    printf("ready\n");
    fflush(stdout);

    char line[512];
    while (fgets(line, sizeof line, stdin)) {
        char chord[500];
        uint32_t x, y, width, height;
        if (sscanf(line, "key %499s", chord) == 1)
            press_keys(&d, chord);
        else if (sscanf(line, "click %u %u %u %u", &x, &y, &width, &height) == 4)
            click(&d, x, y, width, height);
        else if (strcmp(line, "token\n") == 0)
            print_activation_token(&d);
        else
            fail("unknown command");
        printf("done\n");
        fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(d.pointer);
    zwp_virtual_keyboard_v1_destroy(d.keyboard);
    wl_display_roundtrip(d.display);
    wl_display_disconnect(d.display);
    xkb_state_unref(d.state);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return 0;
}
