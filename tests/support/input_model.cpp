/*
 * Hands out tokens and skips lines from text cut before its first Ctrl-Z. A read that runs out of
 * data sets ended_ to whether that mark was present.
 */
#include "input_model.h"

namespace exact {

namespace {
constexpr char ctrl_z = 26;
constexpr unsigned char last_separator = 32;

bool is_separator(char ch) { return static_cast<unsigned char>(ch) <= last_separator; }
}  // namespace

InputModel::InputModel(std::string_view data)
    : data_(data.substr(0, data.find(ctrl_z))), marked_(data_.size() < data.size()) {}

std::string_view InputModel::token(std::size_t max_length) {
  while (position_ < data_.size() && is_separator(data_[position_])) ++position_;
  const std::size_t start = position_;
  while (position_ < data_.size() && position_ - start < max_length &&
         !is_separator(data_[position_])) {
    ++position_;
  }
  // A token stopped by max_length has not looked beyond its last character, so it leaves ended_
  // alone even at the end of the data.
  if (position_ == data_.size() && position_ - start < max_length) ended_ = marked_;
  return data_.substr(start, position_ - start);
}

void InputModel::discard_line() {
  const std::size_t line_end = data_.find('\n', position_);
  if (line_end == std::string_view::npos) {
    position_ = data_.size();
    ended_ = marked_;
    return;
  }
  position_ = line_end + 1;
}

}  // namespace exact
