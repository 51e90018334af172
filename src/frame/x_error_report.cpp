// The report of X protocol errors: each error is printed, numbers on standard
// error and everything else on standard output, and the program carries on.
#include <X11/Xlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "frame_private.h"

namespace {

constexpr std::size_t text_size = 8192;  // every text fetched from Xlib
constexpr const char *default_format = " %d ";

enum NumberKey : int { MAJOR_CODE, MINOR_CODE, RESOURCE_ID, ERROR_SERIAL, CURRENT_SERIAL };

constexpr std::array<const char *, 5> x_error_keys = {
    "MajorCode", "MinorCode", "ResourceID", "ErrorSerial", "CurrentSerial",
};

// A format ready for one unsigned long: its integer conversion rewritten to
// take a long (signed conversions) or an unsigned long (the others), so the
// database's own length modifier never mismatches the value.
struct NumberFormat {
  char *text = nullptr;
  bool is_signed = true;
};

std::array<NumberFormat, x_error_keys.size()> x_error_formats;

struct ParsedFormat {
  std::string text;
  bool is_signed;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Accepts text with exactly one conversion of d, i, o, u, x or X (flags, a
// width and a precision of up to three digits each, any integer length
// modifier) and no other "%" at all. Anything else printf would interpret,
// or could misread, is refused.
std::optional<ParsedFormat> parse_number_format(std::string_view text) {
  std::size_t percent = text.find('%');
  if (percent == std::string_view::npos) return std::nullopt;
  std::size_t i = percent + 1;

  std::size_t flags_start = i;
  while (i < text.size() && std::string_view("-+ #0").find(text[i]) != std::string_view::npos) ++i;
  std::string_view flags = text.substr(flags_start, i - flags_start);

  std::size_t width_start = i;
  while (i < text.size() && is_digit(text[i]) && i - width_start < 3) ++i;
  if (i < text.size() && is_digit(text[i])) return std::nullopt;
  std::size_t precision_end = i;
  if (i < text.size() && text[i] == '.') {
    std::size_t digits_start = ++i;
    while (i < text.size() && is_digit(text[i]) && i - digits_start < 3) ++i;
    if (i < text.size() && is_digit(text[i])) return std::nullopt;
    precision_end = i;
  }
  std::string_view width_precision = text.substr(width_start, precision_end - width_start);

  for (std::string_view length : {"hh", "ll", "h", "l", "j", "z", "t"}) {
    if (text.substr(i, length.size()) == length) {
      i += length.size();
      break;
    }
  }
  if (i >= text.size()) return std::nullopt;
  char conversion = text[i];
  if (std::string_view("diouxX").find(conversion) == std::string_view::npos) return std::nullopt;
  bool is_signed = conversion == 'd' || conversion == 'i';
  // "#" means nothing defined for a decimal conversion.
  if (flags.find('#') != std::string_view::npos && (is_signed || conversion == 'u'))
    return std::nullopt;

  std::string_view rest = text.substr(i + 1);
  if (rest.find('%') != std::string_view::npos) return std::nullopt;

  std::string out(text.substr(0, percent));
  out += '%';
  out += flags;
  out += width_precision;
  out += 'l';
  out += conversion;
  out += rest;
  return ParsedFormat{std::move(out), is_signed};
}

ParsedFormat choose_format(const char *database_text) {
  if (std::optional<ParsedFormat> parsed = parse_number_format(database_text)) return *parsed;
  return *parse_number_format(default_format);
}

void print_number(std::FILE *stream, NumberKey key, unsigned long value) {
  const NumberFormat &format = x_error_formats[key];
  if (format.is_signed) {
    std::fprintf(stream, format.text, static_cast<long>(value));
  } else {
    std::fprintf(stream, format.text, value);
  }
}

// Once for the life of the process: the error database is read locally and
// does not change while the program runs.
void look_up_formats(Display *display) {
  if (x_error_formats[0].text) return;
  std::array<char, text_size> text;
  for (std::size_t key = 0; key < x_error_keys.size(); ++key) {
    XGetErrorDatabaseText(display, "XlibMessage", x_error_keys[key], default_format, text.data(),
                          static_cast<int>(text.size()));
    ParsedFormat format = choose_format(text.data());
    char *copy = XtMalloc(static_cast<Cardinal>(format.text.size() + 1));
    std::memcpy(copy, format.text.c_str(), format.text.size() + 1);
    x_error_formats[key] = {copy, format.is_signed};
  }
}

}  // namespace

std::string format_x_error_number(const char *database_text, unsigned long value) {
  ParsedFormat format = choose_format(database_text);
  std::array<char, text_size> out;
  if (format.is_signed)
    std::snprintf(out.data(), out.size(), format.text.c_str(), static_cast<long>(value));
  else
    std::snprintf(out.data(), out.size(), format.text.c_str(), value);
  return out.data();
}

void install_x_error_handler_before_toolkit() { XSetErrorHandler(x_error_handler); }

void install_x_error_handler(Display *display) {
  look_up_formats(display);
  XSetErrorHandler(x_error_handler);
}

int x_error_handler(Display *display, XErrorEvent *event) {
  // An error in the toolkit's start-up comes before the display is ours to
  // look the formats up with: the failed request's display serves, as the
  // database is the same local one.
  look_up_formats(display);
  std::array<char, text_size> text;
  XGetErrorText(display, event->error_code, text.data(), static_cast<int>(text.size()));
  std::printf("\n*** X error occurred ***\n");
  std::printf("Description = '%s'\n  ", text.data());
  print_number(stderr, MAJOR_CODE, event->request_code);

  // The request's name, keyed by its major opcode; one blank when unknown.
  char request_key[16];
  std::snprintf(request_key, sizeof request_key, "%d", event->request_code);
  XGetErrorDatabaseText(display, "XRequest", request_key, " ", text.data(),
                        static_cast<int>(text.size()));
  std::printf(" (%s)\n  ", text.data());
  print_number(stderr, MINOR_CODE, event->minor_code);
  std::printf("\n  ");
  print_number(stderr, RESOURCE_ID, event->resourceid);
  std::printf("\n  ");
  print_number(stderr, ERROR_SERIAL, event->serial);
  std::printf("\n  ");
  print_number(stderr, CURRENT_SERIAL, LastKnownRequestProcessed(display));
  std::printf("\n");
  return 0;
}
