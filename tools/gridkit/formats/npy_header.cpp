#include "tools/gridkit/formats/npy_header.h"

#include <algorithm>
#include <cctype>

#include "tools/gridkit/failure.h"

namespace gridkit {

namespace {

[[noreturn]] void refuse_header() { throw FormatRefusal("has a .npy header that cannot be read"); }

class DictReader {
 public:
  explicit DictReader(std::string_view text) : text_(text) {}

  NpyHeader header() {
    NpyHeader header;
    expect('{');
    while (!take('}')) {
      const std::string key = quoted();
      expect(':');
      if (key == "descr") {
        header.descr = quoted();
      } else if (key == "fortran_order") {
        header.fortran_order = boolean();
      } else if (key == "shape") {
        header.shape = tuple();
      } else {
        refuse_header();
      }
      take(',');
    }
    return header;
  }

 private:
  void skip_spaces() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }

  bool take(char wanted) {
    skip_spaces();
    if (at_ < text_.size() && text_[at_] == wanted) {
      ++at_;
      return true;
    }
    return false;
  }

  void expect(char wanted) {
    if (!take(wanted)) refuse_header();
  }

  std::string quoted() {
    skip_spaces();
    if (at_ == text_.size() || (text_[at_] != '\'' && text_[at_] != '"')) refuse_header();
    const char quote = text_[at_++];
    const std::size_t end = text_.find(quote, at_);
    if (end == std::string_view::npos) refuse_header();
    std::string value(text_.substr(at_, end - at_));
    at_ = end + 1;
    return value;
  }

  bool boolean() {
    skip_spaces();
    for (const auto& [word, value] : {std::pair{"True", true}, std::pair{"False", false}}) {
      if (text_.substr(at_).starts_with(word)) {
        at_ += std::string_view(word).size();
        return value;
      }
    }
    refuse_header();
  }

  std::uint64_t number() {
    skip_spaces();
    if (at_ == text_.size() || !std::isdigit(static_cast<unsigned char>(text_[at_]))) {
      refuse_header();
    }
    std::uint64_t value = 0;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
      // Clamped: a dimension this large is refused anyway, and must not wrap to a valid one.
      value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(text_[at_++] - '0'),
                                      UINT32_MAX);
    }
    return value;
  }

  std::vector<std::uint64_t> tuple() {
    std::vector<std::uint64_t> items;
    expect('(');
    while (!take(')')) {
      items.push_back(number());
      take(',');
    }
    return items;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

NpyHeader parse_npy_header(std::string_view text) { return DictReader(text).header(); }

}  // namespace gridkit
