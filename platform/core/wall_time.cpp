/*
 * Splits one reading of the realtime clock into a local calendar date and microseconds since
 * midnight, so both describe the same instant.
 */
#include <time.h>

#include <algorithm>

#include "device.h"

namespace platform {

WallTime local_wall_time() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  WallTime wall;
  wall.year = local.tm_year + 1900;
  wall.month = local.tm_mon + 1;
  wall.day = local.tm_mday;
  // A leap second (tm_sec 60) stays inside the day.
  const std::int64_t seconds =
      (local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59);
  // Nanoseconds are cut to whole microseconds: 23:59:60.5 gives 86 399 500 000, still below 86 400
  // 000 000.
  wall.us_since_midnight = seconds * 1'000'000 + now.tv_nsec / 1000;
  return wall;
}

}  // namespace platform
