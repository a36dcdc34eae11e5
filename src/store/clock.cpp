// The system clock and the manual clock of tests; seconds and day keys of the UTC+8 epoch.
#include "store/clock.h"

namespace yx {

namespace {

// The game counts from 1970-01-01 08:00:00 local wall-clock time: the Unix epoch as seen in
// UTC+8, whatever zone the machine is in.
constexpr int64_t kEpochOffsetSeconds = 8 * 3600;
constexpr int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // Years run from March here, which puts the leap day last: January and February belong to the
  // year before.
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so a negative year is shifted first to round down: year -1
  // falls in era -1, not 0.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // March counts as month 0; April 1 gives (153 * 1 + 2) / 5 + 1 - 1 = 31, the length of March.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing by 365; the last day of an era, 146096, gives 145999 /
  // 365 = 399, not 400.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// Rounds down where C++ division truncates: -1 second gives day -1, leaving 86399 as the second of
// that day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

LocalDateTime ManualClock::Now() {
  std::lock_guard<std::mutex> guard(mutex_);
  return now_;
}

void ManualClock::Set(LocalDateTime t) {
  std::lock_guard<std::mutex> guard(mutex_);
  now_ = t;
}

// Reads and writes under one lock, so no concurrent move is lost. The conversion back zeroes the
// millisecond, hence the saved copy.
void ManualClock::AdvanceSeconds(int64_t seconds) {
  std::lock_guard<std::mutex> guard(mutex_);
  int millisecond = now_.millisecond;
  now_ = FromSecondsSinceEpoch(SecondsSinceEpoch(now_) + seconds);
  now_.millisecond = millisecond;
}

int64_t SecondsSinceEpoch(const LocalDateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 +
         t.second - kEpochOffsetSeconds;
}

// Second 0 becomes local second 28800: day 0, hour 8.
LocalDateTime FromSecondsSinceEpoch(int64_t seconds) {
  const int64_t local = seconds + kEpochOffsetSeconds;
  const int64_t days = FloorDiv(local, kSecondsPerDay);
  const int64_t secondOfDay = local - days * kSecondsPerDay;
  LocalDateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(secondOfDay / 3600);
  t.minute = static_cast<int>(secondOfDay / 60 % 60);
  t.second = static_cast<int>(secondOfDay % 60);
  t.millisecond = 0;
  return t;
}

std::string DayKeyOf(const LocalDateTime& t) {
  return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day);
}

}  // namespace yx
