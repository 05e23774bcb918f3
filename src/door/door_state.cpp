/*
 * Cuts or blank-pads text to an exact width, so "AB" at width 4 becomes "AB  " and a longer text
 * loses its end.
 */
#include "door/door_state.h"

namespace talvo {

std::string FitToWidth(const std::string& text, size_t width) {
  std::string fitted = text.substr(0, width);
  fitted.resize(width, ' ');
  return fitted;
}

}  // namespace talvo
