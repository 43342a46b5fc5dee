// Which addresses the game will hand to the desktop's opener.
#include "platform/services/UrlPolicy.h"

#include <cctype>

namespace rw {
namespace {

// Checks an address from the outside in and returns the first reason to refuse it, or nothing when
// it passes. UrlRefusal first walks every byte, so the later steps see only permitted ASCII. It
// then matches the scheme, cuts out the authority, splits off a port for PortRefusal and leaves
// the rest to HostRefusal.
constexpr std::size_t kMaxUrlBytes = 2048;
constexpr std::size_t kMaxLabelBytes = 63;
constexpr std::size_t kMaxHostBytes = 253;
constexpr int kMaxPort = 65535;

// The cast matters where char is signed: std::isalnum is undefined for negative values other than
// EOF.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The URL characters of RFC 3986, less those the opener's shell could misread.
bool IsAllowedChar(char c) {
  if (IsAlnum(c)) return true;
  static constexpr std::string_view kAllowed = "-._~:/?#[]@!&()*+,;=%";
  return kAllowed.find(c) != std::string_view::npos;
}

std::optional<std::string> HostRefusal(std::string_view host) {
  if (host.empty()) return "no host";
  if (host.front() == '[') {
    // Three bytes is the least that holds something between the brackets, so "[]" is refused.
    if (host.size() < 3 || host.back() != ']') return "malformed IPv6 host";
    for (const char c : host.substr(1, host.size() - 2)) {
      if (!IsHex(c) && c != ':' && c != '.') return "malformed IPv6 host";
    }
    return std::nullopt;
  }
  if (host.size() > kMaxHostBytes) return "host name too long";
  std::size_t start = 0;
  // The bound includes size() so that a dot at the end yields one more, empty label: "example." is
  // refused, as is "a..b".
  while (start <= host.size()) {
    const std::size_t dot = host.find('.', start);
    const std::string_view label = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (label.empty() || label.size() > kMaxLabelBytes) return "malformed host name";
    if (label.front() == '-' || label.back() == '-') return "malformed host name";
    for (const char c : label) {
      if (!IsAlnum(c) && c != '-') return "malformed host name";
    }
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return std::nullopt;
}

std::optional<std::string> PortRefusal(std::string_view port) {
  // Five digits give at most 99999, so the sum below cannot overflow an int. A colon with nothing
  // after it is refused too.
  if (port.empty() || port.size() > 5) return "malformed port";
  int value = 0;
  for (const char c : port) {
    if (c < '0' || c > '9') return "malformed port";
    value = value * 10 + (c - '0');
  }
  if (value == 0 || value > kMaxPort) return "port out of range";
  return std::nullopt;
}

// Only text is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> UrlRefusal(std::string_view url) {
  if (url.empty()) return "no address is set";
  if (url.size() > kMaxUrlBytes) return "address too long";
  for (std::size_t i = 0; i < url.size(); ++i) {
    const char c = url[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f) return "whitespace, control or non-ASCII characters";
    if (!IsAllowedChar(c)) return std::string("character '") + c + "' not allowed";
    // Both hex digits must lie inside the text: "%4" at the very end is refused before url[i + 2]
    // is read.
    if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2]))) return "malformed %-escape";
  }
  std::string_view rest;
  if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else {
    return "only http and https addresses are opened";
  }
  // Without a delimiter find_first_of gives npos, and substr then takes everything that is left.
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // user@host addresses are refused: "https://bank.example@elsewhere" reads like the wrong site.
  if (authority.find('@') != std::string_view::npos) return "user names in addresses are not opened";
  std::string_view host = authority;
  std::string_view port;
  const std::size_t colon = authority.rfind(':');
  // A ']' after the last colon means that the colon belongs to an IPv6 host. "[::1]" therefore has
  // no port, while "[::1]:8080" splits into "[::1]" and "8080".
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (auto refusal = PortRefusal(port)) return refusal;
  }
  return HostRefusal(host);
}

}  // namespace rw
