#include "platform/wayland_activation_token.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "xdg-activation-v1-client-protocol.h"

namespace yubimaru {
namespace {

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, xdg_activation_v1_interface.name) != 0) return;
    *static_cast<xdg_activation_v1**>(data) =
        static_cast<xdg_activation_v1*>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

struct TokenAnswer {
    std::string token;
    bool done = false;
};

void onTokenDone(void* data, xdg_activation_token_v1*, const char* token) {
    auto* answer = static_cast<TokenAnswer*>(data);
    answer->token = token;
    answer->done = true;
}

constexpr xdg_activation_token_v1_listener tokenListener = {onTokenDone};

}  // namespace

std::string requestActivationToken() {
    const std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> display(wl_display_connect(nullptr),
                                                                                &wl_display_disconnect);
    if (!display) return {};
    xdg_activation_v1* activation = nullptr;
    wl_registry* registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &registryListener, &activation);
    wl_display_roundtrip(display.get());
    TokenAnswer answer;
    if (activation) {
        xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
        xdg_activation_token_v1_add_listener(request, &tokenListener, &answer);
        xdg_activation_token_v1_commit(request);
        while (!answer.done && wl_display_dispatch(display.get()) != -1) {}
        xdg_activation_token_v1_destroy(request);
        xdg_activation_v1_destroy(activation);
    }
    wl_registry_destroy(registry);
    return answer.token;
}

}  // namespace yubimaru
