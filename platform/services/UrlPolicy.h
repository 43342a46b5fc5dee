// Which addresses the game will hand to the desktop's opener: http and https only, with a sane host.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rw {

// Empty when the address may be opened; otherwise why it is refused.
// Beyond the URL syntax, quotes, backslashes, '$' and '`' are refused too: the desktop opener is itself a shell
// script, and an address that needs them can always spell them with %XX.
std::optional<std::string> UrlRefusal(std::string_view url);

}  // namespace rw
