#include "tools/gridkit/formats/npy_header.h"

#include <algorithm>
#include <optional>

#include "tools/gridkit/failure.h"

namespace gridkit {

namespace {

[[noreturn]] void refuse_header() { throw FormatRefusal("has a .npy header that cannot be read"); }

// Python's whitespace between tokens; a vertical tab is not among it.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\r' || c == '\n'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Python's literal syntax, as far as numpy's header uses it: one dict of the three keys, each
// entry and each tuple item followed by a comma unless it is the last, a one-item tuple
// always followed by one.
class DictReader {
 public:
  explicit DictReader(std::string_view text) : text_(text) {}

  NpyHeader header() {
    std::optional<std::string> descr;
    std::optional<bool> fortran_order;
    std::optional<std::vector<std::uint64_t>> shape;
    expect('{');
    while (!take('}')) {
      const std::string key = quoted();
      expect(':');
      if (key == "descr") {
        descr = quoted();
      } else if (key == "fortran_order") {
        fortran_order = boolean();
      } else if (key == "shape") {
        shape = tuple();
      } else {
        refuse_header();
      }
      if (!take(',')) expect_next('}');
    }
    expect_end();
    if (!descr || !fortran_order || !shape) refuse_header();
    return {*descr, *fortran_order, *shape};
  }

 private:
  void skip_spaces() {
    while (at_ < text_.size() && is_space(text_[at_])) ++at_;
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

  // The next token must be `wanted`; it is left for the caller to take.
  void expect_next(char wanted) {
    skip_spaces();
    if (at_ == text_.size() || text_[at_] != wanted) refuse_header();
  }

  // numpy pads the dict with spaces and ends it with a newline; nothing else may follow.
  void expect_end() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    if (at_ < text_.size() && text_[at_] == '\n') ++at_;
    if (at_ != text_.size()) refuse_header();
  }

  std::string quoted() {
    skip_spaces();
    if (at_ == text_.size() || (text_[at_] != '\'' && text_[at_] != '"')) refuse_header();
    const char quote = text_[at_++];
    const std::size_t end = text_.find(quote, at_);
    if (end == std::string_view::npos) refuse_header();
    std::string value(text_.substr(at_, end - at_));
    if (value.find('\n') != std::string::npos) refuse_header();
    at_ = end + 1;
    return value;
  }

  bool boolean() {
    skip_spaces();
    for (const auto& [word, value] : {std::pair{"True", true}, std::pair{"False", false}}) {
      const std::string_view spelled(word);
      if (text_.substr(at_).starts_with(spelled) && !is_name_character(at_ + spelled.size())) {
        at_ += spelled.size();
        return value;
      }
    }
    refuse_header();
  }

  bool is_name_character(std::size_t at) const {
    if (at >= text_.size()) return false;
    const char c = text_[at];
    return is_digit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }

  // A decimal integer: Python allows no leading zero but in 0 itself.
  std::uint64_t number() {
    skip_spaces();
    const std::size_t start = at_;
    std::uint64_t value = 0;
    while (at_ < text_.size() && is_digit(text_[at_])) {
      // Held as it is written up to 64 bits, and beyond them at their largest: a dimension this
      // large is refused anyway, and must neither wrap to a valid one nor be shown as another.
      const auto digit = static_cast<unsigned>(text_[at_++] - '0');
      value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    }
    const std::size_t digits = at_ - start;
    if (digits == 0 || (digits > 1 && text_[start] == '0') || is_name_character(at_)) {
      refuse_header();
    }
    return value;
  }

  std::vector<std::uint64_t> tuple() {
    std::vector<std::uint64_t> items;
    bool last_had_comma = true;
    expect('(');
    while (!take(')')) {
      if (!last_had_comma) refuse_header();
      items.push_back(number());
      last_had_comma = take(',');
    }
    // Without its comma, (1024) is a number, not a tuple.
    if (items.size() == 1 && !last_had_comma) refuse_header();
    return items;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

NpyHeader parse_npy_header(std::string_view text) { return DictReader(text).header(); }

}  // namespace gridkit
