#include "platform/calendar.h"

#include <ctime>

#include "platform/numeric.h"

namespace pipelink {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Counted in eras of 400 years, which repeat exactly, from 0000-03-01, so that
// the leap day ends its year.
std::int64_t DaysFromCivil(CivilDate d) {
  const std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t year_of_era = y - era * 400;
  const std::int64_t day_of_year = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

CivilDate CivilFromDays(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t day_of_era = z - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t mp = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

namespace {

bool Digits(std::string_view s, int& v) {
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return ParseWhole(s, v);
}

// v in at least width digits, zeros first, onto out.
void AppendPadded(std::string& out, int v, int width) {
  char digits[12];
  int n = 0;
  unsigned u = static_cast<unsigned>(v < 0 ? -v : v);
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0 && n < 11);
  if (v < 0) out += '-';
  for (int i = n; i < width; ++i) out += '0';
  while (n > 0) out += digits[--n];
}

}  // namespace

std::optional<CivilDate> ParseIsoDate(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  CivilDate d;
  if (!Digits(t.substr(0, 4), d.year) || !Digits(t.substr(5, 2), d.month) || !Digits(t.substr(8, 2), d.day))
    return std::nullopt;
  if (d.day < 1 || d.day > DaysInMonth(d.year, d.month)) return std::nullopt;
  return d;
}

std::string IsoDate(CivilDate d) {
  std::string out;
  AppendPadded(out, d.year, 4);
  out += '-';
  AppendPadded(out, d.month, 2);
  out += '-';
  AppendPadded(out, d.day, 2);
  return out;
}

LocalStamp LocalStampAt(std::chrono::system_clock::time_point at) {
  const std::time_t t = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  LocalStamp s;
  s.date = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  s.hour = local.tm_hour;
  s.minute = local.tm_min;
  s.second = local.tm_sec;
  // The offset from the local reading itself, so no zone field is needed.
  const std::int64_t local_seconds =
      DaysFromCivil(s.date) * 86400 + std::int64_t{s.hour} * 3600 + s.minute * 60 + s.second;
  s.utc_offset_minutes = static_cast<int>((local_seconds - static_cast<std::int64_t>(t)) / 60);
  return s;
}

std::string IsoStamp(const LocalStamp& s) {
  const int off = s.utc_offset_minutes < 0 ? -s.utc_offset_minutes : s.utc_offset_minutes;
  std::string out = IsoDate(s.date);
  const int parts[5] = {s.hour, s.minute, s.second, off / 60, off % 60};
  const char before[5] = {'T', ':', ':', s.utc_offset_minutes < 0 ? '-' : '+', ':'};
  for (int i = 0; i < 5; ++i) {
    out += before[i];
    AppendPadded(out, parts[i], 2);
  }
  return out;
}

std::optional<LocalStamp> ParseIsoStamp(std::string_view t) {
  if (t.size() != 25 || t[10] != 'T' || t[13] != ':' || t[16] != ':' || (t[19] != '+' && t[19] != '-') ||
      t[22] != ':')
    return std::nullopt;
  const std::optional<CivilDate> date = ParseIsoDate(t.substr(0, 10));
  LocalStamp s;
  int oh = 0, om = 0;
  if (!date || !Digits(t.substr(11, 2), s.hour) || !Digits(t.substr(14, 2), s.minute) ||
      !Digits(t.substr(17, 2), s.second) || !Digits(t.substr(20, 2), oh) || !Digits(t.substr(23, 2), om))
    return std::nullopt;
  if (s.hour > 23 || s.minute > 59 || s.second > 60 || oh > 23 || om > 59) return std::nullopt;
  s.date = *date;
  s.utc_offset_minutes = (t[19] == '-' ? -1 : 1) * (oh * 60 + om);
  return s;
}

}  // namespace pipelink
