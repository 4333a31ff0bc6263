#include "platform/launch_token.h"

#include <algorithm>
#include <cstdlib>

namespace yubimaru {
namespace {

constexpr std::size_t longestToken = 256;

std::string usableVariable(const char* name) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read at start-up
    return value && isUsableToken(value) ? value : "";
}

}  // namespace

LaunchToken LaunchToken::fromEnvironment() {
    return {usableVariable("XDG_ACTIVATION_TOKEN"), usableVariable("DESKTOP_STARTUP_ID")};
}

bool isUsableToken(std::string_view token) {
    return !token.empty() && token.size() <= longestToken && std::all_of(token.begin(), token.end(), [](char c) {
        return c > ' ' && c < 0x7f && c != '"' && c != '\'' && c != '\\';
    });
}

}  // namespace yubimaru
