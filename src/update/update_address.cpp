#include "update/update_address.h"

#include <cctype>
#include <string>

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The authority: what follows the scheme up to the path, query or fragment.
std::string_view Authority(std::string_view rest) {
  return rest.substr(0, rest.find_first_of("/?#"));
}

// The host of an authority without a user part: a bracketed IPv6 address, or what precedes the port.
std::string_view HostOf(std::string_view authority) {
  if (!authority.empty() && authority.front() == '[') {
    const size_t end = authority.find(']');
    if (end == std::string_view::npos || (end + 1 < authority.size() && authority[end + 1] != ':')) return {};
    return authority.substr(0, end + 1);
  }
  return authority.substr(0, authority.find(':'));
}

}  // namespace

bool IsAcceptedUpdateAddress(std::string_view url) {
  const std::string lower = Lower(url);
  for (char c : lower) {
    if (static_cast<unsigned char>(c) <= ' ') return false;  // no blanks or control bytes in an address
  }
  if (StartsWith(lower, "https://")) {
    std::string_view authority = Authority(std::string_view(lower).substr(8));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    return !HostOf(authority).empty();
  }
  if (!StartsWith(lower, "http://")) return false;
  const std::string_view authority = Authority(std::string_view(lower).substr(7));
  if (authority.find('@') != std::string_view::npos) return false;
  const std::string_view host = HostOf(authority);
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}
