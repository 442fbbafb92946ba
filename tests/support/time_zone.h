// A test's own time zone and clock: TZ set for the test's length and put back
// after, and moments given as the local clock in that zone reads them.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace pipelink::test {

class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* was = getenv("TZ")) was_ = was;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (was_)
      setenv("TZ", was_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::optional<std::string> was_;
};

// The moment the local clock of the zone set reads this; a time the clock
// skips is read as mktime reads it.
inline std::chrono::system_clock::time_point LocalMoment(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

}  // namespace pipelink::test
