/*
 * Reads and writes the small XML text in which GDAL keeps metadata items in a TIFF tag, and
 * filters the items. MetadataReader walks once over the text, accepting only a flat list of Item
 * elements; anything else makes the parse yield no items at all. Attribute values and texts are
 * kept exactly as written, with entities such as &lt; not decoded, and gdal_metadata_text writes
 * them back without escaping, so the two must change together.
 */
#include "tools/gridkit/formats/gdal_metadata.h"

#include <algorithm>
#include <charconv>

namespace gridkit {

namespace {

constexpr std::string_view SPACE = " \t\r\n";
constexpr std::string_view STATISTICS = "STATISTICS_";

// Reads the tag's XML from the front of `rest`; each step says whether it found what it wanted.
class MetadataReader {
 public:
  // Only a view is kept, so the text must outlive the reader.
  explicit MetadataReader(std::string_view text) : rest_(text) {}

  // On false, `items` may already hold the elements read before the fault; parse_gdal_metadata
  // discards them.
  bool items(std::vector<MetadataItem>& items) {
    if (!take("<GDALMetadata")) return false;
    std::vector<std::pair<std::string, std::string>> ignored;
    if (!attributes(ignored)) return false;
    if (take("/>")) return at_end();
    if (!take(">")) return false;
    // Every pass must take an Item or return, so text that ends early cannot keep the loop
    // running.
    while (!take("</GDALMetadata>")) {
      MetadataItem item;
      if (!take("<Item") || !attributes(item.attributes)) return false;
      if (!take("/>") && !(take(">") && text_until("</Item>", item.text))) return false;
      items.push_back(std::move(item));
    }
    return at_end();
  }

 private:
  // Where only space is left the search gives npos; the minimum turns that into the whole length,
  // which remove_prefix needs.
  void skip_space() { rest_.remove_prefix(std::min(rest_.find_first_not_of(SPACE), rest_.size())); }

  // Leading space is consumed even when the word does not follow, but the word only on a match, so
  // alternatives can be tried in turn.
  bool take(std::string_view word) {
    skip_space();
    if (!rest_.starts_with(word)) return false;
    rest_.remove_prefix(word.size());
    return true;
  }

  bool at_end() {
    skip_space();
    return rest_.empty();
  }

  // Attributes up to the end of the tag, which is left to read.
  bool attributes(std::vector<std::pair<std::string, std::string>>& found) {
    constexpr std::string_view NAME_BYTES =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_:-.";
    for (;;) {
      skip_space();
      const std::size_t name_end = std::min(rest_.find_first_not_of(NAME_BYTES), rest_.size());
      // No name here means the tag is ending, or something unexpected stands there; the caller's
      // next take tells which.
      if (name_end == 0) return true;
      std::string name(rest_.substr(0, name_end));
      rest_.remove_prefix(name_end);
      if (!take("=")) return false;
      skip_space();
      if (rest_.empty() || (rest_[0] != '"' && rest_[0] != '\'')) return false;
      const char quote = rest_[0];
      rest_.remove_prefix(1);
      std::string value;
      if (!text_until(std::string_view(&quote, 1), value)) return false;
      found.emplace_back(std::move(name), std::move(value));
    }
  }

  // The text before `end`, which holds no markup; `end` is taken too.
  bool text_until(std::string_view end, std::string& text) {
    const std::size_t at = rest_.find(end);
    // A '<' before the end would be a nested element or a comment, which this reader refuses.
    if (at == std::string_view::npos || rest_.substr(0, at).find('<') != std::string_view::npos) {
      return false;
    }
    text = rest_.substr(0, at);
    rest_.remove_prefix(at + end.size());
    return true;
  }

  std::string_view rest_;
};

const std::string* attribute(const MetadataItem& item, std::string_view name) {
  for (const auto& [key, value] : item.attributes) {
    if (key == name) return &value;
  }
  return nullptr;
}

}  // namespace

// The whole value must be a number: "2" gives 2, while "2x", "-1", an empty value or one too large
// for 32 bits gives none.
std::optional<std::uint32_t> MetadataItem::band() const {
  const std::string* sample = attribute(*this, "sample");
  if (sample == nullptr) return std::nullopt;
  std::uint32_t band = 0;
  const auto [stop, error] = std::from_chars(sample->data(), sample->data() + sample->size(), band);
  if (error != std::errc() || stop != sample->data() + sample->size()) return std::nullopt;
  return band;
}

std::string MetadataItem::name() const {
  const std::string* name = attribute(*this, "name");
  return name == nullptr ? std::string() : *name;
}

std::vector<MetadataItem> parse_gdal_metadata(std::string_view text) {
  std::vector<MetadataItem> items;
  if (!MetadataReader(text).items(items)) return {};
  return items;
}

std::string gdal_metadata_text(const std::vector<MetadataItem>& items) {
  if (items.empty()) return {};
  std::string text = "<GDALMetadata>\n";
  for (const MetadataItem& item : items) {
    text += "  <Item";
    for (const auto& [name, value] : item.attributes) {
      // A value holding a double quote goes in single quotes. A parsed value never holds both
      // kinds, because it ended at the quote that opened it.
      const char quote = value.find('"') == std::string::npos ? '"' : '\'';
      text += " " + name + "=" + quote + value + quote;
    }
    text += ">" + item.text + "</Item>\n";
  }
  return text + "</GDALMetadata>\n";
}

// Items without a sample belong to the whole file and are kept. For band 2, an item with sample
// "2" is kept and renumbered "0", as the band will stand alone; sample "1" is dropped, and so is
// an unreadable sample.
std::vector<MetadataItem> items_of_band(const std::vector<MetadataItem>& items,
                                        std::uint32_t band) {
  std::vector<MetadataItem> kept;
  for (const MetadataItem& item : items) {
    if (attribute(item, "sample") == nullptr) {
      kept.push_back(item);
    } else if (item.band() == band) {
      kept.push_back(item);
      for (auto& [name, value] : kept.back().attributes) {
        if (name == "sample") value = "0";
      }
    }
  }
  return kept;
}

// The order of the others is kept, and an item without a name stays, since its empty name lacks
// the prefix.
std::vector<MetadataItem> without_statistics(const std::vector<MetadataItem>& items) {
  std::vector<MetadataItem> kept;
  std::ranges::copy_if(items, std::back_inserter(kept), [](const MetadataItem& item) {
    return !item.name().starts_with(STATISTICS);
  });
  return kept;
}

}  // namespace gridkit
